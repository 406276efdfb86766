#pragma once
// The fixture every test that touches program state derives from.
//
// Before each test: the settings store points at a fresh temporary folder,
// every model global is value-initialised and then given its start-up
// defaults, and a recording message-box sink answers every box at once.
// A box the test did not take with TakeBoxes() fails the test at its end.
#include "platform/WinTypes.h"
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

struct RecordedBox {
    QString text;
    UINT type = 0;
    int mode = 0;
};

class QxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boxes shown since the last call, in order; taking them marks them as expected.
    std::vector<RecordedBox> TakeBoxes();
    // The next box gets this answer instead of its type's default.
    void AnswerNextBox(int answer);
    // Lets queued (posted) messages and events run.
    static void ProcessEvents();

    const QString& SettingsDir() const { return m_settingsPath; }

private:
    QTemporaryDir m_settingsDir;
    QString m_settingsPath;
    std::mutex m_mutex;
    std::vector<RecordedBox> m_boxes;
    std::deque<int> m_answers;
};

namespace qxtest {
// Installed for the whole run by the test main: network access to anything but
// the loopback fails the test that tried it, and a box shown outside a QxTest
// fixture fails the test too, as does a file chooser the test did not script
// (ScriptedFileChooser, harness/ScriptedFileChooser.h) or a popup menu it did
// not script (qx::SetPopupRunner). The clipboard is the in-process one.
void InstallProcessGuards();
void RemoveProcessGuards();
} // namespace qxtest

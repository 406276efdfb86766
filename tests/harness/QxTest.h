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
#include <functional>
#include <mutex>
#include <vector>

struct RecordedBox {
    QString text;
    UINT type = 0;
    int mode = 0;
    QString caption; // empty: the program's name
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
    // Waits until done() holds, running posted messages meanwhile when
    // runEvents is set. False after ms: a hang guard, never a timing check.
    static bool WaitFor(const std::function<bool()>& done, bool runEvents, int ms);

    const QString& SettingsDir() const { return m_settingsPath; }

    // A box asked for while forbidden() holds fails the test (the text names
    // why). Fixtures of code that holds locks install one.
    void ForbidBoxesWhen(std::function<bool()> forbidden, QString why);

private:
    std::function<bool()> m_boxForbidden;
    QString m_boxForbiddenWhy;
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

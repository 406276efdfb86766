#pragma once
// The fixture of the level editors' tests: QxTest with the artwork and the
// shared fonts as start-up makes them, the language English, and a model
// (DeviceData) whose outputs the group table holds. Input goes through the
// control tests' helpers (synthetic events straight to the widgets).
#include "controls/ControlsTestUtil.h"
#include "controls/PreTranslate.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/RecordingWnd.h"
#include "res/SharedLooks.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

class LevelEditorsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        CreateSharedFonts();
        qx::InstallKeyPreTranslation();
        g_bChinese = 0;
        data = std::make_unique<DeviceData>();
    }

    void TearDown() override
    {
        g_bChinese = 0;
        ControlsTest::TearDown();
    }

    OutputChannel* Output(int i) const { return data->GetOutput(i); }

    // Outputs in one group, as the group table holds it after a rebuild.
    static void Link(std::initializer_list<int> outputs, int group)
    {
        for (int i : outputs)
            g_GroupTable.group[i] = group;
        g_GroupTable.anyGrouped = 1;
    }

    // What the recording owner received, the windows' posted messages
    // delivered (a mix strip's report goes to its page, then on).
    std::vector<qx::RecordingWnd::Message> Posted()
    {
        for (int i = 0; i < 3; ++i)
            qx::DispatchPostedMessages();
        return owner.Take();
    }

    std::unique_ptr<DeviceData> data;
    qx::RecordingWnd owner; // the editor's owner: the view's place
};

namespace qxtest {

// The user types text into an edit and presses a key (Enter unless told
// otherwise): the pre-translation walk moves the focus on and the edit commits.
inline void TypeAndPress(QLineEdit* edit, const QString& text, Qt::Key key = Qt::Key_Return)
{
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents(); // the window's activation may still be on its way
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, key);
    QCoreApplication::processEvents();
}

// A window's pixel as QColor, for checks on fills, lines and art.
inline QColor PixelOf(QWidget* w, int x, int y)
{
    return QColor(Grab(w).pixel(x, y));
}

} // namespace qxtest

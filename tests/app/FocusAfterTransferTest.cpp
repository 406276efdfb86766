// The keyboard right after a transfer: the progress window disables the
// window the transfer came from, which takes the focus from its control; when
// the transfer ends, that control has the focus again and the next key works.
// Run against the simulated device on the real I/O thread.
#include "MachinePresetDlgTestUtil.h"
#include "TuningRunUtil.h"

#include "app/TransferProgressDlg.h"
#include "editors/OutputPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

using namespace tuning;

class FocusAfterTransfer : public TuningRunTest {
protected:
    void SetUp() override
    {
        TuningRunTest::SetUp();
        fake->AddDevice(viewrun::kPath);
        SeedDevice(*fake, SeedImage());
        StartAndRead();
    }

    // The key as the user presses it: on whatever has the focus.
    static void Press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClick(target, key);
        ProcessEvents();
    }
};

} // namespace

// Load and save-as run a transfer from the dialog, delete asks first; Down
// moves the grid's focus cell right after each.
TEST_F(FocusAfterTransfer, TheMachinePresetGridKeepsTheKeys)
{
    struct Case {
        UINT item;
        int row;
        bool transfer; // the progress window shows
        const char* what;
    };
    const Case cases[] = {
        {ID_LOAD_MACHINE_PRESET, 2, true, "load"},
        {ID_SAVE_MACHINE_PRESET, 3, true, "save as"},
        {ID_DELETE_MACHINE_PRESET, 4, false, "delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<QString> names = {QStringLiteral("Keys")};
        RunMachinePresets(c.item, [&](MachinePresetDlg& dialog) {
            const int row = c.row;
            ASSERT_TRUE(qxtest::ShowActive(&dialog));
            dialog.m_namePrompt = qxtest::ScriptedNames(names);
            if (c.item == ID_DELETE_MACHINE_PRESET)
                AnswerNextBox(IDYES);
            qxtest::ClickCell(dialog, row, 1);
            ASSERT_TRUE(dialog.Grid().hasFocus());
            qxtest::DoubleClickCell(dialog, row, 1);
            if (c.transfer) {
                ASSERT_TRUE(WaitUntil([] { return g_pTransferProgressDlg->isVisible(); })) << "no transfer ran";
                EXPECT_FALSE(dialog.isEnabled());
                ASSERT_TRUE(WaitUntil(TransferEnded)) << "the transfer did not end";
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_TRUE(dialog.isEnabled());
            EXPECT_TRUE(WaitUntil([&dialog] { return dialog.Grid().hasFocus(); }));
            Press(Qt::Key_Down);
            EXPECT_EQ(dialog.Grid().GetFocusCell().row, row + 1);
            TakeBoxes();
        });
        ASSERT_TRUE(WaitIdle());
    }
}

// A state read disables the view; the output page's field that had the
// focus has it again afterwards, and its keys walk the fields.
TEST_F(FocusAfterTransfer, TheOutputPageKeepsTheKeysAfterAStateRead)
{
    ASSERT_TRUE(qxtest::ShowActive(view));
    OutputPage* page = view->GetOutputPage();
    NumEdit* field = page->Edit(5007);
    field->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    ASSERT_TRUE(field->hasFocus());

    view->Link().Sender().LoadDevicePreset(0);
    ASSERT_TRUE(g_pTransferProgressDlg->isVisible());
    EXPECT_FALSE(view->isEnabled());
    ASSERT_TRUE(WaitUntil(StateReadDone)) << "the state read did not end";
    EXPECT_TRUE(QTest::qWaitForWindowActive(view->window()));
    // The activation comes back through the event queue, the focus with it.
    EXPECT_TRUE(WaitUntil([field] { return field->hasFocus(); }));
    Press(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), field) << "Enter goes down the band's column";
    EXPECT_NE(QApplication::focusWidget(), nullptr);
}

// The control that had the focus gets it back only while it exists and
// shows.
TEST_F(FocusAfterTransfer, AControlGoneOrHiddenIsNotFocused)
{
    ASSERT_TRUE(qxtest::ShowActive(view));
    OutputPage* page = view->GetOutputPage();
    NumEdit* field = page->Edit(5007);
    const auto transfer = [&](const std::function<void()>& meanwhile) {
        g_bLongCommand = 1;
        g_pTransferProgressDlg->ShowProgress(0);
        ProcessEvents();
        meanwhile();
        g_bLongCommand = 0;
        g_pTransferProgressDlg->Tick();
        ProcessEvents();
    };

    field->setFocus(Qt::TabFocusReason);
    transfer([&] { page->hide(); });
    EXPECT_FALSE(field->hasFocus()) << "hidden";
    page->show();

    auto* gone = new QLineEdit(view);
    gone->show();
    gone->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    ASSERT_TRUE(gone->hasFocus());
    transfer([&] { delete gone; });
    EXPECT_FALSE(g_pTransferProgressDlg->isVisible());
    EXPECT_TRUE(view->isEnabled());

    field->setFocus(Qt::TabFocusReason);
    transfer([] {});
    EXPECT_TRUE(field->hasFocus()) << "shown";
}

// The Advanced dialog on the program started in this process (the real main
// view, link down): opening, the threshold pair and the curve, the channel
// list's group marks, the noise threshold, the keys, values beyond the
// edits' ranges, the hidden state and the network fields.
#include "app/AppTestUtil.h"
#include "LevelEditorsTestUtil.h"

#include "controls/BitButton.h"
#include "controls/ListCtrlCl.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editors/AdvancedDlg.h"
#include "editors/LimiterCurve.h"
#include "editors/PublishedWindows.h"
#include "link/DeviceEndpoint.h"
#include "model/ChangeMark.h"
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "res/ResourceIds.h"
#include "res/SharedLooks.h"

#include <QTest>

namespace {

// Runs the dialog against the real main view and its data, so a test can set a model value, open
// the dialog and check the text, or type into an edit and check the model. Call Open only after
// the model values it should show are set. The dialog points into the view's objects and has to go
// before the application is torn down.
class AdvancedDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = StartWithoutDevice();
        ASSERT_NE(view, nullptr);
        // With 1 the model records edits as changed; tests that need the state without an
        // identified link set it to 0 themselves.
        g_nChangeMark = 1;
    }

    void TearDown() override
    {
        // The dialog uses the view's data and strips, so it goes first. The global pointer is then
        // cleared, so that nothing later follows it to a deleted dialog.
        dialog.reset();
        g_pAdvancedDlg = nullptr;
        AppTest::TearDown();
    }

    // Opens the dialog as the view's item does, shown and active.
    void Open()
    {
        dialog = std::make_unique<AdvancedDlg>();
        // Both pointers are set before the dialog is shown, because it fills its fields from the
        // model when opening.
        dialog->m_pData = view->Data();
        dialog->m_pHost = &view->Strips();
        ASSERT_TRUE(qxtest::ShowActive(dialog.get()));
    }

    OutputChannel* Output(int i) const { return view->Data()->GetOutput(i); }
    // Looks the edit up in the current dialog, so it may only be used after Open.
    NumEdit* Edit(int id) const { return dialog->Edit(id); }
    QString Text(int id) const { return Edit(id)->text(); }

    // The user types text into an edit and presses Enter.
    void Commit(int id, const QString& text) { qxtest::TypeAndPress(Edit(id), text); }

    // A left click on a row of the channel list.
    void ClickRow(int row)
    {
        ListCtrlCl* list = dialog->List();
        // The item rectangle is relative to the viewport, so the click has to go there and not to
        // the list widget.
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QStringList EditColumn() const
    {
        QStringList column;
        for (int i = 0; i < 8; ++i)
            column << dialog->List()->GetItemText(i, 1);
        return column;
    }

    // Not owned here: the pointer comes from StartWithoutDevice and the fixture never deletes it.
    MainView* view = nullptr;
    std::unique_ptr<AdvancedDlg> dialog;
};

// A column of the list where only these rows read "Edit".
QStringList Marked(std::initializer_list<int> rows)
{
    QStringList column(8, QString());
    for (int row : rows)
        column[row] = QStringLiteral("Edit");
    return column;
}

TEST_F(AdvancedDialogTest, OpeningShowsChannelOneAndTheDeviceValues)
{
    // The model's attack value is 6 above the milliseconds shown, so 16 appears as "10ms". The
    // release is stored as shown.
    Output(0)->SetLimiterAttack(16);
    Output(0)->SetLimiterRelease(350);
    Open();
    EXPECT_EQ(g_pAdvancedDlg, dialog.get());
    EXPECT_EQ(dialog->size(), QSize(660, 256));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced Setting"));
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    for (const Place& p : {Place{dialog->List(), {18, 28, 200, 168}}, Place{dialog->Curve(), {231, 28, 192, 168}},
                           Place{Edit(IDC_ADV_ATTACK), {17, 222, 60, 16}}, Place{Edit(IDC_ADV_RELEASE), {143, 222, 60, 16}},
                           Place{Edit(IDC_ADV_THRESHOLD), {272, 222, 60, 16}},
                           Place{Edit(IDC_ADV_VOLTAGE), {372, 222, 60, 16}}, Place{Edit(IDC_ADV_NOISE), {560, 30, 56, 16}},
                           Place{dialog->QuitButton(), {524, 217, 86, 24}}})
        EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
    // The spins exist but stay hidden; they still hold the positions behind the edits, as the
    // threshold test reads.
    for (int id : {IDC_ADV_THRESHOLD_SPIN, IDC_ADV_VOLTAGE_SPIN, IDC_ADV_ATTACK_SPIN, IDC_ADV_RELEASE_SPIN,
                   IDC_ADV_NOISE_SPIN})
        EXPECT_FALSE(dialog->Spin(id)->isVisible()) << id;

    EXPECT_EQ(dialog->GetSelection(), 0);
    EXPECT_EQ(dialog->List()->GetSelectionMark(), 0);
    // Opening selects channel one without marking it. "Edit" appears only after a click on a row.
    EXPECT_EQ(EditColumn(), Marked({}));
    EXPECT_EQ(Text(IDC_ADV_THRESHOLD), QStringLiteral("OFF"));
    EXPECT_EQ(Text(IDC_ADV_VOLTAGE), QStringLiteral("OFF"));
    EXPECT_EQ(Text(IDC_ADV_ATTACK), QStringLiteral("10ms"));
    EXPECT_EQ(Text(IDC_ADV_RELEASE), QStringLiteral("350ms"));
    EXPECT_EQ(Text(IDC_ADV_NOISE), QStringLiteral("OFF"));
    EXPECT_EQ(dialog->Curve()->GetChannel(), 0);
    EXPECT_EQ(dialog->Curve()->m_color, g_clrOutCurve[0]);

    EXPECT_EQ(dialog->AddressText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->PortText(), QStringLiteral("8899"));
    // Apply stays off because the address shown equals the current endpoint's.
    EXPECT_FALSE(dialog->IsApplyEnabled());
    EXPECT_TRUE(dialog->QuitButton()->hasFocus());
    EXPECT_EQ(dialog->QuitButton()->ChosenBitmap(), UINT(IDB_QUIT_EN));
    EXPECT_EQ(dialog->DescriptionText(),
              QStringLiteral("Description:\n        Set the output echo sites also show whether EQ response curve."));
}

TEST_F(AdvancedDialogTest, ThresholdTexts)
{
    struct Case {
        int chinese;
        int level;
        const char* dbu;
        const char* volts;
    };
    // The threshold is kept in tenths of a dB counted from -30, so 300 is 0.0dBu and 0 is
    // -30.0dBu, while 420 stands for off. The voltage fits 2.2 * 10^(dBu / 20): at -30 that is
    // 0.0696, shown as 0.070Vpp.
    for (const Case c : {Case{0, 420, "OFF", "OFF"}, Case{1, 420, "关闭", "关闭"}, Case{0, 300, "0.0dBu", "2.200Vpp"},
                         Case{0, 0, "-30.0dBu", "0.070Vpp"}}) {
        g_bChinese = c.chinese;
        Output(0)->SetLimiterLevel(c.level);
        Open();
        EXPECT_EQ(Text(IDC_ADV_THRESHOLD), QString::fromUtf8(c.dbu)) << c.level;
        EXPECT_EQ(Text(IDC_ADV_VOLTAGE), QString::fromUtf8(c.volts)) << c.level;
        // Without this the next Open would construct its dialog while the old one still exists.
        dialog.reset();
    }
    // The language flag is global, so it is put back for the tests that follow.
    g_bChinese = 0;
}

TEST_F(AdvancedDialogTest, TypedThresholdsMoveTheOtherEditAndTheCurve)
{
    Open();
    Commit(IDC_ADV_THRESHOLD, QStringLiteral("-15"));
    // (-15 + 30) * 10 gives the level 150. The voltage edit follows with 2.2 * 10^(-15 / 20) =
    // 0.391.
    EXPECT_EQ(Output(0)->GetLimiterLevel(), 150);
    EXPECT_EQ(Output(0)->GetLimiterChanged(), 1);
    EXPECT_EQ(Text(IDC_ADV_VOLTAGE), QStringLiteral("0.391Vpp"));
    EXPECT_EQ(dialog->Curve()->m_rcHandle.left, 74);
    EXPECT_EQ(dialog->Curve()->m_rcHandle.top, 97);

    // Typing the word into either edit of the pair switches the limiter off: the threshold's spin,
    // its text, the model and the curve all go to 420.
    Commit(IDC_ADV_VOLTAGE, QStringLiteral("OFF"));
    EXPECT_EQ(dialog->Spin(IDC_ADV_THRESHOLD_SPIN)->GetPos(), 420);
    EXPECT_EQ(Text(IDC_ADV_THRESHOLD), QStringLiteral("OFF"));
    EXPECT_EQ(Output(0)->GetLimiterLevel(), 420);
    EXPECT_EQ(dialog->Curve()->GetThreshold(), 420);
}

TEST_F(AdvancedDialogTest, AttackAndReleaseGoToTheChannelAndItsGroup)
{
    // Outputs 4 and 6 are put into one group. The table's anyGrouped flag is set together with the
    // group numbers.
    g_GroupTable.group[4] = g_GroupTable.group[6] = 2;
    g_GroupTable.anyGrouped = 1;
    Open();
    // The edits write to the selected channel, so row 4 has to be chosen before typing.
    ClickRow(4);
    Commit(IDC_ADV_ATTACK, QStringLiteral("12"));
    Commit(IDC_ADV_RELEASE, QStringLiteral("20"));
    for (int o : {4, 6}) {
        // The typed 12 is stored as 12 + 6 = 18. The typed 20 is raised to 50, and the edit shows
        // the raised value too.
        EXPECT_EQ(Output(o)->GetLimiterAttack(), 18) << o;
        EXPECT_EQ(Output(o)->GetLimiterRelease(), 50) << "the release cannot go below 50 ms";
    }
    EXPECT_EQ(Text(IDC_ADV_RELEASE), QStringLiteral("50ms"));
    // Output 5 lies between the two but is in no group, so it keeps its value.
    EXPECT_EQ(Output(5)->GetLimiterAttack(), 56);
}

TEST_F(AdvancedDialogTest, AListClickMarksTheChannelAndItsGroup)
{
    g_GroupTable.group[1] = g_GroupTable.group[2] = 1;
    g_GroupTable.anyGrouped = 1;
    Output(3)->SetLimiterAttack(90);
    Open();
    ClickRow(1);
    // Choosing one member of a group marks the others as well, though only the clicked row becomes
    // the selection.
    EXPECT_EQ(EditColumn(), Marked({1, 2}));
    EXPECT_EQ(dialog->GetSelection(), 1);
    EXPECT_EQ(dialog->List()->GetColumnCount(), 3) << "the link mark's column does not exist";
    ClickRow(3);
    // The marks of the earlier choice are removed. Output 3 has no group, so it stands alone, and
    // its attack of 90 shows as 84ms.
    EXPECT_EQ(EditColumn(), Marked({3}));
    EXPECT_EQ(dialog->GetSelection(), 3);
    EXPECT_EQ(Text(IDC_ADV_ATTACK), QStringLiteral("84ms"));
    EXPECT_EQ(dialog->Curve()->GetChannel(), 3);

    // A click on the selected row marks it again; a click below the rows does nothing.
    ClickRow(3);
    EXPECT_EQ(EditColumn(), Marked({3}));
    QTest::mouseClick(dialog->List()->viewport(), Qt::LeftButton, {}, QPoint(20, 160));
    EXPECT_EQ(dialog->GetSelection(), 3);
    // Keys move nothing.
    dialog->List()->setFocus();
    QTest::keyClick(dialog->List(), Qt::Key_Down);
    EXPECT_EQ(dialog->GetSelection(), 3);
}

TEST_F(AdvancedDialogTest, TheNoiseThresholdWithTheLinkDownChangesOnlyTheBytes)
{
    g_nChangeMark = 0; // no identified link, as the model knows it
    Open();
    Commit(IDC_ADV_NOISE, QStringLiteral("-80"));
    // The byte is the dBu value plus 120, so -80 gives 40. One entry writes it to both places, 11
    // and 15.
    EXPECT_EQ(g_SystemBytes[11], 40);
    EXPECT_EQ(g_SystemBytes[15], 40);
    EXPECT_EQ(Text(IDC_ADV_NOISE), QStringLiteral("-80dBu"));
    EXPECT_EQ(dialog->m_nNoise, 40);
    EXPECT_EQ(g_bSysItem5Pending, 0) << "nothing to send without a link";
}

TEST_F(AdvancedDialogTest, EnterTabAndTheArrowsWalkTheEdits)
{
    Open();
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // Enter and Tab follow the same ring: noise, attack, release, threshold, voltage and back to
    // noise. The rows cover both the steps inside it and the wrap at its end.
    const Case cases[] = {
        {IDC_ADV_NOISE, Qt::Key_Return, IDC_ADV_ATTACK},    {IDC_ADV_ATTACK, Qt::Key_Return, IDC_ADV_RELEASE},
        {IDC_ADV_RELEASE, Qt::Key_Tab, IDC_ADV_THRESHOLD},  {IDC_ADV_THRESHOLD, Qt::Key_Return, IDC_ADV_VOLTAGE},
        {IDC_ADV_VOLTAGE, Qt::Key_Return, IDC_ADV_NOISE},   {IDC_ADV_NOISE, Qt::Key_Tab, IDC_ADV_ATTACK},
        {IDC_ADV_VOLTAGE, Qt::Key_Tab, IDC_ADV_NOISE},
    };
    for (const Case& c : cases) {
        Edit(c.from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Edit(c.from), c.key);
        EXPECT_TRUE(Edit(c.to)->hasFocus()) << c.from << " " << c.key;
    }
    dialog->List()->setFocus();
    QTest::keyClick(dialog->List(), Qt::Key_Return);
    EXPECT_TRUE(Edit(IDC_ADV_NOISE)->hasFocus()) << "Enter elsewhere goes to the noise threshold";

    // The arrow keys reach the dialog as a message that carries the edit's id and the key. Left
    // from the noise edit goes backwards round the ring to the voltage.
    qx::SendMessage(dialog.get(), WM_NUMEDIT_KEY, IDC_ADV_NOISE, VK_LEFT);
    EXPECT_TRUE(Edit(IDC_ADV_VOLTAGE)->hasFocus());
    qx::SendMessage(dialog.get(), WM_NUMEDIT_KEY, IDC_ADV_VOLTAGE, VK_RIGHT);
    EXPECT_TRUE(Edit(IDC_ADV_NOISE)->hasFocus());
    qx::SendMessage(dialog.get(), WM_NUMEDIT_KEY, IDC_ADV_NOISE, VK_UP);
    EXPECT_TRUE(Edit(IDC_ADV_NOISE)->hasFocus()) << "other keys do nothing";

    QTest::keyClick(Edit(IDC_ADV_NOISE), Qt::Key_Escape);
    // Escape in an edit gives the focus to the dialog itself and does not close it; the later
    // Enter and Escape are therefore sent to the dialog.
    EXPECT_TRUE(dialog->hasFocus());
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Enter and Escape never close it";
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(AdvancedDialogTest, ValuesBeyondTheEditsShowAtTheirEndsAndAClickWritesNothing)
{
    // Kept at 0 while the odd values are set, so that the setters leave the changed flag at 0 for
    // the check at the end.
    g_nChangeMark = 0;
    // Each value lies outside what its edit can show: the release 20 is below 50, the level 500 is
    // above 420, the attack 300 means 294 ms against a top of 200, and the noise byte 150 means
    // +30 dBu against a top of -20.
    Output(0)->SetLimiterRelease(20);
    Output(0)->SetLimiterLevel(500);
    Output(0)->SetLimiterAttack(300);
    g_SystemBytes[11] = 150;
    Open();
    auto expectShown = [this] {
        EXPECT_EQ(Text(IDC_ADV_RELEASE), QStringLiteral("50ms"));
        EXPECT_EQ(Text(IDC_ADV_THRESHOLD), QStringLiteral("OFF"));
        EXPECT_EQ(Text(IDC_ADV_VOLTAGE), QStringLiteral("OFF"));
        EXPECT_EQ(Text(IDC_ADV_ATTACK), QStringLiteral("200ms"));
        EXPECT_EQ(Text(IDC_ADV_NOISE), QStringLiteral("-20dBu"));
    };
    expectShown();
    {
        // RefreshAll has to work while its caller already holds the send queue's lock.
        qx::ScopedLock lock(g_csSendQueue); // as the view's preset-read handler calls it
        dialog->RefreshAll();
    }
    expectShown();
    EXPECT_EQ(dialog->RefreshCount(), 1);

    // From here on a write by mistake would also be recorded as a change, so the checks below can
    // see it.
    g_nChangeMark = 1;
    for (int id : {IDC_ADV_RELEASE, IDC_ADV_THRESHOLD, IDC_ADV_VOLTAGE, IDC_ADV_ATTACK, IDC_ADV_NOISE}) {
        // Clicking into an edit and then moving the focus away makes it lose the focus, which is
        // when an edit could store its clamped text over the real value.
        QTest::mouseClick(Edit(id), Qt::LeftButton, {}, QPoint(5, 5));
        dialog->setFocus();
        ProcessEvents();
    }
    // The model keeps its values outside the ranges; only the display, and the curve at 420, are
    // limited to the ends.
    EXPECT_EQ(Output(0)->GetLimiterRelease(), 20);
    EXPECT_EQ(Output(0)->GetLimiterLevel(), 500);
    EXPECT_EQ(Output(0)->GetLimiterAttack(), 300);
    EXPECT_EQ(Output(0)->GetLimiterChanged(), 0);
    EXPECT_EQ(g_SystemBytes[11], 150);
    EXPECT_EQ(g_SystemBytes[15], 0);
    EXPECT_EQ(dialog->Curve()->GetThreshold(), 420);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AdvancedDialogTest, RefreshAllSelectsChannelOneAgain)
{
    Open();
    // Moves the selection and the marks away from channel one first, so that the refresh has
    // something to undo.
    ClickRow(5);
    dialog->List()->SetItemText(2, 2, QStringLiteral("x"));
    Output(0)->SetLimiterAttack(20);
    g_SystemBytes[11] = 30;
    dialog->RefreshAll();
    EXPECT_EQ(dialog->GetSelection(), 0);
    EXPECT_EQ(dialog->List()->GetSelectionMark(), 0);
    EXPECT_EQ(EditColumn(), Marked({}));
    // The refresh also clears the third column, which got a text above.
    EXPECT_EQ(dialog->List()->GetItemText(2, 2), QString());
    // The new model values are read again: 20 - 6 gives 14ms, and 30 - 120 gives -90dBu.
    EXPECT_EQ(Text(IDC_ADV_ATTACK), QStringLiteral("14ms"));
    EXPECT_EQ(Text(IDC_ADV_NOISE), QStringLiteral("-90dBu"));
    EXPECT_EQ(dialog->Curve()->GetChannel(), 0);
}

TEST_F(AdvancedDialogTest, TheInputButtonsBitmapsFollowTheSourceAndLanguage)
{
    g_InputSources.m_nCurrent = 3;
    Open();
    EXPECT_EQ(dialog->InputButtonBitmaps(), (std::array<int, 2>{3223, 3233}));
    g_bChinese = 1;
    // Changing the language flag alone does not touch the button; the bitmaps are chosen again
    // when this is called. For this source both Chinese ids are 20 below the English ones.
    dialog->UpdateInputButton();
    EXPECT_EQ(dialog->InputButtonBitmaps(), (std::array<int, 2>{3203, 3213}));
    g_bChinese = 0;
    EXPECT_TRUE(dialog->IsResetEnabled()) << "enabled at first";
}

TEST_F(AdvancedDialogTest, TheNetworkFieldsApplyOnlyADottedAddressAndAPort)
{
    Open();
    // The endpoint is shared by the whole program, so its first value is kept and set again before
    // each case and after the last.
    const DeviceEndpoint factory = GetDeviceEndpoint();
    struct Case {
        const char* address;
        const char* port;
        int applied;
    };
    const Case cases[] = {
        {"127.0.0.2", "9000", 1}, {"127.0.0.3", "1", 1},  {"127.0.0.4", "65535", 1},
        {"127.1", "9000", 0},     {"256.0.0.1", "9000", 0}, {" 127.0.0.1", "9000", 0},
        {"127.0.0.1 -c 9", "9000", 0}, {"localhost", "9000", 0}, {"::1", "9000", 0}, {"", "9000", 0},
        {"127.0.0.5", "0", 0},    {"127.0.0.5", "65536", 0}, {"127.0.0.5", "-1", 0}, {"127.0.0.5", "12a", 0},
        {"127.0.0.5", "", 0},     {"127.0.0.5", "080", 0}, {"127.0.0.5", "+80", 0}, {"127.0.0.5", " 80", 0},
        {"127.0.0.5", "80 ", 0},  {"127.0.0.1 ", "9000", 0}, {"127.0.0.01", "9000", 0},
    };
    for (const Case& c : cases) {
        // Goes before the texts are set, because the Apply button compares the address with the
        // current endpoint, which the previous case may have changed.
        SetDeviceEndpoint(factory);
        const QString address = QString::fromLatin1(c.address);
        dialog->SetAddressText(address);
        // Any address that differs turns Apply on, even a malformed one. The check of its form
        // comes in OnApply, which returns 0 and leaves the endpoint as it was.
        EXPECT_EQ(dialog->IsApplyEnabled(), address != factory.ip) << c.address;
        dialog->SetPortText(QString::fromLatin1(c.port));
        EXPECT_EQ(dialog->OnApply(), c.applied) << c.address << ":" << c.port;
        if (c.applied) {
            EXPECT_EQ(GetDeviceEndpoint(), (DeviceEndpoint{address, QString::fromLatin1(c.port).toInt()}));
            // The endpoint now equals the text in the fields, so there is nothing left to apply.
            EXPECT_FALSE(dialog->IsApplyEnabled());
        } else {
            EXPECT_EQ(GetDeviceEndpoint(), factory) << c.address << ":" << c.port;
        }
    }
    SetDeviceEndpoint(factory);
    dialog->SetAddressText(factory.ip);
    EXPECT_FALSE(dialog->IsApplyEnabled()) << "the same text as the pair";
}

} // namespace

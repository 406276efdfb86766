// The main view's notifications: what the pages, the strips and the reply
// side post to it, handled once the events run; and the current preset's
// name.
#include "AppTestUtil.h"

#include "app/DeviceStateReader.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "model/ChangeMark.h"
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/StateRead.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendData.h"
#include "model/wire/SendFrame.h"
#include "model/OutputRecord.h"
#include "platform/Text.h"

#include <QLineEdit>
#include <cstring>

namespace {

// Puts the model's globals into a chosen state, hands the view one message and checks what became
// of the model, the strips and the pages. No device is connected, so nothing is really sent: what
// the view wants to send stays behind as pending flags and queued frames, which the tests read.
// Most tests go through Post, which returns after the message is handled, while a few call the
// view's parts directly. The globals are shared, so several tests put back those they changed.
int MasterBytes()
{
    // The shift binds tighter than the or, so this is low byte plus high byte times 256; 0x42 and
    // 0x00 give 66.
    return g_SystemBytes[8] | g_SystemBytes[9] << 8;
}

// Starts the program without a device for each test and gives short access to the view's outputs,
// strips and queue.
class ViewNotifyTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view = StartWithoutDevice();
        ASSERT_NE(view, nullptr);
    }

    // Posts as the senders do and then runs the events, so the handler has finished when this
    // returns. That also lets callers pass the address of a local record in wParam.
    void Post(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        ASSERT_TRUE(qx::PostMessage(view, msg, wParam, lParam));
        ProcessEvents();
    }

    OutputChannel* Output(int i) const { return view->Data()->GetOutput(i); }
    OutputStrip* Strip(int i) const { return view->Strips().GetStrip(i); }
    MasterLevelStrip* Gain() const { return view->Strips().GainStrip(); }

    // The system items the queue holds, in order (none is sent: no thread runs).
    std::vector<int> QueuedSystemWrites()
    {
        std::vector<int> items;
        PendingQueue& command = view->Link().Command();
        // Reading empties the queue, so a second call reports only what was queued since the
        // first. Frames that are not system writes are dropped without being listed.
        while (const SendData* head = command.GetHeadPacket()) {
            const auto frame = head->Frame();
            if (frame[SendFrame::kCommand] == SendFrame::kWrite && frame[SendFrame::kClass] == SendFrame::kClassSystem)
                items.push_back(frame[SendFrame::kChannel]);
            command.PopPacket();
        }
        return items;
    }

    MainView* view = nullptr;
};

} // namespace

TEST_F(ViewNotifyTest, RefreshAllPagesShowsAMasterLevelOutsideItsRangeAs60AndStoresIt)
{
    // The top of the range is 66. Tried are the first value above it, a negative one, stored as
    // 0xFB 0xFF, and the largest positive 16-bit value; each must become 60 in the bytes and on
    // the strip, not the nearest limit.
    for (const int level : {67, -5, 0x7FFF}) {
        g_SystemBytes[8] = BYTE(level & 0xFF);
        g_SystemBytes[9] = BYTE((level >> 8) & 0xFF);
        view->RefreshAllPages();
        EXPECT_EQ(g_SystemBytes[8], 0x3C) << level;
        EXPECT_EQ(g_SystemBytes[9], 0x00) << level;
        EXPECT_EQ(Gain()->GetLevel(), 60) << level;
    }
    // The high byte is still 0 from the correction above, so the stored level is exactly 66.
    g_SystemBytes[8] = 66;
    view->RefreshAllPages();
    EXPECT_EQ(MasterBytes(), 66) << "the top of the range stays";
    EXPECT_EQ(Gain()->GetLevel(), 66);
}

TEST_F(ViewNotifyTest, PresetReadUnpacksTheImageAndShowsIt)
{
    // The high-pass check below rests on output 0 having the tweeter role, so the test stops here
    // if the default roles differ.
    ASSERT_EQ(g_byOutputRole[0], 1) << "output 0 is a tweeter";
    for (int j = 0; j < kOutputCount; ++j) {
        BYTE* record = g_OutImage[j].data();
        // Distinct values per output, 333 for output 3 for example, reveal a record unpacked into
        // the wrong output.
        PutU16(OutputRecord::At(record, OutputRecord::kGain), 300 + 11 * j);
        PutU16(OutputRecord::At(record, OutputRecord::kDelay), 10 * j);
        OutputRecord::Bytes(record, OutputRecord::kOn)[0] = j != 4;
        OutputRecord::Bytes(record, OutputRecord::kPhase)[0] = j == 6;
        BYTE* field = OutputRecord::At(record, OutputRecord::kCrossover);
        // The record is read, changed in two fields and written back, so its other crossover
        // fields keep their values.
        CrossoverRecord crossover = CrossoverRecord::FromBytes(field);
        crossover.hpFreq = 10; // below 20 Hz
        crossover.lpFreq = 15000;
        crossover.ToBytes(field);
    }
    // These two replace the loop's values, 355 and 20, with ones the controls cannot show: the
    // fader stops at 600 and the delay edit at 960.
    PutU16(OutputRecord::At(g_OutImage[5].data(), OutputRecord::kGain), 700);   // more than the fader shows
    PutU16(OutputRecord::At(g_OutImage[2].data(), OutputRecord::kDelay), 2000); // more than the delay edit takes
    std::memset(g_CurPresetImage.bytes, 0, PresetImage::kNameSize);
    std::memcpy(g_CurPresetImage.bytes, "Night ride", 10);
    // Each flag starts opposite to what the handler must leave, so the checks below cannot pass by
    // chance.
    g_bChangeSent = 1;
    g_bLongCommand = 1;
    g_nChangeMark = 0;

    Post(WM_PRESET_READ, 0, 0);

    EXPECT_EQ(Output(3)->GetGain(), 333);
    EXPECT_EQ(Strip(3)->GetLevelPos(), 333);
    EXPECT_EQ(Output(5)->GetGain(), 700) << "the model keeps the device's value";
    EXPECT_EQ(Strip(5)->GetLevelPos(), 600);
    EXPECT_EQ(Strip(2)->GetDelayPos(), 960);
    EXPECT_FALSE(Strip(4)->GetOn());
    EXPECT_TRUE(Strip(6)->GetPhase());
    // Both outputs were given 10 Hz. Only the tweeter is raised to 20, so the limit depends on the
    // role and is applied in the model.
    EXPECT_EQ(Output(0)->GetHPF()->GetFreq(), 20) << "the tweeter's high-pass is forced";
    EXPECT_EQ(Output(1)->GetHPF()->GetFreq(), 10) << "not a tweeter";
    EXPECT_EQ(g_bChangeSent, 0);
    EXPECT_EQ(g_nChangeMark, 1);
    EXPECT_EQ(g_bLongCommand, 0);
    EXPECT_EQ(view->PresetName().Caption(), "Night ride");
    EXPECT_TRUE(view->PresetName().IsChecked());
    EXPECT_EQ(view->PresetName().Edit()->text(), "Night ride");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ViewNotifyTest, GainLevelStoresTheMasterLevelAndAsksForItsItemWhileLinked)
{
    struct Case {
        int linked; // an identified link is up: the model's change mark
        int pending;
    };
    // The level is stored in both cases; only the request to send the item depends on the link.
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        g_SystemBytes[14] = 0;
        g_bSysItem5Pending = 0;
        g_nChangeMark = c.linked;
        Gain()->SetLevel(50);
        Post(WM_GAIN_LEVEL, MasterLevelStrip::IDD, 50);
        EXPECT_EQ(g_SystemBytes[8], 0x32) << c.linked;
        EXPECT_EQ(g_SystemBytes[9], 0x00) << c.linked;
        EXPECT_EQ(g_SystemBytes[14], 1) << c.linked;
        EXPECT_EQ(g_bSysItem5Pending, c.pending) << c.linked;
        // Moves the stored level away from 50, so that the second case is a change again and not a
        // repeat.
        g_SystemBytes[8] = 60;
    }
    g_nChangeMark = 0;
}

TEST_F(ViewNotifyTest, GainLevelTakesThePostedLevelAndSendsAnUnchangedOneNoMore)
{
    g_nChangeMark = 1;
    // The strip deliberately shows something other than the message carries, to tell which of the
    // two the view takes.
    Gain()->SetLevel(20);
    Post(WM_GAIN_LEVEL, MasterLevelStrip::IDD, 33);
    EXPECT_EQ(g_SystemBytes[8], 33) << "the level the strip reported, not the one it shows now";
    EXPECT_EQ(g_bSysItem5Pending, 1);
    // Cleared by hand as if the item had been sent; posting the same level again must not raise it
    // a second time.
    g_bSysItem5Pending = 0;
    Post(WM_GAIN_LEVEL, MasterLevelStrip::IDD, 33);
    EXPECT_EQ(g_bSysItem5Pending, 0);
    g_nChangeMark = 0;
}

TEST_F(ViewNotifyTest, AStripsMixSwitchSetsTheRememberedLevelOrAHundred)
{
    const int o = 4;
    MixStrip* mix = view->GetMixerPage()->GetStrip(o);
    struct Case {
        int remembered;
        int on;
        int level;
    };
    // Switching on with nothing remembered gives 100, switching on with 40 remembered gives 40,
    // and switching off gives 0 whatever was remembered.
    for (const Case c : {Case{0, 1, 100}, Case{40, 1, 40}, Case{40, 0, 0}}) {
        // The mixer row holds the remembered level, so it is set there before the switch message
        // arrives.
        mix->SetLevel(3, c.remembered);
        Post(WM_STRIP_MIX3, o, c.on);
        EXPECT_EQ(Output(o)->GetMixLevel3(), c.level) << c.remembered << "," << c.on;
        EXPECT_EQ(mix->GetLevel(3), c.level);
        EXPECT_EQ(Output(o)->GetMixLevel2(), 100) << "the other rows stay";
    }
}

TEST_F(ViewNotifyTest, SelectingAnOutputSelectsItsGroupAndBringsTheOutputPageBack)
{
    // Outputs 1 and 2 form a group, so choosing output 2 must select both strips while the current
    // output is 2 alone.
    g_GroupTable.group[1] = g_GroupTable.group[2] = 1;
    Post(WM_SELECT_OUTPUT, 2, 0);
    EXPECT_EQ(g_nCurOutput, 2);
    for (int i = 0; i < kOutputCount; ++i)
        EXPECT_EQ(Strip(i)->IsSelected(), i == 1 || i == 2) << i;

    Post(WM_MIXER_TOGGLE, MasterLevelStrip::IDD, 1);
    // The message was posted without pressing the button, so the button's state is set here by
    // hand; the check at the end needs it to start as pressed.
    Gain()->SetMixerState(TRUE);
    EXPECT_TRUE(view->GetMixerPage()->isVisible());
    EXPECT_FALSE(view->GetOutputPage()->isVisible());
    // Output 5 has no group, so it ends up as the only selected strip. Choosing it must also close
    // the mixer page and release the button.
    Post(WM_SELECT_OUTPUT, 5, 0);
    EXPECT_EQ(g_nCurOutput, 5);
    for (int i = 0; i < kOutputCount; ++i)
        EXPECT_EQ(Strip(i)->IsSelected(), i == 5) << "the old group's strips are released: " << i;
    EXPECT_TRUE(view->GetOutputPage()->isVisible());
    EXPECT_FALSE(view->GetMixerPage()->isVisible());
    EXPECT_FALSE(Gain()->GetMixerState());
}

TEST_F(ViewNotifyTest, TheMixerToggleSwapsThePages)
{
    // Going to the mixer, back and there again checks that neither page stays visible behind the
    // other.
    for (const int state : {1, 0, 1}) {
        Post(WM_MIXER_TOGGLE, MasterLevelStrip::IDD, state);
        EXPECT_EQ(view->GetMixerPage()->isVisible(), state == 1);
        EXPECT_EQ(view->GetOutputPage()->isVisible(), state == 0);
    }
}

TEST_F(ViewNotifyTest, AMixChangeSetsTheStripsSwitchOfThatRowOnly)
{
    const int o = 6;
    // A record as a mix strip reports its rows with; the view only reads it.
    int record[2] = {o, 0};
    for (int k = 1; k <= 6; ++k)
        Strip(o)->SetMix(k, TRUE);
    record[1] = 3;
    // The record names output and row, and lParam is the new level: 0 switches the row off and,
    // further down, 55 switches it on.
    Post(WM_MIX_CHANGED_FWD, WPARAM(record), 0);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Strip(o)->GetMix(k), k != 3) << k;
    // The values just outside 1 to 6, sent with level 0, which would switch a row off if one were
    // taken for valid.
    for (const int row : {0, 7}) {
        record[1] = row;
        Post(WM_MIX_CHANGED_FWD, WPARAM(record), 0);
    }
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Strip(o)->GetMix(k), k != 3) << "rows outside 1..6 change nothing";
    record[1] = 3;
    Post(WM_MIX_CHANGED_FWD, WPARAM(record), 55);
    EXPECT_TRUE(Strip(o)->GetMix(3));
}

TEST_F(ViewNotifyTest, TheDelayUnitReachesEveryStrip)
{
    Post(WM_DELAY_UNIT, 103, 2);
    for (int i = 0; i < kOutputCount; ++i)
        EXPECT_EQ(Strip(i)->GetDelayUnit(), 2) << i;
    // The strips keep unit 2 from the message before; an unknown value is ignored and does not
    // reset them.
    Post(WM_DELAY_UNIT, 103, 4);
    EXPECT_EQ(Strip(0)->GetDelayUnit(), 2) << "an unknown unit changes nothing";
}

TEST_F(ViewNotifyTest, TheDeviceNameChangeShowsTheCustomNameInTheLanguage)
{
    struct Case {
        int chinese;
        const char* text;
    };
    for (const Case c : {Case{0, "Custom"}, Case{1, "自定义"}}) {
        g_bChinese = c.chinese;
        // Cleared in each round, so the flag checked below was raised by this message: the new
        // name has to be sent.
        g_bPresetNamePending = 0;
        Post(WM_DEVICE_NAME_CHANGED, 0, 0);
        EXPECT_EQ(view->PresetName().Caption(), QString::fromUtf8(c.text));
        EXPECT_TRUE(view->PresetName().IsChecked());
        EXPECT_EQ(g_bPresetNamePending, 1);
    }
    g_bChinese = 0;
}

TEST_F(ViewNotifyTest, AMessageNamingNoOutputChangesNothing)
{
    std::vector<int> gains;
    for (int i = 0; i < kOutputCount; ++i)
        gains.push_back(Output(i)->GetGain());
    const int current = g_nCurOutput;
    for (const UINT msg : {WM_STRIP_LEVEL, WM_STRIP_ON, WM_STRIP_PHASE, WM_STRIP_DELAY, WM_SELECT_OUTPUT,
                           WM_STRIP_MIX1, WM_STRIP_MIX6}) {
        // One past the last output, and below the largest unsigned value, which turns into -1 when
        // narrowed to int. A handler checking only one end of the range would fail on one of them.
        Post(msg, 8, 300);
        Post(msg, WPARAM(-1), 300);
    }
    for (int i = 0; i < kOutputCount; ++i) {
        EXPECT_EQ(Output(i)->GetGain(), gains[std::size_t(i)]) << i;
        // Not only must the gains stay, no output may be marked as modified either.
        EXPECT_EQ(g_bOutputModified[i], 0) << i;
    }
    EXPECT_EQ(g_nCurOutput, current);
    // The record names an output that does not exist. Nothing is compared afterwards; handling the
    // message must simply not reach past the strips.
    int record[2] = {9, 2};
    Post(WM_MIX_CHANGED_FWD, WPARAM(record), 0);
}

TEST_F(ViewNotifyTest, AStripLevelSetsTheGainSwitchesTheOutputOnAndMarksTheCurrentOutput)
{
    // Switched off first, to show that moving the level turns the output on again.
    Output(3)->SetOn(0);
    g_GroupTable.group[3] = g_GroupTable.group[5] = 2;
    // The current output is neither the strip moved nor in its group, so the mark can be told
    // apart from both.
    g_nCurOutput = 1;
    Post(WM_STRIP_LEVEL, 3, 300);
    EXPECT_EQ(Output(3)->GetGain(), 300);
    EXPECT_EQ(Output(3)->GetOn(), 1);
    EXPECT_EQ(Strip(5)->GetLevelPos(), Output(5)->GetGain()) << "a group member shows its own gain";
    EXPECT_EQ(g_bOutputModified[1], 1) << "the current output is marked, not the strip's";
    EXPECT_EQ(g_bOutputModified[3], 0);
}

TEST_F(ViewNotifyTest, TheSystemReadTakesTheInputSourceOrOff)
{
    struct Case {
        BYTE source;
        int current;
    };
    // Sources 0 and 3 are taken as they are, while 255 and the unknown 9 both end as 6, the off
    // entry.
    for (const Case c : {Case{3, 3}, Case{255, 6}, Case{9, 6}, Case{0, 0}}) {
        g_bySysItem2[SysItem2::kInputSource] = c.source;
        Post(WM_SYSTEM_READ, 0, 0);
        EXPECT_EQ(g_InputSources.m_nCurrent, c.current) << int(c.source);
    }
}

TEST_F(ViewNotifyTest, TheSystemReadRemovesDuplicateRolesAndQueuesTheMapAndTheName)
{
    const BYTE duplicated[8] = {1, 5, 7, 5, 15, 18, 21, 24};
    const BYTE corrected[8] = {1, 5, 7, 0, 15, 18, 21, 24};
    std::copy(std::begin(duplicated), std::end(duplicated), g_byOutputMap.begin());
    // The map is locked until a system read; that the handler releases it is checked below.
    ASSERT_EQ(g_bOutputMapLocked, 1);
    // Only the flag is raised. No thread runs, so the frames stay in the queue to be looked at.
    view->Link().Transport().SetLinkUp(1);
    Post(WM_SYSTEM_READ, 0, 0);
    EXPECT_TRUE(std::equal(g_byOutputMap.begin(), g_byOutputMap.end(), std::begin(corrected)));
    EXPECT_EQ(Output(3)->GetRole(), 0);
    EXPECT_EQ(g_bOutputMapLocked, 0);
    // The corrected map is queued before the name, and the call empties the queue for the second
    // half of the test.
    EXPECT_EQ(QueuedSystemWrites(), (std::vector<int>{SendFrame::kOutputMapItem, SendFrame::kNameItem}));

    view->Link().Transport().SetLinkUp(0);
    // The duplicate is put back: without a link the map is corrected in memory just the same, but
    // nobody is told.
    std::copy(std::begin(duplicated), std::end(duplicated), g_byOutputMap.begin());
    Post(WM_SYSTEM_READ, 0, 0);
    EXPECT_TRUE(std::equal(g_byOutputMap.begin(), g_byOutputMap.end(), std::begin(corrected)));
    EXPECT_TRUE(QueuedSystemWrites().empty()) << "nothing is queued without a link";
}

TEST_F(ViewNotifyTest, AStoredMapFromAFileIsCorrectedWithoutQueueingIt)
{
    const BYTE duplicated[8] = {1, 5, 7, 5, 15, 18, 21, 24};
    const BYTE corrected[8] = {1, 5, 7, 0, 15, 18, 21, 24};
    // The link is marked up on purpose: with a system read this would queue the map, so the empty
    // queue shows that a stored map takes another path.
    view->Link().Transport().SetLinkUp(1);
    for (const int keepLock : {1, 0}) {
        std::copy(std::begin(duplicated), std::end(duplicated), g_byOutputMap.begin());
        g_bOutputMapLocked = 1;
        view->StateReader().ApplyStoredOutputMap(keepLock);
        EXPECT_TRUE(std::equal(g_byOutputMap.begin(), g_byOutputMap.end(), std::begin(corrected))) << keepLock;
        // The roles follow the corrected map, not the one that was stored with the duplicate.
        EXPECT_TRUE(std::equal(g_byOutputRole.begin(), g_byOutputRole.end(), std::begin(corrected))) << keepLock;
        EXPECT_EQ(g_bOutputMapLocked, keepLock);
        EXPECT_TRUE(QueuedSystemWrites().empty());
    }
    view->Link().Transport().SetLinkUp(0);
}

TEST_F(ViewNotifyTest, AStatusReplyAppliesTheSourceOnlyWhileLinkedAndTheModeDiffers)
{
    struct Case {
        int linked;
        int length;
        int mode;
        BYTE source;
        int applied;
    };
    g_nInputMode = 1;
    // The first case meets all conditions and each of the others breaks one: no link, a reply one
    // value short, and a mode equal to the present one.
    for (const Case c : {Case{1, 16, 2, 4, 1}, Case{0, 16, 2, 4, 0}, Case{1, 15, 2, 4, 0}, Case{1, 16, 1, 4, 0}}) {
        g_bySysItem2[SysItem2::kInputSource] = 0;
        // The mode is value 14 and the source value 15, so a reply needs 16 values to contain
        // both.
        g_nPollValues[14] = c.mode;
        g_nPollValues[15] = c.source;
        view->Link().Transport().SetLinkUp(c.linked);
        Post(WM_INPUT_SOURCE_READ, 0, c.length);
        EXPECT_EQ(g_bySysItem2[SysItem2::kInputSource], c.applied ? c.source : 0) << c.linked << c.length << c.mode;
        EXPECT_EQ(g_nInputMode, 1) << "the mode itself is left";
    }
    view->Link().Transport().SetLinkUp(0);
}

TEST_F(ViewNotifyTest, SetPresetNameKeepsWholeCharactersAndSingleByteLettersOnly)
{
    const QString sixChinese = QStringLiteral("你好世界再见");
    struct Case {
        QString text;
        QString display;
        QByteArray field; // the 16 bytes
    };
    // Fills the expected name with zeros to the full 16 bytes, so leftovers of a longer earlier
    // name in the image are noticed too.
    const auto padded = [](const char* bytes) {
        QByteArray field(bytes);
        field.resize(16, '\0');
        return field;
    };
    const Case cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMN"), QStringLiteral("ABCDEFGHIJKL"), padded("ABCDEFGHIJKLM")},
        {QStringLiteral("你好世界"), QStringLiteral("你好世界"), padded("Custom")},
        {QStringLiteral("ab") + sixChinese, QStringLiteral("ab") + sixChinese.left(5), padded("ab")},
        {QString::fromUtf8("丂x"), QString::fromUtf8("丂x"), padded("x")},
        {QString(), QString(), padded("Custom")},
        {QStringLiteral("a") + sixChinese, QStringLiteral("a") + sixChinese, padded("a")},
    };
    // The shown text keeps a character that starts within the first 12 GBK bytes. One letter and
    // six Chinese characters take 13 bytes and stay whole, as the last starts at byte 11; with two
    // letters it would start at 12 and is dropped. The device's field takes the single-byte
    // letters only, up to 13, and falls back to Custom when none remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        g_bPresetNamePending = 0;
        view->PresetName().SetPresetName(c.text);
        EXPECT_EQ(view->PresetName().Caption(), c.display);
        EXPECT_EQ(view->PresetName().Edit()->text(), c.display);
        EXPECT_EQ(view->PresetName().IsChecked(), !c.display.isEmpty());
        EXPECT_EQ(g_strPresetDisplayName, c.display);
        // The explicit length compares all 16 bytes; without it the text would end at the first
        // zero.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_CurPresetImage.bytes), 16), c.field);
        EXPECT_EQ(g_bPresetNamePending, 1);
    }
    // Confirms what the fourth case relies on: the second byte of that character is 0x40, in
    // itself a plain ASCII sign, which must not be taken for a letter of the name.
    ASSERT_EQ(qx::ToGbk(QString::fromUtf8("丂x")), QByteArray("\x81\x40x"));
}

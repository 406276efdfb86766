// The main view as start-up leaves it: its windows and their places, the
// globals it publishes, the first connect, the settings it writes and the
// language it starts in; then its keys, its commands and the ways it closes.
#include "AppTestUtil.h"

#include "app/TransferProgressDlg.h"
#include "app/MainFrame.h"
#include "app/MachinePresetDlg.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/PreTranslate.h"
#include "controls/TwoStateButton.h"
#include "editors/AdvancedDlg.h"
#include "editors/MasterLevelStrip.h"
#include "editors/MixerPage.h"
#include "editors/OutputStrip.h"
#include "editors/OutputPage.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkUiHook.h"
#include "linkui/CommMonitorDlg.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "model/wire/LinkGlobals.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "res/ResourceIds.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

// Fixture for the main view tests. Start() is a separate call, not part of SetUp, because much of
// what is tested is decided during start-up: a test first puts stored settings, a locale, fake
// devices or stale globals in place and then starts the program on them.
class MainViewTest : public AppTest {
protected:
    // It can run more than once in a test. After theApp.ResetState() it brings up a new view from
    // whatever the settings store holds by then.
    void Start()
    {
        StartUp();
        view = View();
        ASSERT_NE(view, nullptr);
        // The first connect is queued by start-up and runs here. Without this step a test would
        // look at the view before its link state, button pictures and status text have settled.
        ProcessEvents(); // the first connect
    }

    // Set anew by each Start(), so a test that calls theApp.ResetState() must call Start() again
    // before using it.
    MainView* view = nullptr;
};

} // namespace

TEST_F(MainViewTest, TheWindowsSitWhereTheLayoutPutsThem)
{
    Start();
    MainFrame* frame = theApp.GetMainWnd();
    // The frame is the view plus a rim of 2 pixels on each side: 2 + 1250 + 2 = 1254 and 2 + 705 +
    // 2 = 709. The mask below cuts that rim off, so what shows is exactly the view's size.
    EXPECT_EQ(frame->size(), QSize(1254, 709));
    EXPECT_EQ(frame->mask(), QRegion(2, 2, 1250, 705));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1250, 705));
    EXPECT_EQ(view->GetParentFrame()->size(), QSize(1250, 705));

    EXPECT_EQ(view->PresetMenuButton()->geometry(), QRect(8, 4, 100, 24));
    EXPECT_EQ(view->SettingsMenuButton()->geometry(), QRect(112, 4, 100, 24));
    EXPECT_EQ(view->ConnectButton()->geometry(), QRect(990, 4, 180, 24));
    EXPECT_EQ(view->MinimizeButton()->geometry(), QRect(1178, 4, 30, 24));
    EXPECT_EQ(view->CloseButton()->geometry(), QRect(1212, 4, 30, 24));
    EXPECT_EQ(view->PresetName().Button()->geometry(), QRect(220, 4, 220, 24));
    EXPECT_EQ(view->LinkStatus()->geometry(), QRect(648, 6, 180, 20));
    // The page buttons are 36 wide at a step of 40. The last one starts at 832 + 80 = 912 and ends
    // before 948, which leaves room before the connect button at 990.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(view->PageButton(k)->geometry(), QRect(832 + 40 * k, 4, 36, 24)) << k;
        EXPECT_EQ(view->PageButton(k)->GetDlgCtrlID(), 2561 + k);
        EXPECT_EQ(view->PageButton(k)->ChosenBitmap(), 0u) << "no bitmaps";
    }
    EXPECT_EQ(view->Strips().GainStrip()->geometry(), QRect(12, 451, 103, 242));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view->Strips().GetStrip(i)->geometry(), QRect(140 * i + 126, 452, 131, 243)) << i;
    // QRect::right() is the last pixel inside, not the edge after it: strip 7 starts at 140 * 7 +
    // 126 = 1106, and 1106 + 131 - 1 = 1236.
    EXPECT_EQ(view->Strips().GetStrip(7)->geometry().right(), 1236);
    EXPECT_EQ(view->PresetName().Edit()->geometry(), QRect(444, 4, 200, 24));
    EXPECT_EQ(view->GetProgressBar()->geometry(), QRect(648, 28, 180, 3));
    EnTabCtrl* tab = view->TabControl();
    // The tab control starts just below the progress bar, which ends at 28 + 3 = 31, and reaches
    // the bottom of the view: 32 + 673 = 705.
    EXPECT_EQ(tab->geometry(), QRect(0, 32, 1250, 673));
    EXPECT_EQ(tab->GetItemCount(), 0);
    EXPECT_EQ(tab->GetBackColor(), RGB(227, 228, 238));
    EXPECT_EQ(tab->GetDrawMode(), 2);
    EXPECT_EQ(EnTabCtrl::GetLookStyle(), 0x1Fu);
    // The pages are children of the tab control, so their places count from its corner. Both cover
    // it completely, which is why no more than one of them can usefully be shown at a time.
    for (QWidget* page : {static_cast<QWidget*>(view->GetOutputPage()), static_cast<QWidget*>(view->GetMixerPage())}) {
        EXPECT_EQ(page->parentWidget(), tab);
        EXPECT_EQ(page->geometry(), QRect(0, 0, 1250, 673));
    }
    // The step is 140 except between strips 3 and 4, where it is 139: strip 3 starts at 547 and
    // strip 4 at 686. In view coordinates these strips end at 32 + 12 + 379 = 423, above the
    // output strips at 452.
    for (int i = 0; i < 8; ++i) {
        const MixStrip* mix = view->GetMixerPage()->GetStrip(i);
        EXPECT_EQ(mix->geometry(), QRect(140 * i + (i < 4 ? 127 : 126), 12, 129, 379)) << i;
    }
    // The strips and the master-level strip stay above the pages.
    const QPoint insideStrip = view->Strips().GetStrip(3)->geometry().center();
    // childAt() gives the topmost visible child at a point, and the deepest one there. It may thus
    // be a control inside the strip, so being an ancestor of the hit counts as well. A page lying
    // above the strips would be returned instead.
    QWidget* hit = view->childAt(insideStrip);
    EXPECT_TRUE(hit == view->Strips().GetStrip(3) || view->Strips().GetStrip(3)->isAncestorOf(hit));
    QWidget* inGain = view->childAt(view->Strips().GainStrip()->geometry().center());
    EXPECT_TRUE(inGain == view->Strips().GainStrip() || view->Strips().GainStrip()->isAncestorOf(inGain));

    // The logical font's height of 26 measures the whole character cell, while Qt's pixel size
    // measures the em without the extra leading, hence the smaller 23.
    EXPECT_EQ(view->PresetName().Font().GetLogFont().height, 26);
    EXPECT_EQ(view->PresetName().Font().qfont().pixelSize(), 23);
    EXPECT_EQ(view->PresetName().Edit()->font().pixelSize(), 23);
}

TEST_F(MainViewTest, WhatStartUpShowsAndHides)
{
    Start();
    // isVisible() is true only if the parents are shown too, so these checks also prove that the
    // frame itself came up.
    EXPECT_TRUE(view->GetOutputPage()->isVisible());
    EXPECT_FALSE(view->GetMixerPage()->isVisible());
    EXPECT_TRUE(view->Strips().GainStrip()->isVisible());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(view->Strips().GetStrip(i)->isVisible()) << i;
    for (QWidget* button : std::initializer_list<QWidget*>{view->PresetMenuButton(), view->SettingsMenuButton(),
                                                         view->ConnectButton(), view->MinimizeButton(),
                                                         view->CloseButton()})
        EXPECT_TRUE(button->isVisible()) << button->geometry().x();
    // These windows have their places from the layout but stay hidden after a start without a
    // device.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(view->PageButton(k)->isVisible()) << k;
    EXPECT_FALSE(view->LinkStatus()->isVisible());
    EXPECT_FALSE(view->PresetName().Button()->isVisible());
    // Hiding a widget does not disable it, so the enabled state is checked on its own.
    EXPECT_FALSE(view->PresetName().Button()->isEnabled());
    EXPECT_EQ(view->PresetName().Button()->ChosenBitmap(), UINT(IDB_PRESET_NAME));
    EXPECT_FALSE(view->PresetName().Edit()->isVisible());
    EXPECT_FALSE(view->GetProgressBar()->isVisible());
    EXPECT_FALSE(g_pTransferProgressDlg->isVisible());
    EXPECT_FALSE(g_pCommMonitorDlg->isVisible());
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(MainViewTest, StartUpPublishesTheViewItsCommandObjectAndItsWindows)
{
    // The table is filled with a value start-up would not leave, so the zeros found below prove
    // that start-up clears it and that they are not just its initial contents.
    std::fill(std::begin(g_GroupTable.group), std::end(g_GroupTable.group), 3);
    Start();
    EXPECT_EQ(g_pMainView, view);
    EXPECT_EQ(NotifyWindow(), view);
    EXPECT_EQ(g_pEditorHost, &view->Strips());
    EXPECT_EQ(g_pPendingQueue, &view->Link().Command());
    ASSERT_NE(g_pTransferProgressDlg, nullptr);
    EXPECT_EQ(g_pTransferProgress, g_pTransferProgressDlg->Bar());
    EXPECT_EQ(g_pTransferProgress->GetDlgCtrlID(), 2777);
    ASSERT_NE(g_pCommMonitorDlg, nullptr);
    // The two modal dialogs have a global pointer only while they are open, unlike the transfer
    // and monitor windows, which exist hidden from the start.
    EXPECT_EQ(g_pMachinePresetDlg, nullptr);
    EXPECT_EQ(g_pAdvancedDlg, nullptr);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g_GroupTable.group[i], 0) << i;
        EXPECT_EQ(view->Strips().GetStrip(i)->GetOutput(), view->Data()->GetOutput(i)) << i;
        // Each strip begins with just its own bit set: strip 0 has mask 1, strip 3 has mask 8,
        // strip 7 has mask 128.
        EXPECT_EQ(view->Strips().GetStrip(i)->GetGroupMask(), 1 << i) << i;
        // Each strip takes three consecutive bitmaps, with the middle number first: strip 0 uses
        // 818, 817 and 819, strip 1 uses 821, 820 and 822.
        EXPECT_EQ(view->Strips().GetStrip(i)->GetTitleBitmaps(), (std::array<int, 3>{818 + 3 * i, 817 + 3 * i, 819 + 3 * i}));
    }
    // The addresses are compared, not the contents: the view must work on the document's own data,
    // since a copy would drift away from it with the first edit.
    EXPECT_EQ(view->Data(), &theApp.m_pDocTemplate->GetDocument()->GetDeviceData());
    ASSERT_NE(GetLinkUiHook(), nullptr);
    // The position is set through the hook and read back from the bar, which shows that both ends
    // meet. The range comes first so that 7 lies inside it.
    g_pTransferProgress->SetRange(0, 10);
    GetLinkUiHook()->SetTransferPos(7);
    EXPECT_EQ(g_pTransferProgress->GetPos(), 7) << "the hook moves the transfer bar";
}

TEST_F(MainViewTest, TheFirstConnectRunsOnceAndFindsNoDevice)
{
    Start();
    // Start() has already drained the queue. A second connect that had been queued by mistake
    // would run here and raise the count to 2.
    ProcessEvents();
    EXPECT_EQ(net.startWatch, 1) << "one first connect";
    // No fake device was added, so there is nothing that could be opened and no I/O thread to run.
    EXPECT_EQ(fake->Opens(), 0);
    EXPECT_FALSE(view->Link().Transport().IsLinkUp());
    EXPECT_FALSE(view->Link().Thread().HasIoThread());
    const qx::button::XPBitmaps& ids = view->ConnectButton()->GetBitmaps();
    // Both button states carry the same pictures, and hovering and pressing share one, so the look
    // does not depend on the state while the link is down.
    for (int state : {0, 1}) {
        EXPECT_EQ(ids.normal[std::size_t(state)], 8753u) << state;
        EXPECT_EQ(ids.hover[std::size_t(state)], 8742u) << state;
        EXPECT_EQ(ids.pressed[std::size_t(state)], 8742u) << state;
    }
    EXPECT_EQ(view->Presenter().LinkStatusText(), "Not connected devices");
    EXPECT_TRUE(view->Presenter().LinkStatusBlinks());
    // A start without a device is a normal case: the status text tells it, and no message box may
    // appear.
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(MainViewTest, TheStripsShowTheirOutputsAndTheFirstIsSelected)
{
    Start();
    for (int i = 0; i < 8; ++i) {
        const OutputStrip* strip = view->Strips().GetStrip(i);
        const OutputChannel* out = view->Data()->GetOutput(i);
        EXPECT_EQ(strip->IsSelected(), i == 0) << i;
        EXPECT_EQ(strip->GetLevelPos(), out->GetGain()) << i;
        EXPECT_EQ(strip->GetDelayPos(), out->GetDelay()) << i;
        EXPECT_EQ(strip->GetOn(), out->GetOn()) << i;
        EXPECT_EQ(strip->GetPhase(), out->GetPhase()) << i;
        // The strip counts its mix buttons from 1 to 6, the channel its levels from 0 to 5, hence
        // k - 1. A button is on as soon as its level is not zero.
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(strip->GetMix(k), out->GetMixLevel(k - 1) != 0) << i << "," << k;
        EXPECT_EQ(strip->GetBackground(), 852) << i;
    }
    EXPECT_EQ(view->Strips().GainStrip()->GetLevel(), 60);
    EXPECT_EQ(view->Strips().GainStrip()->GetFaderRange(), (std::array<int, 2>{0, 66}));
}

TEST_F(MainViewTest, AFirstStartWritesTheSettingsWithTheirDefaults)
{
    Start();
    const QString documents = DocumentsDir();
    EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegName), "");
    EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegPath), documents);
    EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegLanguage), "English");
    // The four folder values of the PC file key share one default, the documents folder.
    for (const char* value : {kRegFilePath, kRegAllFilePath, kRegMapPath, kRegHex})
        EXPECT_EQ(ReadSetting(kRegKeyPcFile, value), documents) << value;
    EXPECT_EQ(ReadSetting(kRegKeyLineSet, kRegLineSet), "1");
    // The USB key is created even though no device has been connected yet.
    EXPECT_TRUE(qx::Settings::KeyExists(QString::fromLatin1(kRegKeyUsb)));
    EXPECT_EQ(view->StartFolder(), StartDir());
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderFirmware), documents);
}

TEST_F(MainViewTest, TheLanguageComesFromTheLocaleOnAFirstStartAndFromTheStoreLater)
{
    // The locale must be replaced before Start(), because the language is chosen during start-up.
    SetLocaleSource([] { return QLocale(QStringLiteral("zh_CN")); });
    Start();
    EXPECT_EQ(g_bChinese, 1);
    // The choice made from the locale is stored at once, so from the second start on the store
    // decides and not the locale.
    EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegLanguage), "Chinese");
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8751, 8740, 8740}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "未连接设备");
    EXPECT_EQ(view->Strips().GainStrip()->GetBackground(), 739);
    EXPECT_EQ(view->Strips().GetStrip(0)->GetBackground(), 851);

    // The stored language wins, whatever the locale; only exactly "Chinese"
    // is Chinese.
    struct Case {
        const char* stored;
        int chinese;
    };
    // The locale stays zh_CN through all the cases, so an English result can come only from the
    // stored text. The comparison is case-sensitive: "chinese" starts in English.
    for (const Case c : {Case{"English", 0}, Case{"chinese", 0}, Case{"Chinese", 1}, Case{"Klingon", 0}}) {
        theApp.ResetState();
        ASSERT_TRUE(qx::Settings::WriteString(QString::fromLatin1(kRegKeyDspMcu), "Language", c.stored));
        Start();
        EXPECT_EQ(g_bChinese, c.chinese) << c.stored;
        // Start-up also writes back the language it settled on, so "Klingon" and "chinese" both
        // read "English" afterwards.
        EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegLanguage), c.chinese ? "Chinese" : "English") << c.stored;
    }
}

TEST_F(MainViewTest, SwitchingTheLanguageAppliesItAndStoresIt)
{
    SetLocaleSource([] { return QLocale(QStringLiteral("zh_CN")); });
    Start();
    ASSERT_EQ(g_bChinese, 1);
    // The group number is set in the table as well as on the strip, and the button is pressed, so
    // that the switch has a coloured group look to redraw. Strip 1 is left ungrouped for
    // comparison.
    g_GroupTable.group[2] = 3;
    view->Strips().SetStripGroup(2, 3);
    view->Strips().GetStrip(2)->SetGroupDown(TRUE);
    // The answer must be queued before the click: the click opens the popup menu, which takes the
    // queued id as the user's choice.
    popupAnswers = {ID_SWITCH_LANGUAGE};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    EXPECT_EQ(g_bChinese, 0);
    EXPECT_EQ(g_strLanguage, "English");
    EXPECT_EQ(view->PresetMenu()[0].text, qx::LoadString(6120, false));
    EXPECT_EQ(view->SettingsMenu()[2].text, qx::LoadString(6130, false));
    EXPECT_EQ(ReadSetting(kRegKeyDspMcu, kRegLanguage), "English");
    // Each language has its own set of link pictures: the Chinese start used 8751 and 8740, the
    // English view uses 8753 and 8742.
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8753, 8742, 8742}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "Not connected devices");
    EXPECT_EQ(view->Strips().GainStrip()->GetBackground(), 853);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(view->Strips().GetStrip(i)->GetBackground(), 852) << i;
        EXPECT_FALSE(view->Strips().GetStrip(i)->GetChineseIcons()) << i;
    }
    EXPECT_EQ(view->Strips().GetStrip(2)->GetGroupLook(), 938) << "group slot 2 in the English colours";
    EXPECT_EQ(view->Strips().GetStrip(1)->GetGroupLook(), 940);
}

// Qt's own texts, those of its file dialogs and standard buttons, follow the
// program's language: at start and at each switch of the settings menu.
TEST_F(MainViewTest, QtsDialogTextsFollowTheLanguage)
{
    struct Text {
        const char* context;
        const char* english;
        const char* chinese;
    };
    // One text comes from the file dialog and one from the standard buttons. translate() returns
    // the source text when it has no translation, so in English the key itself is expected.
    const Text texts[] = {{"QFileDialog", "Look in:", "查找范围："}, {"QPlatformTheme", "Cancel", "取消"}};
    const auto expectTexts = [&](bool chinese) {
        for (const Text& t : texts)
            EXPECT_EQ(QCoreApplication::translate(t.context, t.english),
                      QString::fromUtf8(chinese ? t.chinese : t.english))
                << t.english << (chinese ? " in Chinese" : " in English");
        // Qt's formats go with them (the file dialog's types).
        EXPECT_EQ(QLocale().name(), chinese ? "zh_CN" : "en_US");
    };
    ASSERT_TRUE(qx::Settings::WriteString(QString::fromLatin1(kRegKeyDspMcu), "Language", "Chinese"));
    Start();
    ASSERT_EQ(g_bChinese, 1);
    expectTexts(true);
    // The program starts in Chinese, so the first switch leads to English and the second back
    // again. That covers both taking the Chinese texts away and putting them in place a second
    // time.
    for (const int chinese : {0, 1}) {
        popupAnswers = {ID_SWITCH_LANGUAGE};
        QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
        ASSERT_EQ(g_bChinese, chinese);
        expectTexts(chinese);
    }
}

TEST_F(MainViewTest, TheLanguageOfALiveLinkShowsTheLinkWhileTheChangeMarkIsStillClear)
{
    Start();
    // Only the flag is raised, with no device behind it. It is lowered again at the end of the
    // test.
    view->Link().Transport().SetLinkUp(1);
    g_nChangeMark = 0; // a state read is still running
    // The argument is not the language to switch to: called with 1 on an English start it gives
    // Chinese, and a further call with 1 would give English again.
    view->SwitchLanguage(1);
    EXPECT_EQ(view->Presenter().LinkBitmaps(), (std::array<int, 3>{8741, 8750, 8750}));
    EXPECT_EQ(view->Presenter().LinkStatusText(), "已连接设备");
    view->Link().Transport().SetLinkUp(0);
}

TEST_F(MainViewTest, TheCustomNameFollowsTheLanguageOnceTheDeviceStateIsRead)
{
    Start();
    // The posted message is delivered by the ProcessEvents() that follows, so the name caption is
    // up to date before the languages are switched.
    qx::PostMessage(view, WM_DEVICE_NAME_CHANGED, 0, 0);
    ProcessEvents();
    g_byCurrentPreset = 0;
    struct Case {
        int changeMark;
        const char* chinese;
    };
    // With the mark at 1 the caption is translated. With the mark at 0 it stays "Custom" even in
    // Chinese. The second switch in the loop returns to English, so both cases start from the same
    // language.
    for (const Case c : {Case{1, "自定义"}, Case{0, "Custom"}}) {
        g_nChangeMark = c.changeMark;
        view->SwitchLanguage(1);
        EXPECT_EQ(view->PresetName().Caption(), QString::fromUtf8(c.chinese));
        view->SwitchLanguage(1);
        EXPECT_EQ(view->PresetName().Caption(), "Custom");
    }
}

TEST_F(MainViewTest, FoldersFallBackToTheDocumentsFolder)
{
    Start();
    // Three kinds of stored folder are tried: one that exists and is kept, one that does not
    // exist, and an overlong text that names no folder. The last two give way to the documents
    // folder.
    const QString kept = QDir(SettingsDir()).filePath("kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    const QString key = QString::fromLatin1(kRegKeyPcFile);
    qx::Settings::WriteString(key, kRegFilePath, kept);
    qx::Settings::WriteString(key, kRegAllFilePath, QDir(SettingsDir()).filePath("deleted"));
    qx::Settings::WriteString(key, kRegHex, QString(300, u'x'));

    view->Settings().LoadFolderSetting(PresetViewHost::kFolderPreset);
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderPreset), kept);
    view->Settings().LoadFolderSetting(PresetViewHost::kFolderAllPresets);
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderAllPresets), DocumentsDir());
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegAllFilePath), DocumentsDir()) << "the store is corrected";
    view->Settings().LoadFolderSetting(PresetViewHost::kFolderFirmware);
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderFirmware), DocumentsDir());

    // PC_File deleted while the program runs: a confirmed dialog stores the
    // documents folder for all four kinds.
    qx::Settings::DeleteKey(key);
    // The key is gone when the dialog's folder is saved, so the folder just set is dropped in
    // favour of the default, both in memory and in the store.
    view->Settings().SetFolder(PresetViewHost::kFolderPreset, kept);
    view->Settings().SaveFolderSetting(PresetViewHost::kFolderPreset);
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderPreset), DocumentsDir());
    for (const char* value : {kRegFilePath, kRegAllFilePath, kRegMapPath, kRegHex})
        EXPECT_EQ(ReadSetting(kRegKeyPcFile, value), DocumentsDir()) << value;
    // The same save works normally now, because the previous one has created the key again.
    view->Settings().SetFolder(PresetViewHost::kFolderPreset, kept);
    view->Settings().SaveFolderSetting(PresetViewHost::kFolderPreset);
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegFilePath), kept);
}

TEST_F(MainViewTest, StoredSettingsAreReadAsTheirBuffersHoldThem)
{
    const QString dspMcu = QString::fromLatin1(kRegKeyDspMcu);
    // The name is longer than its buffer. Of the 400 characters 299 are left, as one place of a
    // buffer of 300 goes to the terminator.
    qx::Settings::WriteString(dspMcu, kRegName, QString(400, u'n'));
    qx::Settings::WriteString(dspMcu, kRegPath, QDir(SettingsDir()).filePath("gone"));
    // This text is cut as well, to the nine characters "English a". That is not "Chinese", so the
    // program starts in English.
    qx::Settings::WriteString(dspMcu, kRegLanguage, "English and more");
    qx::Settings::WriteString(QString::fromLatin1(kRegKeyLineSet), kRegLineSet, "abc");
    Start();
    EXPECT_EQ(g_strUpdateFileName, QString(299, u'n'));
    EXPECT_EQ(view->Settings().Folder(PresetViewHost::kFolderFirmware), DocumentsDir());
    EXPECT_EQ(view->Settings().LineSetting(), 0) << "a text that is no number";
    EXPECT_EQ(g_bChinese, 0) << "\"English a\" is not Chinese";

    // The line setting is read at start-up, so a second value needs a fresh start.
    theApp.ResetState();
    qx::Settings::WriteString(QString::fromLatin1(kRegKeyLineSet), kRegLineSet, "7");
    Start();
    EXPECT_EQ(view->Settings().LineSetting(), 7);
}

TEST_F(MainViewTest, EnterAndEscapeMoveTheFocusToTheViewAndTabToTheOutputPage)
{
    Start();
    MainFrame* frame = theApp.GetMainWnd();
    // Keyboard focus needs an active window, so the frame is activated before focus is moved
    // around.
    QApplication::setActiveWindow(frame);
    QWidget* target = view->PresetMenuButton();
    // Enter on a focused button must not press it, and Escape must not close the frame. Both just
    // hand the focus to the view.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        target->setFocus();
        ASSERT_EQ(frame->focusWidget(), target);
        QTest::keyClick(target, key);
        EXPECT_EQ(frame->focusWidget(), view) << key;
        EXPECT_TRUE(frame->isVisible());
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Tab);
    ProcessEvents();
    OutputPage* page = view->GetOutputPage();
    // Which field comes first depends on the equaliser mode: the first band's gain in graphic
    // mode, its frequency in parametric mode.
    const bool graphic = page->Button(IDC_EQ_MODE)->GetState() == 1;
    EXPECT_EQ(frame->focusWidget(), page->Edit(graphic ? IDC_BAND_GAIN : IDC_BAND_FREQ)) << "the first field";
    // PreTranslateKey() returns true when the key was used up. The view takes Tab itself but lets
    // Enter through to further handling.
    EXPECT_TRUE(qx::PreTranslateKey(view, VK_TAB)) << "Tab ends at the view";
    EXPECT_FALSE(qx::PreTranslateKey(view, VK_RETURN)) << "Enter goes on";
}

TEST_F(MainViewTest, APressOnAStripOrAPageStartsNoDrag)
{
    Start();
    MainFrame* frame = theApp.GetMainWnd();
    // Events are sent straight to the chosen widget. This lets the view receive a press at a point
    // covered by a strip, which it must recognise by itself, and a move with the button held that
    // no press on the view has come before.
    const auto send = [](QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    const QPoint before = frame->pos();
    OutputStrip* strip = view->Strips().GetStrip(2);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(view->IsDragging());
    send(view, QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(frame->pos(), before);
    send(view, QEvent::MouseButtonPress, strip->geometry().center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(view->IsDragging()) << "a press where a child sits moves nothing";
    QTest::mousePress(view->GetOutputPage(), Qt::LeftButton, {}, QPoint(600, 200));
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(MainViewTest, TheCloseButtonRunsTheCloseStepsAndEndsTheProgram)
{
    fake->AddDevice(QStringLiteral("/dev/hidraw1"));
    Start();
    // The test needs a live link, so that closing has a connection to take down. Waiting for the
    // state read to finish also keeps the close out of the middle of it.
    ASSERT_TRUE(WaitUntil(StateReadDone));
    const QString path = HidPath();
    ASSERT_FALSE(path.isEmpty());
    // While connected, the device's path is stored under the USB key. Checking it here gives the
    // later check for its absence a meaning.
    ASSERT_TRUE(qx::Settings::ReadString(QString::fromLatin1(kRegKeyUsb), path).has_value());
    // QPointer turns null when the object is deleted, so the end of the view can be checked
    // without touching freed memory.
    QPointer<MainView> watched = view;
    // The click is queued and fires once RunGuarded() runs the event loop, so the close steps run
    // inside the loop they are to end.
    QTimer::singleShot(0, [this] { QTest::mouseClick(view->CloseButton(), Qt::LeftButton); });
    RunGuarded();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(theApp.GetMainWnd(), nullptr);
    EXPECT_EQ(net.stopWatchEnd, 1) << "the watch ends once";
    EXPECT_EQ(net.stopWatch, 1);
    // Closing removes the connected device's entry again, and the globals published at start-up
    // are cleared so that nothing points to the deleted view.
    EXPECT_FALSE(qx::Settings::ReadString(QString::fromLatin1(kRegKeyUsb), path).has_value());
    EXPECT_EQ(g_pMainView, nullptr);
    EXPECT_EQ(NotifyWindow(), nullptr);
    EXPECT_EQ(g_pPendingQueue, nullptr);
    EXPECT_EQ(g_pEditorHost, nullptr);
    EXPECT_EQ(GetLinkUiHook(), nullptr);
}

TEST_F(MainViewTest, AWindowManagerCloseRunsTheCloseStepsOnce)
{
    fake->AddDevice(QStringLiteral("/dev/hidraw1"));
    Start();
    ASSERT_TRUE(WaitUntil(StateReadDone));
    MainFrame* frame = theApp.GetMainWnd();
    // This goes through the frame's own close event and not through the button. The count of 1
    // below shows that the steps are not run a second time while the windows go down.
    QTimer::singleShot(0, [frame] { frame->close(); });
    RunGuarded();
    EXPECT_EQ(net.stopWatchEnd, 1);
    EXPECT_EQ(g_pMainView, nullptr);
    EXPECT_EQ(g_pPendingQueue, nullptr);
}

TEST_F(MainViewTest, ThePresetMenuOpensBelowItsButtonWithTheLinkedItemsOnlyWhileLinked)
{
    Start();
    for (const int linked : {0, 1}) {
        // The record of popups grows with each click, so it is emptied to keep the size check
        // valid in both rounds.
        popups.clear();
        view->Link().Transport().SetLinkUp(linked);
        QTest::mouseClick(view->PresetMenuButton(), Qt::LeftButton);
        ASSERT_EQ(popups.size(), 1u) << linked;
        // The button ends at 4 + 24 = 28, and the menu opens 2 pixels below that, at 30.
        EXPECT_EQ(popups[0].at, view->mapToGlobal(QPoint(8, 30)));
        // A 0 marks a separator, at places 3 and 6. Items 723 and 725, the preset files on the
        // computer, can be used without a device. The other items need the link.
        const std::vector<UINT> ids = {720, 721, 722, 0, 723, 725, 0, 724, 726};
        ASSERT_EQ(popups[0].items.size(), ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const qx::PopupItem& item = popups[0].items[k];
            EXPECT_EQ(item.separator, k == 3 || k == 6) << k;
            if (item.separator)
                continue;
            EXPECT_EQ(item.id, ids[k]);
            EXPECT_EQ(item.enabled, linked || item.id == 723 || item.id == 725) << item.id << " linked " << linked;
        }
    }
    view->Link().Transport().SetLinkUp(0);
}

TEST_F(MainViewTest, TheMenusCarryTheTextsOfTheLanguage)
{
    struct Case {
        const char* locale;
        int chinese;
        std::vector<const char*> presets; // 720, 721, 722, 723, 725, 724, 726
        std::vector<const char*> settings; // 729, 728, 727, 730, 731
    };
    const std::vector<const char*> presetsCn = {"加载 机器预置场景(&E)", "另存为 机器预置场景(&I)", "删除 机器预置场景(&D)",
                                                "加载 电脑上场景文件(&O)", "另存为 电脑上场景文件(&S)", "加载 整机场景",
                                                "保存 整机场景"};
    const std::vector<const char*> presetsEn = {"Load Machine Preset(&E)", "Save As Machine Preset(&I)",
                                                "Delete Machine Preset(&D)", "Load PC Presets File(&O)",
                                                "Save As PC Presets File(&S)", "Load All Presets", "Save All Presets"};
    // The third case is English chosen on a Chinese system: the texts are English, but the item
    // that switches the language reads "中文", not "Chinese" as on an English system.
    const Case cases[] = {
        {"zh_CN", 1, presetsCn, {"English", "高级", "固件更新", "帮助(&F)", "关于(&A)..."}},
        {"en_US", 0, presetsEn, {"Chinese", "Advanced", "Firmware Update", "Help(&F)", "About(&A)"}},
        {"zh_CN", 0, presetsEn, {"中文", "Advanced", "Firmware Update", "Help(&F)", "About(&A)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale + std::string(c.chinese ? " Chinese" : " English"));
        SetLocaleSource([&c] { return QLocale(QString::fromLatin1(c.locale)); });
        if (c.chinese == 0 && std::string(c.locale) == "zh_CN") // English chosen on a Chinese system
            qx::Settings::WriteString(QString::fromLatin1(kRegKeyDspMcu), "Language", "English");
        Start();
        ASSERT_EQ(g_bChinese, c.chinese);
        std::vector<QString> presets, settings;
        // Separators are left out, so the expected texts follow the menu order 720, 721, 722, 723,
        // 725, 724, 726 without gaps.
        for (const qx::PopupItem& item : view->PresetMenu()) {
            if (!item.separator)
                presets.push_back(item.text);
        }
        for (const qx::PopupItem& item : view->SettingsMenu())
            settings.push_back(item.text);
        ASSERT_EQ(presets.size(), c.presets.size());
        for (std::size_t k = 0; k < presets.size(); ++k)
            EXPECT_EQ(presets[k], QString::fromUtf8(c.presets[k])) << k;
        ASSERT_EQ(settings.size(), c.settings.size());
        for (std::size_t k = 0; k < settings.size(); ++k)
            EXPECT_EQ(settings[k], QString::fromUtf8(c.settings[k])) << k;
        EXPECT_EQ(view->SettingsMenu()[0].id, 729u);
        EXPECT_EQ(view->SettingsMenu()[1].id, 728u);
        EXPECT_EQ(view->SettingsMenu()[2].id, 727u);
        // Each case must begin like a first start. The first one stores "Chinese", which would
        // otherwise win over the en_US locale of the second.
        theApp.ResetState();
        qx::Settings::DeleteKey(QString::fromLatin1(kRegKeyDspMcu));
        g_strLanguage.clear();
    }
}

TEST_F(MainViewTest, AChosenItemOfTheSettingsMenuRunsItsCommand)
{
    Start();
    popupAnswers = {ID_SWITCH_LANGUAGE};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].at, view->mapToGlobal(QPoint(112, 30)));
    EXPECT_EQ(g_bChinese, 1);
    EXPECT_EQ(view->PresetMenu()[0].text, "加载 机器预置场景(&E)");
    // The queued answer was used up by the first click, so this popup closes without a choice and
    // the language must stay as it is.
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton); // dismissed
    EXPECT_EQ(g_bChinese, 1);
    EXPECT_EQ(view->LinkMenu().size(), 2u);
}

TEST_F(MainViewTest, TheConnectPopupOpensBelowTheConnectButton)
{
    Start();
    // The devices appear after the first connect has run, so the link is still down when the popup
    // lists them. Their command ids count up from 6600.
    fake->AddDevice(QStringLiteral("/dev/hidraw1"));
    fake->AddDevice(QStringLiteral("/dev/hidraw2"));
    QTest::mouseClick(view->ConnectButton(), Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].at, view->mapToGlobal(QPoint(990, 30)));
    ASSERT_EQ(popups[0].items.size(), 2u);
    EXPECT_EQ(popups[0].items[0].id, 6600u);
    EXPECT_EQ(popups[0].items[1].id, 6601u);
    EXPECT_FALSE(view->Link().Transport().IsLinkUp()) << "dismissed: nothing connects";
}

TEST_F(MainViewTest, TheMachinePresetItemsOpenTheDialogInTheirModes)
{
    Start();
    for (const int id : {ID_LOAD_MACHINE_PRESET, ID_SAVE_MACHINE_PRESET, ID_DELETE_MACHINE_PRESET}) {
        for (const int linked : {0, 1}) {
            view->Link().Transport().SetLinkUp(linked);
            // The value -1 is none of the modes, so it would still be there if the dialog never
            // opened.
            int mode = -1;
            BOOL seenGrouped = -1;
            // The click below does not return while the modal dialog is open, so the checks are
            // registered first and run from the dialog's loop. Returning false means the dialog is
            // not up yet and the check is to be tried again.
            WhenLoopRuns([&] {
                auto* dialog = dynamic_cast<MachinePresetDlg*>(QApplication::activeModalWidget());
                if (!dialog)
                    return false;
                EXPECT_EQ(g_pMachinePresetDlg, dialog);
                mode = dialog->m_nMode;
                seenGrouped = dialog->m_bLinked;
                EXPECT_EQ(dialog->m_pOwner, &view->MachinePresets());
                dialog->reject();
                return true;
            });
            popupAnswers = {UINT(id)};
            QTest::mouseClick(view->PresetMenuButton(), Qt::LeftButton);
            // The mode is the distance from the first id, so the three ids must stay consecutive
            // and in this order: 720 gives 0 for loading, 721 gives 1 for saving, 722 gives 2 for
            // deleting.
            EXPECT_EQ(mode, id - ID_LOAD_MACHINE_PRESET);
            EXPECT_EQ(seenGrouped, linked);
            EXPECT_EQ(g_pMachinePresetDlg, nullptr);
        }
    }
    view->Link().Transport().SetLinkUp(0);
}

TEST_F(MainViewTest, TheAdvancedItemOpensTheAdvancedDialog)
{
    Start();
    bool seen = false;
    WhenLoopRuns([&] {
        auto* dialog = dynamic_cast<AdvancedDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        // The pointers are compared while the dialog is open. If it never appears, the flag stays
        // false and the test fails as well.
        seen = g_pAdvancedDlg == dialog && dialog->m_pData == view->Data() && dialog->m_pHost == &view->Strips();
        dialog->close();
        return true;
    });
    popupAnswers = {ID_ADVANCED};
    QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(g_pAdvancedDlg, nullptr);
}

TEST_F(MainViewTest, HelpOpensTheFileOfTheLanguageOrSaysItIsMissing)
{
    Start();
    struct Case {
        int chinese;
        bool opens;
        const char* file;
        const char* text;
        const char* caption;
    };
    // Text and caption are null where the file opens, as no box is expected then and the loop goes
    // on before reading them.
    const Case cases[] = {
        {0, true, "/EN_Help.chm", nullptr, nullptr},
        {1, true, "/CH_Help.chm", nullptr, nullptr},
        {0, false, "/EN_Help.chm", "Not find help file!", "Help"},
        {1, false, "/CH_Help.chm", "没有发现帮助文件!", "帮助"},
    };
    for (const Case& c : cases) {
        // The flag is set directly, without a language switch, so the test depends only on what
        // the help command reads when it runs.
        g_bChinese = c.chinese;
        openAnswer = c.opens;
        opened.clear();
        popupAnswers = {ID_HELP};
        QTest::mouseClick(view->SettingsMenuButton(), Qt::LeftButton);
        // The opener is asked for the same path whether it succeeds or not. The message box
        // follows from its answer, not from a check beforehand.
        EXPECT_EQ(opened, std::vector<QString>{StartDir() + QString::fromLatin1(c.file)});
        const auto boxes = TakeBoxes();
        if (c.opens) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].type, 6u);
        EXPECT_EQ(boxes[0].mode, 0);
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8(c.caption));
    }
    g_bChinese = 0;
}

TEST_F(MainViewTest, ASettingChangeOfTheWorkAreaSetsTheTitleAgain)
{
    Start();
    MainFrame* frame = theApp.GetMainWnd();
    for (const UINT flag : {0u, 47u}) {
        // A title the program never sets itself, so finding "Quorix" again proves that the handler
        // wrote it.
        frame->setWindowTitle("x");
        qx::SendMessage(view, WM_SETTINGCHANGE, flag, 0);
        EXPECT_EQ(frame->windowTitle(), "Quorix") << flag;
    }
    frame->setWindowTitle("x");
    // Any other setting leaves the title alone: 42 is neither 0 nor the work area's 47.
    view->OnSettingChange(42);
    EXPECT_EQ(frame->windowTitle(), "x");
}

TEST_F(MainViewTest, TheDesktopOpenerRefusesAMissingFile)
{
    // Removing the test's recording opener brings back the real one. Both paths must be refused
    // before anything is handed to the desktop, so no window opens during the test.
    qx::SetShellOpener({});
    EXPECT_FALSE(qx::ShellOpen(QDir(SettingsDir()).filePath("EN_Help.chm")));
    EXPECT_FALSE(qx::ShellOpen(SettingsDir())) << "a folder is no help file";
}

TEST_F(MainViewTest, TheTransferWindowDisablesTheViewUntilTheTransferEnds)
{
    Start();
    TransferProgressDlg* display = g_pTransferProgressDlg;
    // The window's timer watches this flag. While it is set a tick changes nothing, and the first
    // tick after it is cleared hides the window, enables the view and stops the timer.
    g_bLongCommand = 1;
    view->Presenter().ShowProgress(0);
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(view->isEnabled());
    EXPECT_EQ(display->TimerElapse(TransferProgressDlg::kTickTimer), 200u);
    // The tick is called by hand, so the test need not wait for the 200 ms to pass.
    display->OnTimer(TransferProgressDlg::kTickTimer);
    EXPECT_TRUE(display->isVisible()) << "the transfer still runs";
    g_bLongCommand = 0;
    display->OnTimer(TransferProgressDlg::kTickTimer);
    EXPECT_FALSE(display->isVisible());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_FALSE(display->HasTimer(TransferProgressDlg::kTickTimer));
    QTest::keyClick(display, Qt::Key_Escape);

    g_bLongCommand = 1;
    view->Presenter().ShowProgress(1); // from a dialog that is not open: nothing is disabled
    EXPECT_TRUE(view->isEnabled());
    // Here the window is taken down directly, with the flag still set, and not by a tick of its
    // timer.
    view->Presenter().HideProgress();
}

// The machine-preset dialog and its name dialog: the grid and texts they
// open with, the three actions from every road that starts them, the name
// checks, and the rows that are no preset.
#include "AppTestUtil.h"
#include "MachinePresetDlgTestUtil.h"

#include "app/MachinePresetDlg.h"
#include "app/PresetNameDlg.h"
#include "controls/ChEnEdit.h"
#include "controls/ControlsTestUtil.h"
#include "harness/PresetFileFixture.h"
#include "model/ChangeMark.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/state/ModelState.h"
#include "platform/DialogUnits.h"
#include "platform/Messages.h"
#include "res/ResourceIds.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>
#include <QPushButton>
#include <cstring>
#include <string>

using qxfixture::NameField;
using qxfixture::Padded;

namespace {

// The main view as the dialog's owner, recorded.
struct RecordingOwner : MachinePresetDlgOwner {
    // Answers from a flag that a test can flip at any moment, so a link going down after the
    // dialog has opened can be played through.
    bool IsLinkOpen() const override { return linked; }
    void ShowNotConnected() override { calls.push_back("not connected"); }
    // Both numbers are kept as passed, so a load of row 3 reads "load 3 1" in the record and a
    // changed second argument fails the test too.
    void LoadDevicePreset(int n, int unused) override { Add("load", n, unused); }
    void StorePresetToDevice(int n, int pack) override { Add("store", n, pack); }
    // Calls with a single argument are padded with 0, which is why the deletion of preset 3 is
    // expected as "delete active 3 0".
    void DeleteActivePreset(int n) override { Add("delete active", n, 0); }
    void SendCommand(int item, int argument) override { Add("command", item, argument); }
    void ShowPresetName(int pending) override { Add("show name", pending, 0); }
    // Writes a call as its name and two numbers in one string. The inner parentheses matter: they
    // build a std::string first, which the plain character pointer can then be added to.
    void Add(const char* what, int a, int b) { calls.push_back(what + (" " + std::to_string(a) + " " + std::to_string(b))); }

    bool linked = true;
    // Calls in the order they came. Tests compare the whole list, so an extra call or a swapped
    // order fails as well, and they clear it between steps.
    std::vector<std::string> calls;
};

// Runs the real dialog against the started program's shared presets, with the owner and the name
// prompt replaced. Rows and preset numbers count from 1 while g_StoredPresets counts from 0, so
// row 2 is g_StoredPresets[1] and holds "B".
class MachinePresetDlgTest : public AppTest {
protected:
    // The names are written last, after the program has started and its queued events have run, so
    // that nothing done at the start can overwrite them.
    void SetUp() override
    {
        AppTest::SetUp();
        StartUp();
        ProcessEvents();
        // Gives the presets one-letter names, A for index 0 up to F for index 5. The name field is
        // cleared first, since bytes left over from a longer name would fail the comparisons of
        // the whole field.
        for (int k = 0; k < kStoredPresetCount; ++k) {
            std::memset(g_StoredPresets[k].bytes, 0, PresetImage::kNameSize);
            g_StoredPresets[k].bytes[0] = BYTE('A' + k);
        }
        // With the mark at 0 a load does nothing and a confirmed delete is dropped, so the tests
        // start from 1 and set 0 where that is the point.
        g_nChangeMark = 1;
    }
    void TearDown() override
    {
        // The dialog goes first, while the program is still up. Its name prompt also refers to
        // names and prompted, which are declared after it and so would be destroyed before it if
        // this were left to the fixture's destructor.
        dialog.reset();
        AppTest::TearDown();
    }

    // The dialog in a mode, shown (not run), answering name prompts from
    // `names` in turn.
    MachinePresetDlg& Open(int mode)
    {
        // A second call destroys the dialog of the first one, so references from an earlier Open
        // must not be used afterwards. The new dialog is constructed before the old one is
        // destroyed.
        dialog = std::make_unique<MachinePresetDlg>();
        dialog->m_nMode = mode;
        dialog->m_pOwner = &owner;
        // The prompt holds a reference to names, not a copy, so a test can assign new answers
        // after the dialog is open. An empty list answers as a cancelled name dialog.
        dialog->m_namePrompt = qxtest::ScriptedNames(names, &prompted);
        dialog->show();
        return *dialog;
    }

    QPoint Centre(int row, int column) const { return qxtest::CellCentre(*dialog, row, column); }
    QString Cell(int row, int column) const { return dialog->Grid().GetItemText(row, column); }

    // Plays the grid's part by sending its notification by hand, without mouse or key. The grid
    // itself takes no part, so its focus cell stays where it was.
    void Notify(int code, int row, int column)
    {
        NMGRIDCELL record;
        record.hdr.hwndFrom = &dialog->Grid();
        record.hdr.idFrom = MachinePresetDlg::IDC_GRID;
        record.hdr.code = code;
        record.row = row;
        record.column = column;
        // The record lives on this stack frame, which is fine for a sent message because it is
        // handled before the call returns; posting it would leave a dangling pointer. Events the
        // handler queues are run right after.
        qx::SendMessage(dialog.get(), WM_NOTIFY, MachinePresetDlg::IDC_GRID, LPARAM(&record));
        ProcessEvents();
    }
    // The message carries no cell, so the dialog has to work on the one it recorded earlier.
    // Queued and then drained, the request has been handled when this returns.
    void Post(UINT msg)
    {
        qx::PostMessage(dialog.get(), msg, 0, 0);
        ProcessEvents();
    }

    RecordingOwner owner;
    std::unique_ptr<MachinePresetDlg> dialog;
    std::deque<QString> names;
    // The preset numbers the prompt was asked for, which shows both that a name was requested and
    // for which row.
    std::vector<int> prompted;
};

} // namespace

TEST_F(MachinePresetDlgTest, ItOpensWithTheStoredNamesAndTheTextsOfItsMode)
{
    MachinePresetDlg& d = Open(1);
    EXPECT_EQ(d.windowTitle(), "Save As Machine Preset");
    EXPECT_EQ(d.ActionButton()->text(), "Save");
    EXPECT_EQ(d.QuitButton()->text(), "Quit");
    EXPECT_EQ(Cell(0, 0), "No.");
    EXPECT_EQ(Cell(0, 1), "Preset");
    // Row r shows the letter of index r - 1: row 1 gives 'A' + 0, row 6 gives 'A' + 5, which is F.
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(Cell(r, 0), QString::number(r));
        EXPECT_EQ(Cell(r, 1), QString(QChar(u'A' + r - 1)));
    }
    ComboGridCtrl& grid = d.Grid();
    EXPECT_EQ(grid.GetFocusCell(), GridCellPos(1, 1));
    // One header row and six presets; the two columns are the number, which is fixed, and the
    // name.
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(grid.GetColumnWidth(1), 262);
    EXPECT_TRUE(grid.GetListMode());
    EXPECT_TRUE(grid.GetSingleRowSelection());
    EXPECT_FALSE(grid.IsEditable());
    EXPECT_FALSE(grid.GetRowResize());
    EXPECT_EQ(grid.GetItemFormat(3, 1), 0x8025u);
    EXPECT_EQ(grid.GetGridLineColor(), RGB(51, 153, 255));
    // Sized by the dialog's font, all six presets show without scrolling.
    EXPECT_TRUE(grid.IsCellVisible(6, 1));
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_EQ(g_pMachinePresetDlg, &d);
    EXPECT_EQ(grid.GetDlgCtrlID(), IDC_PRESET_GRID);
    // The corner alone is compared with the layout's units; the size is left out because it
    // follows the font.
    EXPECT_EQ(grid.geometry().topLeft(), qx::DialogUnits(d.font()).Rect(21, 4, 201, 92).topLeft());

    // The texts of every mode and language.
    const struct {
        int mode;
        int chinese;
        const char* caption;
        const char* action;
        const char* quit;
        const char* header;
    } cases[] = {
        {0, 0, "Load Machine Preset", "Load", "Quit", "Preset"},
        {2, 0, "Delete Machine Preset", "Delete", "Quit", "Preset"},
        {0, 1, "加载 机器预置场景", "加载", "退出", "场景名"},
        {1, 1, "另存为 机器预置场景", "保存", "退出", "场景名"},
        {2, 1, "删除 机器预置场景", "删除", "退出", "场景名"},
    };
    // The language is set before each Open, so every dialog is built and shown in it. From the
    // first pass on, d and grid refer to a dialog that is gone, hence the use of dialog here.
    for (const auto& c : cases) {
        g_bChinese = c.chinese;
        Open(c.mode);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog->ActionButton()->text(), QString::fromUtf8(c.action));
        EXPECT_EQ(dialog->QuitButton()->text(), QString::fromUtf8(c.quit));
        EXPECT_EQ(Cell(0, 1), QString::fromUtf8(c.header));
        EXPECT_EQ(Cell(0, 0), QString::fromUtf8(c.chinese ? "序号" : "No."));
    }
    g_bChinese = 0;
    dialog.reset();
    EXPECT_EQ(g_pMachinePresetDlg, nullptr) << "a dialog going away is unpublished";
}

// A refused name must leave three things alone: the stored name, the cell and the owner. An
// accepted one reaches the store, the current image, the cell and then the device.
TEST_F(MachinePresetDlgTest, SaveAsChecksTheNameThenStoresItUnderThePreset)
{
    Open(1);
    const PresetImage before = g_StoredPresets[1];
    // "C" clashes because row 3 already has it while row 2 is being saved. Three spaces and no
    // text at all are told apart by their notices.
    const struct {
        const char* name;
        const char* notice;
    } refused[] = {
        {"C", "Have been the same machine preset name!"},
        {"   ", "The machine preset name can not be all spaces!"},
        {"", "The machine preset name can not be empty!"},
    };
    for (const auto& c : refused) {
        // One answer per round. Were the dialog to ask again after a refusal, it would find the
        // list empty and be cancelled, but the extra request would still show in prompted.
        names = {QString::fromLatin1(c.name)};
        Notify(NM_DBLCLK, 2, 1);
        const std::vector<RecordedBox> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, c.notice);
        EXPECT_EQ(boxes[0].type, 0u);
        EXPECT_EQ(boxes[0].mode, -3);
        EXPECT_EQ(NameField(g_StoredPresets[1]), NameField(before));
        EXPECT_EQ(Cell(2, 1), "B");
        EXPECT_TRUE(owner.calls.empty());
    }
    EXPECT_EQ(prompted, (std::vector<int>{2, 2, 2}));

    // Its own name is no clash.
    names = {"B"};
    // Column 0 is the number column: a double click there saves the row just as one on the name
    // does.
    Notify(NM_DBLCLK, 2, 0);
    EXPECT_EQ(NameField(g_StoredPresets[1]), Padded("B"));
    EXPECT_EQ(NameField(g_CurPresetImage), Padded("B"));
    EXPECT_EQ(Cell(2, 1), "B");
    // The view's name is refreshed before the store is requested. In "store 2 1" the 2 is the
    // preset and the 1 the pack argument.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"show name 1 0", "store 2 1"}));
    EXPECT_EQ(dialog->m_nSelected, 2);
    EXPECT_EQ(dialog->m_strName, "B");

    owner.calls.clear();
    names = {"Gig night"};
    Notify(GRIDN_ENDEDIT, 5, 1); // the end of an in-place edit saves too
    EXPECT_EQ(NameField(g_StoredPresets[4]), Padded("Gig night"));
    EXPECT_EQ(Cell(5, 1), "Gig night");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"show name 1 0", "store 5 1"}));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
}

// Without a link a new name would live in the program only.
TEST_F(MachinePresetDlgTest, SaveAsWithoutALinkChangesNoName)
{
    Open(1);
    // The link drops after the dialog is open, so the test holds only if the link is asked about
    // at the time of saving.
    owner.linked = false;
    // The current image gets a name unlike "C" and "Fresh", so a copy of either into it would be
    // noticed.
    std::memcpy(g_CurPresetImage.bytes, "Now\0", 4);
    names = {"Fresh"};
    Notify(NM_DBLCLK, 3, 1);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"not connected"});
    EXPECT_EQ(NameField(g_StoredPresets[2]), Padded("C"));
    EXPECT_EQ(NameField(g_CurPresetImage), Padded("Now"));
    EXPECT_EQ(Cell(3, 1), "C");
}

// Only rows 1..6 are presets; a recorded cell starts at no row at all.
TEST_F(MachinePresetDlgTest, RowsThatAreNoPresetStartNothing)
{
    Open(1);
    // Four attempts to save follow, three posted and one by double click. With a name ready for
    // each, a row let through by mistake would go on to a store and show in the owner's calls.
    names = {"X", "X", "X", "X"};
    Post(WM_GRID_EDIT); // no save cell recorded yet
    Post(WM_GRID_LOAD);
    Post(WM_GRID_DELETE);
    // Row 7 is one past the last preset and row 0 is the header, so both ends of the valid range
    // are tried.
    dialog->m_saveCell = GridCellPos(7, 1);
    Post(WM_GRID_EDIT);
    dialog->m_saveCell = GridCellPos(0, 1);
    Post(WM_GRID_EDIT);
    Notify(NM_DBLCLK, 0, 1);
    // In contrast to the posted messages, this one brings its own cell. It is recorded for the
    // deletion, yet no question is asked because row 7 is no preset.
    Notify(GRIDN_CELLCLEARED, 7, 1);
    EXPECT_TRUE(prompted.empty());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(dialog->m_saveCell, GridCellPos(0, 1)) << "each input records its cell";
    EXPECT_EQ(dialog->m_deleteCell, GridCellPos(7, 1));
}

// The same double click is made twice with just the change mark different, so the mark alone
// decides between no effect and a load.
TEST_F(MachinePresetDlgTest, LoadTakesTheStoredNameAndAsksTheViewOnlyWhileTheModelFollowsTheDevice)
{
    Open(0);
    std::memcpy(g_CurPresetImage.bytes, "Now\0", 4);
    g_nChangeMark = 0;
    Notify(NM_DBLCLK, 3, 1);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(NameField(g_CurPresetImage), Padded("Now"));

    g_nChangeMark = 1;
    Notify(NM_DBLCLK, 3, 1);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"load 3 1"});
    EXPECT_EQ(NameField(g_CurPresetImage), Padded("C"));
    EXPECT_TRUE(TakeBoxes().empty()) << "no question";

    // The action button works on the focus cell's row.
    owner.calls.clear();
    // The notifications above were made by hand and did not move the grid's focus from (1, 1),
    // where it stood on opening. The button therefore loads preset 1, not preset 3.
    QTest::mouseClick(dialog->ActionButton(), Qt::LeftButton);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"load 1 1"});
}

TEST_F(MachinePresetDlgTest, TheGridsPopupOffersAllThreeActionsOnTheRowPressed)
{
    // Opened for deleting, while the menu answers are load and save: the choice in the menu
    // counts, not the dialog's mode.
    Open(2);
    // The answer has to be in place before the press, because the menu is answered while the press
    // is being handled.
    popupAnswers = {ID_MACHINE_PRESET_LOAD};
    qxtest::RightPress(dialog->Grid().viewport(), Centre(4, 1));
    ProcessEvents();
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(popups[0].items.size(), 3u);
    EXPECT_EQ(popups[0].items[0].id, UINT(ID_MACHINE_PRESET_LOAD));
    EXPECT_EQ(popups[0].items[1].id, UINT(ID_MACHINE_PRESET_SAVE_AS));
    EXPECT_EQ(popups[0].items[2].text, "Delete Machine Preset(&D)");
    EXPECT_EQ(owner.calls, std::vector<std::string>{"load 4 1"});
    EXPECT_EQ(dialog->m_loadCell, GridCellPos(4, 1));

    owner.calls.clear();
    names = {"Tour"};
    popupAnswers = {ID_MACHINE_PRESET_SAVE_AS};
    qxtest::RightPress(dialog->Grid().viewport(), Centre(6, 0));
    ProcessEvents();
    EXPECT_EQ(prompted, std::vector<int>{6});
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"show name 1 0", "store 6 1"}));

    // No answer is prepared, as no menu is expected. The count stays at the two menus of the
    // presses above.
    popupAnswers = {};
    qxtest::RightPress(dialog->Grid().viewport(), Centre(0, 1));
    ProcessEvents();
    EXPECT_EQ(popups.size(), 2u) << "no menu on the header row";
}

TEST_F(MachinePresetDlgTest, DeleteAsksThenClearsTheNameAndWritesIt)
{
    Open(2);
    // Makes row 3 the device's current preset, so that deleting row 2 and then row 3 takes the two
    // different roads: a plain command for the first, DeleteActivePreset for the second.
    g_byCurrentPreset = 3;
    // Set before the notification, since the question is asked and answered inside it.
    AnswerNextBox(IDYES);
    Notify(NM_DBLCLK, 2, 1);
    std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Are you delete No.2 preset?");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_DEFBUTTON2)) << "Enter says No";
    EXPECT_EQ(boxes[0].mode, -3);
    // The whole 16-byte name field must be zero, not just its first byte, so nothing of the old
    // name stays behind the end mark.
    EXPECT_EQ(NameField(g_StoredPresets[1]), QByteArray(16, 0));
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(owner.calls, std::vector<std::string>{"command 0 2"});

    owner.calls.clear();
    AnswerNextBox(IDYES);
    popupAnswers = {ID_MACHINE_PRESET_DELETE};
    qxtest::RightPress(dialog->Grid().viewport(), Centre(3, 1));
    ProcessEvents();
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"delete active 3 0"}) << "the device's current preset";

    g_bChinese = 1;
    owner.calls.clear();
    // Answered No, the row keeps its stored name and the owner hears nothing; the question itself
    // is in the other language this time.
    AnswerNextBox(IDNO);
    Notify(NM_DBLCLK, 4, 1);
    boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("是否删除第4组场景?"));
    EXPECT_EQ(boxes[0].mode, -2);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(NameField(g_StoredPresets[3]), Padded("D"));
    g_bChinese = 0;
}

// The grid clears the focus cell before it reports the Delete key: when the
// preset is not deleted the cell shows its name again.
TEST_F(MachinePresetDlgTest, TheDeleteKeyAnsweredNoShowsTheNameAgain)
{
    Open(0);
    // The Delete key works on the focus cell, which would otherwise be (1, 1).
    dialog->Grid().SetFocusCellRC(5, 1);
    // Two ways to end without a deletion: the mark at 1 with the answer No, and the mark at 0 with
    // the answer Yes. The question is asked in both.
    for (const int changeMark : {1, 0}) {
        g_nChangeMark = changeMark;
        AnswerNextBox(changeMark ? IDNO : IDYES);
        // A real key press, not Notify, because the grid has to clear the cell itself before the
        // dialog can be seen to put "E" back.
        qxtest::Key(&dialog->Grid(), Qt::Key_Delete);
        ProcessEvents();
        EXPECT_EQ(TakeBoxes().size(), 1u);
        EXPECT_EQ(Cell(5, 1), "E") << changeMark;
        EXPECT_EQ(NameField(g_StoredPresets[4]), Padded("E"));
        EXPECT_TRUE(owner.calls.empty());
        EXPECT_EQ(dialog->m_deleteCell, GridCellPos(5, 1));
    }
}

TEST_F(MachinePresetDlgTest, EnterAndEscapeNeverCloseIt)
{
    // Opened for saving, where an Enter that reached the action button would ask for a name and so
    // leave a trace in prompted.
    Open(1);
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The key goes to the dialog and to the grid in turn, since either may have the focus and
        // each could handle it in its own way.
        qxtest::Key(dialog.get(), key);
        qxtest::Key(&dialog->Grid(), key);
        ProcessEvents();
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_TRUE(prompted.empty()) << "Enter presses no button";
    EXPECT_TRUE(owner.calls.empty());
    QTest::mouseClick(dialog->QuitButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MachinePresetDlgTest, TheNameDialogShowsTheStoredNameAndTakesThirteenSingleByteCharacters)
{
    for (const int chinese : {0, 1}) {
        g_bChinese = chinese;
        PresetNameDlg save;
        save.m_nPreset = 3;
        save.show();
        EXPECT_EQ(save.Label()->text(), QString::fromUtf8(chinese ? "序号:3" : "No.3"));
        EXPECT_EQ(save.windowTitle(),
                  QString::fromUtf8(chinese ? "请输入场景名" : "Please enter the preset name"));
        // A title bar shows the title whole: the title in a bold title font
        // beside the bar's icon and buttons (it was cut to "Please e...set name").
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        // The title's own width plus four line heights as room for the icon and buttons, measured
        // with this machine's font instead of a fixed pixel count.
        EXPECT_GE(save.width(), title.horizontalAdvance(save.windowTitle()) + 4 * title.height());
        EXPECT_GE(save.width(), save.Units().X(135));
        // For a centred pair the left edge of OK plus the right edge of Cancel equals the width.
        // At 301 pixels middle is 150 and the target 300; the tolerance of 3 takes up such
        // rounding.
        const int middle = save.width() / 2;
        EXPECT_NEAR(save.OkButton()->geometry().left() + save.CancelButton()->geometry().right(), 2 * middle, 3)
            << "the buttons stay centred";
        // The element type is spelled out because the four pointers are of different classes and
        // no common type could be deduced.
        for (const QWidget* control : std::initializer_list<const QWidget*>{save.Label(), save.NameEdit(), save.OkButton(), save.CancelButton()})
            EXPECT_TRUE(save.rect().contains(control->geometry()));
        EXPECT_EQ(save.OkButton()->text(), QString::fromUtf8(chinese ? "确定" : "OK"));
        EXPECT_EQ(save.CancelButton()->text(), QString::fromUtf8(chinese ? "取消" : "Cancel"));
        EXPECT_EQ(save.NameEdit()->text(), "C");
        EXPECT_EQ(save.NameEdit()->GetLimitText(), 13);
        EXPECT_EQ(save.NameEdit()->GetAlignDbcs(), 0);
    }
    g_bChinese = 0;

    // Enter is OK with the text typed; Escape is Cancel.
    PresetNameDlg save;
    save.m_nPreset = 3;
    save.show();
    // The dialog opens with "C" in the field, which would take one of the thirteen places.
    save.NameEdit()->clear();
    // Sixteen letters and one Chinese character are typed. The thirteenth letter is m, so
    // everything from n on is refused.
    qxtest::Type(save.NameEdit(), QStringLiteral("Abcdefghijklmnop中"));
    EXPECT_EQ(save.NameEdit()->text(), "Abcdefghijklm");
    qxtest::Key(save.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(save.result(), QDialog::Accepted);
    EXPECT_EQ(save.m_strName, "Abcdefghijklm");

    // No preset number is set here; the point is that m_strName stays empty after Escape, so a
    // caller cannot take the shown text for an entered name.
    PresetNameDlg cancelled;
    cancelled.show();
    qxtest::Key(cancelled.NameEdit(), Qt::Key_Escape);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.m_strName.isEmpty());
}

// The menu item opens the real dialog on the view, which publishes it while
// it runs; a double click there with the link up queues the preset's store.
TEST_F(MachinePresetDlgTest, TheViewRunsTheDialogAndQueuesItsRequests)
{
    MainView* view = View();
    view->Link().Transport().SetLinkUp(1);
    // The checks sit in a callback, and if it never met the dialog they would be skipped silently.
    // This flag turns that into a failure.
    bool seen = false;
    // Installed before Run, which is modal and comes back after the dialog has closed. The
    // callback is the one place from which the open dialog can be worked.
    WhenLoopRuns([&] {
        auto* d = dynamic_cast<MachinePresetDlg*>(QApplication::activeModalWidget());
        if (!d)
            return false;
        seen = true;
        EXPECT_EQ(g_pMachinePresetDlg, d);
        EXPECT_EQ(d->m_pOwner, &view->MachinePresets());
        names = {QStringLiteral("Stage")};
        // Replaces the prompt before the double click; otherwise the real name dialog would open
        // and wait for input.
        d->m_namePrompt = qxtest::ScriptedNames(names);
        qxtest::DoubleClickCell(*d, 3, 0);
        ProcessEvents();
        EXPECT_FALSE(d->isEnabled()) << "the transfer window disables the dialog";
        EXPECT_TRUE(view->isEnabled());
        // Ends the modal run, so Run can return and the checks below can follow.
        d->close();
        return true;
    });
    view->MachinePresets().Run(1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(g_pMachinePresetDlg, nullptr);
    EXPECT_EQ(NameField(g_StoredPresets[2]), Padded("Stage"));
    EXPECT_EQ(view->PresetName().Caption(), "Stage");
    EXPECT_GT(view->Link().Command().GetPacketCount(), 14);
    EXPECT_EQ(g_bLongCommand, 1);
    // Puts the transfer window and the link back to rest before the fixture takes the program
    // down.
    view->Presenter().HideProgress();
    view->Link().Transport().SetLinkUp(0);
}

// The file-dialog wrapper, answered by a scripted chooser, and the dialog its
// presenter sets up: which one, its title and its list's texts.
#include "ControlsTestUtil.h"
#include "harness/ScriptedFileChooser.h"

#include "harness/PreparedFileDialog.h"
#include "harness/ScopedEnv.h"

#include "controls/FileDialogST.h"
#include "model/SharedGlobals.h"
#include "model/state/ModelState.h"
#include "platform/QtTranslation.h"
#include "platform/Shell.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest-spi.h>
#include <thread>

using namespace qxtest;

namespace {

// Adds nothing to ControlsTest but a suite name of its own. The tests below use it both inside and
// after the unnamed namespace, which works because they share one translation unit.
class FileDialogTest : public ControlsTest {};

// Each DoModal hands the chooser one request and uses up one scripted answer, so a Cancel is
// queued before each call. The fields are then checked on what the chooser received, not on the
// dialog.
TEST_F(FileDialogTest, ConstructionMakesTheRequest)
{
    ScriptedFileChooser chooser;
    chooser.Cancel();
    FileDialogST dlg(TRUE, QStringLiteral("qzas"), QStringLiteral("a.qzas"), 0x4, QStringLiteral(".qzas|*.qzas||"));
    dlg.DoModal();
    // Fatal, because the next line reads the first entry and there may be none to read.
    ASSERT_EQ(chooser.requests.size(), 1u);
    // Refers into the chooser's own list, so it is used only until the second dialog adds another
    // entry.
    const qx::FileChooserRequest& r = chooser.requests[0];
    EXPECT_EQ(r.mode, qx::FileChooserMode::Open);
    // The caller's 0x4 comes back as 0x80004: the wrapper keeps the given flags and adds 0x80000,
    // which is OFN_EXPLORER.
    EXPECT_EQ(r.flags, 0x80004u);
    EXPECT_EQ(r.defaultSuffix, QStringLiteral("qzas"));
    EXPECT_EQ(r.initialName, QStringLiteral("a.qzas"));
    EXPECT_EQ(r.filters, QStringList{QStringLiteral(".qzas (*.qzas)")});
    EXPECT_FALSE(r.multiSelect);

    // With only a mode and a suffix given, the flags are the constructor's defaults. The overwrite
    // prompt is among them, and the request carries the three flags checked below.
    FileDialogST save(FALSE, QStringLiteral("qzaa"));
    chooser.Cancel();
    save.DoModal();
    EXPECT_EQ(chooser.requests.at(1).mode, qx::FileChooserMode::Save);
    EXPECT_EQ(chooser.requests.at(1).flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER);
}

// A filter string is a run of label and pattern pairs parted by bars. "A|*.a|B|*.b;*.c||" gives
// two name filters, and the semicolon in the second pattern becomes a space, as Qt's name filters
// want it. One closing bar serves as well as two, and a label without a pattern, like an empty
// string, gives no filter at all.
TEST_F(FileDialogTest, FrameworkFiltersBecomeNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Images|*.bmp;*.png|", {"Images (*.bmp *.png)"}},
        {".bin|*.bin||", {".bin (*.bin)"}},
        {"A|*.a|B|*.b;*.c||", {"A (*.a)", "B (*.b *.c)"}},
        {"", {}},
        {"Orphan", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogST::NameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

// The parts are cut from the chosen path: the extension comes without its dot, the title is the
// name without that extension, and the folder keeps its closing slash, so folder and name join to
// the whole path again. These paths have no drive, so that part is empty.
TEST_F(FileDialogTest, AnAnswerGivesThePathAndItsParts)
{
    ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/data/dir/b.qzas")});
    FileDialogST dlg(TRUE, QStringLiteral("qzas"), {}, 0, QStringLiteral(".qzas|*.qzas||"));
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetPathName(), QStringLiteral("/data/dir/b.qzas"));
    EXPECT_EQ(dlg.GetFileName(), QStringLiteral("b.qzas"));
    EXPECT_EQ(dlg.GetFileExt(), QStringLiteral("qzas"));
    EXPECT_EQ(dlg.GetFileTitle(), QStringLiteral("b"));
    EXPECT_EQ(dlg.GetFileDir(), QStringLiteral("/data/dir/"));
    EXPECT_EQ(dlg.GetFileDrive(), QString());

    // The same dialog is run again, and each new answer replaces the last one. Only the last dot
    // counts: "archive.tar.gz" splits into "archive.tar" and "gz".
    chooser.Answer({QStringLiteral("/data/archive.tar.gz")});
    dlg.DoModal();
    EXPECT_EQ(dlg.GetFileExt(), QStringLiteral("gz"));
    EXPECT_EQ(dlg.GetFileTitle(), QStringLiteral("archive.tar"));
    // Without a dot the extension is empty and the title is the whole name. The folder of a file
    // in the root is the bare slash.
    chooser.Answer({QStringLiteral("/noext")});
    dlg.DoModal();
    EXPECT_EQ(dlg.GetFileExt(), QString());
    EXPECT_EQ(dlg.GetFileTitle(), QStringLiteral("noext"));
    EXPECT_EQ(dlg.GetFileDir(), QStringLiteral("/"));
}

// The dialog is accepted once before it is cancelled, so the accessors have an old path to lose. A
// dialog that was only ever cancelled would pass even if the wrapper kept stale results.
TEST_F(FileDialogTest, ACancelledChooserLeavesEveryAccessorEmpty)
{
    ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/data/dir/b.qzas")});
    chooser.Cancel();
    FileDialogST dlg(FALSE, QStringLiteral("qzas"));
    // 1 stands for an accepted dialog and 2 for a cancelled one, here and in SelectFolder.
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.DoModal(), 2);
    for (const QString& part : {dlg.GetPathName(), dlg.GetFileName(), dlg.GetFileExt(), dlg.GetFileTitle(),
                                dlg.GetFileDir(), dlg.GetFileDrive()})
        EXPECT_TRUE(part.isEmpty()) << part.toStdString();
    // Position 0 is the end of a walk, so a loop over the selection does not run at all after a
    // cancel.
    EXPECT_EQ(dlg.GetStartPosition(), 0);
}

TEST_F(FileDialogTest, AMultipleSelectionIsWalkedInOrder)
{
    ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/d/one.bin"), QStringLiteral("/d/two.bin")});
    // OFN_ALLOWMULTISELECT in the flags is what sets multiSelect in the request; the first test,
    // without it, expects false.
    FileDialogST dlg(TRUE, QStringLiteral("bin"), {}, OFN_ALLOWMULTISELECT, QStringLiteral(".bin|*.bin||"));
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_TRUE(chooser.requests.at(0).multiSelect);
    QStringList walked;
    // The loop has no step of its own: GetNextPathName takes the position by reference, returns
    // the path there and moves it on, to 0 after the last path.
    for (FileDialogST::POSITION pos = dlg.GetStartPosition(); pos != 0;)
        walked << dlg.GetNextPathName(pos);
    EXPECT_EQ(walked, (QStringList{QStringLiteral("/d/one.bin"), QStringLiteral("/d/two.bin")}));
    // Asking again at the end is allowed: it gives an empty string and leaves the position at 0.
    FileDialogST::POSITION past = 0;
    EXPECT_EQ(dlg.GetNextPathName(past), QString());
    EXPECT_EQ(past, 0);
}

// The second call passes neither title nor folder and is cancelled, which must also clear the
// folder that the first call stored.
TEST_F(FileDialogTest, SelectFolder)
{
    ScriptedFileChooser chooser;
    chooser.Answer({QStringLiteral("/home/user/presets")});
    chooser.Cancel();
    FileDialogST dlg(TRUE);
    EXPECT_EQ(dlg.SelectFolder(QStringLiteral("Folder"), QStringLiteral("/home/user")), 1);
    EXPECT_EQ(dlg.GetSelectedFolder(), QStringLiteral("/home/user/presets"));
    EXPECT_EQ(chooser.requests.at(0).mode, qx::FileChooserMode::Folder);
    EXPECT_EQ(chooser.requests.at(0).initialFolder, QStringLiteral("/home/user"));
    EXPECT_EQ(dlg.SelectFolder(), 2);
    EXPECT_EQ(dlg.GetSelectedFolder(), QString());
}

// No ScriptedFileChooser lives here, so the request meets the chooser already in place, which
// reports a test failure and answers as a cancel would. The macro takes that failure as the
// expected outcome, and result starts at 0 so that the 2 must come from DoModal.
TEST_F(FileDialogTest, AnUnscriptedChooserFailsTheTest)
{
    FileDialogST dlg(TRUE, QStringLiteral("qzas"));
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dlg.DoModal(), "unscripted file chooser");
    EXPECT_EQ(result, 2);
}

// RunFileChooser asks the set chooser first, the presenter only when no chooser is set, and with
// neither it returns an answer that is not accepted. The three calls go through these states in
// turn, and the count at the end shows that the presenter was asked just once, in the middle one.
TEST_F(FileDialogTest, ASetChooserTakesPrecedenceOverThePresenter)
{
    int presented = 0;
    // The lambda holds a reference to the local count, so the presenter has to be taken out again
    // before this test returns.
    qx::SetFileChooserPresenter([&](const qx::FileChooserRequest&) {
        ++presented;
        return qx::FileChooserAnswer{true, {QStringLiteral("/p")}};
    });
    {
        ScriptedFileChooser chooser;
        chooser.Answer({QStringLiteral("/s")});
        EXPECT_EQ(qx::RunFileChooser({}).paths, QStringList{QStringLiteral("/s")});
    }
    // Read after the block has ended the scripted chooser, so this is the one that was in place
    // around it. It is put back at the end, for the tests that follow.
    const qx::FileChooser strict = qx::CurrentFileChooser();
    qx::SetFileChooser({});
    EXPECT_EQ(qx::RunFileChooser({}).paths, QStringList{QStringLiteral("/p")});
    qx::SetFileChooserPresenter({});
    EXPECT_FALSE(qx::RunFileChooser({}).accepted) << "nobody to ask: not accepted";
    qx::SetFileChooser(strict);
    EXPECT_EQ(presented, 1);
}

TEST_F(FileDialogTest, NothingIsShownOffTheUserInterfaceThread)
{
    ScriptedFileChooser chooser; // nothing scripted: a request would fail the test
    // Starts out accepted and with a path, so the false expected below can only come from the
    // worker's call.
    qx::FileChooserAnswer answer{true, {QStringLiteral("/x")}};
    std::thread worker([&] { answer = qx::RunFileChooser({}); });
    // The answer is written on the worker, so it may be read only after the join.
    worker.join();
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(chooser.requests.empty());
}

} // namespace

// The start folder is the first that exists of the wanted folder, the documents folder, the home
// folder and the root. Each row takes away one more of them, and the last one asks for no folder,
// which goes straight to documents.
TEST_F(FileDialogTest, TheDialogStartsInAnExistingFolderWithAFileNameOnly)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home")), documents = root.filePath(QStringLiteral("Documents"));
    // This folder is never created: it stands for a remembered folder that has been deleted, and
    // for a missing home.
    const QString remembered = root.filePath(QStringLiteral("presets")), gone = root.filePath(QStringLiteral("gone"));
    QDir().mkpath(remembered);
    QDir().mkpath(home);
    // QFileDialog loads and saves its state through Qt's settings, so this object must outlive the
    // dialogs made below.
    qxtest::QtSettingsInTemporaryFolder settings;
    struct Case {
        const char* what;
        bool documentsExist;
        bool homeExists;
        QString wanted;
        QString start;
    };
    const Case cases[] = {
        {"the remembered folder", true, true, remembered, remembered},
        {"the documents folder", true, true, gone, documents},
        {"the home folder", false, true, gone, home},
        {"the root", false, false, gone, QDir::rootPath()},
        {"no folder given", true, true, QString(), documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since the rows share one tree on disk: the third removes the
        // documents folder and the fifth needs it back.
        if (c.documentsExist)
            QDir().mkpath(documents);
        else
            QDir(documents).removeRecursively();
        // QDir::homePath() reads HOME on Unix, so pointing it at the missing folder is how a row
        // gets a home that does not exist.
        qxtest::ScopedEnv homeEnv("HOME", c.homeExists ? home : gone);
        qx::SetDocumentsFolder(documents);
        EXPECT_EQ(qx::ExistingStartFolder(c.wanted), c.start);
        // The empty name is the telling case: a folder passed to the dialog as if it were a file
        // to select would show up in the name box.
        for (const QString& name : {QString(), QStringLiteral("preset.qzas")}) {
            qx::FileChooserRequest request;
            request.mode = qx::FileChooserMode::Save;
            request.initialFolder = c.wanted;
            request.initialName = name;
            request.defaultSuffix = QStringLiteral("qzas");
            QFileDialog dialog;
            // Only Qt's own dialog has child widgets to search; fileNameEdit is the object name Qt
            // gives its name box.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            qx::PrepareFileDialog(dialog, request);
            EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(c.start).absolutePath());
            const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameBox, nullptr);
            EXPECT_EQ(nameBox->text(), name) << "the name box holds a file name, never a folder's";
        }
    }
    qx::SetDocumentsFolder({});
}

// In these rows a Chinese program takes the desktop's dialog only on zh_CN, and not on zh_TW,
// while an English one takes it on any of the systems but zh_CN. The rule is checked twice, once
// as a plain function and once through the option that PrepareFileDialog sets.
TEST_F(FileDialogTest, TheDesktopsDialogRunsOnlyWhereTheProgramSpeaksTheLanguageItTakesFromTheSystem)
{
    struct Case {
        bool chinese;
        const char* system;
        bool desktop;
    };
    const Case cases[] = {
        {true, "zh_CN", true},   {true, "en_US", false}, {true, "zh_TW", false}, {true, "C", false},
        {false, "en_US", true},  {false, "en_GB", true}, {false, "C", true},     {false, "zh_CN", false},
        {false, "de_DE", true}, // the program starts in English there: the desktop's dialog stays
    };
    qxtest::QtSettingsInTemporaryFolder settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chinese ? "Chinese" : "English") + " on " + c.system);
        const QLocale system(QString::fromLatin1(c.system));
        EXPECT_EQ(qx::UseDesktopFileDialog(c.chinese, system), c.desktop);
        // The presenter asks the program's language and its system locale.
        g_bChinese = c.chinese;
        // The locale is captured by value, so the source does not depend on this pass's local
        // variable.
        SetLocaleSource([system] { return system; });
        QFileDialog dialog;
        qx::PrepareFileDialog(dialog, {});
        // The option says the opposite of the column: it is set where the desktop's dialog must
        // not run.
        EXPECT_EQ(dialog.testOption(QFileDialog::DontUseNativeDialog), !c.desktop);
    }
}

// An empty title is replaced by one that fits the mode. A title from the caller is used as it
// stands, so "Export" stays the same in Chinese.
TEST_F(FileDialogTest, AFileDialogHasATitleInTheProgramsLanguage)
{
    struct Case {
        qx::FileChooserMode mode;
        const char* title;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {qx::FileChooserMode::Open, "", "Open", "打开"},
        {qx::FileChooserMode::Save, "", "Save As", "另存为"},
        {qx::FileChooserMode::Folder, "", "Find Directory", "查找目录"},
        {qx::FileChooserMode::Save, "Export", "Export", "Export"},
    };
    // The title is the dialog's own, not Qt's default caption: the desktop's
    // dialog gets no other, and it is in the program's language even where
    // Qt's texts are not translated.
    for (const bool chinese : {false, true})
        for (const bool qtTranslated : {false, true}) {
            SCOPED_TRACE(testing::Message() << (chinese ? "Chinese" : "English") << (qtTranslated ? "" : ", Qt's texts in English"));
            g_bChinese = chinese;
            // Qt's translation is loaded in one of the four passes only. The pass with a Chinese
            // program and Qt in English is the one that would reveal a title taken from Qt.
            ASSERT_TRUE(qx::UseQtTranslation(chinese && qtTranslated));
            for (const Case& c : cases) {
                qx::FileChooserRequest request;
                request.mode = c.mode;
                request.title = QString::fromUtf8(c.title);
                EXPECT_EQ(qxtest::PreparedFileDialogTitle(request), QString::fromUtf8(chinese ? c.chinese : c.english))
                    << c.english;
            }
        }
}

// Qt's own file list takes its sizes and dates from the system's locale; the
// presenter's shows them, and the types, in the program's language, whatever
// the system speaks (the suite runs under a Chinese system locale too).
TEST_F(FileDialogTest, TheFileListSpeaksTheProgramsLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.qzas"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(27, '\0')), 27);
        ASSERT_TRUE(file.flush()); // else the write at closing would date it again
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2023, 5, 6), QTime(7, 8)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    struct Row {
        const char* name;
        // The outer index is the language. A null text is not compared: the folder's date is the
        // moment the test made it, so no fixed text could match.
        const char* texts[2][3]; // size, type, date: English, Chinese
    };
    const Row rows[] = {
        {"a.qzas", {{"27 bytes", "unknown", "5/6/23 7:08 AM"}, {"27 字节", "未知", "2023/5/6 07:08"}}},
        {"sub", {{"", "folder", nullptr}, {"", "文件夹", nullptr}}},
    };
    qxtest::QtSettingsInTemporaryFolder settings;
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_bChinese = chinese;
        ASSERT_TRUE(qx::UseQtTranslation(chinese));
        qx::FileChooserRequest request;
        request.initialFolder = folder.path();
        QFileDialog dialog; // Qt's own: the offscreen platform has no other
        qx::PrepareFileDialog(dialog, request);
        // The texts are read through the proxy, as the view reads them, while files are found by
        // path in the file system model beneath it. Hence the cast here and the mapFromSource
        // below.
        const QAbstractProxyModel* list = dialog.proxyModel();
        ASSERT_NE(list, nullptr);
        auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
        ASSERT_NE(files, nullptr);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const QModelIndex name = files->index(folder.filePath(QString::fromLatin1(row.name)));
            // Columns 1, 2 and 3 are size, type and date. The wait below watches the type, since a
            // folder's size stays empty even when its details are known.
            const auto shown = [&](int column) {
                return list->mapFromSource(name.siblingAtColumn(column)).data().toString();
            };
            // Qt's model learns the file's details on a thread of its own.
            ASSERT_TRUE(WaitFor([&] { return !shown(2).isEmpty(); }, true, 10000));
            // The bool serves as the index: false is 0, English, and true is 1, Chinese.
            const auto& texts = row.texts[chinese];
            EXPECT_EQ(shown(1), QString::fromUtf8(texts[0]));
            EXPECT_EQ(shown(2), QString::fromUtf8(texts[1]));
            if (texts[2]) {
                EXPECT_EQ(shown(3), QString::fromUtf8(texts[2]));
            }
        }
    }
}

namespace {

// Whether an item's text shows whole in a width: the style's text place for
// the item (its icon beside it), less the margins the style keeps inside it.
bool ShowsWhole(const QAbstractItemView& view, const QModelIndex& index, int width, QString* text)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = QRect(view.visualRect(index).topLeft(), QSize(width, view.visualRect(index).height()));
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.text = index.data().toString();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The model's own alignment, where it has one, overrides the left alignment set above.
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.isValid())
        option.displayAlignment = Qt::Alignment(alignment.toInt());
    // An icon takes room from the text, so it has to be in the option; without it the style would
    // report too wide a place and a cut text could pass.
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = icon;
        option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    }
    const QStyle* style = view.style();
    // The margin comes off both sides. With a focus margin of 2 it is 3, so a place 100 wide holds
    // a text of up to 94.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    *text = option.text;
    return option.fontMetrics.horizontalAdvance(option.text) <= place.width() - 2 * margin;
}

} // namespace

// Qt's own dialog as it opens: every text of its list (name, size, type,
// date) and of its side bar whole, in either language, on either system (the
// suite runs under a Chinese system locale too). The widest texts of each
// kind: a size of three digits and two decimals, a date with two-digit month,
// day and hour, a document type, a folder.
TEST_F(FileDialogTest, TheDialogOpensWithEveryTextOfItsListsWhole)
{
    QTemporaryDir folder;
    // Month, day and hour all have two digits, which gives the longest form of the date.
    const QDateTime late(QDate(2026, 12, 28), QTime(18, 23));
    const struct {
        const char* name;
        // The last size stays just under 1024 * 1024 * 1024, so it is not shown in the next larger
        // unit and keeps three digits before the point.
        qint64 size;
    } files[] = {{"a.qzas", 27}, {"update.bin", 262143}, {"notes.txt", 100}, {"large.qzaa", 999 * 1024 * 1024 + 1000}};
    for (const auto& f : files) {
        QFile file(folder.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing gives the length without the test writing any data. It comes before the date is
        // set, because a change of size would date the file again.
        ASSERT_TRUE(file.resize(f.size));
        ASSERT_TRUE(file.setFileTime(late, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    qxtest::QtSettingsInTemporaryFolder settings;
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_bChinese = chinese;
        ASSERT_TRUE(qx::UseQtTranslation(chinese));
        for (const qx::FileChooserMode mode : {qx::FileChooserMode::Open, qx::FileChooserMode::Save}) {
            qx::FileChooserRequest request;
            request.mode = mode;
            request.initialFolder = folder.path();
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            qx::PrepareFileDialog(dialog, request);
            // Only the detail view has the columns measured below.
            dialog.setViewMode(QFileDialog::Detail);
            // Shown but not run: the widgets get their real sizes and the test keeps control,
            // where exec() would block.
            dialog.show();
            auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
            ASSERT_NE(details, nullptr);
            ASSERT_NE(sidebar, nullptr);
            const QAbstractItemModel* list = details->model();
            // Qt's model learns the files and their details on a thread of its own.
            const auto loaded = [&] {
                const QModelIndex root = details->rootIndex();
                if (list->rowCount(root) != 5)
                    return false;
                for (int row = 0; row < 5; ++row)
                    if (list->index(row, 2, root).data().toString().isEmpty())
                        return false;
                return true;
            };
            ASSERT_TRUE(WaitFor(loaded, true, 10000));
            // Lets layout work caused by the last details finish, so that the widths measured are
            // the settled ones.
            ProcessEvents();
            const QHeaderView* header = details->header();
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 4; ++column) {
                    const QModelIndex cell = list->index(row, column, details->rootIndex());
                    QString text;
                    EXPECT_TRUE(ShowsWhole(*details, cell, header->sectionSize(column), &text))
                        << text.toStdString() << " in a column of " << header->sectionSize(column);
                }
            // Complements the cell checks: columns wide enough for their texts could still run
            // past the view's edge.
            EXPECT_LE(header->length(), details->viewport()->width()) << "no column hidden to the right";
            const QAbstractItemModel* places = sidebar->model();
            // With no places the loop below would check nothing and pass.
            ASSERT_GE(places->rowCount(), 1);
            for (int row = 0; row < places->rowCount(); ++row) {
                QString text;
                EXPECT_TRUE(ShowsWhole(*sidebar, places->index(row, 0), sidebar->viewport()->width(), &text))
                    << text.toStdString() << " in a side bar of " << sidebar->viewport()->width();
            }
            // The dialog may grow to fit its columns, but not beyond the screen.
            const QSize screen = dialog.screen()->availableGeometry().size();
            EXPECT_LE(dialog.width(), screen.width());
        }
    }
}

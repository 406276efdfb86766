// The PC preset file commands: files in the original layout, the
// extension rule, loads that fail without changing anything, saves that fail
// without damaging anything, round trips, and the remembered folders.
#include "AppTestUtil.h"

#include "app/QuorixDoc.h"
#include "app/PresetFileCommands.h"
#include "app/PresetFileIo.h"
#include "editors/OutputStrip.h"
#include "fuzz/PresetSeeds.h"
#include "harness/PresetFileFixture.h"
#include "harness/PreparedFileDialog.h"
#include "harness/ScriptedFileChooser.h"
#include "linkui/notices/LinkTexts.h"
#include "model/InputSources.h"
#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetFiles.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/SendFrame.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace qxfixture;

namespace {

// The spaces in the text are there for reading and are removed before the conversion.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A file writer that fails at one step and otherwise writes for real.
class FailingWriter : public FileWriter {
public:
    enum Step { kOpen, kSecondWrite, kCommit };
    explicit FailingWriter(Step step) : m_step(step), m_real(MakeSaveFileWriter()) {}
    bool Open(const QString& path) override { return m_step != kOpen && m_real->Open(path); }
    bool Write(const char* data, qint64 size) override
    {
        // The counter runs only in the kSecondWrite mode. The first write goes through for real,
        // so the failure comes when part of the data is already out.
        return !(m_step == kSecondWrite && ++m_writes == 2) && m_real->Write(data, size);
    }
    bool Commit() override { return m_step != kCommit && m_real->Commit(); }
    void Cancel() override { m_real->Cancel(); }
    // A simulated failure leaves the real writer without an error, so ENOSPC stands in and the
    // notice reads "the disk is full". A real error takes precedence.
    int Error() const override { return m_real->Error() ? m_real->Error() : ENOSPC; }

private:
    Step m_step;
    int m_writes = 0;
    std::unique_ptr<FileWriter> m_real;
};

// Fixture for the file commands: a started program with no device, a temporary folder and a
// scripted file dialog. A test queues the dialog's answer, runs a command, then checks the file,
// the model, the message boxes and the send queue.
class PresetFileCommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        StartUp();
        view = View();
        ASSERT_NE(view, nullptr);
        ProcessEvents(); // the first connect finds no device
        // The image of the freshly started model, from which the tests build their files. It is
        // taken after the start, when the view and its data exist.
        m_base = BaseImage(Data());
    }
    void TearDown() override
    {
        // The factory is global. Without this reset a failing writer would stay in place for the
        // tests that follow.
        SetFileWriterFactory({});
        // Tests that raise the link do not all lower it again, so it goes down here, before the
        // program is taken apart.
        view->Link().Transport().SetLinkUp(0);
        AppTest::TearDown();
    }

    DeviceData& Data() { return view->GetDocument()->GetDeviceData(); }
    QString Tmp(const QString& name = {}) const { return name.isEmpty() ? m_tmp.path() : m_tmp.filePath(name); }
    int Queued() { return view->Link().Command().GetPacketCount(); }

    // The system writes of one item the queue holds; the queue is emptied.
    int QueuedSystemWrites(int item)
    {
        int count = 0;
        PendingQueue& command = view->Link().Command();
        // The head is examined before PopPacket removes it, and the loop ends when no head is
        // left. Packets of other kinds are dropped uncounted, so one call answers for one item
        // only.
        while (const SendData* head = command.GetHeadPacket()) {
            const auto frame = head->Frame();
            count += frame[SendFrame::kCommand] == SendFrame::kWrite &&
                     frame[SendFrame::kClass] == SendFrame::kClassSystem && frame[SendFrame::kChannel] == item;
            command.PopPacket();
        }
        return count;
    }

    // The one box a command showed: its first line, then the file and a
    // reason (when `reason` is given, that one), type 0 and the English
    // prompt mode.
    void ExpectOneNotice(const QString& first, const QString& path, const QString& reason = {})
    {
        const std::vector<RecordedBox> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // A path holds no line break here, so two lines mean exactly the message and one reason.
        const QStringList lines = boxes[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << boxes[0].text.toStdString();
        EXPECT_EQ(lines[0], first);
        EXPECT_TRUE(lines[1].startsWith(path + ": ")) << lines[1].toStdString();
        // The path is followed by a colon and a space, two characters; anything longer means that
        // a reason is there.
        EXPECT_GT(lines[1].size(), path.size() + 2) << "a reason";
        if (!reason.isEmpty()) {
            EXPECT_EQ(lines[1], path + ": " + reason);
        }
        EXPECT_EQ(boxes[0].type, 0u);
        EXPECT_EQ(boxes[0].mode, -3);
    }

    // Hidden entries are listed too, so a temporary file left by a save shows up whatever its
    // name.
    QStringList FilesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_tmp;
    MainView* view = nullptr;
    QByteArray m_base;
    // Each dialog takes the next prepared answer and leaves its request in `requests`, where a
    // test reads how the dialog was set up.
    qxtest::ScriptedFileChooser chooser;
};

} // namespace

TEST_F(PresetFileCommandsTest, SavingWritesTheSignatureTheOldNameAndTheImageThenTakesTheFileName)
{
    // The name is emptied first: the file must carry the name from before the save, here sixteen
    // zero bytes, and the image takes the file's title only afterwards.
    std::memset(g_CurPresetImage.bytes, 0, PresetImage::kNameSize);
    // Set so that the check for 0 below sees the save clear it.
    g_bChangeSent = 1;
    chooser.Answer({Tmp("abc")});
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 1);

    const qx::FileChooserRequest& request = chooser.requests.at(0);
    EXPECT_EQ(request.mode, qx::FileChooserMode::Save);
    EXPECT_EQ(request.defaultSuffix, "qzas");
    EXPECT_EQ(request.filters, QStringList{".qzas (*.qzas)"});
    EXPECT_EQ(request.initialFolder, DocumentsDir());
    EXPECT_TRUE(request.initialName.isEmpty());
    EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);

    const QByteArray file = ReadAll(Tmp("abc.qzas"));
    // 16 bytes of signature and 4392 of image make 4408.
    ASSERT_EQ(file.size(), 4408);
    // The signature is a length byte, 0x0F, and 15 characters. The next 16 bytes are the name
    // field, still empty.
    EXPECT_EQ(file.left(32), Hex("0F 56 4C 58 2D 51 33 5F 46 69 6C 65 5F 31 2E 30") + QByteArray(16, 0));
    QByteArray image = ImageOf(g_CurPresetImage);
    EXPECT_EQ(file.mid(32), image.mid(16));
    // The image in memory is called "abc" by now. With its name cleared again, it must give the
    // very file that was written.
    image.replace(0, 16, QByteArray(16, 0));
    EXPECT_EQ(file, SingleFile(image));

    EXPECT_EQ(NameField(g_CurPresetImage), Padded("abc"));
    EXPECT_EQ(view->PresetName().Caption(), "abc");
    EXPECT_EQ(g_strPresetDisplayName, "abc");
    EXPECT_EQ(g_bPresetNamePending, 1);
    EXPECT_EQ(g_bChangeSent, 0);
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegFilePath), Tmp()) << "the chosen file's folder is remembered";
}

TEST_F(PresetFileCommandsTest, TheAllPresetsFileCarriesTheStoredImagesTheCurrentOneAndTheSystemBytes)
{
    // Each stored preset gets a byte of its own, 0x31 to 0x36, so two presets written in the wrong
    // order would show.
    for (int k = 0; k < 6; ++k)
        std::memset(g_StoredPresets[k].bytes, 0x31 + k, PresetImage::kSize);
    // Each value names its index, 0xA0 for byte 0 and 0xAA for byte 10, which makes the order in
    // the file readable below.
    for (int i = 0; i < kSystemBytesSize; ++i)
        g_SystemBytes[i] = BYTE(0xA0 + i);
    view->PresetFiles().SetAllPresetsPath(Tmp("all.qzaa"));
    EXPECT_EQ(view->PresetFiles().WriteAllPresetsFile(), 1);

    const QByteArray file = ReadAll(Tmp("all.qzaa"));
    // A signature of 19 bytes, seven images of 4392 and 23 system bytes: 19 + 30744 + 23 = 30786.
    ASSERT_EQ(file.size(), 30786);
    EXPECT_EQ(file.left(19), Hex("12 56 4C 58 2D 51 33 5F 41 4C 4C 46 69 6C 65 5F 31 2E 30"));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(file.mid(19 + 4392 * k, 4392), QByteArray(4392, char(0x31 + k))) << k;
    // The current image comes after the six stored ones, at 19 + 6 * 4392 = 26371.
    EXPECT_EQ(file.mid(26371, 4392), ImageOf(g_CurPresetImage)) << "the model packed";
    // The system bytes are not stored in index order. Byte 0 appears twice, at positions 0 and 6,
    // bytes 2 and 15 do not appear, and bytes 16 to 23, the output map, close the file.
    EXPECT_EQ(file.right(23), Hex("A0 AA A8 A9 A1 AB A0 A3 A4 A5 A6 A7 AC AD AE B0 B1 B2 B3 B4 B5 B6 B7"));
}

TEST_F(PresetFileCommandsTest, AnotherExtensionGetsTheDefaultOneAppended)
{
    // The extension is compared with its case: "w.qzas" stays as it is, while "z.QZAS" counts as
    // another extension and gets a second one.
    const struct {
        const char* answer;
        const char* written;
    } cases[] = {{"x", "x.qzas"}, {"y.txt", "y.txt.qzas"}, {"z.QZAS", "z.QZAS.qzas"}, {"w.qzas", "w.qzas"}};
    for (const auto& c : cases) {
        chooser.Answer({Tmp(c.answer)});
        EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 1) << c.answer;
        EXPECT_EQ(ReadAll(Tmp(c.written)).size(), 4408) << c.answer;
        // The same answers go to the all-presets dialog, with the extension exchanged in either
        // case; "x" and "y.txt" pass unchanged.
        chooser.Answer({Tmp(QString::fromLatin1(c.answer).replace("qzas", "qzaa").replace("QZAS", "QZAA"))});
        EXPECT_TRUE(view->PresetFiles().ChooseAllPresetsFile()) << c.answer;
        EXPECT_EQ(view->PresetFiles().AllPresetsPath(), Tmp(QString::fromLatin1(c.written).replace("qzas", "qzaa").replace("QZAS", "QZAA")));
        EXPECT_FALSE(QFile::exists(view->PresetFiles().AllPresetsPath())) << "no file is made before the presets are read";
    }
    // Each pass opens two dialogs, the single one first, so request 1 is the first all-presets
    // dialog.
    EXPECT_EQ(chooser.requests.at(1).defaultSuffix, "qzaa");
    EXPECT_EQ(chooser.requests.at(1).filters, QStringList{".qzaa (*.qzaa)"});
    EXPECT_EQ(chooser.requests.at(1).mode, qx::FileChooserMode::Save);
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegAllFilePath), Tmp());
}

// The dialog asked about "x.txt", not about "x.txt.qzas".
TEST_F(PresetFileCommandsTest, AnAppendedExtensionNamingAFileAsksBeforeReplacingIt)
{
    ASSERT_TRUE(WriteAll(Tmp("x.txt.qzas"), "keep me"));
    chooser.Answer({Tmp("x.txt")});
    // No keeps the file and makes the command return 0, as a cancelled dialog does.
    AnswerNextBox(IDNO);
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
    std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file already exists. Replace it?");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_DEFBUTTON2)) << "Enter says No";
    EXPECT_EQ(boxes[0].mode, -3);
    EXPECT_EQ(ReadAll(Tmp("x.txt.qzas")), "keep me");

    ASSERT_TRUE(WriteAll(Tmp("x.txt.qzaa"), "keep me"));
    // Cleared first, so that the empty path below shows that the refused choice was not kept.
    view->PresetFiles().SetAllPresetsPath({});
    chooser.Answer({Tmp("x.txt")});
    AnswerNextBox(IDNO);
    EXPECT_FALSE(view->PresetFiles().ChooseAllPresetsFile());
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_TRUE(view->PresetFiles().AllPresetsPath().isEmpty()) << "nothing chosen";

    chooser.Answer({Tmp("x.txt")});
    // The same choice answered with Yes replaces the 9 old bytes with a whole preset file.
    AnswerNextBox(IDYES);
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 1);
    EXPECT_EQ(TakeBoxes().size(), 1u);
    EXPECT_EQ(ReadAll(Tmp("x.txt.qzas")).size(), 4408);
}

// The all-presets file is chosen before the link reads the stored presets:
// without a link no dialog opens and the link says it is not connected; a
// cancelled dialog queues nothing; a chosen file, the six presets' reads.
TEST_F(PresetFileCommandsTest, TheStoredPresetsAreReadOnlyOnceTheirFileIsChosen)
{
    // A link type is selected but the transport is still down; this is the state that brings up
    // the USB failure text.
    g_nLinkType = kLinkUsb;
    EXPECT_EQ(view->PresetFiles().ReadAllPresetsFromDevice(), 0);
    EXPECT_TRUE(chooser.requests.empty()) << "no dialog without a link";
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, g_strUsbFailEn);

    // Marks the link as up without a device behind it, so the queued reads stay in the queue and
    // can be counted.
    view->Link().Transport().SetLinkUp(1);
    chooser.Cancel();
    EXPECT_EQ(view->PresetFiles().ReadAllPresetsFromDevice(), 0);
    EXPECT_EQ(Queued(), 0);

    chooser.Answer({Tmp("all")});
    EXPECT_EQ(view->PresetFiles().ReadAllPresetsFromDevice(), 1);
    EXPECT_EQ(view->PresetFiles().AllPresetsPath(), Tmp("all.qzaa"));
    EXPECT_EQ(Queued(), 84);
    // One request from the cancelled dialog and one from the answered one; the attempt without a
    // link added none.
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_TRUE(TakeBoxes().empty());
    {
        // The send queue is emptied under its own lock, as it is shared with the code that sends.
        qx::ScopedLock lock(g_csSendQueue);
        view->Link().Command().ClearPackets();
    }
    // The link type is global and must not carry over to the next test.
    g_nLinkType = kLinkNone;
}

TEST_F(PresetFileCommandsTest, ASinglePresetFileOfTheOriginalLayoutLoads)
{
    const QByteArray file = SingleFile(RoadImage(m_base));
    // The values in the file, low byte first: F4 01 is 0x01F4 = 500, the gain of output 2, and 60
    // 00 is 96, its delay. Both are checked in the model after the load.
    ASSERT_EQ(file.mid(2882, 2), Hex("F4 01"));
    ASSERT_EQ(file.mid(2884, 2), Hex("60 00"));
    // The group bytes of outputs 2 and 5. They lie 888 bytes apart, three output records of 296
    // bytes, and both hold group 3.
    ASSERT_EQ(file[2919], 3);
    ASSERT_EQ(file[3807], 3);
    // Three forms of one preset that must load alike; bytes after the image do not make a file
    // invalid.
    const struct {
        const char* form;
        QByteArray bytes;
    } cases[] = {
        {"as written", file},
        {"with trailing bytes", file + QByteArray(100, char(0xEE))},
        {"with a word-length signature", SingleFile(RoadImage(m_base), Length::Word)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_TRUE(WriteAll(Tmp("Road.qzas"), c.bytes));
        // Filled with other characters so that a name left from the previous pass cannot pass for
        // the loaded one.
        std::memset(g_CurPresetImage.bytes, 'q', PresetImage::kNameSize);
        g_bPresetNamePending = 0;
        chooser.Answer({Tmp("Road.qzas")});
        EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 1);
        EXPECT_EQ(chooser.requests.back().mode, qx::FileChooserMode::Open);
        EXPECT_TRUE(chooser.requests.back().flags & OFN_FILEMUSTEXIST);
        EXPECT_EQ(Data().GetOutput(2)->GetGain(), 500);
        EXPECT_EQ(Data().GetOutput(2)->GetDelay(), 96);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(g_GroupTable.group[j], j == 2 || j == 5 ? 3 : 0) << j;
        EXPECT_EQ(NameField(g_CurPresetImage), Padded("Road"));
        EXPECT_EQ(view->PresetName().Caption(), "Road");
        EXPECT_EQ(g_bPresetNamePending, 1);
        EXPECT_EQ(Queued(), 0) << "no link: nothing is queued";
        // The strip's level must follow the loaded gain, which shows that the views are refreshed
        // and not just the model.
        EXPECT_EQ(view->Strips().GetStrip(2)->GetLevelPos(), 500);
    }
}

TEST_F(PresetFileCommandsTest, AnAllPresetsFileOfTheOriginalLayoutLoadsAndIsSentWhileLinked)
{
    QByteArray file = AllFile(NamedStored(m_base), m_base, Tail(g_SystemBytes));
    // The system bytes begin at 19 + 7 * 4392 = 30763. That position and 30769 both hold system
    // byte 0, here with different values; the later one, 2, is expected to win. Position 30771 is
    // system byte 4.
    file[30763] = 1;
    file[30769] = 2;
    file[30771] = char(255);
    ASSERT_TRUE(WriteAll(Tmp("all.qzaa"), file));
    for (const int linked : {0, 1}) {
        SCOPED_TRACE(linked);
        // System byte 2 is not in the file, so the load must leave this 3 alone.
        g_SystemBytes[2] = 3;
        g_bLongCommand = 0;
        view->Link().Transport().SetLinkUp(linked);
        chooser.Answer({Tmp("all.qzaa")});
        EXPECT_EQ(view->PresetFiles().LoadAllPresetsFile(), 1);
        EXPECT_EQ(g_SystemBytes[0], 2);
        EXPECT_EQ(g_nInputMode, 2);
        EXPECT_EQ(g_InputSources.m_nCurrent, 6);
        // The six images carry the names P1 to P6, which shows that each one reached its own
        // place.
        for (int k = 0; k < 6; ++k) {
            const char name[3] = {'P', char('1' + k), 0};
            EXPECT_EQ(NameField(g_StoredPresets[k]), Padded(name)) << k;
        }
        EXPECT_EQ(g_SystemBytes[2], 3);
        EXPECT_EQ(g_bPresetNamePending, 1);
        // `linked` doubles as the expected count: no map write without a link, exactly one with
        // it. The call also empties the queue for the next pass.
        EXPECT_EQ(QueuedSystemWrites(SendFrame::kOutputMapItem), linked) << "SendAllPresets queues the map once";
        EXPECT_EQ(g_bLongCommand, linked);
        EXPECT_EQ(g_pTransferProgressDlg->isVisible(), linked != 0);
        // Takes down the progress window that the linked pass leaves open.
        view->Presenter().HideProgress();
    }
}

// A file made on another car holds another output map: after the load each
// output plays the role the file's map gives it, on the model, the role table
// and the outputs alike.
TEST_F(PresetFileCommandsTest, AnAllPresetsFileWithAnotherMapGivesTheOutputsItsRoles)
{
    // A copy, so that building the file does not alter the program's own map before the load.
    BYTE system[24];
    std::memcpy(system, g_SystemBytes, sizeof system);
    std::array<BYTE, 8> map{};
    // The current map turned by one place: output 0 gets the entry of output 1, and output 7 that
    // of output 0.
    for (int j = 0; j < 8; ++j)
        map[std::size_t(j)] = g_byOutputMap[std::size_t((j + 1) % 8)];
    // Turning a map whose entries were all equal would change nothing, and the checks after the
    // load would then prove nothing.
    ASSERT_FALSE(std::equal(map.begin(), map.end(), g_byOutputMap.begin())) << "the file's map must differ";
    // The map takes bytes 16 to 23, the last eight of the 24 system bytes.
    std::copy(map.begin(), map.end(), system + 16);
    ASSERT_TRUE(WriteAll(Tmp("other.qzaa"), WellFormedAllFile(m_base, system)));

    chooser.Answer({Tmp("other.qzaa")});
    ASSERT_EQ(view->PresetFiles().LoadAllPresetsFile(), 1);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(g_byOutputMap[std::size_t(j)], map[std::size_t(j)]) << j;
        EXPECT_EQ(g_byOutputRole[std::size_t(j)], map[std::size_t(j)]) << j;
        EXPECT_EQ(Data().GetOutput(j)->GetRole(), map[std::size_t(j)]) << j;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

// The failing files of the fuzzer's seeds, a folder and a FIFO.
TEST_F(PresetFileCommandsTest, AFailedLoadShowsOneNoticeAndChangesNothing)
{
    struct Case {
        std::string name;
        bool all;
        QString path;
    };
    std::vector<Case> cases;
    int k = 0;
    // Seeds that load are left out, since this test is about refusals.
    for (const presetseeds::Seed& seed : presetseeds::Seeds(m_base, g_SystemBytes)) {
        if (seed.loads)
            continue;
        const QString path = Tmp(QStringLiteral("case%1.bin").arg(k++));
        // The first byte of a seed is not file content: its lowest bit selects the all-presets
        // command, and the rest is written as the file.
        ASSERT_TRUE(WriteAll(path, seed.input.mid(1)));
        cases.push_back({seed.name, (seed.input[0] & 1) != 0, path});
    }
    ASSERT_TRUE(QDir().mkpath(Tmp("folder.qzas")));
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that did not
    // refuse it would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Tmp("pipe.qzas")).constData(), 0600), 0);
    cases.push_back({"a folder", false, Tmp("folder.qzas")});
    cases.push_back({"a folder, all presets", true, Tmp("folder.qzas")});
    cases.push_back({"a FIFO without a writer: nothing waits", false, Tmp("pipe.qzas")});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bChangeSent = 1;
        g_nInputMode = 3;
        // Taken after the values above are set and before the command runs, so any difference
        // comes from the failed load.
        const ModelSnapshot before = TakeSnapshot(Data());
        chooser.Answer({c.path});
        EXPECT_EQ(c.all ? view->PresetFiles().LoadAllPresetsFile() : view->PresetFiles().LoadPresetFromFile(), 0);
        // The two spaces in the single-preset message are part of the expected text.
        ExpectOneNotice(c.all ? "Read all presets file error!" : "Read presets file  error!", c.path);
        EXPECT_TRUE(TakeSnapshot(Data()) == before);
        EXPECT_EQ(Queued(), 0);
    }
}

// The box says why a file did not load, in the program's language.
TEST_F(PresetFileCommandsTest, AFailedLoadSaysWhy)
{
    // Both files are valid as built; the rows below spoil them one way at a time or hand them to
    // the wrong command.
    const QByteArray single = SingleFile(m_base);
    const QByteArray all = WellFormedAllFile(m_base, g_SystemBytes);
    ASSERT_TRUE(QDir().mkpath(Tmp("folder.qzas")));
    const struct {
        const char* name;
        bool all;
        QByteArray bytes; // written to the file, unless empty and the path is the folder
        const char* english;
        const char* chinese;
    } rows[] = {
        {"another signature", false, "\x04JUNK" + single.mid(16), "not a preset file of this kind (.qzas)",
         "不是此类场景文件 (.qzas)"},
        {"an all-presets file", false, all, "not a preset file of this kind (.qzas)", "不是此类场景文件 (.qzas)"},
        {"a single-preset file", true, single, "not a preset file of this kind (.qzaa)", "不是此类场景文件 (.qzaa)"},
        {"cut in its image", false, single.left(4000), "the file is cut short", "文件不完整"},
        {"cut in its signature", true, all.left(7), "the file is cut short", "文件不完整"},
        {"empty", false, QByteArray(), "the file is cut short", "文件不完整"},
        {"a folder", false, QByteArray("<folder>"), "not a regular file", "不是普通文件"},
    };
    for (const auto& row : rows) {
        for (const int chinese : {0, 1}) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(chinese);
            // The "<folder>" bytes are a marker and are never written: that row uses the folder
            // made above as its path.
            const bool folder = row.bytes == "<folder>";
            const QString path = folder ? Tmp("folder.qzas") : Tmp(row.all ? "f.qzaa" : "f.qzas");
            if (!folder) {
                ASSERT_TRUE(WriteAll(path, row.bytes));
            }
            g_bChinese = chinese;
            chooser.Answer({path});
            EXPECT_EQ(row.all ? view->PresetFiles().LoadAllPresetsFile() : view->PresetFiles().LoadPresetFromFile(), 0);
            const std::vector<RecordedBox> boxes = TakeBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            // Everything after the first line break, that is the path and the reason without the
            // general message.
            const QString second = boxes[0].text.section(u'\n', 1);
            // The Chinese text separates path and reason with a full-width colon, which is why
            // ExpectOneNotice cannot be used here.
            EXPECT_EQ(second, path + (chinese ? QStringLiteral("：") : QStringLiteral(": "))
                                  + QString::fromUtf8(chinese ? row.chinese : row.english));
        }
    }
    // The language is global, so English is put back for the tests that follow.
    g_bChinese = 0;
}

// Hand-built values beyond what the pages show load without a notice: the
// pages take them through their own limits.
TEST_F(PresetFileCommandsTest, ValuesBeyondThePagesLoadWithoutANotice)
{
    QByteArray image = m_base;
    // Output 1 gets the largest 16-bit value, 65535, as its gain.
    PutU16(image, OutputRecordAt(1) + kOutGain, 0xFFFF);
    ASSERT_TRUE(WriteAll(Tmp("loud.qzas"), SingleFile(image)));
    chooser.Answer({Tmp("loud.qzas")});
    EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 1);

    QByteArray file = AllFile(NamedStored(m_base), m_base, Tail(g_SystemBytes));
    PutU16(file, kAllMasterAt, 0xFFFB); // -5
    ASSERT_TRUE(WriteAll(Tmp("quiet.qzaa"), file));
    chooser.Answer({Tmp("quiet.qzaa")});
    EXPECT_EQ(view->PresetFiles().LoadAllPresetsFile(), 1);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PresetFileCommandsTest, WellFormedFilesComeBackByteForByte)
{
    // The image's name equals the file's title. Both the load and the save deal with the name, and
    // with any other one the two files could differ in their name fields.
    const QByteArray single = SingleFile(WellFormedImage(m_base, "RT"));
    ASSERT_TRUE(WriteAll(Tmp("RT.qzas"), single));
    ASSERT_TRUE(QDir().mkpath(Tmp("out")));
    chooser.Answer({Tmp("RT.qzas")});
    ASSERT_EQ(view->PresetFiles().LoadPresetFromFile(), 1);
    // Saved into another folder, so the original stays there for the comparison.
    chooser.Answer({Tmp("out/RT")});
    ASSERT_EQ(view->PresetFiles().SavePresetToFile(), 1);
    EXPECT_TRUE(ReadAll(Tmp("out/RT.qzas")) == single);

    const QByteArray all = WellFormedAllFile(m_base, g_SystemBytes);
    ASSERT_TRUE(WriteAll(Tmp("all.qzaa"), all));
    chooser.Answer({Tmp("all.qzaa")});
    ASSERT_EQ(view->PresetFiles().LoadAllPresetsFile(), 1);
    // The path is set directly, since this part is about the bytes and not about the dialog.
    view->PresetFiles().SetAllPresetsPath(Tmp("out/all.qzaa"));
    ASSERT_EQ(view->PresetFiles().WriteAllPresetsFile(), 1);
    EXPECT_TRUE(ReadAll(Tmp("out/all.qzaa")) == all);
}

TEST_F(PresetFileCommandsTest, AFailedSaveKeepsTheOldFileAndThePresetsName)
{
    ASSERT_TRUE(WriteAll(Tmp("abc.qzas"), "old bytes"));
    // Seven bytes, so the name's ending zero is copied too and nothing of an earlier name shows
    // behind it.
    std::memcpy(g_CurPresetImage.bytes, "Before\0", 7);
    view->PresetName().ShowPresetName(0);
    g_bChangeSent = 1;
    for (const FailingWriter::Step step : {FailingWriter::kOpen, FailingWriter::kSecondWrite, FailingWriter::kCommit}) {
        SCOPED_TRACE(int(step));
        // The factory makes a new writer for each save, so the count of writes starts at zero for
        // both commands of a pass.
        SetFileWriterFactory([step] { return std::make_unique<FailingWriter>(step); });
        chooser.Answer({Tmp("abc.qzas")}); // the dialog asked before replacing it
        EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
        ExpectOneNotice("Save presets file error!", Tmp("abc.qzas"), "the disk is full");
        EXPECT_EQ(ReadAll(Tmp("abc.qzas")), "old bytes");
        EXPECT_EQ(FilesIn(Tmp()), QStringList{"abc.qzas"}) << "no temporary file is left";
        EXPECT_EQ(NameField(g_CurPresetImage), Padded("Before"));
        EXPECT_EQ(view->PresetName().Caption(), "Before");
        EXPECT_EQ(g_bPresetNamePending, 0);
        EXPECT_EQ(g_bChangeSent, 1);

        view->PresetFiles().SetAllPresetsPath(Tmp("abc.qzas"));
        g_bLongCommand = 1;
        // The message that reports the stored presets as read, sent by hand with the count of six.
        // The file is written while it is handled, so the events must run before the notice is
        // checked.
        qx::PostMessage(view, WM_STORED_PRESETS_READ, 6, 0);
        ProcessEvents();
        ExpectOneNotice("Save all presets file error!", Tmp("abc.qzas"), "the disk is full");
        EXPECT_EQ(g_bLongCommand, 0) << "the transfer ends all the same";
        EXPECT_EQ(ReadAll(Tmp("abc.qzas")), "old bytes");
    }
    // An empty factory brings back the real writer, and the same path that failed three times can
    // now be written.
    SetFileWriterFactory({});
    EXPECT_EQ(view->PresetFiles().WriteAllPresetsFile(), 1) << "the real writer";
    // Clears the list of boxes, because the notice checks below expect to find exactly one.
    TakeBoxes();

    // A "folder" that is a regular file, with the real writer.
    ASSERT_TRUE(WriteAll(Tmp("plain"), "x"));
    // A path below a regular file cannot be opened; the user gets the wording for a missing file
    // or folder.
    chooser.Answer({Tmp("plain/abc")});
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
    ExpectOneNotice("Save presets file error!", Tmp("plain/abc.qzas"), "the file or its folder does not exist");
    view->PresetFiles().SetAllPresetsPath(Tmp("plain/all.qzaa"));
    EXPECT_EQ(view->PresetFiles().WriteAllPresetsFile(), 0);
    ExpectOneNotice("Save all presets file error!", Tmp("plain/all.qzaa"), "the file or its folder does not exist");
}

// The file's title reaches the preset's name in whole characters only.
TEST_F(PresetFileCommandsTest, AFileTitleIsNeverCutInsideACharacter)
{
    const QString title = QStringLiteral("ab中文场景名称");
    // Two ASCII letters and six Chinese characters of two bytes each: 2 + 12 = 14 bytes in GBK.
    ASSERT_EQ(qx::ToGbk(title).size(), 14);
    chooser.Answer({Tmp(title)});
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 1);
    // The last character goes as a whole, leaving 12 bytes; a 13th byte would be half a character.
    EXPECT_EQ(g_strPresetDisplayName, QStringLiteral("ab中文场景名"));
    EXPECT_EQ(qx::ToGbk(g_strPresetDisplayName).size(), 12);
    EXPECT_EQ(view->PresetName().Caption(), QStringLiteral("ab中文场景名"));
    // The image's own name field keeps just the ASCII part, unlike the displayed name.
    EXPECT_EQ(NameField(g_CurPresetImage), Padded("ab"));
    // The shortening concerns the preset's name; the file on disk keeps its full title.
    EXPECT_TRUE(QFile::exists(Tmp(title + ".qzas")));
}

// A file made read-only to protect a tuning is never replaced by a save,
// and the box says why, in the program's language.
TEST_F(PresetFileCommandsTest, AReadOnlyFileIsKeptAndTheBoxSaysSo)
{
    const QString path = Tmp("kept.qzas");
    ASSERT_TRUE(WriteAll(path, "old bytes"));
    // File permissions alone would not stop a save that renames a new file over this one: on POSIX
    // that needs write access to the folder, not to the file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    chooser.Answer({path});
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
    ExpectOneNotice("Save presets file error!", path, "the file is read-only");
    view->PresetFiles().SetAllPresetsPath(path);
    EXPECT_EQ(view->PresetFiles().WriteAllPresetsFile(), 0);
    ExpectOneNotice("Save all presets file error!", path, "the file is read-only");

    // The argument 1 switches to the other language and does not name one, so the same call
    // further down returns to English.
    view->SwitchLanguage(1);
    chooser.Answer({path});
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
    const std::vector<RecordedBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith("\n" + path + "：文件是只读的")) << boxes[0].text.toStdString();
    view->SwitchLanguage(1); // back in English
    EXPECT_EQ(ReadAll(path), "old bytes");
    EXPECT_EQ(FilesIn(Tmp()), QStringList{"kept.qzas"});
}

// 78 Chinese characters and the extension make 239 bytes, a legal name.
TEST_F(PresetFileCommandsTest, ANameAtTheSystemsLimitSavesAndLoads)
{
    QString title;
    for (int k = 0; k < 78; ++k)
        title += QChar(0x8C03); // 调
    // Each of these characters takes three bytes in UTF-8: 78 * 3 = 234, and ".qzas" adds 5. With
    // the usual limit of 255 bytes for a name, a temporary file beside it has no more than 16
    // bytes to add.
    ASSERT_EQ(QFile::encodeName(title + ".qzas").size(), 239);
    chooser.Answer({Tmp(title)});
    ASSERT_EQ(view->PresetFiles().SavePresetToFile(), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    const QByteArray saved = ReadAll(Tmp(title + ".qzas"));
    EXPECT_EQ(saved.size(), kPresetFileSize);
    // Loaded again under the full name, so reading is tested at this length as well as writing.
    chooser.Answer({Tmp(title + ".qzas")});
    EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(FilesIn(Tmp()), QStringList{title + ".qzas"});
}

TEST_F(PresetFileCommandsTest, TheRememberedFoldersFollowTheDialogs)
{
    ASSERT_TRUE(QDir().mkpath(Tmp("d")));
    chooser.Answer({Tmp("d/one")});
    ASSERT_EQ(view->PresetFiles().SavePresetToFile(), 1);
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegFilePath), Tmp("d"));
    chooser.Cancel();
    // A cancelled dialog makes the command return 0, but its request is recorded and shows the
    // starting folder.
    EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 0);
    EXPECT_EQ(chooser.requests.back().initialFolder, Tmp("d")) << "the next dialog starts there";

    // A deleted folder gives the documents folder, in the store too.
    ASSERT_TRUE(QDir(Tmp("d")).removeRecursively());
    // The dialog is cancelled, yet the store changes: the fallback to the documents folder is
    // stored while the starting folder is looked up, not when a file is chosen.
    chooser.Cancel();
    EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
    EXPECT_EQ(chooser.requests.back().initialFolder, DocumentsDir());
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegFilePath), DocumentsDir());

    // PC_File deleted while the dialog is open: confirming it stores the
    // documents folder for all four kinds.
    ASSERT_TRUE(QDir().mkpath(Tmp("chosen")));
    // Kept so that the scripted chooser can be put back after the special one below.
    const qx::FileChooser scripted = qx::CurrentFileChooser();
    qx::SetFileChooser([this](const qx::FileChooserRequest&) {
        qx::Settings::DeleteKey(QString::fromLatin1(kRegKeyPcFile));
        return qx::FileChooserAnswer{true, {Tmp("chosen/two")}};
    });
    // The result is held back and checked after the chooser is restored, because a failing ASSERT
    // would leave the test with the special chooser still installed.
    const int saved = view->PresetFiles().SavePresetToFile();
    qx::SetFileChooser(scripted);
    ASSERT_EQ(saved, 1);
    EXPECT_TRUE(QFile::exists(Tmp("chosen/two.qzas")));
    // The file went to "chosen", but the stored folder is the documents folder for the
    // single-preset kind as well.
    for (const char* value : {kRegFilePath, kRegAllFilePath, kRegMapPath, kRegHex})
        EXPECT_EQ(ReadSetting(kRegKeyPcFile, value), DocumentsDir()) << value;

    // A cancelled dialog stores nothing.
    qx::Settings::WriteString(QString::fromLatin1(kRegKeyPcFile), kRegAllFilePath, Tmp());
    chooser.Cancel();
    EXPECT_EQ(view->PresetFiles().LoadAllPresetsFile(), 0);
    EXPECT_EQ(ReadSetting(kRegKeyPcFile, kRegAllFilePath), Tmp());
}

// The commands name no dialog: each has Qt's own title, in the program's
// language.
TEST_F(PresetFileCommandsTest, EveryFileDialogHasATitleInTheLanguage)
{
    for (const int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_bChinese = chinese;
        // With 0 the language just set stays and is applied to the views.
        view->SwitchLanguage(0);
        chooser.requests.clear();
        // One cancelled answer for each of the four commands below.
        for (int k = 0; k < 4; ++k)
            chooser.Cancel();
        EXPECT_EQ(view->PresetFiles().SavePresetToFile(), 0);
        EXPECT_EQ(view->PresetFiles().LoadPresetFromFile(), 0);
        EXPECT_FALSE(view->PresetFiles().ChooseAllPresetsFile());
        EXPECT_EQ(view->PresetFiles().LoadAllPresetsFile(), 0);
        const QString save = chinese ? QStringLiteral("另存为") : QStringLiteral("Save As");
        const QString open = chinese ? QStringLiteral("打开") : QStringLiteral("Open");
        // In the order of the four calls: save, load, choose the all-presets file, load the
        // all-presets file.
        const QString titles[] = {save, open, save, open};
        ASSERT_EQ(chooser.requests.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(qxtest::PreparedFileDialogTitle(chooser.requests[k]), titles[k]) << k;
    }
}

TEST_F(PresetFileCommandsTest, TheDspMcuKeyIsNeverCreatedBySaving)
{
    // Deleted first, so that a key left in the settings cannot be taken for one the save created.
    qx::Settings::DeleteKey(QString::fromLatin1(kRegKeyDspMcu));
    view->Settings().SaveDspMcuSettings();
    EXPECT_FALSE(qx::Settings::KeyExists(QString::fromLatin1(kRegKeyDspMcu)));
}

// The current preset's name after an all-presets load: "Custom" reads
// "自定义" in Chinese; an empty name leaves the holder unchecked.
TEST_F(PresetFileCommandsTest, TheCurrentNameShowsOnTheHolder)
{
    const struct {
        const char* field;
        int chinese;
        const char* caption;
        bool checked;
    } cases[] = {
        {"Custom", 1, "自定义", true}, {"Custom", 0, "Custom", true}, {"  Gig  ", 1, "Gig", true}, {"", 0, "", false},
    };
    for (const auto& c : cases) {
        // The whole field is zeroed before the shorter text goes in; otherwise the rest of the
        // previous case's name would follow it.
        std::memset(g_CurPresetImage.bytes, 0, PresetImage::kNameSize);
        std::memcpy(g_CurPresetImage.bytes, c.field, std::strlen(c.field));
        g_bChinese = c.chinese;
        g_bPresetNamePending = 0;
        view->PresetName().ShowCurrentPresetName();
        EXPECT_EQ(view->PresetName().Caption(), QString::fromUtf8(c.caption)) << c.field;
        EXPECT_EQ(view->PresetName().IsChecked(), c.checked) << c.field;
        // Expected in every case, the empty name included.
        EXPECT_EQ(g_bPresetNamePending, 1);
    }
    g_bChinese = 0;
}

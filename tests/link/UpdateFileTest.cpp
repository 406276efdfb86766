// The firmware update file: loading, refusing, and the packets built from it,
// read from the queue with no thread running.
#include "LinkRunUtil.h"
#include "LinkTestUtil.h"
#include "link/DeviceEndpoint.h"
#include "link/LinkRuntime.h"
#include "link/UpdateFile.h"
#include "linkui/notices/LinkNoticeBox.h"
#include "model/state/ModelState.h"
#include "platform/FileError.h"
#include "sim/UpdateFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace linkrun;
using linktest::Hex;

namespace {

// The bytes are copied out of the queue because PopPacket removes the packet they came from; a
// Built stays valid after the queue is empty.
struct Built {
    int code = 0;
    int sequence = 0;
    Bytes frame;
};

// Each test writes its own files into a temporary folder, loads them through the link's Update()
// object and calls the packet builder by hand. What the builder queues is then read back from the
// command queue, so the order and the bytes can be compared exactly.
class UpdateFileTest : public LinkRunTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it is the one that prepares the link and the recorded boxes
        // the tests use.
        LinkRunTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    QString PathOf(const QString& name) const { return dir.filePath(name); }

    // Writes the file and loads it; the load's result.
    BOOL Load(const Bytes& bytes, const QString& name = QStringLiteral("update.bin"))
    {
        // EXPECT rather than ASSERT, since a fatal gtest assertion can only be used in a function
        // that returns void.
        EXPECT_TRUE(qxsim::WriteFile(PathOf(name), bytes));
        // The loader takes no path argument: it reads this global, so the global has to be set
        // before the call.
        g_strUpdateFile = PathOf(name);
        return link->Update().LoadUpdateFile(1);
    }

    // One build call: what it queued (the queue is emptied).
    std::vector<Built> BuildOnce()
    {
        // One call may queue nothing, one packet or several; the MCU file below gives 1, 3, 1, 2
        // and then 0.
        link->Update().BuildNextUpdatePacket();
        std::vector<Built> built;
        PendingQueue& cmd = link->Command();
        // The queue is drained to the end so that the next call's packets are not mixed with
        // these.
        while (const SendData* head = cmd.GetHeadPacket()) {
            const auto frame = head->Frame();
            built.push_back({head->GetCommandCode(), head->GetSequence(), Bytes(frame.begin(), frame.end())});
            cmd.PopPacket();
        }
        return built;
    }

    // Every packet of the update, in order.
    std::vector<Built> BuildAll()
    {
        // The first call that queues nothing ends the loop, so this relies on the builder falling
        // silent after the end frame. With no file loaded the result is empty.
        std::vector<Built> all;
        for (;;) {
            const auto built = BuildOnce();
            if (built.empty())
                return all;
            all.insert(all.end(), built.begin(), built.end());
        }
    }

    static std::vector<int> Codes(const std::vector<Built>& built)
    {
        std::vector<int> codes;
        for (const Built& b : built)
            codes.push_back(b.code);
        return codes;
    }

    // Every frame is an update frame: n + 16 bytes, class 9, its code in
    // byte 8, its checksum and end byte right, a nonzero sequence.
    static void ExpectWellFormed(const std::vector<Built>& built)
    {
        // A failed ASSERT in here leaves just this helper; the calling test goes on.
        for (std::size_t k = 0; k < built.size(); ++k) {
            SCOPED_TRACE(k);
            const Bytes& f = built[k].frame;
            // 16 is a frame without payload: 14 bytes of header, the checksum and the end byte.
            // The check must come first, as the lines below index into the frame.
            ASSERT_GE(f.size(), 16u);
            // The length is stored low byte first: 30 00 gives 48, and 48 + 16 makes a frame of 64
            // bytes.
            const int n = f[12] | f[13] << 8;
            EXPECT_EQ(int(f.size()), n + 16);
            EXPECT_EQ(f[7], 9);
            EXPECT_EQ(f[8], BYTE(built[k].code));
            EXPECT_EQ(f.back(), 0xAA);
            BYTE sum = 0;
            // The XOR starts at byte 4, after 71 71 71 EE, and stops before the checksum. For the
            // end frame A1 01 00 09 39 00 00 00 01 00 02 it runs A1, A0, A0, A9, 90 and, past the
            // zeros, 91 and 93, which is the byte found there.
            for (std::size_t i = 4; i + 2 < f.size(); ++i)
                sum ^= f[i];
            EXPECT_EQ(f[f.size() - 2], sum);
            EXPECT_NE(built[k].sequence, 0);
        }
    }

    // The expected run of codes: handshake, then the middle, then the end.
    static std::vector<int> Run(std::initializer_list<std::pair<int, int>> codesAndCounts)
    {
        // Each pair is a code and how often it repeats in a row, so {0x3B, 5958} becomes 5958
        // entries and a long run can be written in one line.
        std::vector<int> codes;
        for (const auto& [code, count] : codesAndCounts)
            codes.insert(codes.end(), std::size_t(count), code);
        return codes;
    }

    // The file-error box: its first line (the file and the reason below it
    // are TheFileErrorNamesTheFileAndWhy's), its caption and mode.
    void ExpectFileError(bool chinese = false)
    {
        // Exactly one box is expected, so a box left over from an earlier step makes this fail
        // too; tests take their boxes before they go on.
        const auto boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.section(u'\n', 0, 0),
                  chinese ? QStringLiteral("更新文件错误!") : QStringLiteral("Update file error!"));
        EXPECT_EQ(boxes[0].mode, chinese ? -2 : -3);
    }

    // QTemporaryDir deletes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// The MCU data is 100 bytes and a data frame carries 48, so it goes out as 48 + 48 + 4. The whole
// update is seven packets spread over four build calls.
TEST_F(UpdateFileTest, McuOnlyFileGivesHandshakeApplyStartDataAndEnd)
{
    ASSERT_EQ(Load(qxsim::McuOnlyFile()), 1);
    EXPECT_EQ(g_nUpdateProgressRange, 8);
    // The bar's upper end is still 2 after loading, although the range for this file is already 8.
    EXPECT_EQ(ui.progressUpper, 2);
    EXPECT_TRUE(TakeBoxes().empty());

    // The handshake comes alone; the apply frame waits for the next build call.
    const auto handshake = BuildOnce();
    ASSERT_EQ(handshake.size(), 1u);
    EXPECT_EQ(handshake[0].code, 255);
    EXPECT_EQ(handshake[0].frame, Hex("71 71 71 EE A1 01 00 09 FF 00 00 00 30 00 43 11 43 11 43 11 43 11 43 11 43 11 "
                                      "43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 43 11 "
                                      "43 11 43 11 43 11 43 11 43 11 66 AA"));

    const auto second = BuildOnce();
    ASSERT_EQ(Codes(second), (std::vector<int>{0x36, 0x37, 0x38}));
    // In these strings 00x16 stands for sixteen 00 bytes, matching the length field 10 00.
    EXPECT_EQ(second[0].frame, Hex("71 71 71 EE A1 01 00 09 36 00 00 00 10 00 00x16 8F AA"));
    EXPECT_EQ(second[1].frame, Hex("71 71 71 EE A1 01 00 09 37 00 00 00 04 00 01 02 03 04 9E AA"));
    const Bytes d = qxsim::McuData();
    // Payload starts at byte 14, right behind the two length bytes 12 and 13.
    EXPECT_TRUE(std::equal(d.begin(), d.begin() + 48, second[2].frame.begin() + 14));

    const auto third = BuildOnce();
    ASSERT_EQ(Codes(third), (std::vector<int>{0x38}));
    EXPECT_TRUE(std::equal(d.begin() + 48, d.begin() + 96, third[0].frame.begin() + 14));

    const auto fourth = BuildOnce();
    ASSERT_EQ(Codes(fourth), (std::vector<int>{0x38, 0x39}));
    // The last 4 data bytes are filled up with 44 bytes of FF, since the frame keeps its full
    // payload of 48. The end frame follows in the same build call.
    EXPECT_EQ(fourth[0].frame, Hex("71 71 71 EE A1 01 00 09 38 00 00 00 30 00 A1 A8 AF B6 FFx44 B1 AA"));
    // The single payload byte is the checksum of the MCU data, 0x02 for these 100 bytes.
    EXPECT_EQ(fourth[1].frame, Hex("71 71 71 EE A1 01 00 09 39 00 00 00 01 00 02 93 AA"));

    EXPECT_TRUE(BuildOnce().empty());
    std::vector<Built> all = handshake;
    for (const auto* part : {&second, &third, &fourth})
        all.insert(all.end(), part->begin(), part->end());
    ExpectWellFormed(all);
}

// Loading a second file must replace everything kept from the first. Had the MCU checksum
// survived, the end frame would carry 0x02 as above instead of 0x12.
TEST_F(UpdateFileTest, DspOnlyFileLoadedAfterAnMcuFileEndsWithTheChecksumOfNoMcuData)
{
    ASSERT_EQ(Load(qxsim::McuOnlyFile()), 1);
    ASSERT_EQ(Load(qxsim::DspOnlyFile()), 1);
    EXPECT_EQ(g_nUpdateProgressRange, 5963);

    const auto all = BuildAll();
    // The DSP data is 0x3FFFF = 262143 bytes at 44 per frame: 5957 full frames hold 262108 bytes
    // and one more holds the remaining 35, hence 5958.
    EXPECT_EQ(Codes(all), Run({{255, 1}, {0x36, 1}, {0x3A, 1}, {0x3B, 5958}, {0x39, 1}}));
    ExpectWellFormed(all);
    // 1 + 1 + 1 + 5958 + 1 packets. It is fatal because the checks below index up to all[3 +
    // 5957].
    ASSERT_EQ(all.size(), 5962u);
    EXPECT_EQ(all[2].frame, Hex("71 71 71 EE A1 01 00 09 3A 00 00 00 10 00 00x16 83 AA"));

    const Bytes p = qxsim::DspData();
    // The header's length is 0x30 = 48: four address bytes, zero for the first frame, and then 44
    // bytes of data.
    Bytes first = Hex("71 71 71 EE A1 01 00 09 3B 00 00 00 30 00 00 00 00 00");
    first.insert(first.end(), p.begin(), p.begin() + 44);
    first.push_back(0x6E);
    first.push_back(0xAA);
    EXPECT_EQ(all[3].frame, first);

    // Addresses step by 44; the last frame carries the last 35 bytes and zeros.
    for (std::size_t k = 0; k < 5958; ++k) {
        const Bytes& f = all[3 + k].frame;
        // The address is stored low byte first. The top byte is cast before the shift because a
        // BYTE would be promoted to int, and shifting it by 24 could reach the sign bit.
        const std::uint32_t address = f[14] | f[15] << 8 | f[16] << 16 | std::uint32_t(f[17]) << 24;
        ASSERT_EQ(address, 44 * k) << k;
    }
    const Bytes& last = all[3 + 5957].frame;
    // 44 * 5957 = 262108 = 0x3FFDC, written low byte first as DC FF 03 00.
    Bytes payload = Hex("DC FF 03 00");
    payload.insert(payload.end(), p.begin() + 0x3FFDC, p.end());
    // Address and data make 4 + 35 = 39 bytes, so 9 zeros follow. DSP frames are filled with 00,
    // unlike MCU frames, which are filled with FF.
    payload.resize(48, 0);
    EXPECT_EQ(Bytes(last.begin() + 14, last.begin() + 62), payload);
    EXPECT_EQ(last[62], 0xC6);
    EXPECT_EQ(all.back().frame, Hex("71 71 71 EE A1 01 00 09 39 00 00 00 01 00 12 83 AA"));
}

// The DSP part goes out before the MCU part, and the single 0x36 stands ahead of both. The end
// frame carries the same 0x02 as for the MCU file alone.
TEST_F(UpdateFileTest, DspAndMcuFileSendsTheApplyFrameOnce)
{
    ASSERT_EQ(Load(qxsim::DspMcuFile()), 1);
    EXPECT_EQ(g_nUpdateProgressRange, 5965);
    const auto all = BuildAll();
    EXPECT_EQ(Codes(all),
              Run({{255, 1}, {0x36, 1}, {0x3A, 1}, {0x3B, 5958}, {0x37, 1}, {0x38, 3}, {0x39, 1}}));
    ExpectWellFormed(all);
    EXPECT_EQ(all.back().frame, Hex("71 71 71 EE A1 01 00 09 39 00 00 00 01 00 02 93 AA"));
    // Sequence numbers run from 1, the handshake included.
    for (std::size_t k = 0; k < all.size(); ++k)
        ASSERT_EQ(all[k].sequence, int(k) + 1);
}

TEST_F(UpdateFileTest, EdgesOfTheForms)
{
    // A start block alone: one data frame of filler.
    ASSERT_EQ(Load(Hex("57 4D 43 55 01 02 03 04")), 1);
    // The 4-byte tag and the 4-byte start block make 8 bytes, the shortest MCU file accepted. With
    // no data behind them, one frame of 48 FF bytes is still sent, and the end frame carries 0x12.
    auto all = BuildAll();
    EXPECT_EQ(Codes(all), (std::vector<int>{255, 0x36, 0x37, 0x38, 0x39}));
    EXPECT_EQ(all[3].frame, Hex("71 71 71 EE A1 01 00 09 38 00 00 00 30 00 FFx48 A1 AA"));
    EXPECT_EQ(all[4].frame[14], 0x12);

    // Exactly 96 data bytes: two full frames, no filler frame.
    Bytes ninetySix = Hex("57 4D 43 55 01 02 03 04");
    // 8 + 96 = 104 bytes; 96 is exactly two payloads of 48.
    ninetySix.resize(8 + 96, 0x33);
    ASSERT_EQ(Load(ninetySix), 1);
    all = BuildAll();
    EXPECT_EQ(Codes(all), (std::vector<int>{255, 0x36, 0x37, 0x38, 0x38, 0x39}));
    // The last payload byte of the second frame is data, so nothing was filled up.
    EXPECT_EQ(all[4].frame[14 + 47], 0x33);

    // 0x40004..0x40007 bytes whose tail does not begin the MCU tag: DSP only,
    // and the parser reads nothing past the end (exact-size buffers, checked
    // by the address sanitizer). A tail that begins it is a cut file (below).
    for (const char* tail : {"", "X", "WX", "WMX"}) {
        SCOPED_TRACE(tail);
        Bytes file = qxsim::DspOnlyFile();
        file.insert(file.end(), tail, tail + std::strlen(tail));
        const std::vector<BYTE> exact(file.begin(), file.end());
        const UpdateFileParts parts = ParseUpdateFile(exact);
        ASSERT_TRUE(parts.ok);
        EXPECT_EQ(parts.dsp.size(), std::size_t(0x3FFFF));
        EXPECT_TRUE(parts.mcu.empty());
        // With no MCU data the checksum has the same value that the end frames above carry.
        EXPECT_EQ(parts.mcuChecksum, 0x12);
        ASSERT_EQ(Load(file), 1);
        EXPECT_EQ(Codes(BuildAll()).back(), 0x39);
    }
}

namespace {

// A DSP and MCU file cut after `kept` bytes of its MCU tag.
Bytes CutInsideMcuTag(int kept)
{
    Bytes f = qxsim::DspOnlyFile();
    f.insert(f.end(), "WMCU", "WMCU" + kept);
    return f;
}

} // namespace

TEST_F(UpdateFileTest, RefusedFilesLoadNothing)
{
    const Bytes dspMcuTagOnly = [] {
        Bytes f = qxsim::DspOnlyFile();
        qxsim::Append(f, "WMCU");
        return f;
    }();
    // This file begins with a valid MCU tag, yet at 0x40004 bytes it is refused: from that size
    // on, the MCU tag is not accepted at the start.
    const Bytes mcuTagAtDspSize = [] {
        Bytes f = qxsim::McuOnlyFile();
        f.resize(0x40004, 0x22);
        return f;
    }();
    // The MCU tag stands at byte 4, behind four foreign bytes. It must not be searched for at that
    // place.
    const Bytes mcuAfterForeignTag = [] {
        Bytes f = Hex("58 58 58 58 57 4D 43 55");
        f.resize(0x40010, 0x22);
        return f;
    }();
    // The short rows stop below the 8 bytes an MCU file needs; "tag and 3 bytes" has 7, one too
    // few. The small-letter row has 9 bytes, so its length is enough and the tag alone fails.
    const struct {
        const char* name;
        Bytes bytes;
    } rows[] = {
        {"empty", {}},
        {"3 bytes", Hex("57 4D 43")},
        {"tag only", Hex("57 4D 43 55")},
        {"tag and 1 byte", Hex("57 4D 43 55 01")},
        {"tag and 3 bytes", Hex("57 4D 43 55 01 02 03")},
        {"tag in small letters", Hex("77 6D 63 75 01 02 03 04 05")},
        {"foreign tag", [] {
             // 104 bytes is the size of the 96-byte data file accepted in EdgesOfTheForms, so the
             // tag is the reason for the refusal.
             Bytes f = Hex("58 58 58 58");
             f.resize(104, 0x11);
             return f;
         }()},
        {"MCU tag at the DSP form's size", mcuTagAtDspSize},
        {"MCU tag after a foreign tag", mcuAfterForeignTag},
        {"MCU tag and nothing after it", dspMcuTagOnly},
        {"cut inside the MCU tag: W", CutInsideMcuTag(1)},
        {"cut inside the MCU tag: WM", CutInsideMcuTag(2)},
        {"cut inside the MCU tag: WMC", CutInsideMcuTag(3)},
    };
    for (const auto& row : rows) {
        for (int chinese : {0, 1}) {
            SCOPED_TRACE(row.name);
            SCOPED_TRACE(chinese);
            g_bChinese = 0;
            ASSERT_EQ(Load(qxsim::McuOnlyFile()), 1); // something to be unloaded
            g_bChinese = chinese;
            EXPECT_EQ(Load(row.bytes), 0);
            ExpectFileError(chinese);
            EXPECT_EQ(g_strUpdateFile, PathOf(QStringLiteral("update.bin"))); // a tag error keeps the path
            // The good file loaded just before had set the range to 8; the refusal must take it
            // back to 0 and leave the builder nothing to send.
            EXPECT_EQ(g_nUpdateProgressRange, 0);
            EXPECT_TRUE(BuildOnce().empty());
        }
    }
    g_bChinese = 0;

    // Above 16 MiB (sparse, nothing read): refused before it is read.
    {
        // The inner block closes the file before the loader opens it.
        QFile big(PathOf(QStringLiteral("big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // The file starts with the DSP tag, so it is not refused for a foreign start.
        ASSERT_TRUE(big.write("WDSP", 4) == 4);
        ASSERT_TRUE(big.resize(17 * 1024 * 1024));
    }
    g_strUpdateFile = PathOf(QStringLiteral("big.bin"));
    EXPECT_EQ(link->Update().LoadUpdateFile(1), 0);
    ExpectFileError();
    EXPECT_TRUE(BuildOnce().empty());

    // Missing: the path is cleared.
    ASSERT_EQ(Load(qxsim::McuOnlyFile()), 1);
    // A good file is loaded first, so the empty build below shows that a missing file also unloads
    // the one before it.
    g_strUpdateFile = PathOf(QStringLiteral("missing.bin"));
    EXPECT_EQ(link->Update().LoadUpdateFile(1), 0);
    ExpectFileError();
    EXPECT_TRUE(g_strUpdateFile.isEmpty());
    EXPECT_TRUE(BuildOnce().empty());
    // A folder is no file either.
    g_strUpdateFile = dir.path();
    EXPECT_EQ(link->Update().LoadUpdateFile(1), 0);
    ExpectFileError();
}

// Below the first line the box names the file and says why, in the
// program's language.
TEST_F(UpdateFileTest, TheFileErrorNamesTheFileAndWhy)
{
    const QString junk = PathOf(QStringLiteral("junk.bin"));
    ASSERT_TRUE(qxsim::WriteFile(junk, Hex("4A 55 4E 4B 00 01 02 03 04 05")));
    const QString preset = PathOf(QStringLiteral("car.qzas"));
    ASSERT_TRUE(qxsim::WriteFile(preset, Bytes(5000, 0x11)));
    const QString cut = PathOf(QStringLiteral("cut.bin"));
    {
        Bytes f = qxsim::DspOnlyFile();
        // One byte short of the 0x40004 bytes of a DSP file, with its tag still in place.
        f.resize(0x40003);
        ASSERT_TRUE(qxsim::WriteFile(cut, f));
    }
    const QString big = PathOf(QStringLiteral("big.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("WDSP", 4) == 4 && file.resize(17 * 1024 * 1024));
    }
    const QString missing = PathOf(QStringLiteral("missing.bin"));
    // The update's own reason; the others are the file errors' words.
    const QString notUpdateEn = QStringLiteral("not an update file");
    const QString notUpdateCn = QStringLiteral("不是更新文件");
    const struct {
        QString path;
        QString english;
        QString chinese;
    } rows[] = {
        {missing, qx::FileErrorReason(ENOENT, false), qx::FileErrorReason(ENOENT, true)},
        {junk, notUpdateEn, notUpdateCn},
        {preset, notUpdateEn, notUpdateCn},
        {cut, notUpdateEn, notUpdateCn},
        {big, qx::FileErrorReason(qx::kErrTooLarge, false), qx::FileErrorReason(qx::kErrTooLarge, true)},
    };
    for (const auto& row : rows) {
        for (const int chinese : {0, 1}) {
            SCOPED_TRACE(row.path.toStdString());
            SCOPED_TRACE(chinese);
            g_bChinese = chinese;
            // The path is set again in every round because a missing file clears it, as
            // RefusedFilesLoadNothing shows.
            g_strUpdateFile = row.path;
            EXPECT_EQ(link->Update().LoadUpdateFile(1), 0);
            const auto boxes = TakeBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            // The Chinese text joins path and reason with a full-width colon, the English one with
            // a colon and a space.
            EXPECT_EQ(boxes[0].text, chinese ? "更新文件错误!\n" + row.path + "：" + row.chinese
                                             : "Update file error!\n" + row.path + ": " + row.english);
            EXPECT_EQ(boxes[0].mode, chinese ? -2 : -3);
        }
    }
    g_bChinese = 0;

    // Nothing typed: nothing to name.
    g_strUpdateFile.clear();
    EXPECT_EQ(link->Update().LoadUpdateFile(1), 0);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Update file error!"));

    // A read refused with EPERM (errno 1) is told as the permission it is,
    // never as a file of another kind.
    const LinkNoticeBox denied = LinkNoticeBox::Of({LinkNotice::Kind::UpdateFileUnreadable, {missing}, EPERM}, false);
    EXPECT_EQ(denied.text, "Update file error!\n" + missing + ": " + qx::FileErrorReason(EPERM, false));
    EXPECT_NE(qx::FileErrorReason(EPERM, false), notUpdateEn);
}

TEST_F(UpdateFileTest, ChooserStoresThePathAndOnlyABinFileCounts)
{
    g_strUpdateFile = QStringLiteral("/old/update.bin");
    // An empty answer stands for a cancelled chooser: the old path stays and no settings are
    // saved.
    ui.updateFileAnswer.clear(); // cancelled
    EXPECT_EQ(link->Update().BrowseUpdateFile(), 0);
    EXPECT_EQ(g_strUpdateFile, QStringLiteral("/old/update.bin"));
    EXPECT_EQ(ui.Calls("SaveDspMcuSettings"), 0);

    ui.updateFileAnswer = PathOf(QStringLiteral("a.bin"));
    EXPECT_EQ(link->Update().BrowseUpdateFile(), 1);
    EXPECT_EQ(g_strUpdateFile, PathOf(QStringLiteral("a.bin")));
    // The folder of an accepted file is remembered as an absolute path.
    EXPECT_EQ(link->Update().File().UpdateFolder(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(ui.Calls("SaveDspMcuSettings"), 1);

    // The next chooser starts in that folder; capitals are refused, the path kept.
    ui.updateFileAnswer = QStringLiteral("/elsewhere/B.BIN");
    EXPECT_EQ(link->Update().BrowseUpdateFile(), 0);
    EXPECT_EQ(g_strUpdateFile, QStringLiteral("/elsewhere/B.BIN"));
    // Every call asks the chooser once, the cancelled one included, so index 2 is the third call.
    // It starts in the folder of a.bin.
    ASSERT_EQ(ui.updateFolders.size(), 3u);
    EXPECT_EQ(ui.updateFolders[2], QDir(dir.path()).absolutePath());
    // Still 1 from a.bin: the refused choice is stored in the global but does not save the
    // settings.
    EXPECT_EQ(ui.Calls("SaveDspMcuSettings"), 1);
}

} // namespace

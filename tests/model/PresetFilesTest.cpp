// The PC preset file formats: the writers byte for byte against the
// independent fixture writer, loads of files in the original layout, loads
// that fail without changing anything, and load-then-save round trips.
#include "ModelTestUtil.h"
#include "fuzz/PresetSeeds.h"
#include "harness/PresetFileFixture.h"
#include "model/OutputRecord.h"
#include "model/ChannelParts.h"
#include "model/DeviceData.h"
#include "model/ModelLifecycle.h"
#include "model/PresetFiles.h"
#include "model/TextFields.h"
#include "model/state/ModelState.h"
#include "model/state/WireState.h"
#include "model/wire/LinkGlobals.h"

#include <QByteArray>
#include <cstring>

using namespace qxfixture;

namespace {

// The spaces only separate the bytes for the reader and are removed before decoding.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The first offset at which two files differ, -1 when they are equal.
int FirstDifference(const QByteArray& a, const QByteArray& b)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            return i;
    }
    // When one file is the beginning of the other, they differ where the shorter one ends: sizes
    // 10 and 12 give 10.
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

class PresetFilesTest : public QxTest
{
protected:
    void SetUp() override
    {
        QxTest::SetUp();
        g_bChinese = 0;
        m_data = std::make_unique<DeviceData>();
        // The base image is taken from a live model, so the model has to be created first.
        m_base = BaseImage(*m_data);
    }
    void TearDown() override
    {
        // The model is released before the base fixture tears down what lies under it.
        m_data.reset();
        QxTest::TearDown();
    }

    // The qualified name is needed. Inside the class a plain RoadImage would find this member,
    // which takes no argument.
    QByteArray RoadImage() const { return qxfixture::RoadImage(m_base); }
    std::array<QByteArray, 6> NamedStored() const { return qxfixture::NamedStored(m_base); }

    // The tail is built from the system bytes as they are at the call. A test that changes
    // g_SystemBytes afterwards does not change a file it has already built.
    QByteArray StartTail() const { return Tail(g_SystemBytes); }

    std::unique_ptr<DeviceData> m_data;
    QByteArray m_base;
};

TEST_F(PresetFilesTest, SinglePresetFileIsTheSignatureAndTheImage)
{
    PresetImage image;
    // The pattern repeats only every 251 bytes, so an image written at a shifted place does not
    // match.
    for (int i = 0; i < PresetImage::kSize; ++i)
        image.bytes[i] = BYTE(i * 7 % 251);
    const QByteArray file = PresetFileBytes(image);
    // 16 signature bytes and 4392 image bytes make 4408. The signature opens with its own length,
    // 0F for the 15 characters after it.
    ASSERT_EQ(file.size(), 4408);
    EXPECT_EQ(file.left(16), Hex("0F 56 4C 58 2D 51 33 5F 46 69 6C 65 5F 31 2E 30"));
    EXPECT_EQ(file, SingleFile(ImageOf(image)));
    EXPECT_EQ(kPresetFileSize, 4408);
}

TEST_F(PresetFilesTest, AllPresetsFileCarriesStoredCurrentAndTwentyThreeSystemBytes)
{
    PresetImage stored[kStoredPresetCount];
    std::array<QByteArray, 6> storedBytes;
    for (int k = 0; k < kStoredPresetCount; ++k) {
        std::memset(stored[k].bytes, 0x31 + k, PresetImage::kSize);
        storedBytes[std::size_t(k)] = ImageOf(stored[k]);
    }
    PresetImage current;
    for (int i = 0; i < PresetImage::kSize; ++i)
        current.bytes[i] = BYTE(i % 253);
    BYTE system[kSystemBytesSize];
    for (int i = 0; i < kSystemBytesSize; ++i)
        system[i] = BYTE(0xA0 + i);

    const QByteArray file = AllPresetsFileBytes(stored, current, system);
    // 19 signature bytes, seven images of 4392 bytes and 23 system bytes make 30786. The current
    // preset follows the six stored ones, at 19 + 6 * 4392 = 26371.
    ASSERT_EQ(file.size(), 30786);
    EXPECT_EQ(file.left(19), Hex("12 56 4C 58 2D 51 33 5F 41 4C 4C 46 69 6C 65 5F 31 2E 30"));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(file.mid(19 + 4392 * k, 4392), QByteArray(4392, char(0x31 + k))) << "stored " << k + 1;
    EXPECT_EQ(file.mid(26371, 4392), ImageOf(current));
    // Byte i was set to A0 + i, so each value shows which system byte was written where. The order
    // is 0, 10, 8, 9, 1, 11, 0, 3 to 7, 12 to 14, then 16 to 23. Byte 0 appears twice, and bytes 2
    // and 15 are not in the file.
    EXPECT_EQ(file.right(23), Hex("A0 AA A8 A9 A1 AB A0 A3 A4 A5 A6 A7 AC AD AE B0 B1 B2 B3 B4 B5 B6 B7"));
    EXPECT_EQ(file, AllFile(storedBytes, ImageOf(current), Tail(system)));

    // The system bytes of a fresh start.
    EXPECT_EQ(AllPresetsFileBytes(g_StoredPresets, g_CurPresetImage, g_SystemBytes).right(23),
              Hex("00 00 3C 00 00 00 00 00 FF 00 00 02 00 00 01 01 05 07 0B 0F 12 15 18"));
}

TEST_F(PresetFilesTest, SinglePresetFileOfTheOriginalLayoutLoads)
{
    // The image is made once, before the loop replaces the model, so all three forms carry the
    // same preset.
    const QByteArray image = RoadImage();
    const struct {
        const char* form;
        QByteArray file;
    } cases[] = {
        {"as written", SingleFile(image)},
        {"with trailing bytes", SingleFile(image) + QByteArray(100, char(0x5A))},
        {"with a word-length signature", SingleFile(image, Length::Word)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Each form starts from fresh globals and a fresh model. Otherwise the values left by the
        // previous load would satisfy the checks even if this load did nothing.
        ResetGlobalData();
        InitAllData();
        m_data = std::make_unique<DeviceData>();
        // The flag is raised first, so the zero checked below can only come from the load.
        g_bChangeSent = 1;
        ASSERT_TRUE(LoadPresetFileBytes(*m_data, c.file));
        EXPECT_EQ(m_data->GetOutput(2)->GetGain(), 500);
        EXPECT_EQ(m_data->GetOutput(2)->GetDelay(), 96);
        EXPECT_EQ(FieldToString(g_CurPresetImage.bytes, 16), "Old");
        EXPECT_EQ(OutputRecord::Value(OutputRecordBytes(2), OutputRecord::kGroup), 3);
        EXPECT_EQ(OutputRecord::Value(OutputRecordBytes(5), OutputRecord::kGroup), 3);
        EXPECT_EQ(g_bChangeSent, 0);
    }
}

TEST_F(PresetFilesTest, SinglePresetLoadGuardsTweeterHighPassAndRefreshesTheEffect)
{
    QByteArray image = m_base;
    // Output 0 has a tweeter role: its high-pass below 20 Hz and "off".
    PutU16(image, OutputRecordAt(0) + 256, 10);
    PutU16(image, OutputRecordAt(0) + 260, 5);
    image[OutputRecordAt(0) + 259] = 7;
    std::memcpy(image.data() + kImageEffect + kEffectName, "Hall\0\0\0\0", 8);
    image[kImageEffect + kEffectGroup1] = 33;

    ASSERT_TRUE(LoadPresetFileBytes(*m_data, SingleFile(image)));
    // The guard has to reach both copies of the setting: the record in the image here and the
    // filter of the channel below.
    EXPECT_EQ(GetU16(g_OutImage[0].data() + 256), 20);
    EXPECT_EQ(GetU16(g_OutImage[0].data() + 260), 20000);
    EXPECT_EQ(g_OutImage[0][259], 6);
    EXPECT_EQ(m_data->GetOutput(0)->GetHPF()->GetFreq(), 20);
    EXPECT_EQ(m_data->GetEffect()->GetName(), "Hall");
    EXPECT_EQ(m_data->GetEffect()->GetEchoBalance(), 33);
}

TEST_F(PresetFilesTest, AllPresetsFileOfTheOriginalLayoutLoads)
{
    // The file is finished before byte 2 of the system bytes is set to 3, and the format has no
    // place for that byte. The 3 found after the load therefore shows that the load left it alone.
    QByteArray file = AllFile(NamedStored(), m_base, StartTail());
    // The mode is stored at two places in the file. They differ here to show that the second one,
    // 2, is taken.
    file[kAllModeAt] = 1;
    file[kAllModeAgainAt] = 2;
    // Source 255 is not taken over as it is: the current source becomes 6.
    file[kAllSourceAt] = char(255);
    // With hardware value 3 the mode 2 is accepted. Under 0 or 2 the load would keep the old mode,
    // as the next test shows.
    g_SystemBytes[2] = 3;
    g_bChangeSent = 1;

    ASSERT_TRUE(LoadAllPresetsFileBytes(*m_data, file));
    EXPECT_EQ(g_SystemBytes[0], 2);
    EXPECT_EQ(g_nInputMode, 2);
    EXPECT_EQ(g_InputSources.m_nCurrent, 6);
    for (int k = 0; k < 6; ++k) {
        QByteArray name(16, 0);
        name[0] = 'P';
        name[1] = char('1' + k);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_StoredPresets[k].bytes), 16), name);
    }
    EXPECT_EQ(g_SystemBytes[2], 3);
    EXPECT_EQ(g_bChangeSent, 0);
}

// The input mode against the input hardware the device reported (item 2
// byte 2, which the file does not carry): a mode the hardware lacks keeps the
// current one.
TEST_F(PresetFilesTest, AllPresetsLoadKeepsTheInputModeTheHardwareLacks)
{
    // Hardware 0 refuses modes 0 and 2 but takes 1. Hardware 1 refuses 0, hardware 2 refuses 2,
    // and 3 takes both. The unknown value 9 does not refuse mode 2.
    const struct {
        int hardware, fileMode, kept;
    } cases[] = {
        {0, 0, 4}, {0, 2, 4}, {0, 1, 1}, {1, 0, 4}, {1, 2, 2}, {2, 2, 4}, {2, 0, 0}, {3, 0, 0}, {3, 2, 2}, {9, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hardware " << c.hardware << " file mode " << c.fileMode);
        // No row has 4 as its file mode, so a result of 4 can only mean that the current mode was
        // kept.
        g_nInputMode = 4;
        g_SystemBytes[2] = BYTE(c.hardware);
        QByteArray file = AllFile(NamedStored(), m_base, StartTail());
        file[kAllModeAt] = char(c.fileMode);
        file[kAllModeAgainAt] = char(c.fileMode);
        ASSERT_TRUE(LoadAllPresetsFileBytes(*m_data, file));
        EXPECT_EQ(g_nInputMode, c.kept);
        // The system bytes must agree with the mode in use, so a refused mode is not left behind
        // in byte 0 either.
        EXPECT_EQ(g_SystemBytes[0], c.kept);
        EXPECT_EQ(g_SystemBytes[2], c.hardware);
    }
}

TEST_F(PresetFilesTest, AllPresetsLoadTakesRolesFromTheMapWithoutDuplicates)
{
    BYTE system[kSystemBytesSize];
    std::memcpy(system, g_SystemBytes, sizeof system);
    // The map fills system bytes 16 to 23. Role 1 is given to outputs 0 and 2, and the later one
    // loses it. Role 99 is outside the role table but passes through to the channel unchanged.
    const BYTE map[8] = {1, 5, 1, 11, 24, 99, 0, 7};
    std::memcpy(system + 16, map, 8);
    ASSERT_TRUE(LoadAllPresetsFileBytes(*m_data, AllFile(NamedStored(), m_base, Tail(system))));
    const std::vector<int> roles = {1, 5, 0, 11, 24, 99, 0, 7};
    EXPECT_EQ(Bytes(g_byOutputRole), roles);
    EXPECT_EQ(Bytes(g_byOutputMap), roles);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_data->GetOutput(i)->GetRole(), roles[std::size_t(i)]) << "output " << i;
    EXPECT_EQ(g_byRoleState[1], kRoleChosen);
    EXPECT_EQ(g_byRoleState[24], kRoleChosen);
}

// Values the model does not define load as they are and change no table
// out of bounds.
TEST_F(PresetFilesTest, FileValuesOutOfRangeLoadAsTheyAre)
{
    QByteArray image = m_base;
    PutU16(image, OutputRecordAt(1) + kOutGain, 0xFFFF);
    image[OutputRecordAt(3) + kOutGroup] = char(200);
    ASSERT_TRUE(LoadPresetFileBytes(*m_data, SingleFile(image)));
    EXPECT_EQ(GetU16(g_OutImage[1].data() + kOutGain), 0xFFFF);

    QByteArray file = AllFile(NamedStored(), image, StartTail());
    // The master level is read back as the same 16 bits, with no limit applied.
    PutU16(file, kAllMasterAt, 0xFFFB);
    // Both places are set because the second one decides.
    file[kAllModeAt] = file[kAllModeAgainAt] = char(77);
    file[kAllModeAgainAt - 2] = char(9); // layout variant
    file[kAllSourceAt] = char(17);
    g_SystemBytes[2] = 3;
    ASSERT_TRUE(LoadAllPresetsFileBytes(*m_data, file));
    EXPECT_EQ(g_nInputMode, 77);
    EXPECT_EQ(g_nInputLayout, 9);
    // The source is the exception among these values: 17 becomes 6, just as 255 does.
    EXPECT_EQ(g_InputSources.m_nCurrent, 6);
    EXPECT_EQ(GetU16(g_SystemBytes + 8), 0xFFFB);
}

TEST_F(PresetFilesTest, WellFormedFilesComeBackByteForByte)
{
    // The effect block as the model holds it differs from the file's.
    ASSERT_NE(m_base.mid(kImageEffect, 152), WellFormedImage(m_base, "RT").mid(kImageEffect, 152));

    const QByteArray single = SingleFile(WellFormedImage(m_base, "RT"));
    ASSERT_TRUE(LoadPresetFileBytes(*m_data, single));
    // Packing writes the channels back over the image, so the comparison covers unpacking and
    // packing rather than only the bytes the load copied.
    m_data->PackImage();
    EXPECT_EQ(FirstDifference(PresetFileBytes(g_CurPresetImage), single), -1);

    const QByteArray all = WellFormedAllFile(m_base, g_SystemBytes);
    ASSERT_TRUE(LoadAllPresetsFileBytes(*m_data, all));
    m_data->PackImage();
    EXPECT_EQ(FirstDifference(AllPresetsFileBytes(g_StoredPresets, g_CurPresetImage, g_SystemBytes), all), -1);
}

// The fuzzer's seeds, with the outcomes it starts from: files of the original
// layout load; wrong signatures (letter case, version, length, the wide
// form, a forged length), truncated files and the other format's file fail
// and change nothing.
TEST_F(PresetFilesTest, FailedLoadsChangeNothingAndGoodFilesLoad)
{
    // The seeds are made once, before the first pass, so the resets inside the loop do not alter
    // them.
    for (const presetseeds::Seed& seed : presetseeds::Seeds(m_base, g_SystemBytes)) {
        SCOPED_TRACE(seed.name);
        // The old model goes before the globals are reset, and the new one is built only after
        // they are initialised again.
        m_data.reset();
        ResetGlobalData();
        ResetLinkGlobals();
        InitAllData();
        m_data = std::make_unique<DeviceData>();
        g_bChangeSent = 1;
        // The snapshot is taken after the flag is raised and just before the load, so it describes
        // exactly the state a refused file has to leave behind.
        const ModelSnapshot before = TakeSnapshot(*m_data);
        // The first byte of a seed is not part of the file. Its lowest bit selects the loader: set
        // for the file of all presets, clear for a single preset.
        const QByteArray file = seed.input.mid(1);
        const bool loaded =
            seed.input[0] & 1 ? LoadAllPresetsFileBytes(*m_data, file) : LoadPresetFileBytes(*m_data, file);
        EXPECT_EQ(loaded, seed.loads);
        if (!loaded) {
            EXPECT_TRUE(TakeSnapshot(*m_data) == before);
        }
    }
}

} // namespace

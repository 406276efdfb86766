// The simulated device's record of a firmware update and its self-checks:
// a right update passes, and each kind of mistake is found.
#include "LinkTestUtil.h"
#include "link/UpdateFile.h"
#include "sim/SimDevice.h"
#include "sim/UpdateFiles.h"

#include <functional>

namespace {

using Bytes = std::vector<BYTE>;

class SimFirmwareTest : public linktest::LinkTest
{
protected:
    // The frames of an update of the file, in order (made by the program's
    // builders, which the update file tests pin down byte for byte).
    std::vector<Bytes> FramesOf(const Bytes& bytes)
    {
        UpdateFile update;
        update.Load(ParseUpdateFile(bytes));
        std::vector<Bytes> frames;
        while (update.BuildNextUpdatePacket(cmd) > 0) {
            while (const SendData* head = cmd.GetHeadPacket()) {
                if (head->GetCommandCode() != 255)
                    frames.push_back(linktest::FrameOf(*head));
                cmd.PopPacket();
            }
        }
        return frames;
    }

    // Feeds an update as USB reports: handshake reports, then every frame.
    static void Feed(qxsim::SimDevice& sim, const std::vector<Bytes>& frames, int handshakes)
    {
        BYTE report[65] = {};
        for (int i = 1; i < 65; i += 2) {
            report[i] = 0x43;
            report[i + 1] = 0x11;
        }
        for (int k = 0; k < handshakes; ++k)
            sim.FeedReport(report);
        for (const Bytes& frame : frames) {
            for (const auto& cut : qxsim::CutReports(frame))
                sim.FeedReport(cut.data());
        }
    }

    static std::vector<std::string> Check(const std::vector<Bytes>& frames, const Bytes& file, int handshakes = 3)
    {
        qxsim::SimDevice sim;
        Feed(sim, frames, handshakes);
        return sim.FirmwareViolations(std::span<const BYTE>(file));
    }
};

TEST_F(SimFirmwareTest, ARightUpdatePassesAndEveryMistakeIsFound)
{
    const Bytes file = qxsim::DspMcuFile();
    const std::vector<Bytes> right = FramesOf(file);
    ASSERT_EQ(right.size(), 5965u);
    EXPECT_TRUE(Check(right, file).empty()) << ::testing::PrintToString(Check(right, file));

    // A resend right after itself counts once.
    std::vector<Bytes> resent = right;
    resent.insert(resent.begin() + 100, resent[100]);
    EXPECT_TRUE(Check(resent, file).empty());

    auto resum = [](Bytes& f) {
        BYTE sum = 0;
        for (std::size_t i = 4; i + 2 < f.size(); ++i)
            sum ^= f[i];
        f[f.size() - 2] = sum;
    };
    const struct {
        const char* name;
        std::function<void(std::vector<Bytes>&)> spoil;
        int handshakes;
    } rows[] = {
        {"no handshake", [](std::vector<Bytes>&) {}, 0},
        {"a bad checksum", [](std::vector<Bytes>& f) { f[50].back() = 0xAB; f[50][f[50].size() - 2] ^= 1; }, 3},
        {"a DSP byte changed", [&](std::vector<Bytes>& f) { f[400][30] ^= 1; resum(f[400]); }, 3},
        {"a DSP frame left out", [](std::vector<Bytes>& f) { f.erase(f.begin() + 400); }, 3},
        {"no start frame", [](std::vector<Bytes>& f) { f.erase(f.end() - 5); }, 3},
        {"a wrong start block", [&](std::vector<Bytes>& f) { f[f.size() - 5][14] ^= 1; resum(f[f.size() - 5]); }, 3},
        {"an MCU byte changed", [&](std::vector<Bytes>& f) { f[f.size() - 2][14] ^= 1; resum(f[f.size() - 2]); }, 3},
        {"a wrong end byte", [&](std::vector<Bytes>& f) { f.back()[14] ^= 1; resum(f.back()); }, 3},
        {"the erase request after the data", [](std::vector<Bytes>& f) { std::swap(f[1], f[2]); }, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Bytes> frames = right;
        row.spoil(frames);
        EXPECT_FALSE(Check(frames, file, row.handshakes).empty());
    }

    // A handshake after the apply frame.
    qxsim::SimDevice sim;
    BYTE report[65] = {};
    for (int i = 1; i < 65; i += 2) {
        report[i] = 0x43;
        report[i + 1] = 0x11;
    }
    sim.FeedReport(report);
    for (const auto& cut : qxsim::CutReports(right[0]))
        sim.FeedReport(cut.data());
    sim.FeedReport(report);
    EXPECT_EQ(sim.firmware.HandshakeBlocksBeforeApply(), 1);
    EXPECT_EQ(sim.firmware.HandshakeBlocksAfterApply(), 1);
}

// An update broken off at 79 % (a bad frame in it) and begun again is checked
// as the new one alone; begun again without its handshake, the new one lacks it.
TEST_F(SimFirmwareTest, AnUpdateBegunAgainIsCheckedAlone)
{
    const Bytes file = qxsim::DspMcuFile();
    const std::vector<Bytes> right = FramesOf(file);
    std::vector<Bytes> brokenOff(right.begin(), right.begin() + long(right.size() * 79 / 100));
    brokenOff[50].back() = 0xAB;
    const struct {
        int handshakes;
        std::vector<std::string> found;
    } rows[] = {{3, {}}, {0, {"no handshake before the apply frame"}}};
    for (const auto& row : rows) {
        qxsim::SimDevice sim;
        Feed(sim, brokenOff, 3);
        Feed(sim, right, row.handshakes);
        EXPECT_EQ(sim.FirmwareViolations(std::span<const BYTE>(file)), row.found) << row.handshakes;
    }
}

} // namespace

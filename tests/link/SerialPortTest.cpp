// The serial transport: the port record and enumeration over a fake list,
// and SerialPort over a pseudo-terminal whose other side the simulated
// device serves.
#include "FirmwareRunUtil.h"
#include "link/LinkRuntime.h"
#include "link/SerialPort.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/state/ModelState.h"
#include "sim/SerialFakes.h"
#include "sim/SimPty.h"

using namespace fwrun;

namespace {

// Checks serial support at two levels. The plain tests turn a port's friendly name into a record
// and list ports from a fake backend, so no hardware is needed. The fixture tests start a
// pseudo-terminal in SetUp and put its path in g_strSerialPort; they then open the link, put a
// packet in flight and watch for it to be answered, lost or cut off by closing. The packet queue
// and g_pCurSendData are shared state, so the fixture changes them under g_csSendQueue, and
// TearDown closes the port before it empties them.
TEST(ComPortRecord, FollowsTheRule)
{
    // The port name runs from the first opening bracket to the first closing one after it: "Port
    // (COM9 (x))" gives "COM9 (x". An empty description falls back to that name, not to the "COM5"
    // passed in, as the ttyACM0 row shows. The flag is TRUE with the hint set, and also without it
    // for the name that holds "USB". A name without brackets gives no record even when the hint is
    // set.
    const struct {
        const char* friendly;
        const char* description;
        bool hint;
        std::optional<ComPortInfo> expected;
    } rows[] = {
        {"USB Serial Port (COM5)", "", false,
         ComPortInfo{QStringLiteral("/p"), QStringLiteral("COM5"), QStringLiteral("COM5"), TRUE, QStringLiteral("COM5")}},
        {"Communications Port (ttyS0)", "16550A", false,
         ComPortInfo{QStringLiteral("/p"), QStringLiteral("COM5"), QStringLiteral("ttyS0"), FALSE, QStringLiteral("16550A")}},
        {"Modem (ttyACM0)", "", true,
         ComPortInfo{QStringLiteral("/p"), QStringLiteral("COM5"), QStringLiteral("ttyACM0"), TRUE, QStringLiteral("ttyACM0")}},
        {"Port (COM9 (x))", "", false,
         ComPortInfo{QStringLiteral("/p"), QStringLiteral("COM5"), QStringLiteral("COM9 (x"), FALSE, QStringLiteral("COM9 (x")}},
        {"No name", "", true, std::nullopt},
        {"Empty ()", "", false, std::nullopt},
        {"Open (only", "", false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.friendly);
        EXPECT_EQ(MakeComPortInfo(QStringLiteral("/p"), QStringLiteral("COM5"), QString::fromUtf8(row.friendly),
                                  QString::fromUtf8(row.description), row.hint),
                  row.expected);
    }
}

TEST(ComPortRecord, ProbingDropsWhatCannotBeOpened)
{
    qxsim::FakeSerialBackend fake;
    fake.SetPorts({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("ttyUSB0"), QStringLiteral("FT232R USB UART (ttyUSB0)"),
                    QStringLiteral("FT232R USB UART"), true},
                   {QStringLiteral("/dev/ttyS0"), QStringLiteral("ttyS0"), QStringLiteral(" (ttyS0)"), QString(), false}});
    // The refused port is still listed while probing is off; it drops out once EnumComPorts tries
    // to open it.
    fake.Refuse(QStringLiteral("/dev/ttyUSB0"));
    std::vector<ComPortInfo> ports;
    EnumComPorts(ports, FALSE, &fake);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(fake.Opens(), 0);
    EXPECT_EQ(ports[1].m_strDesc, QStringLiteral("ttyS0"));
    // The same vector goes in again and comes out with one entry, so a call replaces the old
    // contents instead of adding to them. The refused attempt counts as an open too, hence 2
    // below.
    EnumComPorts(ports, TRUE, &fake);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].m_strPort, QStringLiteral("ttyS0"));
    EXPECT_EQ(fake.Opens(), 2);
}

class SerialPortTest : public FirmwareRunTest
{
protected:
    void SetUp() override
    {
        FirmwareRunTest::SetUp();
        ASSERT_TRUE(pty.Start());
        // OpenSerial takes no argument; the path reaches it through this global, which a test may
        // change before it opens the link.
        g_strSerialPort = pty.SlavePath();
    }

    void TearDown() override
    {
        // The port is closed first, so its thread has ended before the packets it may be using are
        // destroyed and the pseudo-terminal goes away.
        link->Serial().ClosePort();
        EXPECT_FALSE(link->Serial().IsThreadAlive());
        {
            // g_pCurSendData points into the queue, which owns the packet. It is set to null
            // before ClearPackets so that it never dangles.
            qx::ScopedLock lock(g_csSendQueue);
            g_pCurSendData = nullptr;
            link->Command().ClearPackets();
        }
        pty.Stop();
        FirmwareRunTest::TearDown();
    }

    // Queues the packet and puts it in flight.
    const SendData* InFlight(std::unique_ptr<SendData> packet)
    {
        // Adding the packet and making it current happen under one hold of the lock, so code that
        // takes the same lock sees both or neither. The raw pointer is taken before the move
        // empties the unique_ptr. It stays valid only while the queue keeps the packet.
        qx::ScopedLock lock(g_csSendQueue);
        SendData* p = packet.get();
        link->Command().AddPacket(std::move(packet));
        g_pCurSendData = p;
        return p;
    }

    qxsim::SimPty pty;
};

// Serves both as the filter of a fault and as the predicate for counting frames, so a test
// silences and counts the same requests.
bool IsBandWrite(const qxsim::SimRequest& r)
{
    return linkrun::IsBandWrite(r);
}

TEST_F(SerialPortTest, AnAnsweredPacketGoesOnceAndIsPopped)
{
    ASSERT_EQ(link->Lifecycle().OpenSerial(), 1);
    EXPECT_TRUE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nLinkType, kLinkSerial);
    InFlight(BuildItemWrite(SendFrame::kClassOutput, 2, 5));
    // The pointer returns to null when the packet is done with. One matching frame at the device
    // and one write at the port then show that nothing was sent again.
    ASSERT_TRUE(WaitQuietly([] { return g_pCurSendData == nullptr; }));
    EXPECT_EQ(link->Command().GetPacketCount(), 0);
    EXPECT_EQ(pty.FramesMatching(IsBandWrite), 1);
    EXPECT_EQ(link->Serial().WriteCount(), 1);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(SerialPortTest, ASilentDeviceGetsTheFrameTwiceThenTheLinkIsLost)
{
    pty.WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1, IsBandWrite}); });
    ASSERT_EQ(link->Lifecycle().OpenSerial(), 1);
    InFlight(BuildItemWrite(SendFrame::kClassOutput, 2, 5));
    ASSERT_TRUE(WaitUntil([&] { return view.Count(WM_LINK_LOST) > 0; }));
    // Three more waiting periods leave room for a third send or a second message, so the exact
    // counts below mean that the port has really given up.
    qx::Sleep(3 * timings.serialWaitNormal); // nothing more comes
    ProcessEvents();
    EXPECT_EQ(view.Count(WM_LINK_LOST), 1u);
    EXPECT_EQ(view.messages.back(), (qx::RecordingWnd::Message{WM_LINK_LOST, 0, 3}));
    EXPECT_EQ(pty.FramesMatching(IsBandWrite), 2);
    // The view's handler closed the serial link.
    EXPECT_FALSE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_FALSE(link->Serial().IsThreadAlive());
}

TEST_F(SerialPortTest, TheApplyFrameIsFollowedByThePause)
{
    LinkTimings t = timings;
    t.serialWaitNormal = 5000; // the answer is never waited out
    // The changed timings are a local copy and take effect through Rebuild, so this comes before
    // the link is opened.
    Rebuild(t);
    ASSERT_EQ(link->Lifecycle().OpenSerial(), 1);
    static constexpr BYTE kZeros[16] = {};
    // The clock starts before the packet is queued, so the measured time covers the whole pause
    // and the lower bound holds however slowly the thread wakes.
    const auto start = std::chrono::steady_clock::now();
    InFlight(BuildUpdateFrame(0x36, kZeros));
    ASSERT_TRUE(WaitQuietly([] { return g_pCurSendData == nullptr; }));
    // The device answers at once; the answer is read only after the pause.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(t.serialApplyPause));
    EXPECT_EQ(pty.Frames().size(), 1u);
    EXPECT_EQ(link->Serial().WriteCount(), 1);
}

TEST_F(SerialPortTest, ClosingIsPromptAndClosesTheLinkState)
{
    LinkTimings t = timings;
    t.serialWaitNormal = 60000;
    Rebuild(t);
    ASSERT_EQ(link->Lifecycle().OpenSerial(), 1);
    pty.WithSim([](qxsim::SimDevice& sim) { sim.AddFault({qxsim::SimFault::kSilence, -1, IsBandWrite}); });
    InFlight(BuildItemWrite(SendFrame::kClassOutput, 2, 5));
    // Closing starts only after the device has the frame, so it has to break into a wait for an
    // answer that would otherwise last 60 s. The 10 s limit below tells the two apart.
    ASSERT_TRUE(WaitQuietly([&] { return pty.FramesMatching(IsBandWrite) == 1; }));
    // These marks are set to nonzero values so that the zeros after CloseSerial prove a reset and
    // not just an untouched start.
    g_nChangeMark = 1;
    g_bLongCommand = 1;
    data->GetOutput(2)->SetMainChanged(1);
    const auto start = std::chrono::steady_clock::now();
    link->Lifecycle().CloseSerial();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // a hang check
    EXPECT_FALSE(link->Serial().IsThreadAlive());
    EXPECT_FALSE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nChangeMark, 0);
    EXPECT_EQ(g_bLongCommand, 0);
    EXPECT_EQ(data->GetOutput(2)->GetMainChanged(), 0);
    EXPECT_EQ(g_nLinkType, kLinkNone);
    ProcessEvents();
    // Events are processed first so that a posted message would be seen: closing on purpose is not
    // reported as a lost link.
    EXPECT_EQ(view.Count(WM_LINK_LOST), 0u);
}

TEST_F(SerialPortTest, AMissingPortOpensNothingAndSaysNothing)
{
    g_strSerialPort = QStringLiteral("/dev/pts/999999");
    EXPECT_EQ(link->Lifecycle().OpenSerial(), 0);
    EXPECT_FALSE(link->Serial().IsThreadAlive());
    EXPECT_FALSE(link->Transport().IsLinkUp());
    EXPECT_EQ(g_nLinkType, kLinkNone);
    EXPECT_TRUE(TakeBoxes().empty());

    // Settings that fail on an open port are told, and the port opens.
    qxsim::FakeSerialBackend fake;
    fake.SetPorts({{QStringLiteral("/dev/ttyX"), QStringLiteral("ttyX"), QStringLiteral("X (ttyX)"), QString(), false}});
    fake.FailSettings({{QStringLiteral("SetCommState()"), QStringLiteral("Invalid argument")}});
    // The fake backend lets the open succeed while a settings call fails, which gives return value
    // 1 together with one warning box.
    link->Serial().SetBackend(&fake);
    g_strSerialPort = QStringLiteral("/dev/ttyX");
    EXPECT_EQ(link->Lifecycle().OpenSerial(), 1);
    const auto boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("WARNING:  SetCommState() Failed with the following error: \nInvalid argument\nPort: /dev/ttyX\n"));
    link->Lifecycle().CloseSerial();
    // The fake is local and is destroyed before TearDown calls ClosePort, so the port is closed
    // and detached from it here.
    link->Serial().SetBackend(nullptr);
}

} // namespace

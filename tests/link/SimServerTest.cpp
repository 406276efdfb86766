// The simulated device served on the loopback: one device across
// connections, the firmware-mode framing, its knobs, and quorix-sim.
#include "BuildPaths.h"
#include "harness/Processes.h"
#include "harness/QxTest.h"
#include "model/wire/SendFrame.h"
#include "platform/Sync.h"
#include "platform/hw/TcpSocket.h"
#include "sim/SimServer.h"
#include "sim/UpdateFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>

namespace {

using qxsim::Bytes;
using qxsim::SimServer;
using Clock = std::chrono::steady_clock;

// Runs the simulated device behind a real loopback socket and talks to it as a raw client, then
// does the same with the standalone simulator as a child process. A test starts the server,
// connects through the fixture, sends a built frame and reads the number of reply bytes it
// expects. The device and its log belong to the server, not to a connection, so what one client
// writes the next can read. Delays, chunks, pauses, refusals and drops are set on the server
// before the request they are meant to shape. Time limits on sockets and waits turn a silent peer
// into a failed test instead of a hang.
Bytes FrameOf(const std::unique_ptr<SendData>& packet)
{
    // The bytes are copied because callers pass temporary packets, which are gone by the end of
    // the calling statement.
    const auto frame = packet->Frame();
    return Bytes(frame.begin(), frame.end());
}

class SimServerTest : public QxTest
{
protected:
    // A raw client of the server.
    bool Connect(qx::TcpSocket& client, int port)
    {
        qx::TcpSocket::Options options;
        options.recvTimeoutMs = 5000;
        options.sendTimeoutMs = 5000;
        return client.Connect(QStringLiteral("127.0.0.1"), port, options);
    }
    // Reads until `size` bytes have come (or 5 s passed).
    static Bytes ReadBytes(qx::TcpSocket& client, std::size_t size, int* receives = nullptr)
    {
        // The result can be shorter than asked if the peer closes, an error occurs or the time
        // runs out, and longer if one receive brings extra bytes. Callers therefore compare the
        // size or the whole content. The optional counter includes a receive that fails.
        Bytes bytes;
        BYTE buffer[400];
        while (bytes.size() < size) {
            const qx::TcpSocket::Received r = client.Receive(buffer, int(sizeof buffer));
            if (receives)
                ++*receives;
            if (r.count <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + r.count);
        }
        return bytes;
    }
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < end)
            qx::Sleep(1);
        // The condition is asked once more, so one that comes true just at the deadline still
        // counts. It must therefore be harmless to call repeatedly.
        return done();
    }
    static Bytes Exchange(qx::TcpSocket& client, const Bytes& request, std::size_t replySize)
    {
        // A failed send is recorded but does not stop the helper; the caller then gets whatever
        // could be read, possibly nothing.
        EXPECT_TRUE(client.Send(request.data(), int(request.size())));
        return ReadBytes(client, replySize);
    }

    SimServer server;
};

TEST_F(SimServerTest, ReconnectsAreOneDevice)
{
    ASSERT_TRUE(server.Start());
    const Bytes item = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        // The inner scope ends the first connection before the second is made, so the item can
        // survive only in the device.
        qx::TcpSocket client;
        ASSERT_TRUE(Connect(client, server.Port()));
        Bytes write = {0x71, 0x71, 0x71, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x03, 0x02, 0x00, 0x00, 0x08, 0x00};
        write.insert(write.end(), item.begin(), item.end());
        write.insert(write.end(), {0x00, 0xAA});
        // The checksum is filled in last, over the finished header and data. Its place is two from
        // the end: in this frame of 14 + 8 + 2 bytes, index 22.
        write[write.size() - 2] = qxsim::FrameChecksum(write);
        // A reply that is too short makes at() throw, which fails the test instead of reading past
        // the end.
        EXPECT_EQ(Exchange(client, write, 16).at(4), 0x51);
    }
    qx::TcpSocket client;
    ASSERT_TRUE(Connect(client, server.Port()));
    const Bytes block = Exchange(client, FrameOf(BuildReadRequest(0, 4, 3, 0)), 296 + 16);
    ASSERT_EQ(block.size(), 296u + 16);
    // Items are 8 bytes each after the 14-byte header, so item 2 of the block lies at bytes 30 to
    // 37.
    EXPECT_EQ(Bytes(block.begin() + 14 + 2 * 8, block.begin() + 14 + 3 * 8), item);

    // The count includes the connection that has already ended, and the log numbers connections
    // from 1.
    EXPECT_EQ(server.ConnectionCount(), 2);
    const auto log = server.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].connection, 1);
    EXPECT_EQ(log[0].request.command, 0xA1);
    EXPECT_EQ(log[1].connection, 2);
    EXPECT_EQ(log[1].request.command, 0xA2);
}

TEST_F(SimServerTest, FirmwareFramesPassThroughAFloodOfHandshakes)
{
    ASSERT_TRUE(server.Start());
    qx::TcpSocket client;
    ASSERT_TRUE(Connect(client, server.Port()));

    // At least 16 MB of handshake chunks, back to back.
    Bytes chunk = {0x00};
    for (int i = 0; i < 32; ++i)
        chunk.insert(chunk.end(), {0x43, 0x11});
    ASSERT_EQ(chunk.size(), 65u);
    Bytes batch;
    for (int i = 0; i < 1024; ++i)
        batch.insert(batch.end(), chunk.begin(), chunk.end());
    std::size_t sent = 0;
    // A batch is 1024 * 65 = 66560 bytes, so the loop ends after 253 sends, a little past 16 MB.
    // The server has to keep reading meanwhile, or a send would run into its 5 s limit.
    while (sent < 16u * 1024 * 1024) {
        ASSERT_TRUE(client.Send(batch.data(), int(batch.size())));
        sent += batch.size();
    }

    // Then two frames, each as one zero-padded 65-byte image; the second's
    // data holds the preamble.
    Bytes apply = {0x00, 0x71, 0x71, 0x71, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x36, 0x00, 0x00, 0x00, 0x10, 0x00};
    // The 16 data bytes match the length 0x10 in the header. The frame is 32 bytes after the
    // leading zero, and the rest of the 65 is padding, which must not show up in the log.
    apply.resize(apply.size() + 16, 0x00);
    apply.insert(apply.end(), {0x8F, 0xAA});
    apply.resize(65, 0x00);
    Bytes dsp = {0x71, 0x71, 0x71, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x3B, 0x00, 0x00, 0x00, 48, 0x00};
    for (int i = 0; i < 48; ++i)
        dsp.push_back(BYTE(i * 7));
    // The preamble is planted before the checksum is computed, so the frame is valid and must be
    // cut by its length field, not at the inner preamble.
    std::memcpy(dsp.data() + 14 + 10, "\x71\x71\x71\xEE", 4);
    dsp.insert(dsp.end(), {0x00, 0xAA});
    dsp[dsp.size() - 2] = qxsim::FrameChecksum(dsp);
    // 14 + 48 + 2 bytes fill the image exactly after its leading zero, so this frame has no
    // padding, unlike the first.
    ASSERT_EQ(dsp.size(), 64u);
    Bytes dspImage = {0x00};
    dspImage.insert(dspImage.end(), dsp.begin(), dsp.end());

    ASSERT_TRUE(client.Send(apply.data(), int(apply.size())));
    ASSERT_TRUE(client.Send(dspImage.data(), int(dspImage.size())));
    // The first 32 bytes to arrive are the two 16-byte acknowledgements, so the flood itself was
    // not answered. The log below holds two entries for the same reason.
    const Bytes answers = ReadBytes(client, 32);
    EXPECT_EQ(answers, (Bytes{0x71, 0x71, 0x71, 0xEE, 0x51, 0x01, 0x00, 0x09, 0x36, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x6F, 0xAA, 0x71, 0x71, 0x71, 0xEE, 0x51, 0x01, 0x00, 0x09, 0x3B, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x62, 0xAA}));
    const auto log = server.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].frame, Bytes(apply.begin() + 1, apply.begin() + 33));
    EXPECT_EQ(log[1].frame, dsp);
    EXPECT_EQ(server.WithSim([](qxsim::SimDevice& sim) { return sim.BadCount(); }), 0);
}

TEST_F(SimServerTest, KnobsShapeTheConversation)
{
    ASSERT_TRUE(server.Start());
    const Bytes handshake = FrameOf(BuildSystemRead(SendFrame::kHandshakeItem, 0));

    // A reply in chunks, late.
    server.SetReplyDelay(30);
    // A 17-byte reply in chunks of 5 goes out as 5, 5, 5 and 2, with three gaps of 20 ms. Together
    // with the delay of 30 ms it takes at least 90 ms.
    server.SetReplyChunks(5, 20);
    qx::TcpSocket client;
    ASSERT_TRUE(Connect(client, server.Port()));
    const auto start = Clock::now();
    ASSERT_TRUE(client.Send(handshake.data(), int(handshake.size())));
    int receives = 0;
    EXPECT_EQ(ReadBytes(client, 17, &receives).size(), 17u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30 + 3 * 20));
    // TCP may join chunks that arrive close together, so the number of receives is given only a
    // lower bound and not the four chunks sent.
    EXPECT_GE(receives, 2);
    server.SetReplyDelay(0);
    server.SetReplyChunks(0, 0);

    // No reading for a while: the request waits, then is answered.
    const auto paused = Clock::now();
    // The clock is read before the pause begins, so the reply cannot seem to come earlier than the
    // 100 ms allow.
    server.PauseReading(100);
    EXPECT_EQ(Exchange(client, handshake, 17).size(), 17u);
    EXPECT_GE(Clock::now() - paused, std::chrono::milliseconds(100));

    // Refused, then served again on the same port.
    server.SetRefusing(true);
    qx::TcpSocket refused;
    EXPECT_FALSE(Connect(refused, server.Port()));
    server.SetRefusing(false);
    // The same socket object is used again, so a refused Connect must leave it fit for another
    // try.
    EXPECT_TRUE(Connect(refused, server.Port()));
    EXPECT_EQ(Exchange(refused, handshake, 17).size(), 17u);

    // The module reset gets no answer: the connection goes.
    const Bytes reset = FrameOf(BuildSystemWrite(SendFrame::kWifiResetItem, 0));
    ASSERT_TRUE(refused.Send(reset.data(), int(reset.size())));
    BYTE buffer[64];
    const qx::TcpSocket::Received r = refused.Receive(buffer, int(sizeof buffer));
    // Either an orderly end (0) or an error (-1) is accepted; what matters is that no reply bytes
    // come.
    EXPECT_LE(r.count, 0);
    // The server may notice the end a little later than the client, so the count is waited for.
    // The one left is the first client, still open.
    EXPECT_TRUE(WaitFor([&] { return server.OpenConnections() == 1; }));
}

// A reply cut short: its first bytes come, then the connection ends, in
// order or with a reset; the next connection is answered whole.
TEST_F(SimServerTest, AReplyCutShortEndsItsConnection)
{
    ASSERT_TRUE(server.Start());
    const Bytes handshake = FrameOf(BuildSystemRead(SendFrame::kHandshakeItem, 0));
    // This connection stays open throughout. It supplies the full reply to compare with and later
    // shows that the drop hit just the other client.
    qx::TcpSocket whole;
    ASSERT_TRUE(Connect(whole, server.Port()));
    const Bytes reply = Exchange(whole, handshake, 17);
    ASSERT_EQ(reply.size(), 17u);

    for (const bool fin : {true, false}) {
        SCOPED_TRACE(fin);
        // Asks for one answer to be cut after 5 of its 17 bytes. It is set before the client sends
        // its handshake, the next request the server gets.
        server.DropWithinAnswer(5, 1, {}, fin);
        qx::TcpSocket client;
        ASSERT_TRUE(Connect(client, server.Port()));
        ASSERT_TRUE(client.Send(handshake.data(), int(handshake.size())));
        Bytes got;
        BYTE buffer[64];
        qx::TcpSocket::Received r;
        // Reading goes on until the connection ends, so r keeps the final result: 0 for an orderly
        // close, -1 with an error code for a reset.
        do {
            r = client.Receive(buffer, int(sizeof buffer));
            if (r.count > 0)
                got.insert(got.end(), buffer, buffer + r.count);
        } while (r.count > 0);
        // After a reset fewer than 5 bytes may reach the reader, so both cases share an upper
        // bound and a prefix check; the exact count is asked for only after an orderly close.
        EXPECT_LE(got.size(), 5u);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), reply.begin()));
        if (fin) {
            EXPECT_EQ(got.size(), 5u);
            EXPECT_EQ(r.count, 0) << "closed in order";
        } else {
            EXPECT_EQ(r.count, -1);
            EXPECT_EQ(r.error, ECONNRESET);
        }
        EXPECT_EQ(Exchange(whole, handshake, 17), reply) << "one drop only";
    }
    // The lasting connection and one client for each of the two rounds.
    EXPECT_EQ(server.ConnectionCount(), 3);
}

TEST_F(SimServerTest, TheStandaloneSimulatorServesTheDemoDevice)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    QProcess sim;
    sim.start(QString::fromUtf8(qxbuild::kQuorixSim), {});
    ASSERT_TRUE(sim.waitForStarted());
    // The simulator is started without arguments, so its port is learnt from the line it prints.
    // That line also shows that it is ready for a client.
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    const QString line = QString::fromLatin1(sim.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening 127\\.0\\.0\\.1:(\\d+)$")).match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const int port = match.captured(1).toInt();
    EXPECT_GT(port, 0);

    qx::TcpSocket client;
    ASSERT_TRUE(Connect(client, port));
    EXPECT_EQ(Exchange(client, FrameOf(BuildSystemRead(SendFrame::kHandshakeItem, 0)), 17),
              (Bytes{0x71, 0x71, 0x71, 0xEE, 0x53, 0x01, 0x00, 0x09, 0xCC, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x96,
                     0xAA}));
    // The length 0x0B is the 11 characters of the text, and 6F is the XOR of the bytes from 53 to
    // the last character.
    Bytes identity = {0x71, 0x71, 0x71, 0xEE, 0x53, 0x01, 0x00, 0x09, 0x04, 0x00, 0x00, 0x00, 0x0B, 0x00};
    for (const char c : std::string("MPQZ-VI1.00"))
        identity.push_back(BYTE(c));
    identity.insert(identity.end(), {0x6F, 0xAA});
    EXPECT_EQ(Exchange(client, FrameOf(BuildSystemRead(SendFrame::kIdentityItem, 0)), identity.size()), identity);
    Bytes name = {0x71, 0x71, 0x71, 0xEE, 0x53, 0x01, 0x01, 0x09, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                  0x44, 0x65, 0x6D, 0x6F, 0x20, 0x31};
    // Six name bytes and ten zeros fill the 16 that the length 0x10 announces.
    name.resize(name.size() + 10, 0x00);
    name.insert(name.end(), {0x78, 0xAA});
    EXPECT_EQ(Exchange(client, FrameOf(BuildSystemRead(SendFrame::kNameItem, 1)), name.size()), name);
    client.Close();

    ::kill(pid_t(sim.processId()), SIGTERM);
    ASSERT_TRUE(sim.waitForFinished(10000));
    // A signal left to its default action would count as a crash exit, so NormalExit with code 0
    // means that the program handles SIGTERM and ends by itself.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

// The simulator's answers that serve nothing: the usage, the version and the
// demonstration update file, on stdout with status 0 and no display; a file
// that cannot be written ends it with status 1 and the reason.
TEST_F(SimServerTest, TheStandaloneSimulatorAnswersAndWritesItsUpdateFile)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    const QString written = QDir(SettingsDir()).filePath("update.bin");
    // The directory "missing" is not created here, so the file cannot be opened for writing.
    const QString unwritable = QDir(SettingsDir()).filePath("missing/update.bin");
    const struct {
        QStringList arguments;
        int status;
        QString output; // how stdout starts
        QString errors;
    } rows[] = {
        {{"--help"}, 0, "usage: quorix-sim [--port N] [--verbose] [--update-file FILE]\n", ""},
        {{"--port", "1", "--version"}, 0, "quorix-sim " QX_PROGRAM_VERSION "\n", ""},
        {{"--write-update-file", written}, 0, "wrote " + written + ": a demonstration update file of 262256 bytes\n", ""},
        {{"--write-update-file", unwritable}, 1, "", "quorix-sim: cannot write " + unwritable + ": "},
        {{"--write-update-file"}, 2, "", "usage: quorix-sim "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        QProcess sim;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The display variables are removed from the child's environment, so a run that needed a
        // display would fail here even on a desktop.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        sim.setProcessEnvironment(env);
        sim.start(QString::fromUtf8(qxbuild::kQuorixSim), row.arguments);
        // Finishing within the limit shows that these arguments do not start the server, which
        // would run until stopped; that includes the row with both a port and --version.
        ASSERT_TRUE(sim.waitForFinished(10000));
        const QString output = QString::fromLocal8Bit(sim.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(sim.readAllStandardError());
        EXPECT_EQ(sim.exitCode(), row.status) << errors.toStdString();
        // An empty expectation is tested on its own because startsWith("") is true of any text. It
        // demands that the stream stays silent.
        EXPECT_TRUE(row.output.isEmpty() ? output.isEmpty() : output.startsWith(row.output)) << output.toStdString();
        EXPECT_TRUE(row.errors.isEmpty() ? errors.isEmpty() : errors.startsWith(row.errors)) << errors.toStdString();
    }
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The comparison is wrapped in EXPECT_TRUE so that a mismatch prints the short message and not
    // two buffers of 262256 bytes.
    EXPECT_TRUE(Bytes(bytes.begin(), bytes.end()) == qxsim::DspMcuFile()) << "the file the self-check knows";
    EXPECT_FALSE(QFile::exists(unwritable));
}

} // namespace

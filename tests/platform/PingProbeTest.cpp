// The system ping as the WiFi watch runs it, with a stand-in program that
// does what it is told, and the system's own ping at the loopback.
#include "BuildPaths.h"
#include "PlatformTestUtil.h"
#include "harness/LogCapture.h"
#include "harness/Processes.h"
#include "platform/NetGuard.h"
#include "platform/hw/PingProbe.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class PingProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip made in SetUp also keeps the test body from running.
        QX_SKIP_CHILD_PROCESS_TEST();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString RecordFile() const { return m_dir.filePath(QStringLiteral("arguments")); }
    // Gives one entry for each recorded line. A record file that can't be opened gives an empty
    // list, which the tests read as "the program never ran".
    QStringList Recorded() const
    {
        QFile file(RecordFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    qx::SystemPingProbe m_probe{QString::fromUtf8(qxbuild::kFakePing), 10};
};

TEST_F(PingProbeTest, TheAddressIsOneArgumentOfItsOwn)
{
    qxtest::ScopedEnv record("FAKE_PING_RECORD", RecordFile());
    EXPECT_TRUE(m_probe.Probe(QStringLiteral("127.0.0.1"), 3000, {}));
    // The record shows the arguments in order; the wait is the fifth, which is why the checks
    // below look at index 4.
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("-n -c 1 -W 3 127.0.0.1")});
    // Whole seconds, rounded up, at least one.
    EXPECT_EQ(qx::SystemPingProbe::Arguments("127.0.0.1", 2500)[4], "3");
    EXPECT_EQ(qx::SystemPingProbe::Arguments("127.0.0.1", 1000)[4], "1");
    EXPECT_EQ(qx::SystemPingProbe::Arguments("127.0.0.1", 10)[4], "1");
    // Text that is not an address runs nothing.
    for (const char* text : {"", "127.1", "127.0.0.1 -c 9", " 127.0.0.1", "localhost", "::1", "256.0.0.1"})
        EXPECT_FALSE(m_probe.Probe(QString::fromLatin1(text), 3000, {})) << text;
    // Still the single record of the first probe, so none of the refused texts started the
    // program.
    EXPECT_EQ(Recorded().size(), 1);
}

TEST_F(PingProbeTest, ReachableByExitStatusOrTtl)
{
    struct Case { const char* output; int exit; bool reachable; };
    // Either sign is enough: exit status 0 even with no output, or a TTL in the output even with
    // status 1. The "Destination Host Unreachable" line has neither and counts as unreachable,
    // although a machine did reply.
    for (const Case& c : {Case{"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", 0, true},
                          Case{"Reply from 127.0.0.1: bytes=32 time<1ms TTL=128", 1, true},
                          Case{"From 127.0.0.1 icmp_seq=1 Destination Host Unreachable", 1, false},
                          Case{"", 0, true},
                          Case{"", 2, false}}) {
        // Both variables live for one round of the loop, so no case sees the values of the case
        // before.
        qxtest::ScopedEnv output("FAKE_PING_OUTPUT", QString::fromLatin1(c.output));
        qxtest::ScopedEnv exit("FAKE_PING_EXIT", QString::number(c.exit));
        EXPECT_EQ(m_probe.Probe(QStringLiteral("127.0.0.1"), 3000, {}), c.reachable) << c.output << " / " << c.exit;
    }
    EXPECT_TRUE(qxtest::ChildPids().empty());
}

TEST_F(PingProbeTest, APingThatHangsIsKilledAtItsLimit)
{
    qxtest::ScopedEnv sleep("FAKE_PING_SLEEP", QStringLiteral("60"));
    const auto start = Clock::now();
    // The program would sleep for 60 seconds, so returning within the 10 second guard shows that
    // the 200 ms limit ended it.
    EXPECT_FALSE(m_probe.Probe(QStringLiteral("127.0.0.1"), 200, {}));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "hang guard";
    EXPECT_TRUE(qxtest::ChildPids().empty()) << "the child was killed and reaped";

    // A stop ends the wait the same way.
    const auto stopAt = Clock::now() + std::chrono::milliseconds(100);
    // The limit is now 60 seconds, far above the guard, so only the stop callback can end the wait
    // in time. It must therefore be polled during the wait and not just before it.
    EXPECT_FALSE(m_probe.Probe(QStringLiteral("127.0.0.1"), 60000, [&] { return Clock::now() >= stopAt; }));
    EXPECT_LT(Clock::now() - stopAt, std::chrono::seconds(10)) << "hang guard";
    EXPECT_TRUE(qxtest::ChildPids().empty());
}

TEST_F(PingProbeTest, AMissingProgramIsUnreachableWithOneLogLine)
{
    // The capture is created before the probe runs, so that it sees the line the failed start
    // logs.
    qxtest::LogCapture log;
    qx::SystemPingProbe missing(m_dir.filePath(QStringLiteral("no-such-ping")));
    EXPECT_FALSE(missing.Probe(QStringLiteral("127.0.0.1"), 3000, {}));
    EXPECT_EQ(log.Lines(QStringLiteral("quorix.net.ping")).size(), 1u);
    EXPECT_TRUE(log.QtWarnings().empty());
}

TEST_F(PingProbeTest, TheGateIsAskedFirst)
{
    qxtest::ScopedEnv record("FAKE_PING_RECORD", RecordFile());
    std::vector<std::pair<QString, int>> asked;
    // A ping has no port, so the gate is asked with port 0. The policy refuses everything, which
    // also keeps the test from pinging a real device address.
    const qx::NetGuard::Policy previous = qx::NetGuard::SetPolicy([&](const QString& host, int port) {
        asked.emplace_back(host, port);
        return false;
    });
    const bool reached = m_probe.Probe(QStringLiteral("10.10.100.254"), 3000, {});
    // Restored before the checks, because the policy refers to the local vector.
    qx::NetGuard::SetPolicy(previous);
    EXPECT_FALSE(reached);
    EXPECT_EQ(asked, (std::vector<std::pair<QString, int>>{{"10.10.100.254", 0}}));
    EXPECT_TRUE(Recorded().isEmpty()) << "nothing ran";
}

// The system's ping at the loopback, on a worker thread as the watch runs it.
TEST(SystemPing, TheLoopbackAnswers)
{
    QX_SKIP_CHILD_PROCESS_TEST();
    // A plain run of the same command first finds out whether this machine can ping at all, so
    // that a missing program or missing rights skip the test instead of failing it.
    QProcess check;
    // ping writes its permission errors to stderr, and the text search below needs them.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("ping"), {"-n", "-c", "1", "-W", "3", "127.0.0.1"});
    if (!check.waitForStarted(5000))
        GTEST_SKIP() << "no ping program on this machine";
    check.waitForFinished(10000);
    const QByteArray output = check.readAll();
    // Only failures that speak of permissions or sockets skip; any other failure goes on to the
    // probe and is judged there.
    if (check.exitCode() != 0 && (output.contains("permitted") || output.contains("socket")))
        GTEST_SKIP() << "this machine may not ping (no ICMP rights): " << output.toStdString();

    qxtest::LogCapture log;
    bool reachable = false;
    std::thread worker([&] { reachable = qx::SystemPingProbe().Probe(QStringLiteral("127.0.0.1"), 3000, {}); });
    // The join comes before the result is read, so the plain bool needs no lock.
    worker.join();
    EXPECT_TRUE(reachable);
    // A worker thread has no Qt event loop, so this also checks that running the process there
    // draws no warning from Qt.
    EXPECT_TRUE(log.QtWarnings().empty());
    EXPECT_TRUE(qxtest::ChildPids().empty());
}

} // namespace

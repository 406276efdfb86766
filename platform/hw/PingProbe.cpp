/*
 * Checks whether an IPv4 address answers by running the system's ping program once and judging its
 * exit code and output. Probe blocks the calling thread but waits in short slices, so that the
 * stop check and the time limit can end it early.
 */
#include "platform/hw/PingProbe.h"

#include "platform/NetGuard.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <algorithm>

Q_LOGGING_CATEGORY(lcPing, "quorix.net.ping", QtInfoMsg)

namespace qx {

SystemPingProbe::SystemPingProbe(QString program, int sliceMs)
    : m_program(std::move(program)), m_sliceMs(std::max(sliceMs, 1))
{
}

QStringList SystemPingProbe::Arguments(const QString& address, int limitMs)
{
    // Whole seconds, rounded up and at least 1: 1500 ms gives 2, 0 gives 1. The finer limit is
    // kept by the loop in Probe.
    const int seconds = std::max(1, (limitMs + 999) / 1000);
    return {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
            QString::number(seconds), address};
}

bool SystemPingProbe::Probe(const QString& address, int limitMs, const StopCheck& stop)
{
    // The address becomes an argument of its own, never part of a command
    // line; still, only an address can be pinged.
    if (!IsDottedIPv4(address) || !NetGuard::Check(address, 0))
        return false;
    if (stop && stop())
        return false;

    QProcess ping;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps ping's output untranslated, since the result may depend on finding "ttl=" in it.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    ping.setProcessEnvironment(env);
    ping.setProcessChannelMode(QProcess::MergedChannels);
    ping.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    ping.start(m_program, Arguments(address, limitMs));
    if (!ping.waitForStarted(std::max(limitMs, 1))) {
        qCInfo(lcPing).noquote() << "cannot run" << m_program << "-" << ping.errorString();
        return false;
    }
    while (!ping.waitForFinished(m_sliceMs)) {
        // waitForFinished also returns false for a process that has already ended, which is not a
        // time-out.
        if (ping.state() == QProcess::NotRunning)
            break;
        if ((stop && stop()) || clock.elapsed() >= limitMs) {
            ping.kill();
            ping.waitForFinished(-1); // reaped: no child is left
            return false;
        }
    }
    const QByteArray output = ping.readAll();
    const bool exitedZero = ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
    // A reply line counts even when the exit code is not zero; lowering the case lets "TTL=" match
    // too.
    return exitedZero || output.toLower().contains("ttl=");
}

} // namespace qx

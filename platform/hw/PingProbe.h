#pragma once
// Whether an address answers a ping: the WiFi watch's reachability test.
// The program runs the system's ping (SystemPingProbe); tests give their own.
#include <QString>
#include <QStringList>
#include <functional>

namespace qx {

class PingProbe {
public:
    using StopCheck = std::function<bool()>;

    virtual ~PingProbe() = default;
    // Whether address answers within limitMs. Gives up (false) as soon as
    // stop answers true. Runs synchronously on the calling thread; safe from
    // any thread.
    virtual bool Probe(const QString& address, int limitMs, const StopCheck& stop) = 0;
};

// Runs `ping -n -c 1 -W <s> <address>` (s = the limit in whole seconds,
// rounded up, at least 1) as an argument list, never through a shell, with
// LC_ALL=C, no standard input and its output and errors merged. Only a
// dotted IPv4 address that the network gate admits is pinged. It waits in
// slices of at most sliceMs and kills the child when the limit passes or the
// stop check fires; no child is left behind. Reachable: exit status 0, or
// "ttl=" (any case) in the output.
class SystemPingProbe : public PingProbe {
public:
    // program: the ping program, found through PATH unless it is a path.
    explicit SystemPingProbe(QString program = QStringLiteral("ping"), int sliceMs = 100);

    bool Probe(const QString& address, int limitMs, const StopCheck& stop) override;

    static QStringList Arguments(const QString& address, int limitMs);
    const QString& Program() const { return m_program; }

private:
    QString m_program;
    int m_sliceMs;
};

} // namespace qx

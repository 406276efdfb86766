#pragma once
// A serial port source for tests: the list the test gives, ports it refuses
// to open, and a count of every open (probes included). An opened port
// carries nothing: its reads time out. Thread-safe.
#include "platform/hw/SerialBackend.h"

#include <QSet>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace qxsim {

class FakeSerialBackend : public qx::SerialBackend
{
public:
    void SetPorts(std::vector<qx::SerialPortEntry> ports)
    {
        std::lock_guard lock(m_mutex);
        m_ports = std::move(ports);
    }
    void Refuse(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        m_refused.insert(path);
    }
    // Settings every open reports as failed: (call, error text).
    void FailSettings(std::vector<std::pair<QString, QString>> failures)
    {
        std::lock_guard lock(m_mutex);
        m_failures = std::move(failures);
    }
    int Opens() const
    {
        std::lock_guard lock(m_mutex);
        return m_opens;
    }

    std::vector<qx::SerialPortEntry> Ports() override
    {
        std::lock_guard lock(m_mutex);
        return m_ports;
    }
    qx::SerialOpenResult Open(const QString& path, const qx::SerialSettings&) override
    {
        qx::SerialOpenResult result;
        if (!OpenOne(path))
            result.error = QStringLiteral("refused");
        else
            result.connection = std::make_unique<Silent>();
        std::lock_guard lock(m_mutex);
        if (result.connection)
            result.setupFailures = m_failures;
        return result;
    }
    bool Probe(const QString& path) override { return OpenOne(path); }

private:
    class Silent : public qx::SerialConnection
    {
    public:
        bool Write(const BYTE*, int, int) override { return true; }
        int Read(BYTE*, int, int timeoutMs) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        void Purge() override {}
    };

    bool OpenOne(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        ++m_opens;
        const bool listed = std::any_of(m_ports.begin(), m_ports.end(),
                                        [&](const qx::SerialPortEntry& e) { return e.path == path; });
        return listed && !m_refused.contains(path);
    }

    mutable std::mutex m_mutex;
    std::vector<qx::SerialPortEntry> m_ports;
    QSet<QString> m_refused;
    std::vector<std::pair<QString, QString>> m_failures;
    int m_opens = 0;
};

} // namespace qxsim

#pragma once
// What the WiFi watch asks the PC, answered by the test: the adapter list and
// the ping. Both are thread-safe (the watch, the I/O and the user-interface
// thread ask) and record every call.
#include "platform/hw/NetAdapters.h"
#include "platform/hw/PingProbe.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qxsim {

// The loopback adapter as the system lists it.
inline const qx::NetAdapter kLoopbackAdapter{QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0")};

class FakeNetAdapters : public qx::NetAdapterSource
{
public:
    explicit FakeNetAdapters(std::vector<qx::NetAdapter> adapters = {kLoopbackAdapter}) : m_adapters(std::move(adapters))
    {
    }

    void Set(std::vector<qx::NetAdapter> adapters)
    {
        std::lock_guard lock(m_mutex);
        m_adapters = std::move(adapters);
    }
    // Runs inside every later call, before the list is taken.
    void SetOnCall(std::function<void()> onCall)
    {
        std::lock_guard lock(m_mutex);
        m_onCall = std::move(onCall);
    }
    int Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::vector<qx::NetAdapter> Adapters() override
    {
        std::function<void()> onCall;
        {
            std::lock_guard lock(m_mutex);
            ++m_calls;
            onCall = m_onCall;
        }
        if (onCall)
            onCall();
        std::lock_guard lock(m_mutex);
        return m_adapters;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<qx::NetAdapter> m_adapters;
    std::function<void()> m_onCall;
    int m_calls = 0;
};

class FakePingProbe : public qx::PingProbe
{
public:
    // Every address answers `answer` unless it has an answer of its own.
    void SetAnswer(bool answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = answer;
    }
    void SetAnswer(const QString& address, bool answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers[address] = answer;
    }
    // While set, a probe waits until Release() or its stop check fires, and
    // then answers as above.
    void SetBlocking(bool blocking)
    {
        std::lock_guard lock(m_mutex);
        m_blocking = blocking;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_blocking = false;
        }
        m_changed.notify_all();
    }

    // Runs at the start of every later probe, on the prober's thread and
    // outside the fake's lock (a test makes the module come back in it).
    void SetOnProbe(std::function<void()> onProbe)
    {
        std::lock_guard lock(m_mutex);
        m_onProbe = std::move(onProbe);
    }

    std::vector<QString> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int CallCount() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_calls.size());
    }
    // A probe is waiting right now.
    bool IsWaiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

    bool Probe(const QString& address, int, const StopCheck& stop) override
    {
        std::function<void()> onProbe;
        {
            std::lock_guard lock(m_mutex);
            onProbe = m_onProbe;
        }
        if (onProbe)
            onProbe();
        std::unique_lock lock(m_mutex);
        m_calls.push_back(address);
        ++m_waiting;
        while (m_blocking && !(stop && stop()))
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
        --m_waiting;
        const auto it = m_answers.find(address);
        return it != m_answers.end() ? it->second : m_answer;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_answer = true;
    std::map<QString, bool> m_answers;
    bool m_blocking = false;
    int m_waiting = 0;
    std::vector<QString> m_calls;
    std::function<void()> m_onProbe;
};

} // namespace qxsim

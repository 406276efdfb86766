/*
 * Implements events on a shared mutex and condition variable, with a monotonic clock, a sleep and
 * a test for the application's thread. Setting an event changes its flag and wakes the waiters,
 * which then look through their own events again. Event::Wait and the other WaitForAny overloads
 * all end in the pointer-span WaitForAny, where the blocking happens.
 */
#include "platform/Sync.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

namespace qx {

namespace {

// All events share one mutex and one condition: a waiter on several events is
// woken by any of them. Events are few and rarely set, so sharing costs nothing.
std::mutex& EventMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& EventChanged()
{
    static std::condition_variable condition;
    return condition;
}

} // namespace

void Event::Set()
{
    {
        // Without the mutex, a waiter could find the flag clear, miss this change and then sleep
        // through the notification.
        std::lock_guard lock(EventMutex());
        m_set = true;
    }
    EventChanged().notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(EventMutex());
    m_set = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(EventMutex());
    return m_set;
}

bool Event::Wait(int timeoutMs) const
{
    const Event* self = this;
    return WaitForAny(std::span<const Event* const>(&self, 1), timeoutMs) == 0;
}

int WaitForAny(std::span<const Event* const> events, int timeoutMs)
{
    // Reads m_set directly, so the event mutex must be held. A null entry is skipped but keeps its
    // index: {null, set} gives 1.
    auto firstSet = [&]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] && events[i]->m_set)
                return int(i);
        return kWaitTimeout;
    };
    std::unique_lock lock(EventMutex());
    int index = kWaitTimeout;
    // Stores the index while testing it, so a timed-out wait leaves kWaitTimeout in index. The
    // test runs before any sleep, so a time-out of 0 merely polls.
    auto ready = [&] { return (index = firstSet()) != kWaitTimeout; };
    if (timeoutMs < 0)
        EventChanged().wait(lock, ready);
    else
        EventChanged().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    return index;
}

int WaitForAny(std::initializer_list<const Event*> events, int timeoutMs)
{
    return WaitForAny(std::span<const Event* const>(events.begin(), events.size()), timeoutMs);
}

int WaitForAny(std::span<const Event> events, int timeoutMs)
{
    std::vector<const Event*> pointers;
    pointers.reserve(events.size());
    for (const Event& e : events)
        pointers.push_back(&e);
    return WaitForAny(std::span<const Event* const>(pointers), timeoutMs);
}

std::int64_t QueryCounter()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t TickCountMs()
{
    // The divisor is 1,000,000 ticks per millisecond; 2,500,000 ticks give 2.
    return QueryCounter() / (CounterFrequency() / 1000);
}

void Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        std::this_thread::yield();
}

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace qx

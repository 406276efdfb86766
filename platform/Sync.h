#pragma once
// Threads and synchronisation: manual-reset events with a wait on several at
// once, the recursive lock of the send queue, the monotonic clock and sleeps.
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>

namespace qx {

constexpr int kInfinite = -1;     // time-out that never expires
constexpr int kWaitTimeout = -1;  // WaitForAny: nothing was signalled in time

// A manual-reset event: once set it stays set, releasing every waiter, until
// it is reset. Created unsignalled.
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) set within timeoutMs (kInfinite: no limit).
    bool Wait(int timeoutMs = kInfinite) const;

private:
    friend int WaitForAny(std::span<const Event* const>, int);
    bool m_set = false; // guarded by the shared event mutex
};

// Waits until at least one of the events is set and returns the lowest index
// that is set; kWaitTimeout when none is set within timeoutMs.
int WaitForAny(std::span<const Event* const> events, int timeoutMs);
int WaitForAny(std::initializer_list<const Event*> events, int timeoutMs);
int WaitForAny(std::span<const Event> events, int timeoutMs);

// A recursive lock: the thread that holds it may take it again and must
// release it as often as it took it.
class RecursiveLock {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    // BasicLockable, so std::lock_guard and std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a RecursiveLock for the lifetime of the guard.
class ScopedLock {
public:
    explicit ScopedLock(RecursiveLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ScopedLock() { m_lock.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    RecursiveLock& m_lock;
};

// Monotonic clock in ticks of CounterFrequency() per second.
std::int64_t QueryCounter();
constexpr std::int64_t CounterFrequency() { return 1'000'000'000; }
// Milliseconds on the monotonic clock.
std::int64_t TickCountMs();

void Sleep(int milliseconds);

// Whether the calling thread is the user-interface thread (the thread of the
// application object). False while no application object exists.
bool IsUiThread();

} // namespace qx

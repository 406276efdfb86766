#pragma once
// Threads and synchronisation: manual-reset events with a wait on several at
// once, the recursive lock of the send queue, the monotonic clock and sleeps.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <thread>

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
// release it as often as it took it. It knows its owner, so that code which
// must never run while holding it (a join of the thread that waits for it)
// can assert so.
class RecursiveLock {
public:
    void Lock()
    {
        m_mutex.lock();
        Acquired();
    }
    void Unlock()
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool TryLock()
    {
        if (!m_mutex.try_lock())
            return false;
        Acquired();
        return true;
    }
    // BasicLockable, so std::lock_guard and std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    // Whether the calling thread holds the lock.
    bool HeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    void Acquired()
    {
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // used by the owner only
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

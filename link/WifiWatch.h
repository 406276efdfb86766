#pragma once
// The WiFi watch thread: as soon as its timer starts and then every period
// while it runs, it has its owner (the TCP client) run one watch tick
// (WifiClient::WatchLink).
//
// The thread starts idle with its owner and runs its own message loop with one
// restartable timer: StartTimer replaces a running timer by a new one with a
// new id, and a tick acts only when it carries the current id while the timer
// runs, so restarting the watch after every link end never piles timers up.
// Ticks that fall due during a long tick merge into one. StopTimer stops the
// timer and waits until a tick in progress has ended; waits inside a tick
// give up as soon as the running flag falls. Quit ends the loop; the
// destructor stops, ends and joins the thread if nobody did.
//
// Threads: StartTimer, StopTimer, Quit and Join run on the user-interface
// thread; the ticks on the watch thread. The running and busy flags and the
// current timer's id are the hand-over between them (atomic).
#include "platform/ThreadQueue.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <mutex>
#include <thread>

class WifiClient;

class WifiWatch
{
public:
    // stopStepMs: the steps in which StopTimer waits for a tick.
    WifiWatch(WifiClient* owner, int stopStepMs);
    ~WifiWatch();
    WifiWatch(const WifiWatch&) = delete;
    WifiWatch& operator=(const WifiWatch&) = delete;

    // (Re)starts the timer with this period, its first tick at once; the new
    // timer's id.
    UINT StartTimer(int periodMs);
    // Stops the timer and waits until no tick runs; the previous running
    // flag (0: it was not running, and nothing was waited for).
    int StopTimer();
    // Ends the thread's loop after the message in hand; does not wait.
    void Quit();
    // Waits until the thread has ended (after Quit).
    void Join();
    bool IsAlive() const { return m_alive.load(); }

    // ---- What the watch did (for the program's log and its tests) ----
    int ActiveTimers() const { return m_queue.TimerCount(); }
    long TickCount() const { return m_nTicks.load(); }      // ticks that ran a watch tick
    long StaleTickCount() const { return m_nStale.load(); } // ticks of an older timer (none expected)

    // Whose watch tick the ticks run (any thread).
    void SetOwner(WifiClient* owner) { m_pOwner = owner; }
    // The timer runs; a tick runs; the current timer (0: none).
    bool IsRunning() const { return m_bRunning.load() != 0; }
    bool IsBusy() const { return m_bBusy.load() != 0; }
    UINT TimerId() const { return m_nTimerId.load(); }

private:
    void Run();
    void OnTimer(UINT id);

    const int m_stopStep;
    qx::ThreadMessageQueue m_queue;
    std::mutex m_timerMutex; // StartTimer and StopTimer, one at a time
    std::atomic<bool> m_alive{true};
    std::atomic<long> m_nTicks{0};
    std::atomic<long> m_nStale{0};
    std::atomic<WifiClient*> m_pOwner;
    std::atomic<int> m_bRunning{0};  // the timer runs
    std::atomic<int> m_bBusy{0};     // a tick runs
    std::atomic<UINT> m_nTimerId{0}; // the current timer, 0 = none
    std::thread m_thread;            // last: it starts on what is above
};

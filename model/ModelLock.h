#pragma once
// The model lock: a short recursive lock that keeps the user interface's
// edits of the channel objects and the I/O thread's change scheduler apart.
//
// Lock order: g_csSendQueue first, then the model lock; never take
// g_csSendQueue while holding the model lock. The lock is never held across
// I/O, a post, a wait or a call out to a window.
//
// Work that must not run under the lock (telling a fader about a new value)
// is handed to RunAfterUnlock: it runs when the calling thread releases its
// outermost hold, or at once when the thread holds no lock.
#include <functional>

class ModelLock
{
public:
    ModelLock();
    ~ModelLock();
    ModelLock(const ModelLock&) = delete;
    ModelLock& operator=(const ModelLock&) = delete;

    // How deeply the calling thread holds the lock (0: not at all).
    static int Depth();

    // Runs action once the calling thread holds no model lock. owner tags the
    // action so that an object going away can cancel what it queued.
    static void RunAfterUnlock(const void* owner, std::function<void()> action);
    static void CancelAfterUnlock(const void* owner);
};

#include "model/ModelLock.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Deferred
{
    const void* owner;
    std::function<void()> action;
};

thread_local int t_depth = 0;
thread_local std::vector<Deferred> t_deferred;

std::recursive_mutex& Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void RunDeferred()
{
    // One at a time, so that an action may queue more work or cancel what an
    // object that it destroys had queued.
    while (!t_deferred.empty()) {
        Deferred d = std::move(t_deferred.front());
        t_deferred.erase(t_deferred.begin());
        d.action();
    }
}

} // namespace

ModelLock::ModelLock()
{
    Mutex().lock();
    ++t_depth;
}

ModelLock::~ModelLock()
{
    --t_depth;
    Mutex().unlock();
    if (t_depth == 0)
        RunDeferred();
}

int ModelLock::Depth()
{
    return t_depth;
}

void ModelLock::RunAfterUnlock(const void* owner, std::function<void()> action)
{
    if (t_depth == 0) {
        action();
        return;
    }
    t_deferred.push_back({owner, std::move(action)});
}

void ModelLock::CancelAfterUnlock(const void* owner)
{
    std::erase_if(t_deferred, [owner](const Deferred& d) { return d.owner == owner; });
}

#pragma once
// Small helpers shared by the platform tests.
#include "harness/ScopedEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace qxtest {

// Processes events until pred holds or timeoutMs passed; returns pred().
template <typename Pred>
bool PumpUntil(Pred pred, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// The ordinary user and group nobody: a child of a test run as root becomes
// them to meet the rules an ordinary user meets.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The calling process (a forked child) as nobody, with nobody's group only.
inline bool BecomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0;
}

} // namespace qxtest

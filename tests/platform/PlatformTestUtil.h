#pragma once
// Small helpers shared by the platform tests.
#include "harness/ScopedEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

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

} // namespace qxtest

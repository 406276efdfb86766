#pragma once
// What the link benchmarks share: running the program's posted messages until
// something happened, a fresh model, and a process kept to itself (settings
// in a temporary folder, the loopback only, message boxes printed).
#include "link/LinkRuntime.h"
#include "model/DataDefine.h"
#include "model/wire/LinkGlobals.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace qxbench {

// Runs posted messages until done() holds; false after the limit.
inline bool RunUntil(const std::function<bool()>& done, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A fresh model and link state for the next run.
inline void PrepareModel()
{
    ResetGlobalData();
    ResetLinkGlobals();
    ResetLinkRuntime();
    InitAllData();
}

// Settings in the folder given (never the user's), the loopback only, and
// every message box printed instead of shown.
inline void KeepToItself(const QTemporaryDir& settings)
{
    ::setenv(qx::Settings::kDirVariable, settings.path().toLocal8Bit().constData(), 1);
    qx::Settings::ResetLocation();
    qx::NetGuard::SetPolicy([](const QString& host, int) { return qx::NetGuard::IsLoopback(host); });
    qx::SetMessageBoxSink([](const QString& text, UINT type, int mode) {
        std::printf("  (box, mode %d: %s)\n", mode, qPrintable(text));
        return qx::DefaultAnswer(type);
    });
}

} // namespace qxbench

#pragma once
// What the link benchmarks share: running the program's posted messages until
// something happened, a fresh model, a process kept to itself (settings in a
// temporary folder, the loopback only, message boxes printed), and the link
// set up over USB or TCP with a recording view.
#include "link/DeviceEndpoint.h"
#include "link/LinkController.h"
#include "link/LinkRuntime.h"
#include "link/WifiClient.h"
#include "linkui/notices/LinkNoticeBox.h"
#include "model/DeviceData.h"
#include "model/ModelLifecycle.h"
#include "model/PresetImage.h"
#include "model/wire/LinkGlobals.h"
#include "platform/MsgBox.h"
#include "platform/NetGuard.h"
#include "platform/Settings.h"
#include "sim/FakeHidBackend.h"
#include "sim/LinkStandIns.h"
#include "sim/NetFakes.h"
#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The link over the fake HID backend given, without a network, posting to a
// recording view; closed and unpublished again at the end.
struct UsbRig {
    UsbRig(qxsim::FakeHidBackend& fake, const LinkTimings& timings) : link(data, &view, fake, ui, net, timings)
    {
        ui.noticeSink = ShowLinkNotice;
        SetNotifyWindow(&view);
        view.controller = &link;
    }
    ~UsbRig()
    {
        link.Lifecycle().StopLink(1);
        link.Lifecycle().CloseUsbLink();
        view.controller = nullptr;
        SetNotifyWindow(nullptr);
    }

    DeviceData data;
    qxsim::RecordingLinkUi ui;
    qxsim::RecordingNetSide net;
    qxsim::ViewStandIn view;
    LinkController link;
};

// The link over TCP (USB left out, the adapters and the ping faked), posting to
// a recording view; its watch stopped and the link closed at the end.
struct NetRig {
    explicit NetRig(const LinkTimings& timings)
        : socket(adapters, probe, timings), link(data, &view, noUsb, ui, socket, timings)
    {
        ui.noticeSink = ShowLinkNotice;
        SetNotifyWindow(&view);
        view.controller = &link;
    }
    ~NetRig()
    {
        link.Lifecycle().StopLink(1);
        socket.StopWatch(FALSE);
        link.Lifecycle().CloseNetLink();
        view.controller = nullptr;
        SetNotifyWindow(nullptr);
    }

    qxsim::FakeHidBackend noUsb;
    qxsim::FakeNetAdapters adapters;
    qxsim::FakePingProbe probe;
    WifiClient socket;
    DeviceData data;
    qxsim::RecordingLinkUi ui;
    qxsim::ViewStandIn view;
    LinkController link;
};

// The simulated device's current preset for the benchmarks: named "Custom",
// so that no name write follows the first change.
inline void CustomCurrentPreset(qxsim::SimDevice& sim)
{
    std::memset(sim.current.bytes, 0, PresetImage::kNameSize);
    std::memcpy(sim.current.bytes, "Custom", 6);
    sim.item52 = 0;
}

// Serves that device on the loopback and points the WiFi endpoint at it;
// false (said on stdout) when it cannot listen.
inline bool ServeOnLoopback(qxsim::SimServer& server)
{
    server.WithSim(CustomCurrentPreset);
    if (!server.Start()) {
        std::printf("TCP: the simulated device cannot listen\n");
        return false;
    }
    SetFactoryEndpoint({QStringLiteral("127.0.0.1"), server.Port()});
    ResetDeviceEndpoint();
    return true;
}

} // namespace qxbench

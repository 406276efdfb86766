#pragma once
// What the main view's link is built on, besides the view itself and the
// document: set with QuorixApp::SetLinkEnvironment before start-up and read
// by the view's constructor. Neither pointer is owned; whoever sets them
// keeps them alive until the program's windows are gone.
//
// The default is device-free: no HID devices, no network side, no device
// arrival, the link's own timings, nobody told. main() gives the program the
// hidapi backend with device arrival and the WiFi client, and writes what the
// link shows to stderr; tests give the fake backend over the simulated
// device, a recording network side and scaled timings.
#include "link/LinkTimings.h"

#include <QString>
#include <functional>

class NetSide;
namespace qx {
class HidBackend;
}

struct LinkEnvironment {
    qx::HidBackend* hid = nullptr; // null: no devices are ever found
    NetSide* net = nullptr;        // null: a network side that never pings or connects
    bool arrivalSource = false;    // the view starts device arrival in its initial update
    LinkTimings timings;
    // Told every link status the view shows.
    std::function<void(const QString& status)> statusShown;
    // Told once, when the first state read has ended and its transfer window
    // has gone again: the current preset's name and whether the link is up.
    std::function<void(const QString& preset, bool connected)> stateReadDone;
};

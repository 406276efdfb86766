#pragma once
// What the program tells the user about its settings file: that the settings
// cannot be written (one box a run, naming the folder and the reason: what is
// changed from then on is not kept), and that a damaged settings file was kept
// as a copy (where it is). The settings store reports both
// (qx::Settings::SetReportHandler); the boxes are queued to the user-interface
// thread, so a report made while a lock is held, or on another thread, never
// shows a box there, and the start's reports show once the window is up.
#include "platform/Settings.h"

class SettingsNotices {
public:
    // Makes Handle the settings store's report handler.
    static void Install();
    static void Handle(const qx::Settings::Report& report);
    // The box texts of a report, in the program's language.
    static QString Text(const qx::Settings::Report& report);
    // A new run, as far as "once a run" goes.
    static void Reset();
};

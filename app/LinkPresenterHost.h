#pragma once
// What the link presenter asks of the program around it, and nothing else:
// the folder the update file's chooser starts in when the link names none
// (the remembered firmware folder), and the update's settings written back
// (the key DspMcu). The view's settings (ViewSettings) implement it; tests
// put a recording host in its place. User-interface thread only.
#include "platform/WinTypes.h"

#include <QString>

class LinkPresenterHost {
public:
    virtual ~LinkPresenterHost() = default;

    virtual QString UpdateStartFolder() const = 0;
    // The update file's name, the update folder and the language into the
    // key DspMcu.
    virtual BOOL SaveDspMcuSettings() = 0;
};

#pragma once
// What the link has to tell the user in a box: which notice, and what its
// text names. The words, the caption and whether the box waits or closes by
// itself are the presenter's (LinkUi::ShowNotice), so the link carries no
// text of its own for them.
#include <QString>
#include <QStringList>

class LinkUi;

struct LinkNotice {
    enum class Kind {
        UsbConnectFailed,      // a USB connect or the USB link failed
        WifiConnectFailed,     // the WiFi connection failed or was lost
        NoConnection,          // the connect button found nothing to open
        DeviceTooOld,          // details: the program's major version
        ProgramTooOld,         // details: the device's major version
        NeedFirmware,          // the device runs no program
        WifiResetDone,         // the module's factory reset (over USB)
        WifiResetFailed,
        UpdateFileUnreadable,  // details: the file (none: none chosen); fileError: why
        UpdateFileNotAnUpdate, // details: the file
        UpdateDone,
        UpdateFailed,          // the update could not start, or was given up
        UpdateLinkFailed,      // the update's link failed under it
        SerialSetupFailed,     // details: the call, the system's error, the port
    };

    Kind kind;
    QStringList details = {};
    int fileError = 0; // an errno or a platform/FileError.h code

    bool operator==(const LinkNotice&) const = default;
};

// The connection failure of a link type: USB's or the WiFi connection's; a
// link of no type tells nothing.
void ShowConnectionFailure(LinkUi& ui, int linkType);

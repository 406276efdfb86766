#pragma once
// What the firmware update asks of the link, and nothing more: the I/O thread
// started and stopped, the update link opened (any free USB device, or one
// path) and closed, the device opened again after the apply frame, and, on
// the I/O thread, the open device, its reports and the communication log.
// The link controller implements it for the update it owns (it hands each
// call to the part that does it), so the update knows none of the link's
// classes; the other way round the link sees the update only as a
// FirmwareSide (link/FirmwareSide.h).
//
// Threads: Device, ReadReport, ReopenUsb, ForgetUsbDevice and LogReport are
// called by the firmware exchanges on the I/O thread; ConnectUsb and
// ForgetUsbDevice by the update dialog's poller while nothing else opens a
// link; everything else on the user-interface thread.
#include "platform/WinTypes.h"

#include <QString>
#include <memory>

namespace qx {
class HidDevice;
}

class UpdateLink
{
public:
    virtual ~UpdateLink() = default;

    // ---- The link as a whole (user-interface thread) ----
    // A link is up.
    virtual bool IsLinkUp() const = 0;
    // The link marked up and the I/O thread started, in its firmware branch
    // while g_bFirmwareMode is set.
    virtual int StartLink() = 0;
    // The I/O thread ended; with reset 1 the link is also marked down.
    virtual int StopLink(int reset) = 0;
    // An open link stopped and closed (none open: nothing).
    virtual void CloseLink() = 0;
    // The link of g_nLinkType closed (after StopLink (1)).
    virtual void CloseByType() = 0;

    // ---- USB ----
    // A free device of ours opened: the remembered path, else the first free
    // one found; the link type is then USB. 1 opened.
    virtual int ConnectUsb() = 0;
    // This path opened when no running copy has marked it; 1 opened.
    virtual int OpenUsbPath(const QString& path) = 0;
    virtual bool IsUsbOpen() const = 0;
    // The USB link closed: device, mark, link type.
    virtual void CloseUsbLink() = 0;
    // The open device closed and its mark forgotten, then ConnectUsb.
    virtual int ReopenUsb() = 0;
    // The mark of the remembered path forgotten. Always 1.
    virtual int ForgetUsbDevice() = 0;

    // ---- The firmware exchanges (I/O thread) ----
    // The open device, or none.
    virtual std::shared_ptr<qx::HidDevice> Device() const = 0;
    // One report's data into g_byHidInReport within timeoutMs: 1 a report, 0 a
    // time-out, -1 an error, kReadAbandoned (link/LinkRuntime.h) when the
    // thread is to end or the transport stopped.
    virtual int ReadReport(qx::HidDevice& device, int timeoutMs) = 0;
    // A report written, for the communication log.
    virtual void LogReport(const BYTE* report, int length) = 0;
};

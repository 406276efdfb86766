#pragma once
// The firmware update as the link sees it: the exchanges the I/O thread runs
// in its firmware branch, what the link tells the update (the link failed or
// closed under it), and the code of the update packet in hand, which a
// removal of the device during an update asks for. FirmwareUpdate implements
// it (the passes and the code in hand are its FirmwareExchange's); the link
// controller hands it to its I/O thread and its lifecycle, which know the
// update by nothing else. The other way round the update drives the link
// through UpdateLink (link/UpdateLink.h).
class FirmwareSide
{
public:
    virtual ~FirmwareSide() = default;

    // One firmware exchange over USB or over TCP (I/O thread).
    virtual int UsbHexExchange() = 0;
    virtual int NetHexExchange() = 0;

    // The link was lost, or closed for a failure, while an update owned it:
    // the update has failed (user-interface thread).
    virtual void OnLinkFailed() = 0;
    // The TCP link is about to close: the client's receive time-out goes back
    // to its usual value (user-interface thread, the I/O thread ended).
    virtual void OnNetLinkClosing() = 0;
    // A link has closed: no update packet is in hand any more
    // (user-interface thread).
    virtual void OnLinkClosed() = 0;

    // The command code of the update packet in hand (any thread): it stays
    // the apply frame's through the pause and the reopen after it.
    virtual int CodeInHand() const = 0;
};

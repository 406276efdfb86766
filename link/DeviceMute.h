#pragma once
// The device's outputs switched off around a transfer, as a scoped object:
// made, it switches the outputs-on byte of system item 5 off
// (SwitchOutputsOff, model/SystemItems.h) and queues item 5; gone, it puts
// the byte back as it found it (RestoreOutputsOn) and queues item 5 again.
// The frames queued while it lives go out between the two writes, in order:
// it holds g_csSendQueue from its making to its end, so nothing else is
// appended in between.
//
// Each mute keeps the byte it saved itself, so mutes nest: an inner one
// restores what the outer one left (off), the outer one what was there
// before. Like every append of the sender it queues nothing while a firmware
// update owns the link (the byte still goes off and back), and it queues
// whether or not a link is up. User-interface thread.
#include "platform/Sync.h"
#include "platform/WinTypes.h"

class LinkSender;

class DeviceMute
{
public:
    explicit DeviceMute(LinkSender& sender);
    ~DeviceMute();
    DeviceMute(const DeviceMute&) = delete;
    DeviceMute& operator=(const DeviceMute&) = delete;

    // The outputs-on byte this mute puts back.
    BYTE SavedOutputsOn() const { return m_byOutputsOn; }

private:
    qx::ScopedLock m_lock; // first made, last gone
    LinkSender& m_sender;
    BYTE m_byOutputsOn;
};

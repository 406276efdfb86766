#pragma once
// One channel switched off on the device around its block, as a scoped
// object: made, it queues the channel's main block with on = 0
// (PackMainWithOn (0), which also stores the 0 and clears the main block's
// flag); gone, it queues the main block again with the on value it found.
// The frames queued while it lives go out between the two, in order: it holds
// g_csSendQueue from its making to its end. Each mute keeps the value it
// saved itself, so mutes nest (an inner one puts back the 0 the outer one
// left, the outer one the value before). Like every append of the sender it
// queues nothing while a firmware update owns the link. Channel is an output
// (OutputChannel) or an input (InputChannel and its kinds). User-interface
// thread.
#include "link/LinkSender.h"
#include "link/PendingQueue.h"
#include "platform/Sync.h"

template <typename Channel>
class ChannelMute
{
public:
    ChannelMute(LinkSender& sender, Channel& channel)
        : m_lock(g_csSendQueue), m_sender(sender), m_channel(channel), m_nOn(channel.GetOn())
    {
        m_sender.Queue(m_channel.PackMainWithOn(0));
    }
    ~ChannelMute() { m_sender.Queue(m_channel.PackMainWithOn(m_nOn)); }
    ChannelMute(const ChannelMute&) = delete;
    ChannelMute& operator=(const ChannelMute&) = delete;

    // The on value this mute puts back.
    int SavedOn() const { return m_nOn; }

private:
    qx::ScopedLock m_lock; // first made, last gone
    LinkSender& m_sender;
    Channel& m_channel;
    int m_nOn;
};

/*
 * Queues the switch-off and the restore under one lock, which is taken first and released after
 * the destructor's body.
 */
#include "link/DeviceMute.h"

#include "link/LinkSender.h"
#include "link/PendingQueue.h"
#include "model/SystemItems.h"
#include "model/wire/SendFrame.h"

DeviceMute::DeviceMute(LinkSender& sender)
    : m_lock(g_csSendQueue), m_sender(sender), m_byOutputsOn(sender.SwitchOutputsOffAndQueue())
{
}

DeviceMute::~DeviceMute()
{
    m_sender.RestoreOutputsOnAndQueue(m_byOutputsOn);
}

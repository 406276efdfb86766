#include "link/DeviceMute.h"

#include "link/LinkSender.h"
#include "link/PendingQueue.h"
#include "model/SystemItems.h"
#include "model/wire/SendFrame.h"

DeviceMute::DeviceMute(LinkSender& sender)
    : m_lock(g_csSendQueue), m_sender(sender), m_byOutputsOn(SwitchOutputsOff())
{
    m_sender.Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
}

DeviceMute::~DeviceMute()
{
    RestoreOutputsOn(m_byOutputsOn);
    m_sender.Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
}

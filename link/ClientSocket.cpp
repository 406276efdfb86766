#include "link/ClientSocket.h"

#include "link/DeviceEndpoint.h"
#include "link/PendingQueue.h"
#include "model/SharedGlobals.h"
#include "platform/Sync.h"

void ClientSocket::OnReceive(int count)
{
    DisarmTimeout();
    // The replies of a socket that carries them come in runs; one receive is
    // one feed.
    if (!g_bSocketFeedReplies || !m_pOwner || count <= 0)
        return;
    qx::Sleep(10);
    if (m_pOwner->OnNetBytes(count) == 1)
        g_bSocketReplyDone = 1;
}

int ClientSocket::ArmTimeout()
{
    m_start = std::chrono::steady_clock::now();
    m_bTimeoutArmed = true;
    return kTimerId;
}

std::chrono::steady_clock::duration ClientSocket::SinceArmed() const
{
    if (!m_bTimeoutArmed)
        return {};
    return std::chrono::steady_clock::now() - m_start;
}

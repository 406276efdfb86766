// The link's I/O thread: its control and its passes.
#include "link/LinkThread.h"

#include "link/FirmwareSide.h"
#include "link/LinkRuntime.h"
#include "link/LinkTransport.h"

// Runs the link's exchanges on one background thread, steered by the shared events. Start makes
// the thread and then sets the event that picks normal or firmware passes; the loop waits on the
// events, does one pass for the event it got and waits again. The pass then looks at the link type
// to choose USB or TCP. Join wakes the thread even from a suspension and waits for it to end.
LinkThread::LinkThread(LinkTransport& transport, const LinkTimings& timings)
    : m_transport(transport), m_timings(timings)
{
}

LinkThread::~LinkThread()
{
    Join();
}

// ---------------------------------------------------------------------------
// Control

int LinkThread::CreateIoThread()
{
    // Join leaves the exit event set, so without this reset a new thread would end at its first
    // wait.
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
    m_resume.Reset();
    m_bAlive = 1;
    m_bAwake = 0;
    // No earlier thread may still be joinable here: assigning over one terminates the program.
    m_thread = std::thread([this] { DeviceIoThread(); });
    return 1;
}

void LinkThread::Start()
{
    if (m_thread.joinable())
        return;
    CreateIoThread();
    // Set only after CreateIoThread, whose reset would wipe it.
    g_hLinkEvents[g_bFirmwareMode ? kEventFirmware : kEventNormal].Set();
}

void LinkThread::Join()
{
    if (!m_thread.joinable())
        return;
    g_hLinkEvents[kEventExit].Set();
    m_resume.Set();
    m_thread.join();
    m_resume.Reset();
}

void LinkThread::ClearRunFlags()
{
    m_bAlive = 0;
    m_bAwake = 1;
}

void LinkThread::MarkStopped()
{
    // Only for when the thread has ended: resetting the exit event under a running one could take
    // back Join's request.
    ClearRunFlags();
    for (qx::Event& event : g_hLinkEvents)
        event.Reset();
}

// ---------------------------------------------------------------------------
// The thread

void LinkThread::DeviceIoThread()
{
    const qx::Event* const events[kLinkEventCount] = {&g_hLinkEvents[0], &g_hLinkEvents[1], &g_hLinkEvents[2],
                                                      &g_hLinkEvents[3]};
    for (;;) {
        ++m_nPasses;
        m_bAlive = 1;
        m_bAwake = 1;
        switch (qx::WaitForAny(std::span<const qx::Event* const>(events), m_timings.waitAny)) {
        case kEventExit:
            m_bAlive = 0;
            return;
        case kEventSuspend:
            // Suspended until Join resumes it (or sets the exit event).
            m_bAwake = 0;
            // Either event just leads back to the top, where a set exit event ends the loop.
            qx::WaitForAny({&g_hLinkEvents[kEventExit], &m_resume}, qx::kInfinite);
            break;
        case kEventFirmware:
            FirmwarePass();
            break;
        case kEventNormal:
            NormalPass();
            break;
        default: // time-out: look again
            break;
        }
    }
}

void LinkThread::NormalPass()
{
    if (g_bLinkPause || g_bLinkHold) {
        // The normal event stays set during a pause, so without this sleep the loop would spin.
        qx::Sleep(m_timings.passSleep);
        return;
    }
    // The exchanges take g_csSendQueue for their queue steps only.
    switch (g_nLinkType) {
    case kLinkUsb:
        m_transport.UsbExchange();
        break;
    case kLinkNet:
        if (g_nNetLinkState[0])
            m_transport.NetExchange();
        else
            qx::Sleep(m_timings.netNotConnected);
        // With the default timings an unconnected pass takes 50 + 5 = 55 ms, as the sleep below
        // still follows.
        break;
    default:
        break;
    }
    qx::Sleep(m_timings.passSleep);
}

void LinkThread::FirmwarePass()
{
    if (g_bUpdateFinished) {
        // Otherwise the finished update's event would bring the loop straight back here.
        g_hLinkEvents[kEventFirmware].Reset();
        return;
    }
    switch (g_nLinkType) {
    case kLinkUsb:
        if (g_bUsbRunning && m_pFirmware)
            m_pFirmware->UsbHexExchange();
        else
            qx::Sleep(m_timings.firmwareNotRunning);
        break;
    case kLinkNet:
        if (g_nNetLinkState[0] && m_pFirmware)
            m_pFirmware->NetHexExchange();
        else
            qx::Sleep(m_timings.firmwareNotRunning);
        break;
    default:
        qx::Sleep(m_timings.firmwareNotRunning); // no link: nothing to exchange, no busy loop
        break;
    }
}

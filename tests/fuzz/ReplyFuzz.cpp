// Fuzz target of the reply assembler and dispatcher. The first input byte
// chooses the feed (bits 0-1: USB reports, TCP runs or serial bytes) and
// whether the handshake gate is up (bit 2); the rest is fed in chunks whose
// sizes come from the input too (USB: each report's length byte, then up to
// 64 bytes; TCP: a count byte, then that many bytes, count 0 meaning a
// failed receive; serial: every byte). A few packets stay queued, refilled
// when empty. Posts have no target.
#include "link/PendingQueue.h"
#include "link/LinkRuntime.h"
#include "model/ModelLifecycle.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

PendingQueue* Command()
{
    static PendingQueue* command = [] {
        ResetGlobalData();
        InitAllData();
        ResetLinkGlobals();
        g_bHidReadOpen = 1;
        return new PendingQueue; // lives for the whole run
    }();
    return command;
}

void Refill(PendingQueue& cmd)
{
    if (cmd.GetPacketCount() >= 2)
        return;
    auto plain = BuildSystemRead(SendFrame::kHandshakeItem, 0);
    auto longWait = BuildSystemWrite(SendFrame::kWifiResetItem, 0);
    longWait->SetLongWait(1);
    auto lastOfWrite = BuildItemWrite(SendFrame::kClassOutput, 2, 5);
    lastOfWrite->SetBatch(1);
    lastOfWrite->SetSequence(7);
    lastOfWrite->SetLastWrite(1);
    auto firmware = BuildSystemRead(SendFrame::kStatusItem, 0);
    firmware->SetCommandCode(0x36 + cmd.GetPacketCount() % 6);
    firmware->SetSequence(3);
    cmd.AddPacket(std::move(plain));
    cmd.AddPacket(std::move(longWait));
    cmd.AddPacket(std::move(lastOfWrite));
    cmd.AddPacket(std::move(firmware));
}

void Check(const PendingQueue& cmd)
{
    if (cmd.GetWriteIndex() > kReplyBufferSize)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    PendingQueue& cmd = *Command();
    cmd.ClearPackets();
    const int mode = data[0] & 3;
    g_bHandshakePending = (data[0] & 4) ? 1 : 0;
    g_bLinkHold = 0;
    std::size_t at = 1;
    while (at < size) {
        Refill(cmd);
        if (mode == 0) { // USB: a length byte, then up to 64 bytes of the report
            const std::size_t want = data[at++] % 65;
            const std::size_t n = std::min(want, size - at);
            std::memset(g_byHidInReport, 0, sizeof g_byHidInReport);
            std::memcpy(g_byHidInReport + 1, data + at, n);
            at += n;
            cmd.OnUsbReport(kHidReportSize);
        } else if (mode == 1) { // TCP: a count byte, then the run
            const int count = data[at++];
            const std::size_t n = std::min<std::size_t>(std::size_t(count), size - at);
            std::memcpy(g_byNetRecvBuf, data + at, n);
            at += n;
            cmd.OnNetBytes(count == 0 ? -1 : int(n));
        } else {
            cmd.OnSerialByte(data[at++]);
        }
        Check(cmd);
    }
    return 0;
}

/*
 * Turns the device's answers into steps of the send queue. The feeds copy received bytes into the
 * staging buffer and AssembleReply runs them through the assembler, while DispatchReply brings in
 * a frame that is already complete. Both end in CmdCallback, which checks the frame, splits its
 * header into members and branches on the reply type. The handlers read those members and the data
 * still lying in the assembler, so the frame must stay there until they are done. Likewise the
 * head packet must stay queued until the progress and long-command steps have read it, because
 * they learn from the packet, not from the reply, what was confirmed.
 */
#include "link/PendingQueue.h"

#include "link/LinkRuntime.h"
#include "link/LinkUiHook.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SharedGlobals.h"
#include "model/StateRead.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"
#include "platform/Wnd.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

// Trace lines ("CmdCallback") show when the category is enabled for debug.
Q_LOGGING_CATEGORY(lcReply, "quorix.link.reply", QtWarningMsg)

BYTE g_byHidInReport[kHidReportSize];
BYTE g_byNetRecvBuf[kReplyBufferSize];
PendingQueue* g_pPendingQueue = nullptr;
qx::RecursiveLock g_csSendQueue;

namespace {

// Kept-frame index of a wire offset.
constexpr int F(int wire) { return ReplyFrame::Stored(wire); }

} // namespace

PendingQueue::PendingQueue() = default;
PendingQueue::~PendingQueue() = default;

// ---------------------------------------------------------------------------
// Queue

void PendingQueue::AddPacket(std::unique_ptr<SendData> packet)
{
    if (packet)
        m_queue.push_back(std::move(packet));
}

void PendingQueue::PopPacket()
{
    if (m_queue.empty())
        return;
    // Destroys the packet, since the queue owns it. Pointers from GetHeadPacket are dead after
    // this.
    m_queue.pop_front();
    ClearSendStatus();
    g_pCurSendData = nullptr;
}

void PendingQueue::ClearPackets()
{
    m_queue.clear();
    // Raised together with the clearing, so that an exchange still waiting for one of the deleted
    // packets can tell that its reply has lost its packet.
    ++m_nGeneration;
    ResetAssembler();
}

// With an empty queue this and MarkHeadResend do nothing, so a stray R reply is harmless to the
// queue.
void PendingQueue::RewindHead()
{
    if (SendData* head = GetHeadPacket())
        head->Rewind();
}

void PendingQueue::MarkHeadResend()
{
    if (SendData* head = GetHeadPacket())
        head->SetResend(1);
}

// ---------------------------------------------------------------------------
// Feeds

int PendingQueue::OnUsbReport(int length)
{
    if (!g_bHidReadOpen || length == 0)
        return 1;
    // The whole payload is copied whatever the length, but only the bytes counted below reach the
    // assembler. The length includes the report id: 65 gives 64 data bytes, and 1 gives none.
    std::memcpy(m_byStaging, g_byHidInReport + 1, kHidReportData);
    std::memset(g_byHidInReport + 1, 0, kHidReportData);
    return AssembleReply(std::clamp(length - 1, 0, kHidReportData));
}

int PendingQueue::OnNetBytes(int count)
{
    // Receive's result codes lie far above the buffer size (kNetTimeout is 10060 against 400), so
    // one passed in as a count is turned away here before the copy.
    if (count < 1 || count > kReplyBufferSize)
        return 0;
    std::memcpy(m_byStaging, g_byNetRecvBuf, std::size_t(count));
    std::memset(g_byNetRecvBuf, 0, std::size_t(count));
    return AssembleReply(count);
}

// Returns 0 for each byte until the one that completes a frame.
int PendingQueue::OnSerialByte(BYTE byte)
{
    m_byStaging[0] = byte;
    return AssembleReply(1);
}

int PendingQueue::AssembleReply(int count)
{
    // CmdCallback XORs into m_bySum without clearing it first, so whoever calls it must zero the
    // sum, here and in DispatchReply.
    m_bySum = 0;
    m_bLastWasResend = false;
    if (!m_assembler.Feed(m_byStaging, count))
        return 0;
    qCDebug(lcReply) << "CmdCallback";
    return CmdCallback();
}

int PendingQueue::DispatchReply(ReplyAssembler& reply)
{
    // Replaces whatever the object's own assembler held, a partly received frame included. The
    // handlers read only m_assembler, hence the copy in and, so that the caller's assembler is
    // restarted or reset too, the copy back.
    m_assembler = reply;
    m_bySum = 0;
    m_bLastWasResend = false;
    const int result = CmdCallback();
    reply = m_assembler; // as the dispatch left it
    return result;
}

// ---------------------------------------------------------------------------
// Dispatch

int PendingQueue::CmdCallback()
{
    const int length = m_assembler.Length();
    const BYTE* frame = m_assembler.Frame();
    // Length() is 0 after a reset, so a call without a frame ends here and the indexes below stay
    // inside the buffer.
    if (length < ReplyFrame::kOverhead || length > kReplyBufferSize)
        return 0; // no complete frame
    // Covers the type byte up to the last data byte. With n = 1 the length is 14: bytes 1 to 11
    // are summed, the checksum is byte 12 and the end byte is byte 13.
    for (int k = 1; k <= length - 3; ++k)
        m_bySum ^= frame[k];
    if (frame[length - 1] != SendFrame::kEnd || m_bySum != frame[length - 2]) {
        // A bad frame leaves the queue alone; the head packet is still waiting for its answer.
        m_assembler.Restart();
        g_bySendStatus[SendStatus::kBad] = 1;
        return 0;
    }
    m_nType = frame[F(ReplyFrame::kType)];
    m_nPreset = frame[F(ReplyFrame::kPreset)];
    m_nClass = frame[F(ReplyFrame::kClass)];
    m_nChannel = frame[F(ReplyFrame::kChannel)];
    m_nItemByte = frame[F(ReplyFrame::kItem)];
    m_nDataLen = Word(ReplyFrame::kLength);
    qCDebug(lcReply) << "CmdCallback UpDataPGRange";
    // Must come before the switch, whose branches may pop the head packet that the progress is
    // read from.
    UpDataPGRange();

    switch (m_nType) {
    case kReplyAck:
        m_assembler.Restart();
        // Before the pop, because it looks at the head packet to see whether a long command was
        // confirmed.
        NotifyLongDone(1);
        PopPacket();
        return 1;
    case kReplyResend:
        // Mark the packet that was asked for before a long command leaves the
        // queue, so that the next packet is not taken for it.
        ResetAssembler();
        RewindHead();
        MarkHeadResend();
        NotifyLongDone(0);
        m_bLastWasResend = true;
        return 0;
    case kReplyData:
        OnDataReply();
        return 1;
    default:
        ResetAssembler();
        return 1;
    }
}

// The low byte comes first: 0x28 0x01 gives 40 + 256 = 296, which with the 13 other kept bytes
// makes the 309 of an output block.
int PendingQueue::Word(int wire) const
{
    return m_assembler.Frame()[F(wire)] + 256 * m_assembler.Frame()[F(wire + 1)];
}

void PendingQueue::AcceptFrame()
{
    m_assembler.Restart();
    PopPacket();
}

void PendingQueue::OnDataReply()
{
    m_nDataPos = kDataStart;
    // While the handshake is pending, only its exact answer, one data byte of 0, opens the gate.
    // Any other data reply is dropped with the head packet left in the queue.
    if (g_bHandshakePending) {
        if (m_nClass == SendFrame::kClassSystem && m_nChannel == SendFrame::kHandshakeItem && m_nDataLen == 1
            && Data()[0] == 0) {
            AcceptFrame();
            g_bHandshakePending = 0;
        } else {
            ResetAssembler();
        }
        return;
    }
    // Also guarantees the handlers below at least one data byte, which the preset selection reads
    // without a length check. The head packet is not popped here.
    if (m_nDataLen == 0) {
        // The device has no valid program.
        ResetAssembler();
        g_bLinkHold = 1;
        Post(WM_NEED_FIRMWARE, 0, 0);
        return;
    }
    switch (m_nClass) {
    // Accepted without storing anything; the packet still counts as answered.
    case SendFrame::kClassMic:
    case SendFrame::kClassEffect:
        break;
    case SendFrame::kClassMusic:
        OnInputBlockReply();
        break;
    case SendFrame::kClassOutput:
        OnOutputBlockReply();
        break;
    case SendFrame::kClassSystem:
        OnSystemReply();
        break;
    default:
        ResetAssembler();
        return;
    }
    // Runs even when a handler returned false: a reply that could not be stored is not asked for
    // again.
    AcceptFrame();
}

bool PendingQueue::OnInputBlockReply()
{
    return StoreInputBlock(m_nPreset, m_nItemByte == SendFrame::kStoredRead, m_nChannel, Data(), m_nDataLen);
}

bool PendingQueue::OnOutputBlockReply()
{
    if (!StoreOutputBlock(m_nPreset, m_nItemByte == SendFrame::kStoredRead, m_nChannel, Data(), m_nDataLen))
        return false;
    // The notice hangs on the last channel alone, so it speaks for a whole preset only if the
    // lower channels were read before it.
    if (m_nChannel != PresetImage::kOutputCount - 1)
        return true;
    // A live read reports its preset each time. Of the stored reads only the one numbered
    // kStoredPresetCount and preset 0 post a notice; the others finish silently.
    if (m_nItemByte != SendFrame::kStoredRead)
        Post(WM_PRESET_READ, WPARAM(m_nPreset), 0);
    else if (m_nPreset == kStoredPresetCount)
        Post(WM_STORED_PRESETS_READ, WPARAM(kStoredPresetCount), 0);
    else if (m_nPreset == 0)
        Post(WM_PRESET_READ, 0, 0);
    return true;
}

// What a system reply brings is stored by the model (model/StateRead.h); the
// notices are posted here. The identity is the link's own.
bool PendingQueue::OnSystemReply()
{
    const int n = m_nDataLen;
    const BYTE* data = Data();
    switch (m_nChannel) {
    case SendFrame::kNameItem:
        return StorePresetName(m_nPreset, data, n);
    case SendFrame::kSysItem2:
        return StoreSysItem2(data, n);
    case SendFrame::kStatusItem:
        if (!StoreStatus(data, n))
            return false;
        Post(WM_INPUT_SOURCE_READ, 0, n);
        return true;
    case SendFrame::kIdentityItem:
        if (n < kDeviceTagLength)
            return false;
        {
            // The inner block ends the model lock before the notice is posted.
            ModelLock lock;
            std::copy_n(data, kDeviceTagLength, g_byDeviceId);
        }
        Post(WM_DEVICE_ID, 0, 0);
        return true;
    case SendFrame::kSysItem5:
        return StoreSysItem5(data, n);
    case SendFrame::kOutputMapItem:
        if (!StoreOutputMap(data, n))
            return false;
        Post(WM_SYSTEM_READ, 0, 0);
        return true;
    case SendFrame::kPresetSelectItem:
        return StorePresetSelect(data[0]);
    case SendFrame::kModeBlockItem:
        if (!StoreModeBlock(data, n))
            return false;
        Post(WM_SYSTEM_READ, 0, 0);
        return true;
    default: // the handshake outside its gate among them: nothing stored
        return true;
    }
}

void PendingQueue::UpDataPGRange()
{
    const SendData* head = GetHeadPacket();
    // Packets with sequence 0 take no part in progress display.
    if (!head || head->GetSequence() == 0)
        return;
    const int code = head->GetCommandCode();
    if (code == 0) {
        if (LinkUiHook* hook = GetLinkUiHook())
            hook->SetTransferPos(head->GetSequence());
        if (head->GetLastWrite())
            Post(WM_SEND_PROGRESS, 0, 1);
        if (head->GetLastPacket())
            Post(WM_SEND_PROGRESS, 0, 0);
        return;
    }
    // Keeps 0x36 to 0x3B; the firmware handshake's 255 falls outside and moves no bar.
    if (code < FirmwareCode::kHexApply || code > FirmwareCode::kDspUpdateStart)
        return;

    const QString programming = LangText(QStringLiteral("数据传输中 请勿中断"), QStringLiteral("Programming Do not interrupt"));
    const int upper = g_nUpdateProgressRange;
    // One step per confirmed packet. With a range of 100 and the bar at 99, the first data packet
    // would reach 100 and is held at 99, as a full bar belongs to kHexEnd.
    int pos = m_nUpdatePos + 1;
    QString text;
    switch (code) {
    case FirmwareCode::kHexApply:
        text = LangText(QStringLiteral("固件更新开始 请勿中断"), QStringLiteral("Firmware update begins Do not interrupt"));
        m_bDataStage = 0;
        break;
    case FirmwareCode::kHexStart:
        m_bDataStage = 0;
        break;
    case FirmwareCode::kHexData:
        // Only the first data packet sets the text; for later ones it stays empty, which leaves
        // the shown text as it is.
        if (!m_bDataStage) {
            text = programming;
            if (pos == upper)
                pos = upper - 1;
        }
        m_bDataStage = 1;
        break;
    case FirmwareCode::kHexEnd:
        text = LangText(QStringLiteral("更新完成"), QStringLiteral("Update successfully"));
        pos = upper;
        m_bDataStage = 0;
        g_bUpdateFinished = 1;
        break;
    case FirmwareCode::kDspRequestInfo:
        text = programming;
        m_bDataStage = 1;
        break;
    case FirmwareCode::kDspUpdateStart:
        text = programming;
        if (pos == upper)
            pos = upper - 1;
        m_bDataStage = 1;
        break;
    }
    ++m_nSum_Pos;
    ShowUpdate(pos, text);
    // The end is told after the dialog has its full bar and its last status:
    // whoever handles the end finds them in place.
    if (code == FirmwareCode::kHexEnd)
        Post(WM_UPDATE_DONE, 0, 57);
}

void PendingQueue::ShowUpdate(int pos, const QString& text)
{
    // A paused link also keeps m_nUpdatePos, so the next step counts on from the last position
    // shown.
    if (g_bLinkPause)
        return;
    if (!text.isEmpty())
        ShowUpdateText(text);
    m_nUpdatePos = pos;
    if (LinkUiHook* hook = GetLinkUiHook())
        hook->SetUpdatePos(pos);
}

// Returns 1 only if the head is a long command. With ack 1 the caller pops the packet; with ack 0
// it is popped here, and the head pointer must not be used after that.
int PendingQueue::NotifyLongDone(int ack)
{
    const SendData* head = GetHeadPacket();
    if (!head || !head->GetLongWait())
        return 0;
    if (ack == 0)
        PopPacket(); // a long command is never sent again
    qx::PostMessage(NotifyWindow(), WM_LONG_COMMAND_DONE, 0, ack);
    return 1;
}

void PendingQueue::ResetAssembler()
{
    m_assembler.Reset();
}

void PendingQueue::ResetUpdateProgress()
{
    m_nUpdatePos = 0;
    m_nSum_Pos = 0;
    m_bDataStage = 0;
}

// Ends an update as the kHexEnd branch does, but pops the head packet itself, since no dispatch
// follows to do it. The finished flag is set before the notice, so its handler finds it in place.
void PendingQueue::FinishUpdate()
{
    ShowUpdate(g_nUpdateProgressRange, LangText(QStringLiteral("更新完成"), QStringLiteral("Update successfully")));
    m_bDataStage = 0;
    g_bUpdateFinished = 1;
    Post(WM_UPDATE_DONE, 0, 57);
    PopPacket();
}

void PendingQueue::Post(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    qx::PostMessage(m_pView, msg, wParam, lParam);
}

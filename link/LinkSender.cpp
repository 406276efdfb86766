// The link's sender: system commands, channel blocks, the output map, the
// state read's requests and the preset transfers.
#include "link/LinkSender.h"

#include "link/ChannelMute.h"
#include "link/DeviceMute.h"
#include "link/LinkNotice.h"
#include "link/LinkRuntime.h"
#include "link/LinkTransport.h"
#include "link/LinkUi.h"
#include "link/PendingQueue.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/StateRead.h"
#include "model/SystemItems.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"

#include <QLoggingCategory>
#include <optional>

Q_LOGGING_CATEGORY(lcSend, "quorix.link.send", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecall, "quorix.link", QtInfoMsg)

namespace {

bool IsSentOutput(int i) { return i >= 0 && i < kOutputCount; }
bool IsSentInput(int i) { return i >= 0 && i < PresetImage::kInputCount; }

// Device and file data name the preset; only 0..6 exist.
bool IsPresetNumber(int n, const char* operation)
{
    if (n >= 0 && n <= kStoredPresetCount)
        return true;
    qCWarning(lcSend) << operation << "of preset" << n << "refused";
    return false;
}

} // namespace

LinkSender::LinkSender(DeviceData& data, PendingQueue& pending, const LinkTransport& transport, LinkUi& ui)
    : m_data(data), m_pending(pending), m_transport(transport), m_ui(ui)
{
}

// ---------------------------------------------------------------------------
// Queueing

bool LinkSender::SendAllowed() const
{
    // Asked anew with each send, because an update can take over a link that stays open.
    return m_transport.IsLinkUp() && !g_bFirmwareMode;
}

// Owns the packet from here on; one refused during an update is destroyed without a word to the
// caller.
void LinkSender::Queue(std::unique_ptr<SendData> packet)
{
    // While an update owns the link only its builders add packets: a device
    // in update mode never gets a normal frame.
    if (g_bFirmwareMode)
        return;
    m_pending.AddPacket(std::move(packet));
}

// The number is given before the count goes up, and the last packet of a transfer leaves the count
// alone. Four packets get 0..3, m_nTransferSeq stays at 3, and that is the progress range. A null
// packet is skipped and leaves no gap.
void LinkSender::QueueBatch(std::unique_ptr<SendData> packet, bool countUp)
{
    if (!packet)
        return;
    packet->SetBatch(1);
    packet->SetSequence(m_nTransferSeq);
    if (countUp)
        ++m_nTransferSeq;
    Queue(std::move(packet));
}

// Needs the finished count, so it runs after the whole transfer is queued.
void LinkSender::ShowTransfer(int fromDialog)
{
    m_ui.SetProgressRange(m_nTransferSeq);
    g_bLongCommand = 1;
    m_ui.ShowProgress(fromDialog);
}

// ---------------------------------------------------------------------------
// System items

void LinkSender::SendCommand(int item, int arg)
{
    if (!SendAllowed())
        return;
    const bool factoryReset = item == SendFrame::kWifiResetItem;
    {
        qx::ScopedLock lock(g_csSendQueue);
        std::unique_ptr<SendData> packet = BuildSystemWrite(item, arg);
        // Set while the packet is still held here; Queue takes it away.
        if (factoryReset && packet)
            packet->SetLongWait(1);
        Queue(std::move(packet));
    }
    if (factoryReset) {
        g_bLongCommand = 1;
        m_ui.SetFactoryResetMode();
        m_ui.ShowProgress(1);
    }
}

// Returns what was on and keeps no copy, so the caller has to hand the value to
// RestoreOutputsOnAndQueue later. The lock spans the model change and its frame, so no other send
// gets between them.
BYTE LinkSender::SwitchOutputsOffAndQueue()
{
    qx::ScopedLock lock(g_csSendQueue);
    const BYTE found = SwitchOutputsOff();
    Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
    return found;
}

void LinkSender::RestoreOutputsOnAndQueue(BYTE outputsOn)
{
    qx::ScopedLock lock(g_csSendQueue);
    RestoreOutputsOn(outputsOn);
    Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
}

// Saves form a stack, so mutes may nest. If the outer one found 5 and the inner one 0, the first
// restore puts back 0 and the second 5; the outputs come on again only with the outermost restore.
void LinkSender::MuteForTransfer(int restore)
{
    qx::ScopedLock lock(g_csSendQueue);
    if (!restore) {
        m_outputsOnSaved.push_back(SwitchOutputsOffAndQueue());
    } else if (!m_outputsOnSaved.empty()) {
        const BYTE saved = m_outputsOnSaved.back();
        m_outputsOnSaved.pop_back();
        RestoreOutputsOnAndQueue(saved);
    } else {
        // The item is still sent, so the device gets the state the model holds.
        Queue(BuildSystemWrite(SendFrame::kSysItem5, 0)); // nothing to put back
    }
}

// ---------------------------------------------------------------------------
// Channel blocks

void LinkSender::SendInputChannel(int input)
{
    if (!SendAllowed() || !IsSentInput(input))
        return;
    // The guards end in reverse order: the input's first, then the outputs'. Declared the other
    // way round, the outputs would come back before the input's own state is restored.
    DeviceMute outputsOff(*this);
    ChannelMute inputOff(*this, *m_data.GetMusic(input));
    SendInputBlock(input);
}

// Only this output is switched off around its block. The second parameter is unused.
void LinkSender::SendOutputChannel(int output, int)
{
    if (!SendAllowed() || !IsSentOutput(output))
        return;
    ChannelMute outputOff(*this, *m_data.GetOutput(output));
    SendOutputBlock(output);
}

// The bare block without a mute, for callers that bring their own. It checks again because it can
// be called alone, and because an update may have begun since the caller's check.
void LinkSender::SendOutputBlock(int output)
{
    if (!SendAllowed() || !IsSentOutput(output))
        return;
    qx::ScopedLock lock(g_csSendQueue);
    // PackAll comes before the build, so that the block carries the model's current values.
    m_data.GetOutput(output)->PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassOutput, output, 1));
}

// Sends the block unmuted as well; SendInputChannel wraps it in its two guards.
void LinkSender::SendInputBlock(int input)
{
    if (!SendAllowed() || !IsSentInput(input))
        return;
    qx::ScopedLock lock(g_csSendQueue);
    m_data.GetMusic(input)->PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassMusic, input, 1));
}

// Only sends: the model's roles must be up to date before the call. Mode 0 picks the crossover of
// one output, another mode those of all, and the guard restores the outputs after the last of
// them.
void LinkSender::SendOutputMap(int output, int mode)
{
    if (!SendAllowed())
        return;
    DeviceMute outputsOff(*this);
    Queue(BuildSystemWrite(SendFrame::kOutputMapItem, 0));
    for (int i = 0; i < kOutputCount; ++i) {
        if (mode != 0 || i == output)
            Queue(m_data.GetOutput(i)->PackCrossoverAndSend());
    }
}

// ---------------------------------------------------------------------------
// The state read

void LinkSender::RequestDeviceState(int which)
{
    qx::ScopedLock lock(g_csSendQueue);
    if (which == 0) {
        // Marked before the request is queued, so the answer can't arrive ahead of the mark. These
        // two requests go without a number and don't move the progress count.
        g_bHandshakePending = 1;
        Queue(BuildSystemRead(SendFrame::kHandshakeItem, 0));
        Queue(BuildSystemRead(SysReadItem(5), 0)); // the identity
        return;
    }
    // Six names and five system items, 11 numbered requests. The count isn't set to 0 here:
    // started at 0 it ends at 11, and a LoadDevicePreset(0) that follows goes on from there, so
    // both share one progress range.
    for (int p = 1; p <= kStoredPresetCount; ++p)
        QueueBatch(BuildSystemRead(SendFrame::kNameItem, p));
    for (int k = 0; k < 5; ++k)
        QueueBatch(BuildSystemRead(SysReadItem(k), 0));
}

// Queues the reads of one preset: 1..6 recalls a stored one under a mute with a count of its own,
// 0 reads the current state unmuted and continues the running count. The second parameter is
// unused.
void LinkSender::LoadDevicePreset(int n, int)
{
    if (n < 0 || n > kStoredPresetCount) {
        qCWarning(lcRecall) << "load of device preset" << n << "refused";
        return;
    }
    // Comes before the link check, so marking stops even when the load then fails for want of a
    // link.
    StopMarkingChanges();
    if (!m_transport.IsLinkUp()) {
        ShowConnectionFailure(m_ui, g_nLinkType);
        return;
    }
    ClearChangeSent();
    {
        qx::ScopedLock lock(g_csSendQueue);
        SetPresetSelect(n);
        // A recall is muted around; the current state's read is not.
        std::optional<DeviceMute> outputsOff;
        // The guard is created only for a recall but declared outside this block, so it lasts
        // until the name write below is queued. Declared after the lock, it also ends before the
        // lock is released.
        if (n > 0) {
            m_nTransferSeq = 0;
            outputsOff.emplace(*this);
        }
        for (int i = 0; i < PresetImage::kInputCount; ++i)
            QueueBatch(BuildReadRequest(n, SendFrame::kClassMusic, i, 1));
        for (int i = 0; i < PresetImage::kOutputCount; ++i) {
            std::unique_ptr<SendData> read = BuildReadRequest(n, SendFrame::kClassOutput, i, 1);
            // The last read carries the last-packet mark and doesn't raise the count.
            const bool last = i == PresetImage::kOutputCount - 1;
            read->SetLastPacket(last ? 1 : 0);
            QueueBatch(std::move(read), !last);
        }
        // Taken before the closing name write, so the range ends with the last read and not with
        // that write.
        m_ui.SetProgressRange(m_nTransferSeq);
        g_bLongCommand = 1;
        if (n > 0)
            QueueBatch(BuildSystemWrite(SendFrame::kNameItem, 0));
    }
    m_ui.ShowProgress(n > 0 ? 1 : 0);
    ClearChangeSent();
}

// ---------------------------------------------------------------------------
// Presets

void LinkSender::DeleteActivePreset(int n)
{
    // Refused before the selection is touched, so a bad number or a closed link leaves the model
    // as it was.
    if (!IsPresetNumber(n, "delete") || !SendAllowed())
        return;
    qx::ScopedLock lock(g_csSendQueue);
    Queue(BuildSystemWrite(SendFrame::kNameItem, n));
    SetPresetSelect(0);
    Queue(BuildSystemWrite(SendFrame::kPresetSelectItem, 0));
}

// Stores preset n as one counted transfer: the name, with pack two more writes, then the input and
// the output blocks.
void LinkSender::StorePresetToDevice(int n, int pack)
{
    if (!IsPresetNumber(n, "store"))
        return;
    if (!SendAllowed()) {
        // Preset 0 fails without a notice, and so does a send held back by an update while the
        // link is up.
        if (n > 0 && !m_transport.IsLinkUp())
            ShowConnectionFailure(m_ui, g_nLinkType);
        return;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        {
            // Packed from the model, the image goes as it is; else the
            // outputs are muted around it.
            std::optional<DeviceMute> outputsOff;
            // Just one of the two happens: the image is packed, or the outputs are muted until the
            // inner scope ends, after the last block.
            if (pack)
                m_data.PackImage();
            else
                outputsOff.emplace(*this);
            SetPresetSelect(n);
            QueueBatch(BuildSystemWrite(SendFrame::kNameItem, n));
            if (pack) {
                QueueBatch(BuildSystemWrite(SendFrame::kNameItem, 0));
                QueueBatch(BuildSystemWrite(SendFrame::kPresetSelectItem, 0));
            }
            for (int i = 0; i < PresetImage::kInputCount; ++i)
                QueueBatch(BuildBlockWrite(n, SendFrame::kClassMusic, i, 1));
            for (int i = 0; i < PresetImage::kOutputCount; ++i) {
                std::unique_ptr<SendData> block = BuildBlockWrite(n, SendFrame::kClassOutput, i, 1);
                // If the name takes 0 and pack is not set, this block's number is kInputCount +
                // kOutputCount, which becomes the progress range.
                const bool last = i == PresetImage::kOutputCount - 1;
                block->SetLastWrite(last ? 1 : 0);
                QueueBatch(std::move(block), !last);
            }
        }
        ClearChangeSent();
    }
    ShowTransfer(1);
}

void LinkSender::SendAllPresets()
{
    if (!SendAllowed())
        return;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        {
            // The inner scope ends this mute while the lock is still held, so the restore frame
            // directly follows the transfer.
            DeviceMute outputsOff(*this);
            Queue(BuildSystemWrite(SendFrame::kOutputMapItem, 0));
            for (int p = 0; p <= kStoredPresetCount; ++p) {
                // Preset 0 is the current image, 1..6 the stored images.
                if (p > 0)
                    QueueBatch(BuildSystemWrite(SendFrame::kNameItem, p));
                for (int i = 0; i < PresetImage::kInputCount; ++i)
                    QueueBatch(BuildBlockWrite(p, SendFrame::kClassMusic, i, p == 0));
                for (int i = 0; i < PresetImage::kOutputCount; ++i) {
                    std::unique_ptr<SendData> block = BuildBlockWrite(p, SendFrame::kClassOutput, i, p == 0);
                    // True once, for the last output of preset 6; marking each preset's last
                    // output would end the transfer after the first image.
                    const bool last = p == kStoredPresetCount && i == PresetImage::kOutputCount - 1;
                    block->SetLastWrite(last ? 1 : 0);
                    QueueBatch(std::move(block), !last);
                }
            }
            // System item 2 goes last but one: before the mute's item 5.
            Queue(BuildSystemWrite(SendFrame::kSysItem2, 0));
        }
        ClearChangeSent();
    }
    ShowTransfer(1);
}

int LinkSender::ReadAllPresetsFromDevice()
{
    if (!SendAllowed()) {
        // A send refused only because of an update returns 0 without a notice.
        if (!m_transport.IsLinkUp())
            ShowConnectionFailure(m_ui, g_nLinkType);
        return 0;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        // Presets 1..6 only, without names: the numbers run from 0 to 6 * (kInputCount +
        // kOutputCount) - 1.
        for (int p = 1; p <= kStoredPresetCount; ++p) {
            for (int i = 0; i < PresetImage::kInputCount; ++i)
                QueueBatch(BuildReadRequest(p, SendFrame::kClassMusic, i, 0));
            for (int i = 0; i < PresetImage::kOutputCount; ++i) {
                std::unique_ptr<SendData> read = BuildReadRequest(p, SendFrame::kClassOutput, i, 0);
                const bool last = p == kStoredPresetCount && i == PresetImage::kOutputCount - 1;
                read->SetLastPacket(last ? 1 : 0);
                QueueBatch(std::move(read), !last);
            }
        }
    }
    ShowTransfer(1);
    // Reports that the requests are queued; the replies come later.
    return 1;
}

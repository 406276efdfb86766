// The send operations of the main view: system commands, whole channel
// blocks, presets to and from the device, band resets, and the group
// refresh. They run on the user-interface thread and hold g_csSendQueue from
// their first build to their last append, so the I/O thread never sees half
// a transfer and the builders' shared state is theirs meanwhile. What a copy,
// a reset, a mute or a group rebuild does to the model is the model's
// operation (model/OutputCopies.h and those of the channels, OutputGroups,
// OutputMap, SystemItems and ChangeMark); these queue the frames that carry
// it.
#include "link/LinkController.h"

#include "link/LinkRuntime.h"
#include "link/LinkUi.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputGroups.h"
#include "model/OutputCopies.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/PresetStore.h"
#include "model/SystemItems.h"
#include "model/ScreenState.h"
#include "model/wire/LinkGlobals.h"
#include "model/wire/SendFrame.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSend, "quorix.link.send", QtInfoMsg)

namespace {

bool IsOutput(int i) { return i >= 0 && i < kOutputCount; }
bool IsInput(int i) { return i >= 0 && i < PresetImage::kInputCount; }

// Device and file data name the preset; only 0..6 exist.
bool IsPresetNumber(int n, const char* operation)
{
    if (n >= 0 && n <= kStoredPresetCount)
        return true;
    qCWarning(lcSend) << operation << "of preset" << n << "refused";
    return false;
}

// The index is used before any check, so output must lie in 0..kOutputCount - 1. A table value
// outside 1..kMaxGroup counts as 0, no group.
int GroupOf(int output)
{
    const int group = g_GroupTable.group[output];
    return group >= 1 && group <= kMaxGroup ? group : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Queueing helpers

bool LinkController::SendAllowed() const
{
    // An open link is not enough while a firmware update owns it. Copies and band resets change
    // the model before they ask, so they take effect without a link too.
    return m_bLinkUp && !g_bFirmwareMode;
}

// Takes ownership: a packet that comes during an update is destroyed on return, and the caller
// isn't told.
void LinkController::Queue(std::unique_ptr<CSendData> packet)
{
    // While an update owns the link only its builders add packets: a device
    // in update mode never gets a normal frame.
    if (g_bFirmwareMode)
        return;
    m_pending.AddPacket(std::move(packet));
}

// Marks the packet as part of a counted transfer and gives it the next number. The last one is
// queued with countUp false, so m_nTransferSeq ends as the last number, not as the count: three
// packets get 0, 1 and 2, and the progress range becomes 2. A null packet uses no number.
void LinkController::QueueBatch(std::unique_ptr<CSendData> packet, bool countUp)
{
    if (!packet)
        return;
    packet->SetBatch(1);
    packet->SetSequence(m_nTransferSeq);
    if (countUp)
        ++m_nTransferSeq;
    Queue(std::move(packet));
}

// Serves inputs and outputs alike: the channel type needs only a PackMainWithOn whose result is a
// packet.
template <typename Channel>
void LinkController::QueueMainWithOn(Channel& channel, int on)
{
    Queue(channel.PackMainWithOn(on));
}

// Call it after the last packet is numbered, because the range is taken from m_nTransferSeq as it
// stands then.
void LinkController::ShowTransfer(int fromDialog)
{
    m_ui.SetProgressRange(m_nTransferSeq);
    g_bLongCommand = 1;
    m_ui.ShowProgress(fromDialog);
}

// ---------------------------------------------------------------------------
// System items

void LinkController::SendCommand(int item, int arg)
{
    if (!SendAllowed())
        return;
    const bool factoryReset = item == SendFrame::kWifiResetItem;
    {
        qx::ScopedLock lock(g_csSendQueue);
        std::unique_ptr<CSendData> packet = BuildSystemWrite(item, arg);
        // The long wait has to be set before Queue takes the packet, since the pointer is empty
        // afterwards.
        if (factoryReset && packet)
            packet->SetLongWait(1);
        Queue(std::move(packet));
    }
    // The view is called after the lock is released, so drawing doesn't hold up the I/O thread.
    if (factoryReset) {
        g_bLongCommand = 1;
        m_ui.SetFactoryResetMode();
        m_ui.ShowProgress(1);
    }
}

// Called in pairs, 0 before the frames and 1 after them. A single member keeps what was on, so
// pairs must not nest: an inner 0 would overwrite the outer save. Callers hold the same lock
// already, so it has to be recursive.
void LinkController::MuteForTransfer(int restore)
{
    qx::ScopedLock lock(g_csSendQueue);
    if (restore)
        RestoreOutputsOn(m_byOutputOnSave);
    else
        m_byOutputOnSave = SwitchOutputsOff();
    // Built after the model has changed, so that the item carries the new switch state.
    Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
}

// Mode 0 serves one output and applies its mapped role to the model even when nothing can be sent.
// Another mode sends the crossovers of all outputs and doesn't look at output.
void LinkController::SendOutputMap(int output, int mode)
{
    if (mode == 0) {
        if (!IsOutput(output))
            return;
        m_data.ApplyMappedRole(output);
    }
    if (!SendAllowed())
        return;
    qx::ScopedLock lock(g_csSendQueue);
    MuteForTransfer(0);
    Queue(BuildSystemWrite(SendFrame::kOutputMapItem, 0));
    for (int i = 0; i < kOutputCount; ++i) {
        if (mode != 0 || i == output)
            Queue(m_data.GetOutput(i)->PackCrossoverAndSend());
    }
    MuteForTransfer(1);
}

// ---------------------------------------------------------------------------
// Channel blocks

void LinkController::SendInputChannel(int input)
{
    // With the input on, the queue gets five frames: outputs off, input main with 0, the block,
    // input main with the saved state, outputs restored. The lock keeps them together and in this
    // order.
    if (!SendAllowed() || !IsInput(input))
        return;
    MusicInput& music = *m_data.GetMusic(input);
    qx::ScopedLock lock(g_csSendQueue);
    MuteForTransfer(0);
    m_nOnSave = music.GetOn();
    QueueMainWithOn(music, 0);
    // Packed before the block is built, so that the block carries the model's current values.
    music.PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassMusic, input, 1));
    QueueMainWithOn(music, m_nOnSave);
    MuteForTransfer(1);
}

// Switches off just this output through its main frame and leaves the others alone. The second
// parameter is unused.
void LinkController::SendOutputChannel(int output, int)
{
    if (!SendAllowed() || !IsOutput(output))
        return;
    OutputChannel& out = *m_data.GetOutput(output);
    qx::ScopedLock lock(g_csSendQueue);
    m_nOnSave = out.GetOn();
    QueueMainWithOn(out, 0);
    out.PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassOutput, output, 1));
    QueueMainWithOn(out, m_nOnSave);
}

void LinkController::CopyOutput(int from, int to)
{
    // The copy runs first and stays in the model when sending isn't allowed; with the tests
    // swapped it would be lost offline. A refused copy sends nothing. The muting is left to
    // callers: CopyOutputForGroup switches one output off around it, CopyPairedOutputs all of
    // them.
    if (!CopyOutputSettings(m_data, from, to) || !SendAllowed())
        return;
    OutputChannel& target = *m_data.GetOutput(to);
    qx::ScopedLock lock(g_csSendQueue);
    target.PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassOutput, to, 1));
}

void LinkController::CopyOutputForGroup(int from, int to)
{
    if (!IsOutput(from) || !IsOutput(to))
        return;
    OutputChannel& target = *m_data.GetOutput(to);
    // Only the joining output is switched off: the copy changes its sound
    // alone. Nothing is switched before the device's state has been read.
    qx::ScopedLock lock(g_csSendQueue);
    const bool mute = g_nChangeMark != 0;
    // Read before the copy, so the target gets its earlier on state back whatever the copy does to
    // the model.
    const int on = target.GetOn();
    if (mute)
        QueueMainWithOn(target, 0);
    CopyOutput(from, to);
    if (mute)
        QueueMainWithOn(target, on);
}

// Mutes all outputs by itself, unlike CopyOutput, so it must not run inside another
// MuteForTransfer pair.
void LinkController::CopyOutputForRole(int from, int to)
{
    if (!CopyOutputSettingsForRole(m_data, from, to) || !SendAllowed())
        return;
    OutputChannel& target = *m_data.GetOutput(to);
    qx::ScopedLock lock(g_csSendQueue);
    MuteForTransfer(0);
    target.PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassOutput, to, 1));
    MuteForTransfer(1);
}

// Has no mute of its own, which lets ResetOutputGroupFreqs cover a whole group with one.
void LinkController::ResetOutputBandFreqs(int output)
{
    if (!ResetOutputBands(m_data, output) || !SendAllowed())
        return;
    qx::ScopedLock lock(g_csSendQueue);
    m_data.GetOutput(output)->PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassOutput, output, 1));
}

void LinkController::ResetInputBandFreqs(int input)
{
    // Both refusals come before the mute, so an early return can't leave the outputs off.
    if (!ResetInputBands(m_data, input) || !SendAllowed())
        return;
    qx::ScopedLock lock(g_csSendQueue);
    MuteForTransfer(0);
    m_data.GetMusic(input)->PackAll();
    Queue(BuildBlockWrite(0, SendFrame::kClassMusic, input, 1));
    MuteForTransfer(1);
}

void LinkController::ResetOutputGroupFreqs()
{
    // Copied once, so that the range check and the resets use the same output.
    const int current = g_nCurOutput;
    if (!IsOutput(current))
        return;
    {
        qx::ScopedLock lock(g_csSendQueue);
        MuteForTransfer(0);
        ResetOutputBandFreqs(current);
        for (const int i : OtherGroupMembers(current))
            ResetOutputBandFreqs(i);
        MuteForTransfer(1);
    }
    // Also runs when nothing could be sent, because the resets may have changed the model all the
    // same.
    m_ui.RefreshBands();
}

// ---------------------------------------------------------------------------
// Presets

void LinkController::DeleteActivePreset(int n)
{
    if (!IsPresetNumber(n, "delete") || !SendAllowed())
        return;
    qx::ScopedLock lock(g_csSendQueue);
    Queue(BuildSystemWrite(SendFrame::kNameItem, n));
    // The name item is built while the old selection stands; the selection becomes 0 before the
    // item that carries it is built.
    SetPresetSelect(0);
    Queue(BuildSystemWrite(SendFrame::kPresetSelectItem, 0));
}

// With pack set, the image is packed from the model and goes unmuted, with two more writes before
// the blocks. Without it, the outputs are muted around the transfer.
void LinkController::StorePresetToDevice(int n, int pack)
{
    if (!IsPresetNumber(n, "store"))
        return;
    // The notice is for a stored preset with the link down. For preset 0, or during an update on
    // an open link, the call returns silently.
    if (!SendAllowed()) {
        if (n > 0 && !m_bLinkUp)
            ShowNotConnected();
        return;
    }
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        if (pack)
            m_data.PackImage();
        else
            MuteForTransfer(0);
        SetPresetSelect(n);
        // Without pack the name takes number 0 and the first input block 1. With pack the two
        // writes below take 1 and 2, and the first input block gets 3.
        QueueBatch(BuildSystemWrite(SendFrame::kNameItem, n));
        if (pack) {
            QueueBatch(BuildSystemWrite(SendFrame::kNameItem, 0));
            QueueBatch(BuildSystemWrite(SendFrame::kPresetSelectItem, 0));
        }
        for (int i = 0; i < PresetImage::kInputCount; ++i)
            QueueBatch(BuildBlockWrite(n, SendFrame::kClassMusic, i, 1));
        for (int i = 0; i < PresetImage::kOutputCount; ++i) {
            std::unique_ptr<CSendData> block = BuildBlockWrite(n, SendFrame::kClassOutput, i, 1);
            // One block both carries the last-write mark and leaves the count alone, so the
            // progress range equals its number.
            const bool last = i == PresetImage::kOutputCount - 1;
            block->SetLastWrite(last ? 1 : 0);
            QueueBatch(std::move(block), !last);
        }
        if (!pack)
            MuteForTransfer(1);
        ClearChangeSent();
    }
    ShowTransfer(1);
}

void LinkController::SendAllPresets()
{
    if (!SendAllowed())
        return;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        MuteForTransfer(0);
        Queue(BuildSystemWrite(SendFrame::kOutputMapItem, 0));
        // One counted transfer covers seven images and six names, so its last number is 7 *
        // (kInputCount + kOutputCount) + 5.
        for (int p = 0; p <= kStoredPresetCount; ++p) {
            // Preset 0 is the current image, 1..6 the stored images.
            if (p > 0)
                QueueBatch(BuildSystemWrite(SendFrame::kNameItem, p));
            for (int i = 0; i < PresetImage::kInputCount; ++i)
                QueueBatch(BuildBlockWrite(p, SendFrame::kClassMusic, i, p == 0));
            for (int i = 0; i < PresetImage::kOutputCount; ++i) {
                std::unique_ptr<CSendData> block = BuildBlockWrite(p, SendFrame::kClassOutput, i, p == 0);
                // The last outputs of presets 0..5 count up like the other blocks; the transfer
                // ends with that of preset 6.
                const bool last = p == kStoredPresetCount && i == PresetImage::kOutputCount - 1;
                block->SetLastWrite(last ? 1 : 0);
                QueueBatch(std::move(block), !last);
            }
        }
        // Restored directly and not with MuteForTransfer(1), so that system item 2 is queued
        // before the item 5 that carries the restored state.
        RestoreOutputsOn(m_byOutputOnSave);
        Queue(BuildSystemWrite(SendFrame::kSysItem2, 0));
        Queue(BuildSystemWrite(SendFrame::kSysItem5, 0));
        ClearChangeSent();
    }
    ShowTransfer(1);
}

int LinkController::ReadAllPresetsFromDevice()
{
    if (!SendAllowed()) {
        if (!m_bLinkUp)
            ShowNotConnected();
        return 0;
    }
    // Asked before the lock is taken, so the I/O thread isn't blocked meanwhile. A refusal leaves
    // the queue as it was.
    if (!m_ui.ChooseAllPresetsFile())
        return 0;
    {
        qx::ScopedLock lock(g_csSendQueue);
        m_nTransferSeq = 0;
        // Starts at 1, because the current image isn't part of this read.
        for (int p = 1; p <= kStoredPresetCount; ++p) {
            for (int i = 0; i < PresetImage::kInputCount; ++i)
                QueueBatch(BuildReadRequest(p, SendFrame::kClassMusic, i, 0));
            for (int i = 0; i < PresetImage::kOutputCount; ++i) {
                std::unique_ptr<CSendData> read = BuildReadRequest(p, SendFrame::kClassOutput, i, 0);
                const bool last = p == kStoredPresetCount && i == PresetImage::kOutputCount - 1;
                read->SetLastPacket(last ? 1 : 0);
                QueueBatch(std::move(read), !last);
            }
        }
    }
    ShowTransfer(1);
    // 1 means that the requests are queued, not that the presets have arrived.
    return 1;
}

// ---------------------------------------------------------------------------
// Output groups

BOOL LinkController::CopyPairedOutputs(int direction)
{
    // Tells the caller whether the current output was among the targets. One mute spans all pairs,
    // so the outputs go off and on once however many are copied.
    bool current = false;
    qx::ScopedLock lock(g_csSendQueue);
    MuteForTransfer(0);
    for (const OutputCopy& copy : GroupPairCopies(direction)) {
        CopyOutput(copy.from, copy.to);
        current = current || copy.to == g_nCurOutput;
    }
    MuteForTransfer(1);
    return current;
}

void LinkController::RefreshGroups()
{
    {
        // The frame builders read the table on the I/O thread.
        qx::ScopedLock lock(g_csSendQueue);
        m_data.RebuildGroupTable();
    }
    // A current output out of range falls back to 0, which keeps the lookups below inside their
    // tables.
    const int current = IsOutput(g_nCurOutput) ? g_nCurOutput : 0;
    for (int i = 0; i < kOutputCount; ++i) {
        m_ui.SetStripSelected(i, false);
        m_ui.SetStripGroup(i, GroupOf(i));
    }
    // Set after the loop above has cleared all strips, so an output that left the group loses its
    // selection.
    for (const int i : GroupMembers(current))
        m_ui.SetStripSelected(i, true);
    for (int i = 0; i < kOutputCount; ++i) {
        const int group = GroupOf(i);
        m_ui.SetGroupButton(i, group, group != 0);
    }
    // Has to follow the button loop, since it reads the button just set for the current output.
    BookGroupMembers(m_ui.IsGroupButtonSet(current));
    m_ui.RedrawGroupMarks();
}

void LinkController::SyncGroupStrips(int output, int group)
{
    if (!IsOutput(output) || group < 1 || group > kMaxGroup)
        return;
    // One set button marks the whole group: if outputs 1 and 3 form group 2 and only 3 has its
    // button set, both strips are selected.
    bool mark = false;
    for (int i = 0; i < kOutputCount; ++i)
        mark = mark || (GroupOf(i) == group && m_ui.IsGroupButtonSet(i));
    const int level = m_data.GetOutput(output)->GetGain();
    for (int i = 0; i < kOutputCount; ++i) {
        if (GroupOf(i) != group)
            continue;
        m_ui.SetStripSelected(i, mark);
        // The given output is the source of the level, so its own position isn't written back.
        if (i != output)
            m_ui.SetLevelPos(i, level);
    }
}

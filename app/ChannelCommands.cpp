/*
 * Lets the model change a channel first and queues that channel's block afterwards. The model's
 * copy and reset operations answer whether there is anything to send, and a false answer queues no
 * block. The mutes are scoped objects, built before the blocks they surround and ended when the
 * command returns.
 */
#include "app/ChannelCommands.h"

#include "link/ChannelMute.h"
#include "link/DeviceMute.h"
#include "link/LinkSender.h"
#include "link/PendingQueue.h"
#include "model/ChangeMark.h"
#include "model/DeviceData.h"
#include "model/OutputCopies.h"
#include "model/OutputGroups.h"
#include "model/OutputMap.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "platform/Sync.h"

#include <optional>

namespace {

bool IsCommandOutput(int i) { return i >= 0 && i < kOutputCount; }

} // namespace

ChannelCommands::ChannelCommands(DeviceData& data, LinkSender& sender) : m_data(data), m_sender(sender) {}

// ---------------------------------------------------------------------------
// Copies

void ChannelCommands::CopyOutput(int from, int to)
{
    if (CopyOutputSettings(m_data, from, to))
        m_sender.SendOutputBlock(to);
}

void ChannelCommands::CopyOutputForGroup(int from, int to)
{
    // Both indices are tested before GetOutput(to) is dereferenced; a bad one takes no lock and
    // queues nothing.
    if (!IsCommandOutput(from) || !IsCommandOutput(to))
        return;
    // Only the joining output is switched off: the copy changes its sound
    // alone. Nothing is switched before the device's state has been read. The
    // switch-off is queued before the copy, so it carries the output's values
    // as they were.
    qx::ScopedLock lock(g_csSendQueue);
    // Declared after the lock, the mute is destroyed before it, so the switch back is queued while
    // g_csSendQueue is still held.
    std::optional<ChannelMute<OutputChannel>> joiningOff;
    if (MarkingChanges())
        joiningOff.emplace(m_sender, *m_data.GetOutput(to));
    CopyOutput(from, to);
}

void ChannelCommands::CopyOutputForRole(int from, int to)
{
    // The copy runs first, so the model changes even when sending is not allowed; returning here
    // then spares the mute as well.
    if (!CopyOutputSettingsForRole(m_data, from, to) || !m_sender.SendAllowed())
        return;
    DeviceMute outputsOff(m_sender);
    m_sender.SendOutputBlock(to);
}

bool ChannelCommands::CopyPairedOutputs(int direction)
{
    bool current = false;
    DeviceMute outputsOff(m_sender);
    for (const OutputCopy& copy : GroupPairCopies(direction)) {
        CopyOutput(copy.from, copy.to);
        // Once true it stays true: with output 3 current, a copy from 2 to 3 sets it and later
        // pairs cannot clear it.
        current = current || copy.to == CurrentOutput();
    }
    return current;
}

// ---------------------------------------------------------------------------
// Resets

void ChannelCommands::ResetOutputBandFreqs(int output)
{
    if (ResetOutputBands(m_data, output))
        m_sender.SendOutputBlock(output);
}

void ChannelCommands::ResetInputBandFreqs(int input)
{
    if (!ResetInputBands(m_data, input) || !m_sender.SendAllowed())
        return;
    DeviceMute outputsOff(m_sender);
    m_sender.SendInputBlock(input);
}

void ChannelCommands::ResetOutputGroupFreqs()
{
    const int current = CurrentOutput();
    // Returning before the mute is built keeps a missing current output from muting the device for
    // nothing.
    if (!IsCommandOutput(current))
        return;
    DeviceMute outputsOff(m_sender);
    for (const int output : ResetGroupBands(m_data, current))
        m_sender.SendOutputBlock(output);
}

// ---------------------------------------------------------------------------
// The output map

void ChannelCommands::SendOutputMap(int output, int mode)
{
    // Only mode 0 needs a valid output: -1 returns here in mode 0 but goes on to the sender in
    // mode 1.
    if (mode == 0) {
        if (!IsCommandOutput(output))
            return;
        m_data.ApplyMappedRole(output);
    }
    m_sender.SendOutputMap(output, mode);
}

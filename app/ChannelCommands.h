#pragma once
// The commands that change whole channels and send them: an output's
// settings copied into another (into an output joining its group, into a
// speaker of another role, across the left/right pairs), the bands of an
// output, of the current output's group or of a music input reset to their
// fixed frequencies, and an output given its mapped role with the output map
// sent. The model makes each change (model/OutputCopies.h, OutputMap,
// DeviceData), the link's sender queues the frames that carry it, with the
// mutes the device expects around them: a copy still goes as one block write
// between its mute and unmute.
//
// The main view owns one; the output strips' group join reaches it through
// the strip bar (the editors' host), the output page's band reset through the
// page's host side (OutputPageCommands). User-interface thread only. Each
// command holds g_csSendQueue from its first frame to its last (the mutes
// hold it), and takes the model lock inside through the model's operations.
class DeviceData;
class LinkSender;

class ChannelCommands
{
public:
    // Both outlive the commands.
    ChannelCommands(DeviceData& data, LinkSender& sender);
    ChannelCommands(const ChannelCommands&) = delete;
    ChannelCommands& operator=(const ChannelCommands&) = delete;

    // ---- Copies ----
    // Output from's settings into output to, whose block is sent while the
    // link may send.
    void CopyOutput(int from, int to);
    // CopyOutput into an output that joins the source's group, with that
    // output switched off on the device around its copied block: the switch
    // off (with the output's values before the copy), the block and the
    // switch back go out with nothing between them. Before a state read has
    // made edits count (MarkingChanges false) the output is not switched and the
    // block goes alone.
    void CopyOutputForGroup(int from, int to);
    // The copy into a speaker of another role (the tweeter rule), sent with
    // the outputs muted around it while the link may send.
    void CopyOutputForRole(int from, int to);
    // Every left/right pair made equal in the direction given, the outputs
    // muted around the copies; whether the current output was copied into.
    bool CopyPairedOutputs(int direction);

    // ---- Resets ----
    // The output's bands back to the ISO centres, its block sent while the
    // link may send.
    void ResetOutputBandFreqs(int output);
    // The music input's bands back, sent with the outputs muted around it.
    void ResetInputBandFreqs(int input);
    // The bands of the current output and of the rest of its group reset and
    // sent, the outputs muted around them (the mute goes out also without a
    // link, as the device-wide mute always does).
    void ResetOutputGroupFreqs();

    // ---- The output map ----
    // Mode 0: output takes its role from the map (also without a link), and
    // the map goes with its crossover; mode 1: the map goes with the
    // crossovers of every output. Muted around, while the link may send.
    void SendOutputMap(int output, int mode);

private:
    DeviceData& m_data;
    LinkSender& m_sender;
};

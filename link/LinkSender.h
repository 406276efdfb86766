#pragma once
// The link's sender: queues the frames the program asks the device for, and
// nothing else. System commands, whole channel blocks (a channel's main block
// switched off around its block), the output map with the crossovers, the
// state read's requests and a device preset's recall, presets stored,
// deleted, all sent or all read back. The mutes around a transfer are scoped
// objects over its queue (DeviceMute, ChannelMute). What a change means to
// the model (a copy, a reset, a group rebuild) is the model's operation,
// which the caller runs before it asks for the frames; the transfers that
// select a preset or pack the image do that themselves, as part of the
// transfer.
//
// Threads: user-interface thread only. Every operation that queues holds
// g_csSendQueue from its first build to its last append, so the I/O thread
// never sees half a transfer and the builders' shared state is theirs
// meanwhile; the caller may hold it already (it is recursive). Nothing here
// waits for the device.
#include "model/wire/SendData.h"

#include <memory>
#include <vector>

class DeviceData;
class LinkTransport;
class LinkUi;
class PendingQueue;

class LinkSender
{
public:
    // All of them outlive the sender.
    LinkSender(DeviceData& data, PendingQueue& pending, const LinkTransport& transport, LinkUi& ui);
    LinkSender(const LinkSender&) = delete;
    LinkSender& operator=(const LinkSender&) = delete;

    // ---- Queueing ----
    // Whether the send operations may queue: a link is up and no firmware
    // update owns it.
    bool SendAllowed() const;
    // Appends a packet (the caller holds g_csSendQueue). While an update owns
    // the link only its builders add packets: this one is dropped.
    void Queue(std::unique_ptr<SendData> packet);
    // Appends a packet of a counted transfer: batch, numbered with the
    // transfer's count, which then counts up unless countUp is false.
    void QueueBatch(std::unique_ptr<SendData> packet, bool countUp = true);
    // The counted transfer's next number; a connect starts it at 0.
    int TransferSeq() const { return m_nTransferSeq; }
    void ResetTransferSeq() { m_nTransferSeq = 0; }

    // ---- System items ----
    // Item written with arg; the module's factory reset (65) waits long and
    // shows the transfer window in its reset mode.
    void SendCommand(int item, int arg);
    // The device-wide mute in two calls: restore 0 switches the outputs-on
    // byte off and queues item 5, keeping the byte it found; restore 1 puts
    // back the byte the matching earlier call kept (the latest one not put
    // back yet, so the calls nest) and queues item 5 again. A restore with no
    // mute open leaves the byte as it is. The scoped DeviceMute does the same
    // for a transfer within one function; this is for a mute that spans
    // calls. Queues whether or not a link is up.
    void MuteForTransfer(int restore);
    // The two halves of a device-wide mute (DeviceMute and MuteForTransfer):
    // the byte switched off and item 5 queued, returning the byte found; the
    // byte put back and item 5 queued. Each takes g_csSendQueue.
    BYTE SwitchOutputsOffAndQueue();
    void RestoreOutputsOnAndQueue(BYTE outputsOn);

    // ---- Channel blocks ----
    // The input's whole block (SendInputBlock), the outputs muted and the
    // input switched off around it.
    void SendInputChannel(int input);
    // The output's whole block (SendOutputBlock) with the output switched
    // off around it.
    void SendOutputChannel(int output, int unused = 0);
    // The output's or the input's whole block as the model holds it (a copy
    // or a reset made there), while sending is allowed.
    void SendOutputBlock(int output);
    void SendInputBlock(int input);
    // While sending is allowed, the outputs muted around: the output map
    // (item 6), then the crossover of output (mode 0) or of every output
    // (mode 1).
    void SendOutputMap(int output, int mode);

    // ---- The state read ----
    // which 0: the handshake and the identity read; else the names of the
    // stored presets and the system items, as a counted transfer (the caller
    // holds g_csSendQueue).
    void RequestDeviceState(int which);
    // Reads device preset n (0..6) into the current image: 0 the current
    // state (the state read's blocks), 1..6 a recall, muted around, with the
    // name written after it. The second argument is not used.
    void LoadDevicePreset(int n, int unused = 0);

    // ---- Presets ----
    void DeleteActivePreset(int n);
    // Preset n (0..6) written from the current image: with pack the model is
    // packed into it first (and preset 0's name and selection go too), else
    // the outputs are muted around it.
    void StorePresetToDevice(int n, int pack);
    // The current image and the six stored ones, muted around, with the
    // output map first and system item 2 last.
    void SendAllPresets();
    // The read requests of the six stored presets; 1 queued. The caller has
    // chosen the file they go to. Without a link the
    // not-connected message, 0.
    int ReadAllPresetsFromDevice();

private:
    // Bars at 0..the transfer count, g_bLongCommand, the transfer window shown.
    void ShowTransfer(int fromDialog);

    DeviceData& m_data;
    PendingQueue& m_pending;
    const LinkTransport& m_transport;
    LinkUi& m_ui;
    int m_nTransferSeq = 0; // user-interface thread
    std::vector<BYTE> m_outputsOnSaved; // MuteForTransfer's open mutes, innermost last
};

#pragma once
// The protocol core of a simulated device, for tests and tools: it takes
// request frames in any chunking, keeps its own copy of every image and
// system item, and gives exactly one reply per valid request (never an
// unsolicited frame), with knobs that make it misbehave.
//
// Thread-free: one caller at a time. It never touches the program's globals
// after construction, where it copies the model's defaults (construct it
// right after InitAllData).
#include "model/PresetImage.h"
#include "platform/WinTypes.h"
#include "sim/SimFirmware.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qxsim {

using Bytes = std::vector<BYTE>;

// One accepted request.
struct SimRequest {
    BYTE command = 0; // wire 4
    BYTE preset = 0;  // wire 6
    BYTE cls = 0;     // wire 7
    BYTE wire8 = 0;   // channel or system item
    BYTE wire9 = 0;   // item byte
    int n = 0;
    Bytes payload;
    Bytes header;     // the frame's 14 header bytes as they came (start, group flag, length...)
    bool operator==(const SimRequest&) const = default;
};

// A way to misbehave, applied to the requests it matches.
struct SimFault {
    enum Kind {
        kSilence,       // no reply
        kResend,        // R instead of the answer
        kAck,           // Q instead of the answer
        kBadChecksum,   // checksum byte inverted
        kEmptyData,     // S with n = 0 to a read
        kOversize,      // S declaring n = value (n + 13 > 400), with that many bytes
        kStrayBefore,   // `bytes` before the reply
        kStrayAfter,    // `bytes` after the reply
        kGarble,        // reply byte `value` inverted
        kEchoChannel,   // wire 8 of the reply = value
        kEchoPreset,    // wire 6 of the reply = value
        kItem52Value,   // the item-52 data byte = value
        kHalfReply,     // only the first half of the reply leaves; the rest never comes
    };
    using Match = std::function<bool(const SimRequest&)>;

    SimFault(Kind kind, int count = 1, Match match = {}, int value = 0, Bytes bytes = {})
        : kind(kind), count(count), match(std::move(match)), value(value), bytes(std::move(bytes))
    {
    }

    Kind kind;
    int count;   // requests it applies to; -1: every one
    Match match; // none: every request
    int value;
    Bytes bytes;
};

// Cuts request frames out of a byte stream in any chunking: it looks for
// 71 71 71 EE, reads n at wire offsets 12-13 and takes n + 16 bytes, so that
// a frame's data may hold the preamble. Bytes before a preamble are dropped;
// what may begin one is kept for the next feed.
class SimFrameScanner {
public:
    void Feed(std::span<const BYTE> bytes, const std::function<void(const Bytes& frame)>& onFrame);
    void Clear() { m_in.clear(); }

private:
    Bytes m_in;
};

class SimDevice {
public:
    static constexpr int kStoredCount = 6;

    // Copies the model's images and system payloads as they are now.
    SimDevice();

    // ---- State (each its own copy; tests read and change all of it) ----
    PresetImage current;
    std::array<PresetImage, kStoredCount> stored; // presets 1..6
    std::array<BYTE, 8> item2{};
    std::array<BYTE, 8> item5{};
    std::array<BYTE, 8> item6{}; // output map
    BYTE item52 = 0; // the preset selected: written, or the last one recalled
    std::array<BYTE, 66> item64{};
    Bytes identity;               // the device tag by default
    std::array<BYTE, 16> status{};
    bool statusFollowsItem2 = true; // status bytes 14, 15 = item 2 bytes 0, 4
    int statusLength = 16;          // data bytes of a status reply (filled with 0 beyond 16)

    // The image a preset byte names (0 current, 1..6 stored), or nullptr.
    PresetImage* Image(int preset);

    // ---- Input ----
    // Frames found in the bytes are answered into the reply queue.
    void Feed(std::span<const BYTE> bytes);
    // One whole frame as a scanner cut it: checked (a bad end byte or
    // checksum counts as bad), logged and answered. The reply, or nothing
    // (a bad frame, or a knob that keeps the device silent).
    std::optional<Bytes> Exchange(const Bytes& frame);
    // A 65-byte USB output report (byte 0, the report id, is dropped).
    void FeedReport(const BYTE* report);

    // ---- Output ----
    bool HasReply() const { return !m_replies.empty(); }
    int ReplyCount() const { return int(m_replies.size()); }
    Bytes TakeReply(); // empty when there is none

    // ---- Firmware update ----
    // What an update sent so far (every update frame is answered Q, the
    // handshake not at all), and the self-checks against the file.
    FirmwareRecord firmware;
    std::vector<std::string> FirmwareViolations(std::optional<std::span<const BYTE>> file) const
    {
        return firmware.Violations(file);
    }

    // ---- Record ----
    const std::vector<SimRequest>& Log() const { return m_log; }
    int BadCount() const { return m_bad; }
    int UnexpectedCount() const { return m_unexpected; }
    void ClearLog();

    void AddFault(SimFault fault) { m_faults.push_back(std::move(fault)); }
    void ClearFaults() { m_faults.clear(); }

private:
    std::optional<Bytes> Handle(const SimRequest& request);
    Bytes Answer(const SimRequest& request, bool& unexpected);
    Bytes ReadAnswer(const SimRequest& request, bool& unexpected);
    Bytes WriteAnswer(const SimRequest& request, bool& unexpected);

    SimFrameScanner m_scanner;
    std::deque<Bytes> m_replies;
    std::vector<SimRequest> m_log;
    std::vector<SimFault> m_faults;
    int m_bad = 0;
    int m_unexpected = 0;
};

// A reply frame: 71 71 71 EE, type, 01, wire bytes 6..9 as given, 00 00,
// n, data, checksum, AA.
Bytes MakeReply(BYTE type, BYTE preset, BYTE cls, BYTE wire8, BYTE wire9, std::span<const BYTE> data);
// XOR of wire bytes 4 .. size-3 (the checksum a frame of that size carries).
BYTE FrameChecksum(std::span<const BYTE> frame);

// Bytes cut into 65-byte USB input reports (report id 0, 64 data bytes,
// zero-padded), the first starting at data offset `firstOffset`.
std::vector<std::array<BYTE, 65>> CutReports(std::span<const BYTE> bytes, int firstOffset = 0);
// Bytes cut into chunks of the given sizes (the last size repeats).
std::vector<Bytes> CutChunks(std::span<const BYTE> bytes, std::span<const int> sizes);

// The 27 requests of a connect, in order (command and wire bytes 6..9 only):
// handshake, identity, the six stored names, system items 0, 52, 2, 5, 6,
// the six inputs and the eight outputs.
std::vector<SimRequest> StateReadRequests();
// Whether two requests have the same command and wire bytes 6..9.
bool SameRequestHeader(const SimRequest& a, const SimRequest& b);

} // namespace qxsim

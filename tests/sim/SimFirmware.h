#pragma once
// What a simulated device that is being updated received, and the checks of
// it against the update file the program was given.
//
// The device answers every update frame (class 9 writes with codes 0x36 to
// 0x3B) with Q; the handshake is no frame, only a flood of 0x43 0x11 pairs,
// and gets no answer. The record sees the raw bytes (for the handshake: a run
// of 64 bytes of the pattern is one block) and every frame the device cut.
//
// The checks, written out here on their own so that the simulator does not
// share the program's update code: frame checksums and format; the handshake
// before the apply frame and never after it; the codes in one of the three
// orders; DSP addresses 0, 44, 88, ...; the DSP bytes equal the file's,
// zeros after them; the start frame carries the start block; the data frames
// carry the MCU data, then 0xFF only; the end byte is 0x12 XOR the MCU data.
// A frame that comes again right after itself (a resend) counts once. An
// apply frame after a handshake or after other frames begins the record
// afresh: an update broken off and begun again is checked as the new one.
//
// Thread-free, like the device that holds it.
#include "platform/WinTypes.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qxsim {

class FirmwareRecord {
public:
    using Bytes = std::vector<BYTE>;

    // Bytes as they arrived, before frames are cut out of them.
    void ObserveBytes(std::span<const BYTE> bytes);
    // A frame whose end byte or checksum was wrong.
    void ObserveBadFrame() { ++m_bad; }
    // A frame that passed its checks; update frames are kept.
    void ObserveFrame(const Bytes& frame);
    void Clear();

    // An update began (a handshake block or an update frame came) / its end
    // frame came.
    bool Started() const { return m_blocksBefore > 0 || !m_frames.empty(); }
    bool Ended() const;
    int HandshakeBlocksBeforeApply() const { return m_blocksBefore; }
    int HandshakeBlocksAfterApply() const { return m_blocksAfter; }
    int BadFrames() const { return m_bad; }
    // The update frames as they came, repeats included.
    const std::vector<Bytes>& Frames() const { return m_frames; }

    // What is wrong, against the file (none: only what needs no file is
    // checked). Empty when all is well.
    std::vector<std::string> Violations(std::optional<std::span<const BYTE>> file) const;

private:
    int m_run = 0;       // length of the current 43 11 alternation
    BYTE m_next = 0x43;  // the byte that continues it
    int m_blocksBefore = 0;
    int m_blocksAfter = 0;
    bool m_applySeen = false;
    int m_bad = 0;
    std::vector<Bytes> m_frames;
};

// Whether a request is an update frame with this code (any update code: 0).
struct SimRequest;
bool IsUpdateFrame(const SimRequest& request, int code = 0);

} // namespace qxsim

#pragma once
// The firmware update file and the packets made from it.
//
// A ".bin" update file holds a DSP part, an MCU part or both, each behind a
// four-letter tag; the form follows from the size alone:
//
//   size below 0x40004   "WMCU" at 0, the MCU part from 4 to the end
//   0x40004 or more      "WDSP" at 0, the DSP part (0x3FFFF bytes) from 4, one
//                        spare byte, then optionally "WMCU" at 0x40004 and the
//                        MCU part from 0x40008 to the end
//
// The MCU part starts with a 4-byte start block. ParseUpdateFile turns the
// bytes into the parts or refuses them; it reads nothing outside the bytes it
// is given and allocates no more than they hold. UpdateFile keeps the loaded
// parts and builds the update packets from them, a step at a time: the
// handshake first, then the DSP packets, then the MCU packets:
//
//   MCU only      255, 0x36, 0x37, 0x38 x k, 0x39
//   DSP and MCU   255, 0x36, 0x3A, 0x3B x 5958, 0x37, 0x38 x k, 0x39
//   DSP only      255, 0x36, 0x3A, 0x3B x 5958, 0x39
//
// Threads: loading happens on the user-interface thread while no update
// exchange runs; the builders run on the I/O thread of the update, holding
// g_csSendQueue. Nothing here shows anything or touches a file.
#include "platform/WinTypes.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class PendingQueue;

// Layout of the file.
namespace UpdateLayout {
constexpr int kTagSize = 4;
constexpr int kDspFormSize = 0x40004;  // from this size on the file starts with a DSP part
constexpr int kDspPartSize = 0x3FFFF;  // the DSP part, after its tag
constexpr int kMcuTagAfterDsp = 0x40004;
constexpr int kMcuPartAfterDsp = 0x40008;
constexpr int kStartBlockSize = 4;     // the MCU part's first bytes, carried by the start frame
constexpr int kMaxFileSize = 16 * 1024 * 1024; // far beyond any MCU part
constexpr int kDspFrameData = 44;      // DSP bytes per data frame, after the 4-byte address
constexpr int kMcuFrameData = 48;      // MCU bytes per data frame
constexpr BYTE kChecksumSeed = 0x12;   // the end frame's byte for empty MCU data
} // namespace UpdateLayout

// Payload lengths of the update frames by command code.
namespace UpdatePayload {
constexpr int kHandshakePairs = 24; // 0x43 0x11 pairs of the handshake frame (never sent)
constexpr int kApply = 16;          // 0x36 and 0x3A: zeros
constexpr int kDspData = 48;        // 0x3B: address and 44 DSP bytes
constexpr int kEnd = 1;             // 0x39: the checksum
} // namespace UpdatePayload

// What a file holds, or why not.
struct UpdateFileParts {
    bool ok = false;
    std::vector<BYTE> dsp;   // the DSP part (0x3FFFF bytes), or empty
    std::vector<BYTE> mcu;   // the MCU part, start block first, or empty
    // 0x12 XOR every MCU byte after the start block; 0x12 without an MCU part.
    BYTE mcuChecksum = UpdateLayout::kChecksumSeed;
    int estimate = 0;        // data frames, as the view's bar counts them
    int progressRange = 0;   // the update dialog's bar: estimate + 6
};

// Whether the four bytes at offset are the tag (false when they are not all
// there).
BOOL HasDspTag(std::span<const BYTE> file, std::size_t offset = 0);
BOOL HasMcuTag(std::span<const BYTE> file, std::size_t offset = 0);

// The parts of the file's bytes. Refused (ok false, nothing in it): fewer
// than 4 bytes, a size above 16 MiB, a file below 0x40004 bytes that does not
// start with "WMCU", a larger one that does not start with "WDSP", and an
// MCU part shorter than its start block.
UpdateFileParts ParseUpdateFile(std::span<const BYTE> bytes);

// Builder state of the loaded file (reset by every load).
extern int g_bDspPartLoaded;
extern int g_bMcuPartLoaded;
// DSP steps: 0 start, 1 data, 2 end frame due, 3 DSP done and MCU follows, 4 done.
extern int g_nDspUpdateStep;
// MCU steps: 0 apply frame due, 1 start frame due, 2 data, 3 end frame due,
// 4 done; a load with a DSP part starts at 1 (the DSP part sends the apply).
extern int g_nMcuUpdateStep;
extern std::uint32_t g_nDspUpdateAddress; // address of the next DSP data frame
extern int g_bUpdateHandshakeDue;         // the next packet is the handshake

class UpdateFile
{
public:
    // The parts become the loaded state and the builders start over. Parts
    // that are not ok leave nothing loaded.
    void Load(UpdateFileParts parts);
    // Nothing loaded: no packet is built, not even the handshake.
    void Clear();

    // Queues the next packet or packets; the number queued (0: the update
    // has nothing more to send).
    int BuildNextUpdatePacket(PendingQueue& command);
    void BuildUpdateHandshake(PendingQueue& command);
    void BuildDspUpdatePackets(PendingQueue& command);
    void BuildMcuUpdatePackets(PendingQueue& command);

    // What the builders have not taken yet.
    std::span<const BYTE> DspLeft() const;
    std::span<const BYTE> McuLeft() const;

    // The loaded parts, whole, and the end frame's checksum.
    const std::vector<BYTE>& DspImage() const { return m_arrDspImage; }
    const std::vector<BYTE>& McuImage() const { return m_arrMcuImage; }
    BYTE McuChecksum() const { return m_byMcuChecksum; }

    // The folder of the last chosen file (the update file's chooser starts
    // there; the settings keep it).
    const QString& UpdateFolder() const { return m_szUpdateFolder; }
    void SetUpdateFolder(const QString& folder) { m_szUpdateFolder = folder; }

private:
    // Appends one frame with the next sequence number.
    void Queue(PendingQueue& command, int code, std::span<const BYTE> payload);

    // The parts are consumed through these offsets, never by erasing their
    // fronts (5958 erasures of 256 KiB would be quadratic).
    std::size_t m_nDspTaken = 0;
    std::size_t m_nMcuTaken = 0;
    int m_nSequence = 0; // the handshake is 1; the dispatcher counts nonzero ones
    int m_nQueued = 0;   // by the current build call

    std::vector<BYTE> m_arrDspImage;
    std::vector<BYTE> m_arrMcuImage;
    BYTE m_byMcuChecksum = UpdateLayout::kChecksumSeed;
    QString m_szUpdateFolder; // folder of the last chosen file
};

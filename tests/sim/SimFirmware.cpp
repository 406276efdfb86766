/*
 * Keeps what a simulated device receives during an update and judges it later. ObserveBytes counts
 * handshake blocks in the raw bytes, while ObserveFrame stores update frames and starts over at a
 * new apply frame; m_applySeen, which they share, decides on which side of that frame a block is
 * counted. Bytes must therefore be observed before the frames cut from them. Violations then walks
 * the stored frames, collapses resends, checks order and payloads, and rebuilds from the file what
 * should have come.
 */
#include "sim/SimFirmware.h"

#include "sim/SimDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxsim {

namespace {

constexpr BYTE kApply = 0x36, kUpdateStart = 0x37, kData = 0x38, kUpdateEnd = 0x39, kErase = 0x3A, kDsp = 0x3B;
constexpr int kBlock = 64;          // bytes of the pattern in one handshake report
constexpr std::size_t kDspSize = 0x3FFFF;
// The DSP part in pieces of 44 bytes, rounded up: 5957 * 44 = 262108 is short of 0x3FFFF = 262143,
// and 5958 * 44 = 262152 leaves 9 bytes of padding.
constexpr std::size_t kDspFrames = 5958;

bool IsUpdateCode(int code)
{
    return code >= kApply && code <= kDsp;
}

bool IsUpdate(const FirmwareRecord::Bytes& f)
{
    // The size test comes first, as it makes the indexes here, and the header bytes up to 13 that
    // Violations reads, valid.
    return f.size() >= 16 && f[4] == 0xA1 && f[7] == 9 && IsUpdateCode(f[8]);
}

std::string Text(const char* format, long a = 0, long b = 0)
{
    // snprintf cuts a longer message at 159 characters and ignores arguments the format does not
    // use, so callers may pass none, one or two.
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The parts of an update file, read on its own terms; nullopt when the file
// is no update file.
struct Parts {
    FirmwareRecord::Bytes dsp;
    FirmwareRecord::Bytes mcu; // start block first
    bool hasDsp = false;
    bool hasMcu = false;
};

std::optional<Parts> ReadFile(std::span<const BYTE> file)
{
    auto tagAt = [&](std::size_t at, const char* tag) {
        // The length is tested before the compare, so a tag looked for past the end is simply
        // absent.
        return file.size() >= at + 4 && std::memcmp(file.data() + at, tag, 4) == 0;
    };
    Parts parts;
    // Size alone picks the layout. A shorter file can only be an MCU part; from 0x40004 bytes on,
    // the file has to open with the DSP tag. The minimum of 8 bytes, tag and start block, means
    // mcu holds at least 4 bytes whenever hasMcu is set, which Violations relies on.
    if (file.size() < 0x40004) {
        if (!tagAt(0, "WMCU") || file.size() < 8)
            return std::nullopt;
        parts.hasMcu = true;
        parts.mcu.assign(file.begin() + 4, file.end());
        return parts;
    }
    if (!tagAt(0, "WDSP"))
        return std::nullopt;
    parts.hasDsp = true;
    // Takes file bytes 4 to 0x40002; the byte at 0x40003, just before a possible second tag,
    // belongs to neither part.
    parts.dsp.assign(file.begin() + 4, file.begin() + 4 + long(kDspSize));
    // Without a second tag this is a DSP-only file, and what follows the DSP part is ignored.
    if (tagAt(0x40004, "WMCU")) {
        if (file.size() < 0x4000C)
            return std::nullopt;
        parts.hasMcu = true;
        parts.mcu.assign(file.begin() + 0x40008, file.end());
    }
    return parts;
}

} // namespace

bool IsUpdateFrame(const SimRequest& request, int code)
{
    // Code 0 accepts the whole range; a code outside 0x36 to 0x3B matches nothing, because the
    // range test applies as well.
    return request.command == 0xA1 && request.cls == 9 && IsUpdateCode(request.wire8)
           && (code == 0 || request.wire8 == code);
}

void FirmwareRecord::ObserveBytes(std::span<const BYTE> bytes)
{
    // The run is kept in members, so a block split over two calls still counts.
    for (const BYTE b : bytes) {
        if (b == m_next) {
            ++m_run;
            m_next = m_next == 0x43 ? 0x11 : 0x43;
        } else if (b == 0x43) {
            // A 0x43 in the wrong place may itself open a new run: in 43 43 11 the second byte
            // sets the run back to 1 and the third makes it 2.
            m_run = 1;
            m_next = 0x11;
        } else {
            m_run = 0;
            m_next = 0x43;
        }
        // Counting starts again after each block, so 128 bytes of the pattern are two blocks, and
        // 100 bytes are one block with a run of 36 left over.
        if (m_run == kBlock) {
            ++(m_applySeen ? m_blocksAfter : m_blocksBefore);
            m_run = 0;
            m_next = 0x43;
        }
    }
}

void FirmwareRecord::ObserveFrame(const Bytes& frame)
{
    if (!IsUpdate(frame))
        return;
    if (frame[8] == kApply) {
        // An apply frame after a handshake, or after frames other than
        // itself, begins a new update: what one broken off before it left
        // (its frames, its bad frames) is no part of the new one, whose
        // handshake is the blocks seen since. The same apply frame right
        // after itself is a resend.
        if (m_applySeen && (m_blocksAfter > 0 || m_frames.empty() || m_frames.back() != frame)) {
            // Saved first because Clear() zeroes it. With 3 blocks seen since the old apply frame,
            // the new record starts with m_blocksBefore = 3 and m_blocksAfter = 0.
            const int handshake = m_blocksAfter;
            Clear();
            m_blocksBefore = handshake;
        }
        m_applySeen = true;
    }
    m_frames.push_back(frame);
}

void FirmwareRecord::Clear()
{
    *this = FirmwareRecord();
}

bool FirmwareRecord::Ended() const
{
    return !m_frames.empty() && m_frames.back()[8] == kUpdateEnd;
}

std::vector<std::string> FirmwareRecord::Violations(std::optional<std::span<const BYTE>> file) const
{
    // Findings are gathered rather than returned at the first one, so a single mistake may show up
    // under several checks.
    std::vector<std::string> found;
    if (m_bad > 0)
        found.push_back(Text("%ld frames with a wrong checksum or end byte", m_bad));
    if (m_blocksBefore == 0)
        found.push_back("no handshake before the apply frame");
    if (m_blocksAfter > 0)
        found.push_back(Text("%ld handshake blocks after the apply frame", m_blocksAfter));

    // Repeats of a frame right after itself are resends.
    std::vector<const Bytes*> frames;
    // Each frame is compared with the last one kept, so three equal frames in a row leave one. The
    // pointers refer into m_frames, which must not change while they are in use.
    for (const Bytes& f : m_frames) {
        if (frames.empty() || *frames.back() != f)
            frames.push_back(&f);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& f = *frames[i];
        if (f[5] != 1 || f[6] != 0 || f[9] != 0 || f[10] != 0 || f[11] != 0) {
            found.push_back(Text("update frame %ld (code %#lx) has a wrong header", long(i), f[8]));
            break;
        }
    }

    // The order: apply, [erase, DSP data...], [start, MCU data...], end.
    std::vector<BYTE> codes;
    for (const Bytes* f : frames)
        codes.push_back((*f)[8]);
    std::size_t at = 0;
    // Counts the run of one code at the current position and moves past it. The calls below must
    // stay in the order of the protocol: a code out of place stops the walk, and at then falls
    // short of codes.size().
    auto take = [&](BYTE code) {
        std::size_t n = 0;
        while (at < codes.size() && codes[at] == code) {
            ++at;
            ++n;
        }
        return n;
    };
    const bool apply = take(kApply) == 1;
    const std::size_t erase = take(kErase);
    const std::size_t dspFrames = take(kDsp);
    const std::size_t start = take(kUpdateStart);
    const std::size_t mcuFrames = take(kData);
    const bool end = take(kUpdateEnd) == 1;
    // An erase frame goes with DSP data and a start frame with MCU data, each present once or not
    // at all, and one of the two parts is required. 36 3A 3B 3B 39 passes; 36 3B 39 fails for want
    // of the erase frame.
    const bool shape = apply && at == codes.size() && end && erase <= 1 && (erase == 1) == (dspFrames > 0)
                       && start <= 1 && (start == 1) == (mcuFrames > 0) && (dspFrames > 0 || mcuFrames > 0);
    if (!shape)
        found.push_back("the update frames are not in one of the three orders");

    Bytes dsp, mcuData, startBlock;
    std::uint32_t address = 0;
    bool addressesRight = true;
    BYTE endByte = 0;
    for (const Bytes* frame : frames) {
        const Bytes& f = *frame;
        // The payload length, low byte first: 30 00 is 48.
        const int n = f[12] | f[13] << 8;
        const BYTE* payload = f.data() + 14;
        switch (f[8]) {
        case kDsp:
            // A DSP payload is a 4-byte address, low byte first, and 44 data bytes. One of another
            // length adds no data and does not advance the expected address.
            if (n != 48)
                break;
            if (std::uint32_t(payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t(payload[3]) << 24)
                != address)
                addressesRight = false;
            address += 44;
            dsp.insert(dsp.end(), payload + 4, payload + n);
            break;
        case kUpdateStart:
            startBlock.assign(payload, payload + n);
            break;
        case kData:
            mcuData.insert(mcuData.end(), payload, payload + n);
            break;
        case kUpdateEnd:
            if (n == 1)
                endByte = payload[0];
            break;
        default:
            break;
        }
    }
    if (!addressesRight)
        found.push_back("the DSP addresses do not run 0, 44, 88, ...");

    if (!file)
        return found;
    // From here on the file is compared; the checks above hold for any update.
    const std::optional<Parts> parts = ReadFile(*file);
    if (!parts) {
        found.push_back("the expected file is no update file");
        return found;
    }
    if (parts->hasDsp != (dspFrames > 0) || parts->hasMcu != (mcuFrames > 0))
        found.push_back("the parts sent are not the file's parts");
    if (parts->hasDsp) {
        if (dspFrames != kDspFrames)
            found.push_back(Text("%ld DSP data frames instead of %ld", long(dspFrames), long(kDspFrames)));
        // The size is tested first so that std::equal does not run past the received bytes.
        if (dsp.size() < kDspSize || !std::equal(parts->dsp.begin(), parts->dsp.end(), dsp.begin())
            || !std::all_of(dsp.begin() + long(std::min(dsp.size(), kDspSize)), dsp.end(),
                            [](BYTE b) { return b == 0; }))
            found.push_back("the DSP bytes are not the file's followed by zeros");
    }
    // With a DSP part only, nothing is folded in and 0x12 itself is the expected end byte. Data
    // bytes 01 02 would give 0x12 ^ 0x01 ^ 0x02 = 0x11. Neither the start block nor the 0xFF
    // padding takes part.
    BYTE checksum = 0x12;
    if (parts->hasMcu) {
        const std::size_t data = parts->mcu.size() - 4;
        if (startBlock != Bytes(parts->mcu.begin(), parts->mcu.begin() + 4))
            found.push_back("the start frame does not carry the start block");
        for (std::size_t i = 4; i < parts->mcu.size(); ++i)
            checksum ^= parts->mcu[i];
        // The file's data frames, with the same resends collapsed.
        std::vector<Bytes> expected;
        // 100 data bytes make three chunks, the last with 4 data bytes and 44 of 0xFF. The test
        // for an empty list lets an MCU part without data still yield one chunk of 0xFF.
        for (std::size_t from = 4; from < parts->mcu.size() || expected.empty(); from += 48) {
            Bytes chunk(48, 0xFF);
            const std::size_t n = std::min<std::size_t>(48, parts->mcu.size() - std::min(from, parts->mcu.size()));
            std::copy_n(parts->mcu.begin() + long(std::min(from, parts->mcu.size())), n, chunk.begin());
            // Two equal neighbouring chunks of the file look like a resend in the received frames
            // and were collapsed there, so they must be collapsed here too.
            if (expected.empty() || expected.back() != chunk)
                expected.push_back(chunk);
        }
        Bytes joined;
        for (const Bytes& chunk : expected)
            joined.insert(joined.end(), chunk.begin(), chunk.end());
        if (mcuData != joined)
            found.push_back(Text("the MCU data frames do not carry the %ld data bytes and 0xFF only", long(data)));
    }
    if (endByte != checksum)
        found.push_back(Text("the end byte is %#lx, not %#lx", endByte, checksum));
    return found;
}

} // namespace qxsim

/*
 * Checks a firmware update image, splits it into its parts and cuts those into frames for the
 * pending queue. ParseUpdateFile works on the raw bytes alone; UpdateFile::Load takes its result
 * and resets the builders, and each BuildNextUpdatePacket call then queues the next stretch.
 * Progress is kept in two places that must move together: the taken offsets tell which part still
 * has bytes, the global step counters which frame of that part is due. Load therefore comes before
 * the first build call and sets both.
 */
#include "link/UpdateFile.h"

#include "link/PendingQueue.h"
#include "link/LinkRuntime.h"
#include "model/wire/SendFrame.h"

#include <algorithm>
#include <cstring>

using namespace UpdateLayout;

// The steps are global while the images and offsets belong to an UpdateFile, so only one object
// can be partway through an update at a time.
int g_bDspPartLoaded = 0;
int g_bMcuPartLoaded = 0;
int g_nDspUpdateStep = 0;
int g_nMcuUpdateStep = 0;
std::uint32_t g_nDspUpdateAddress = 0;
int g_bUpdateHandshakeDue = 0;

namespace {

bool HasTag(std::span<const BYTE> file, std::size_t offset, const char (&tag)[5])
{
    // The offset is compared first because the sizes are unsigned: past the end, the subtraction
    // would wrap to a huge value and memcmp would read outside the file.
    return offset <= file.size() && file.size() - offset >= std::size_t(kTagSize)
           && std::memcmp(file.data() + offset, tag, kTagSize) == 0;
}

// One to three bytes that begin the MCU tag: a file cut inside it.
bool IsCutMcuTag(std::span<const BYTE> rest)
{
    // For example, a file of 0x40006 bytes ending in "WM" matches on two bytes.
    return !rest.empty() && rest.size() < std::size_t(kTagSize) && std::memcmp(rest.data(), "WMCU", rest.size()) == 0;
}

BYTE McuChecksum(std::span<const BYTE> mcu)
{
    // The start block stays out of the sum. Data bytes 0x01 and 0x02 after it give 0x12 ^ 0x01 ^
    // 0x02 = 0x11.
    BYTE sum = kChecksumSeed;
    for (std::size_t i = kStartBlockSize; i < mcu.size(); ++i)
        sum ^= mcu[i];
    return sum;
}

} // namespace

BOOL HasDspTag(std::span<const BYTE> file, std::size_t offset)
{
    return HasTag(file, offset, "WDSP") ? TRUE : FALSE;
}

BOOL HasMcuTag(std::span<const BYTE> file, std::size_t offset)
{
    return HasTag(file, offset, "WMCU") ? TRUE : FALSE;
}

UpdateFileParts ParseUpdateFile(std::span<const BYTE> bytes)
{
    UpdateFileParts parts;
    // The upper bound also keeps the conversion to int below lossless.
    if (bytes.size() < std::size_t(kTagSize) || bytes.size() > std::size_t(kMaxFileSize))
        return {};
    int size = int(bytes.size());
    std::span<const BYTE> mcu;
    bool mcuTagged = false;
    if (size < kDspFormSize) {
        if (!HasMcuTag(bytes))
            return {};
        mcu = bytes.subspan(kTagSize);
        mcuTagged = true;
    } else {
        if (!HasDspTag(bytes))
            return {};
        const std::span<const BYTE> dsp = bytes.subspan(kTagSize, kDspPartSize);
        parts.dsp.assign(dsp.begin(), dsp.end());
        // The MCU tag is looked for only where the file has room for it.
        if (HasMcuTag(bytes, kMcuTagAfterDsp)) {
            mcu = bytes.subspan(kMcuPartAfterDsp);
            mcuTagged = true;
        } else if (IsCutMcuTag(bytes.subspan(std::min(bytes.size(), std::size_t(kMcuTagAfterDsp))))) {
            return {}; // a file cut inside its MCU tag is no DSP-only file
        }
        // Takes off the DSP tag and the spare byte; an MCU tag, if present, stays counted.
        size -= 5;
    }
    if (mcuTagged) {
        // An MCU part without its whole start block has nothing to start with.
        if (mcu.size() < std::size_t(kStartBlockSize))
            return {};
        parts.mcu.assign(mcu.begin(), mcu.end());
        parts.mcuChecksum = McuChecksum(mcu);
    }
    // A DSP-only file of 0x40004 bytes gives 0 / 48 + 5957 = 5957 and a range of 5963; an MCU-only
    // file of 1000 bytes gives 20 and 26. The builders don't use these figures: they run until the
    // bytes are taken.
    parts.estimate = parts.dsp.empty() ? size / kMcuFrameData : (size - kDspPartSize) / kMcuFrameData + 5957;
    parts.progressRange = parts.estimate + 6;
    parts.ok = true;
    return parts;
}

// ---------------------------------------------------------------------------
// Loaded state and builders

void UpdateFile::Clear()
{
    Load({});
}

void UpdateFile::Load(UpdateFileParts parts)
{
    const bool ok = parts.ok;
    m_arrDspImage = ok ? std::move(parts.dsp) : std::vector<BYTE>();
    m_arrMcuImage = ok ? std::move(parts.mcu) : std::vector<BYTE>();
    // The end frame of a DSP-only update carries the checksum of empty MCU
    // data, never one left over from an earlier file.
    m_byMcuChecksum = ok ? parts.mcuChecksum : kChecksumSeed;
    m_nDspTaken = 0;
    m_nMcuTaken = 0;
    m_nSequence = 0;
    g_bDspPartLoaded = m_arrDspImage.empty() ? 0 : 1;
    g_bMcuPartLoaded = m_arrMcuImage.empty() ? 0 : 1;
    g_nDspUpdateStep = 0;
    g_nMcuUpdateStep = g_bDspPartLoaded ? 1 : 0;
    g_nDspUpdateAddress = 0;
    g_bUpdateHandshakeDue = ok ? 1 : 0;
}

std::span<const BYTE> UpdateFile::DspLeft() const
{
    return std::span<const BYTE>(m_arrDspImage).subspan(std::min(m_nDspTaken, m_arrDspImage.size()));
}

std::span<const BYTE> UpdateFile::McuLeft() const
{
    return std::span<const BYTE>(m_arrMcuImage).subspan(std::min(m_nMcuTaken, m_arrMcuImage.size()));
}

void UpdateFile::Queue(PendingQueue& command, int code, std::span<const BYTE> payload)
{
    std::unique_ptr<SendData> packet = BuildUpdateFrame(code, payload);
    packet->SetSequence(++m_nSequence);
    command.AddPacket(std::move(packet));
    ++m_nQueued;
}

int UpdateFile::BuildNextUpdatePacket(PendingQueue& command)
{
    m_nQueued = 0;
    // The branch is chosen by the bytes left, not by the steps. Once a part's last byte is taken
    // its builder isn't called again, so its closing frame must be queued in that same call.
    if (g_bUpdateHandshakeDue)
        BuildUpdateHandshake(command);
    else if (!DspLeft().empty())
        BuildDspUpdatePackets(command);
    else if (!McuLeft().empty())
        BuildMcuUpdatePackets(command);
    return m_nQueued;
}

void UpdateFile::BuildUpdateHandshake(PendingQueue& command)
{
    BYTE payload[2 * UpdatePayload::kHandshakePairs];
    for (int i = 0; i < UpdatePayload::kHandshakePairs; ++i) {
        payload[2 * i] = 0x43;
        payload[2 * i + 1] = 0x11;
    }
    Queue(command, kFirmwareHandshake, payload);
    g_bUpdateHandshakeDue = 0;
}

void UpdateFile::BuildDspUpdatePackets(PendingQueue& command)
{
    static constexpr BYTE kZeros[UpdatePayload::kApply] = {};
    // The steps fall through, so the first call queues three packets: apply, request and the first
    // data frame.
    if (g_nDspUpdateStep == 0) {
        Queue(command, FirmwareCode::kHexApply, kZeros);
        Queue(command, FirmwareCode::kDspRequestInfo, kZeros);
        g_nDspUpdateStep = 1;
    }
    if (g_nDspUpdateStep == 1) {
        const std::span<const BYTE> left = DspLeft();
        if (!left.empty()) {
            // Zeros fill the tail of a short frame: the last of the 5958 carries 35 bytes, since
            // 5957 * 44 = 262108 of 262143.
            BYTE payload[UpdatePayload::kDspData] = {};
            const std::uint32_t address = g_nDspUpdateAddress;
            // Lowest byte first: the seventh frame, at address 264 (0x108), starts 08 01 00 00.
            for (int k = 0; k < 4; ++k)
                payload[k] = BYTE(address >> (8 * k));
            const std::size_t n = std::min<std::size_t>(left.size(), kDspFrameData);
            std::copy_n(left.begin(), n, payload + 4);
            m_nDspTaken += n;
            Queue(command, FirmwareCode::kDspUpdateStart, payload);
            // The span was made before the offset moved, so it still counts the bytes just copied;
            // 44 or fewer means this frame was the last.
            if (left.size() > std::size_t(kDspFrameData))
                g_nDspUpdateAddress = address + kDspFrameData;
            else
                g_nDspUpdateStep = McuLeft().empty() ? 2 : 3;
        }
    }
    if (g_nDspUpdateStep == 2) {
        Queue(command, FirmwareCode::kHexEnd, std::span<const BYTE>(&m_byMcuChecksum, 1));
        g_nDspUpdateStep = 4;
    }
}

void UpdateFile::BuildMcuUpdatePackets(PendingQueue& command)
{
    static constexpr BYTE kZeros[UpdatePayload::kApply] = {};
    if (g_nMcuUpdateStep == 0) {
        Queue(command, FirmwareCode::kHexApply, kZeros);
        g_nMcuUpdateStep = 1;
    }
    if (g_nMcuUpdateStep == 1) {
        const std::span<const BYTE> start = McuLeft().first(std::min<std::size_t>(McuLeft().size(), kStartBlockSize));
        Queue(command, FirmwareCode::kHexStart, start);
        m_nMcuTaken += start.size();
        g_nMcuUpdateStep = 2;
    }
    if (g_nMcuUpdateStep == 2) {
        const std::span<const BYTE> left = McuLeft();
        BYTE payload[kMcuFrameData];
        // Padding for a short last frame. The checksum covers the file's bytes only, not this
        // fill.
        std::fill(std::begin(payload), std::end(payload), BYTE(0xFF));
        const std::size_t n = std::min<std::size_t>(left.size(), kMcuFrameData);
        std::copy_n(left.begin(), n, payload);
        m_nMcuTaken += n;
        Queue(command, FirmwareCode::kHexData, payload);
        // An MCU part of 100 bytes leaves 96 after the start block: two full frames, the second
        // ending the data. A part of just the start block still sends one frame, all 0xFF.
        if (left.size() <= std::size_t(kMcuFrameData))
            g_nMcuUpdateStep = 3;
    }
    if (g_nMcuUpdateStep == 3) {
        Queue(command, FirmwareCode::kHexEnd, std::span<const BYTE>(&m_byMcuChecksum, 1));
        g_nMcuUpdateStep = 4;
    }
}

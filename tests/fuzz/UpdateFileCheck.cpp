// The checks of the update-file fuzzer (UpdateFileFuzz.cpp), built without
// the fuzzer's coverage and optimised: they walk every byte of some 6000
// frames per input and are no code under test.
#include "UpdateFileCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace updatefuzz {

namespace {

// The codes in the order they must come: a stage is one code repeated a
// number of times (0: the stage is left out).
enum Stage { kHandshake, kStart, kDspApply, kDspData, kMcuStart, kMcuData, kEnd, kStages };
// Indexed by Stage, so both lists must keep the same order.
constexpr int kCodes[kStages] = {255, 0x36, 0x3A, 0x3B, 0x37, 0x38, 0x39};
// kDsp is 262143 bytes and a frame advances the address by 44, so 5957 full frames cover 262108
// and one more takes the last 35 bytes.
constexpr std::size_t kDspFrames = 5958;

void CheckFrame(int code, std::span<const BYTE> f)
{
    Require(f.size() >= 16);
    const int n = f[12] | f[13] << 8;
    Require(int(f.size()) == n + 16);
    Require(f[0] == 0x71 && f[1] == 0x71 && f[2] == 0x71 && f[3] == 0xEE);
    Require(f[4] == 0xA1 && f[7] == 9 && f[8] == BYTE(code));
    BYTE sum = 0;
    // The XOR runs from byte 4 up to the two trailing bytes, leaving out the four lead bytes, the
    // sum itself and the closing 0xAA.
    for (std::size_t i = 4; i + 2 < f.size(); ++i)
        sum ^= f[i];
    Require(f[f.size() - 2] == sum && f.back() == 0xAA);
}

} // namespace

UpdateCheck::UpdateCheck(const Bytes& file)
{
    auto tagAt = [&](std::size_t at, const char* tag) {
        return file.size() >= at + 4 && std::memcmp(file.data() + at, tag, 4) == 0;
    };
    const std::span<const BYTE> all(file);
    // Shorter than 0x40004 bytes means an MCU-only file. The min keeps subspan within range when
    // the file has fewer than four bytes, giving an empty part.
    if (file.size() < 0x40004) {
        m_hasMcu = true;
        m_mcu = all.subspan(std::min<std::size_t>(4, file.size()));
    } else {
        m_hasDsp = true;
        // The DSP part ends before offset 0x40003; the byte there belongs to neither part, and the
        // MCU tag is looked for at 0x40004.
        m_dsp = all.subspan(4, kDsp);
        if (tagAt(0x40004, "WMCU")) {
            m_hasMcu = true;
            m_mcu = all.subspan(0x40008);
        }
    }
    m_mcuData = m_hasMcu && m_mcu.size() >= 4 ? m_mcu.size() - 4 : 0;
    // Rounds up: 48 data bytes make one frame, 49 make two. Without data one frame is still
    // expected, filled wholly with 0xFF.
    m_mcuFrames = m_mcuData == 0 ? 1 : (m_mcuData + 47) / 48;
    // The start block stays out of the checksum. Without an MCU part it keeps its initial 0x12,
    // which the end packet must then carry.
    for (std::size_t i = 4; m_hasMcu && i < m_mcu.size(); ++i)
        m_checksum ^= m_mcu[i];
}

void UpdateCheck::Loaded(bool ok, std::span<const BYTE> dsp, std::span<const BYTE> mcu, BYTE checksum) const
{
    const auto same = [](std::span<const BYTE> a, std::span<const BYTE> b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    };
    if (!ok) {
        Require(dsp.empty() && mcu.empty());
        return;
    }
    Require(same(dsp, m_hasDsp ? m_dsp : std::span<const BYTE>()));
    Require(same(mcu, m_hasMcu ? m_mcu : std::span<const BYTE>()));
    Require(checksum == m_checksum);
}

void UpdateCheck::Take(int code, std::span<const BYTE> frame)
{
    ++m_count;
    // The 5 are the stages of a single packet: handshake, start, DSP apply, MCU start and end.
    Require(m_count <= kDspFrames + m_mcuFrames + 5);
    CheckFrame(code, frame);

    // The stage of this code: the current one again, or the next that is not
    // left out, after the current one is complete.
    const auto length = [this](int stage) -> std::size_t {
        switch (stage) {
        case kDspApply: return m_hasDsp ? 1 : 0;
        case kDspData: return m_hasDsp ? kDspFrames : 0;
        case kMcuStart: return m_hasMcu ? 1 : 0;
        case kMcuData: return m_hasMcu ? m_mcuFrames : 0;
        default: return 1;
        }
    };
    if (m_count == 1) {
        m_stage = kHandshake;
        m_inStage = 0;
    } else if (m_inStage == length(m_stage)) {
        // Stages of length 0 are passed over: for an MCU-only file the packet after kStart must be
        // kMcuStart.
        do
            ++m_stage;
        while (m_stage < kStages && length(m_stage) == 0);
        // A packet after the end stage stops here, before m_stage could index past kCodes.
        Require(m_stage < kStages);
        m_inStage = 0;
    }
    Require(code == kCodes[m_stage]);
    ++m_inStage;
    TakeData(code, frame.data() + 14, frame.size() - 16);
}

void UpdateCheck::TakeData(int code, const BYTE* payload, std::size_t n)
{
    switch (code) {
    case 0x3B: {
        Require(n >= 4);
        // The address is little-endian, starts at 0 and must grow by 44 with each data packet.
        Require(std::uint32_t(payload[0] | payload[1] << 8 | payload[2] << 16 | std::uint32_t(payload[3]) << 24)
                == m_address);
        m_address += 44;
        // The file's DSP bytes, then zeros.
        const BYTE* data = payload + 4;
        const std::size_t k = n - 4;
        // With 44 data bytes a frame, the last one compares 35 bytes with the file and expects 9
        // zeros.
        const std::size_t fromFile = m_dspTaken < m_dsp.size() ? std::min(k, m_dsp.size() - m_dspTaken) : 0;
        Require(std::equal(data, data + fromFile, m_dsp.begin() + long(m_dspTaken)));
        Require(std::all_of(data + fromFile, data + k, [](BYTE b) { return b == 0; }));
        m_dspTaken += k;
        break;
    }
    case 0x37:
        // The size is tested first, because the comparison reads four bytes of the MCU part.
        Require(n == 4 && m_mcu.size() >= 4 && std::equal(payload, payload + 4, m_mcu.begin()));
        break;
    case 0x38: {
        // The MCU data after the start block, then 0xFF.
        Require(n == 48);
        const std::size_t left = m_mcuTaken < m_mcuData ? m_mcuData - m_mcuTaken : 0;
        // With 50 data bytes, the second frame holds 2 from the file and 46 of 0xFF.
        const std::size_t fromFile = std::min(n, left);
        Require(std::equal(payload, payload + fromFile, m_mcu.begin() + 4 + long(m_mcuTaken)));
        Require(std::all_of(payload + fromFile, payload + n, [](BYTE b) { return b == 0xFF; }));
        m_mcuTaken += n;
        break;
    }
    case 0x39:
        Require(n == 1);
        m_end = payload[0];
        break;
    default:
        break;
    }
}

void UpdateCheck::Finish() const
{
    Require(m_stage == kEnd && m_inStage == 1);
    // The counters include padding, so they may end above the part's size: 5958 frames of 44 bytes
    // give 262152.
    if (m_hasDsp)
        Require(m_dspTaken >= kDsp);
    if (m_hasMcu)
        Require(m_mcuTaken >= m_mcuData);
    Require(m_end == m_checksum);
}

bool IsDspForm(const std::uint8_t* data, std::size_t size)
{
    return size > 0 && (data[0] & 7) == 1;
}

bool RunsDspForm(const std::uint8_t* data, std::size_t size)
{
    // Hashing the input instead of drawing a random number makes the choice repeatable, so a saved
    // input is run or skipped the same way each time.
    std::uint32_t h = 2166136261u; // FNV-1a
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h % 16 == 0;
}

const Bytes& GeneratedDsp(BYTE seed)
{
    static std::map<BYTE, Bytes> cache;
    // References into a std::map stay valid when other seeds are added, so callers may hold on to
    // the result.
    Bytes& dsp = cache[seed];
    if (dsp.empty()) {
        dsp.resize(kDsp);
        std::uint32_t x = 0x9E3779B9u * (seed | 1u);
        for (BYTE& b : dsp) {
            x = x * 1664525u + 1013904223u;
            b = BYTE(x >> 24);
        }
    }
    return dsp;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace updatefuzz

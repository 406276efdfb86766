#pragma once
// The checks of the update-file fuzzer, apart from its entry point so that
// they run at full speed (see UpdateFileCheck.cpp).
#include "platform/WinTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace updatefuzz {

using Bytes = std::vector<BYTE>;

constexpr std::size_t kDsp = 0x3FFFF;

// Aborts unless the condition holds.
void Require(bool condition);

// The packets of a loaded file, checked one by one as the builders queue them
// (see UpdateFileFuzz.cpp): nothing is copied or kept but counters and the
// running checksum, so a file of some 6000 packets costs little more than
// building them.
class UpdateCheck {
public:
    // The check reads the file's parts in place: the file outlives it.
    explicit UpdateCheck(const Bytes& file);
    // The loaded parts: nothing for a refused file, else the file's DSP and
    // MCU parts as this check reads them and the checksum of the MCU data.
    void Loaded(bool ok, std::span<const BYTE> dsp, std::span<const BYTE> mcu, BYTE checksum) const;
    void Take(int code, std::span<const BYTE> frame);
    // After the last packet.
    void Finish() const;

private:
    void TakeData(int code, const BYTE* payload, std::size_t n);

    std::span<const BYTE> m_dsp, m_mcu; // the file's parts, read on its own terms; the MCU part starts with its start block
    bool m_hasDsp = false, m_hasMcu = false;
    std::size_t m_mcuData = 0, m_mcuFrames = 0; // data bytes after the start block; 48-byte frames
    std::size_t m_count = 0;      // packets taken
    int m_stage = 0;              // where in the expected order of codes
    std::size_t m_inStage = 0;    // packets taken in the stage
    std::size_t m_dspTaken = 0, m_mcuTaken = 0;
    std::uint32_t m_address = 0;
    BYTE m_checksum = 0x12;
    int m_end = -1;
};

// Whether the input makes a DSP-form file: 1 in the first byte's low three
// bits (see UpdateFileFuzz.cpp).
bool IsDspForm(const std::uint8_t* data, std::size_t size);
// Whether a DSP-form input is run: one in 16, by a hash of all its bytes.
bool RunsDspForm(const std::uint8_t* data, std::size_t size);

// The DSP part generated from a seed byte (made once per seed).
const Bytes& GeneratedDsp(BYTE seed);

} // namespace updatefuzz

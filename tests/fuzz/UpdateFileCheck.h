#pragma once
// The checks of the update-file fuzzer, apart from its entry point so that
// they run at full speed (see UpdateFileCheck.cpp).
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

namespace updatefuzz {

using Bytes = std::vector<BYTE>;

constexpr std::size_t kDsp = 0x3FFFF;

struct Packet {
    int code;
    Bytes frame;
};

// Aborts unless the condition holds.
void Require(bool condition);
// Every packet of a loaded file against the file (see UpdateFileFuzz.cpp).
void CheckUpdate(const Bytes& file, const std::vector<Packet>& packets);
// The DSP part generated from a seed byte (made once per seed).
const Bytes& GeneratedDsp(BYTE seed);

} // namespace updatefuzz

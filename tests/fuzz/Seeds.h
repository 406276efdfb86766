#pragma once
// Reply frames the fuzzer starts from: those of the assembler's tests (good
// and bad ones). WriteSeeds wraps each one for every feed.
#include <array>

namespace fuzzseeds {

inline constexpr std::array<const char*, 13> kFrames = {
    "71 71 71 EE 51 01 00 04 02 05 00 00 00 00 53 AA",
    "71 71 71 71 EE 51 01 00 04 02 05 00 00 00 00 53 AA",
    "71 71 71 EE 51 01 00 04 02 05 00 00 00 00 54 AA",
    "71 71 71 EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA",
    "71 71 71 EE 51 01 00 09 CC 00 00 00 00 00 95 AA",
    "71 71 71 EE 53 01 00 09 03 00 00 00 10 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 48 AA",
    "71 71 71 EE 53 01 00 09 02 00 00 00 00 00 59 AA",
    "71 71 71 EE 52 01 00 04 02 05 00 00 00 00 50 AA",
    "71 71 71 EE 53 01 00 04 00 77 00 00 E8 03 5A 5A 5A 71 71 71 EE 51 01 00 04 02 05 00 00 00 00 53 AA",
    "71 71 71 EE 53 01 00 09 34 00 00 00 01 00 09 67 AA",
    "71 71 71 EE 53 01 00 09 06 00 00 00 08 00 01 05 07 0B 0F 12 15 18 4D AA",
    "71 71 71 EE 54 01 00 04 02 05 00 00 00 00 56 AA",
    "71 71 71 EE 53 01 00 05 00 00 00 00 01 00 07 51 AA",
};

} // namespace fuzzseeds

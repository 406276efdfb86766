#pragma once
// The demonstration device that quorix-sim serves: a car with a three-way
// front (tweeters, midranges, woofers) and two subwoofers, tuned six ways.
// Preset 1 is also the current one; every stored preset is a complete tuning
// of its own (outputs on at their levels and delays, bands on the
// third-octave centres with a curve, crossovers that suit the output map), so
// whatever a user loads from it looks like a car someone tuned.
#include "model/PresetImage.h"
#include "sim/SimDevice.h"

#include <array>

namespace qxsim {

struct DemoDevice {
    std::array<PresetImage, SimDevice::kStoredCount> stored{}; // "Demo 1" .. "Demo 6"
    std::array<BYTE, 8> outputMap{};                           // the speaker role of each output
};

// The six tunings, built through the model's own setters and packers, so they
// are images the program itself would write. Uses a model of its own (whose
// construction rebuilds the output group table): call it before the program's
// model exists. g_CurPresetImage and g_nChangeMark are left as they were.
DemoDevice BuildDemoDevice();

// The device holds the demo: its six stored presets, preset 1 as the current
// one and selected, and the output map.
void InstallDemoDevice(SimDevice& sim, const DemoDevice& demo);

} // namespace qxsim

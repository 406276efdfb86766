#pragma once
// What a copy or a reset means to the channels, decided here and nowhere
// else: one output's settings copied into another (an output joining a
// group, a left/right pair), the same copy into a speaker of another role
// (a tweeter keeps its high-pass at 1 kHz or above), and the bands of an
// output or a music input set back to their fixed frequencies, flat.
//
// Each runs under one hold of the model lock, so the I/O thread's frame
// builders never see half of it, and marks nothing: whoever copies or resets
// sends the channel's whole block (the link's send operations). A caller may
// hold g_csSendQueue (taken before the model lock). User-interface thread.
#include <vector>

class DeviceData;

// The settings of output `from` into output `to` (OutputChannel::CopySettings:
// bands, crossover, gain, EQ mode, compressor and limiter). False, and nothing
// changed, when either is outside 0..7.
bool CopyOutputSettings(DeviceData& data, int from, int to);

// CopyOutputSettings, then the tweeter rule for `to`: with a tweeter's role
// (IsTweeterRole) its high-pass stays at 1 kHz or above (a low-pass below
// 1 kHz then opens to 20 kHz), and a high-pass switched off gets the steepest
// slope.
bool CopyOutputSettingsForRole(DeviceData& data, int from, int to);

// Bands 0..30 of an output back to the ISO centres, flat. False for an output
// outside 0..7.
bool ResetOutputBands(DeviceData& data, int output);

// The bands of an output and of every other output of its group back as
// ResetOutputBands does, under one hold of the model lock. The outputs reset,
// the output first, then the others in index order (empty for an output
// outside 0..7).
std::vector<int> ResetGroupBands(DeviceData& data, int output);

// The bands of a music input back: the first 15 to the 15-band centres, the
// rest to the ISO centres, flat. False for an input outside 0..5.
bool ResetInputBands(DeviceData& data, int input);

#pragma once
// The device's state taken into the model: every store of what the device
// reports, in one place. None of them is an edit: nothing is marked for
// sending, and a value outside what the program writes is kept as it came.
//
// Two callers, both holding g_csSendQueue: the reply dispatcher
// (link/PendingQueue, on the I/O thread) stores each reply's bytes as it
// arrives and posts its notice; the state reader (app/DeviceStateReader, on
// the UI thread, for the whole of its run) takes the items into the rest of
// the model once they are in. Each operation takes the model lock itself.
#include "platform/WinTypes.h"

class DeviceData;

// System item k (0..5) of those read when a link opens.
int SysReadItem(int k);

// --- What a reply brings (the reply dispatcher) ---------------------------
// Each gives false and stores nothing when the reply does not fit: a channel,
// length or preset out of range, or fewer data bytes than the payload.

// A music input's block or an output's record of a read: in stored preset
// `preset` (1..6) for a read of a stored preset (storedRead), else in the
// current image; at most the block's size, from its start.
bool StoreInputBlock(int preset, bool storedRead, int channel, const BYTE* data, int length);
bool StoreOutputBlock(int preset, bool storedRead, int channel, const BYTE* data, int length);

// The name of preset 0..6 (0 the current image) from at least 15 bytes: the
// first 13 as they stand where they are printable ASCII (32..127), every
// other of the 15 bytes 0; the field's last byte is kept.
bool StorePresetName(int preset, const BYTE* data, int length);

// System item 2, item 5 and the stored output map (item 6): 8 bytes each.
// Item 5's byte 7 takes byte 3: the device's noise threshold counts as one
// the program has written.
bool StoreSysItem2(const BYTE* data, int length);
bool StoreSysItem5(const BYTE* data, int length);
bool StoreOutputMap(const BYTE* data, int length);

// A status reply of at most 16 bytes into g_nPollValues (the rest kept).
bool StoreStatus(const BYTE* data, int length);

// Item 52, the preset the device has selected (0..6): a stored preset's name
// becomes the current image's (15 bytes).
bool StorePresetSelect(int preset);

// System item 64, the mode block: at most its 66 bytes.
bool StoreModeBlock(const BYTE* data, int length);

// --- What the state reader takes in (UI thread) ---------------------------

// The current image as a read brought it (preset `preset`, 0 the current):
// the tweeter guard on its records (ForceTweeterHighPass), then every
// channel unpacked (DeviceData::UnpackImage).
void TakePresetRead(DeviceData& data, int preset);

// The system items once the output map is in: the input-page flag cleared,
// the input mode, layout and source of item 2 applied (g_InputSources,
// g_nInputMode, g_nInputLayout), the outputs' roles from the output map with
// a duplicate role removed (in the map too), each output given its role and
// the role states refreshed. True when the map was corrected: the caller
// sends it back.
bool TakeSystemItems(DeviceData& data);

// The roles of the stored output map (g_byOutputMap): a duplicate role
// removed (in the map too), the role states refreshed, each output given its
// role. Also a loaded all-presets file's map.
void TakeStoredOutputMap(DeviceData& data);

// Each output's own role from g_byOutputRole (OutputChannel::SetRoleOnly): no
// change mark, the crossover untouched.
void GiveOutputsTheirRoles(DeviceData& data);

// A status reply of 16 bytes whose input mode (byte 14) differs from the one
// last read: the input-page flag cleared, its source (byte 15) into item 2
// and applied with item 2's layout. False, nothing changed, for the same
// mode. The input mode last read stays.
bool TakeStatusInputSource();

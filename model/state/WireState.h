#pragma once
// The wire's writable state: the frame builders' build state, the USB output
// report in the making, and the little link state the model and the link
// share. Only the model's own sources (and the tests) include this header;
// the link reads through the accessors of model/wire/ and changes the state
// through the named operations there (ClearChangeSent, SetPresetNamePending,
// ClearHidOutReport, ...).
#include "model/wire/SendData.h"
#include "model/wire/SendFrame.h"
#include "platform/WinTypes.h"

#include <atomic>

// ---- model/wire/SendData.h -------------------------------------------------
// The USB output report in the making (HidOutReport reads it).
extern BYTE g_byHidOutReport[kHidReportSize];

// ---- model/wire/SendFrame.h ------------------------------------------------
extern BYTE g_byDeviceAddr; // address byte of every send frame (1)
extern int g_nFrameMode;    // variant selector 1 or 2
// Header bytes 0..13 of the frame being built, followed by its payload.
extern BYTE g_bySendHeader[kSendHeaderSize + kMaxSendPayload];
// The packet of the latest build and its frame bytes. They own nothing and
// are never used to free anything: the packet belongs to whoever took it.
extern SendData* g_pLastSendData;
extern BYTE* g_pLastFrame;

// ---- model/wire/LinkGlobals.h ----------------------------------------------
// The name of the current preset waits to be written (system item 0).
extern std::atomic<int> g_bPresetNamePending;
// A channel block was sent since the device state was last read whole.
extern std::atomic<int> g_bChangeSent;

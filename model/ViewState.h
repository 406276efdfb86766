#pragma once
// What the views keep of where the user is (the page, the output, the input
// mode and layout, the outputs the response graph draws) and the bookkeeping
// of the device's state reads: the last status reply and the system items
// read when a link opens.
//
// Load state and start-up values come from model/ModelLifecycle.h.
// User-interface thread, except g_nPollValues, which the reply handling
// writes.
#include "model/PresetImage.h"

extern int g_nCurPage;     // 1 = the output page
extern int g_nCurOutput;   // 0..7
extern int g_nInputMode;   // 0..5
extern int g_nInputLayout; // 0..2
extern int g_nPollValues[16];  // data bytes of the last status reply
extern int g_nSysReadItems[6]; // system items read when a link opens
extern int g_bShowCurve[kOutputCount]; // the response graph also draws output i
extern int (&g_bCurveShown)[kOutputCount];

#include "model/ViewState.h"

// Given their load state by ResetGlobalData() (model/ModelLifecycle.h), not
// by an initialiser.
int g_nCurPage;
int g_nCurOutput;
int g_nInputMode;
int g_nInputLayout;
int g_nPollValues[16];
int g_nSysReadItems[6];
int g_bShowCurve[kOutputCount];
int (&g_bCurveShown)[kOutputCount] = g_bShowCurve;

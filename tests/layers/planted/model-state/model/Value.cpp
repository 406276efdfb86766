/*
 * Reads the global that Select() in link/Transport.cpp sets, with no copy kept here.
 */
#include "model/Value.h"

#include "model/state/ModelState.h"

int CurrentOutput() { return g_nCurOutput; }

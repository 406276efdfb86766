/*
 * Writes the shared output number that CurrentOutput() in model/Value.cpp reads back.
 */
#include "model/Value.h"
#include "model/state/ModelState.h"

void Select(int output) { g_nCurOutput = output; }

/*
 * Offers the current output through a function, so callers need not include
 * model/state/ModelState.h.
 */
#pragma once
#include "platform/Base.h"

int CurrentOutput();

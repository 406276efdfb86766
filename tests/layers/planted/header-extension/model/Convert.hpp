#pragma once
#include "model/Value.h"
#include "link/Transport.h"

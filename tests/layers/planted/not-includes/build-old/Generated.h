#pragma once
#include "link/Transport.h"

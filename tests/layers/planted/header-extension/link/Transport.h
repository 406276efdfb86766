#pragma once
#include "model/Value.h"
#include "platform/Base.h"

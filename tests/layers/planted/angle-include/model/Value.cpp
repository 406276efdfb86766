#include "model/Value.h"

#include <link/Transport.h>

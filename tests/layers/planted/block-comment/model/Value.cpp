#include "model/Value.h"

/* for the transport */ #include "link/Transport.h"

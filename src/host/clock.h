// The runtime's millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds of the system's monotonic clock (time since boot); wraps at 2^32.
uint32_t hostMillis();

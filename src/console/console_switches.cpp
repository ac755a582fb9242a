/*
 * Defines the console's switches as atomics, shared between threads without a lock.
 */
#include "console/console_switches.h"

std::atomic<uint32_t> DebugDisplayLevel{0};
std::atomic<uint8_t> DrawUnitsSwitch{1};
std::atomic<uint8_t> TerrainCacheLevel{0};
std::atomic<uint8_t> ShowCommandSwitch{0};

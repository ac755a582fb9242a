// Switches the developer console sets and the display reads. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

// The debug display level, 0..22 or 99. The display core reads 8 (the whole
// world view is redrawn every frame) and 12 (every queued sprite is drawn,
// dirty or not).
extern std::atomic<uint32_t> DebugDisplayLevel;

// While 0 no sprite draw request is queued; 1 at start.
extern std::atomic<uint8_t> DrawUnitsSwitch;

// The terrain texture cache level the console last set.
extern std::atomic<uint8_t> TerrainCacheLevel;

// While 1 the command being typed is shown in full-screen mode.
extern std::atomic<uint8_t> ShowCommandSwitch;

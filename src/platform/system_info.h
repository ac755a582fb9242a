// What the machine has: memory, processor and desktop colour depth.
#pragma once

#include <cstdint>

namespace platform {

// Installed physical memory in bytes; 0 when it cannot be read.
uint64_t InstalledMemoryBytes();

struct ProcessorInfo {
    uint32_t family = 0;   // 0 when unknown
    bool hasMmx = false;
    uint32_t mhz = 0;      // 0 when not measured
};

// The processor's family, MMX flag and clock, as the system reports them.
ProcessorInfo ReadProcessorInfo();

// Bits per pixel of the desktop; 32 when it cannot be asked.
int DesktopBitsPerPixel();

}  // namespace platform

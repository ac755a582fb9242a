// Millisecond clock in place of the system's tick count.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, as a 32-bit count that wraps after
// about 49.7 days; compare two readings by unsigned subtraction.
uint32_t TimeMs();

}  // namespace platform

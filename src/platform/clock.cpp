/*
 * Steady-clock milliseconds cut to 32 bits, unaffected by system time changes.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

uint32_t TimeMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform

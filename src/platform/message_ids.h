// Message ids with the Windows values the game's handlers expect. The
// keyboard and mouse ids, their ranges and the MK_ bits are in input.h.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace platform {

constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_TIMER = 0x0113;
// First id of the program's own messages.
constexpr uint32_t WM_USER = 0x0400;

}  // namespace platform

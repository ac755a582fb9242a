// The session and clock every fuzz world plays under.
#pragma once

#include "world/session_link.h"
#include "world/shell_link.h"

#include <cstdint>

namespace fuzz_links {

// A network game's host: the game state it makes sets the object types up
// again instead of reading or writing the definitions file, which would cost
// each input a file and write the same text for every one.
struct NetworkGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

// The tick's clock goes one millisecond a reading, from 0 for each input:
// the wall clock would make an input behave by the time it ran at (and
// reading it costs a system call on every phase of every tick).
struct CountingClock final : ShellLink {
    uint32_t now = 0;
    uint32_t Now() override { return ++now; }
};

}  // namespace fuzz_links

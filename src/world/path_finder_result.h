// Player command 1008: the result of a worker route search, delivered to
// every machine at the same turn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/path_finder.h"

// Sends command 1008 through the network session when one exists; true when
// the session took it.
bool SendPathResultCommand(int32_t unitId, const PackedPath& path, int32_t result, uint8_t aiIndex,
                           uint16_t requestNumber);

// Executes a command 1008 at its turn, on every machine, on the game thread.
// Only the host's results are accepted (`fromHost`); a short, foreign or
// out-of-range command is dropped and logged once. The unit takes the route
// only when its order readiness is 1 and the request number matches its
// current one; a stale result never replaces a newer request. Keeps the path
// worker's queue in step on every machine. Always true (never kept for a
// later turn).
bool ExecutePathResultCommand(const uint8_t* message, size_t size, bool fromHost);

// Execution of the player commands and console lines at their turn: each
// command is read from its bytes, every field that indexes something is
// checked against the world, and the object's operation is called. A command
// from another machine can hold anything, so a bad field drops the command
// with one log line; it is never used as an index.
#pragma once

#include <cstdint>

#include "net/game_messages.h"

enum class CommandOutcome {
    Done,     // executed (or had no effect)
    Refused,  // the object refused: keep it for the next tick
    Dropped,  // malformed, out of range or its object is gone: not kept
};

// Executes one message of type 1000 or above against the current Gamestate.
CommandOutcome ExecuteGameCommand(const uint8_t* message, const GameMessageHeader& header);

// Places a signpost (and, for large footprints, its marker posts) for a
// building of `objectType` at (column, row) for `owner` 1..8.
void PlaceSignpost(int32_t objectType, int32_t column, int32_t row, int32_t owner, bool placed);

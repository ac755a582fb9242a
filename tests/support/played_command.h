// A player command carried out as a turn carries it out: built into its
// message, its header read back from the bytes, then executed against the
// current world.
#pragma once

#include "net/command_execution.h"
#include "net/game_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

template <class Command>
CommandOutcome ExecuteAsPlayed(const Command& command)
{
    const std::vector<uint8_t> bytes = BuildGameMessage(command);
    GameMessageHeader header;
    // A message whose header does not read back never reaches the world.
    if (!ReadGameMessageHeader(bytes.data(), bytes.size(), header)) {
        ADD_FAILURE() << "the command's message does not read back";
        return CommandOutcome::Dropped;
    }
    return ExecuteGameCommand(bytes.data(), header);
}

// The session's view of the game for tests that run commands through a real
// NetSession: the current game state and the real command execution.
#pragma once

#include "net/command_execution.h"
#include "net/net_session.h"
#include "world/gamestate.h"

class WorldHost : public NetSessionHost {
public:
    bool WorldExists() const override { return GetGamestate() != nullptr; }
    uint32_t WorldTick() const override { return GetGamestate()->tick; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        return ExecuteGameCommand(m, h) != CommandOutcome::Refused;
    }
};

// A network-style game that this machine hosts, installed for as long as a
// benchmark's world lives: creation resets the type table without reading or
// writing a definitions file, and the host's phases run.
#pragma once

#include "world/session_link.h"
#include "world/world_tick.h"

struct HostedGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

// Installs the session and clears the tick hooks (declared before the world,
// so the world goes first).
struct SessionInstalled {
    explicit SessionInstalled(SessionLink* session)
    {
        SetSessionLink(session);
        GetWorldTickHooks() = WorldTickHooks{};
    }
    ~SessionInstalled()
    {
        GetWorldTickHooks() = WorldTickHooks{};
        SetSessionLink(nullptr);
    }
};

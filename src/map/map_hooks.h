// What the map's life cycle asks of the game state that lives and dies with
// it, and of the game tick. Each hook is optional; an unset hook is skipped,
// so the map can be created, saved and loaded on its own (tests, tools). The
// panels and the display hear of a new map through the links
// (world/interface_link.h, world/display_link.h).
#pragma once

#include <cstdint>

struct HexMapHooks {
    // Destroys the current Gamestate, if any, and constructs a new one (its
    // constructor only) that becomes the global Gamestate.
    void (*newGamestate)() = nullptr;
    // Gamestate::Create on the global Gamestate: object lists, tribes, the
    // random table and the other per-game tables.
    void (*createGamestate)() = nullptr;
    // Destroys the global Gamestate, if any, and clears the reference.
    void (*destroyGamestate)() = nullptr;
    // The current game tick; 0 when unset.
    uint32_t (*gameTick)() = nullptr;
};

// Installs the hooks (copied). Game thread, while no map exists.
void SetHexMapHooks(const HexMapHooks& hooks);
const HexMapHooks& GetHexMapHooks();

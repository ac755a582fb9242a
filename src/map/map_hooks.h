// What the map's life cycle asks of subsystems that sit beside it: the game
// state that lives and dies with the map, the game tick, the in-game panels
// and the display. Each hook is optional; an unset hook is skipped, so the
// map can be created, saved and loaded on its own (tests, tools).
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
    // Opens the side bar (0, 0)-(160, 480) and the panels 20, 21 and 22.
    void (*openGamePanels)() = nullptr;
    // Tells the display about a new map: clear its suspended flag and reset
    // its scroll limits; with newMap also recreate the terrain buffer and move
    // the view origin to (0, 0).
    void (*resetDisplay)(bool newMap) = nullptr;
};

// Installs the hooks (copied). Game thread, while no map exists.
void SetHexMapHooks(const HexMapHooks& hooks);
const HexMapHooks& GetHexMapHooks();

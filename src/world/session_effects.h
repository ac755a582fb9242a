// The effects level that the simulation sees. Some object creation (smoke,
// campfire smoke, debris) depends on it, so during a network game it must be
// the same on every machine: the session's level is frozen for the whole game
// and local changes of the setting only affect the display.
#pragma once

#include <cstdint>

// The level the simulation uses: the frozen session level while one is set,
// else this machine's setting (ShellLink; 2 without a shell). Game thread.
int32_t GetSimulationEffectsLevel();

// Freezes the session's level when a network game starts; released when the
// game ends. While frozen, GameController::SetEffectsLevel changes nothing the
// simulation sees.
void FreezeSessionEffectsLevel(int32_t level);
void ReleaseSessionEffectsLevel();
bool IsSessionEffectsLevelFrozen();

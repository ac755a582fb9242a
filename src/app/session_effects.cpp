/*
 * Gives the simulation its effects level: the frozen one while a freeze holds, otherwise the
 * controller's, or 2 without a controller.
 */
#include "app/session_effects.h"

#include "app/game_controller.h"

namespace {
// A flag of its own, so that a level of 0 can be frozen too.
bool frozen = false;
int32_t frozenLevel = 0;
}  // namespace

int32_t GetSimulationEffectsLevel()
{
    if (frozen) return frozenLevel;
    const GameController* controller = GameController::Get();
    return controller ? controller->GetEffectsLevel() : 2;
}

void FreezeSessionEffectsLevel(int32_t level)
{
    frozen = true;
    frozenLevel = level;
}

void ReleaseSessionEffectsLevel()
{
    frozen = false;
    frozenLevel = 0;
}

bool IsSessionEffectsLevelFrozen() { return frozen; }

/*
 * Keeps the effects level the simulation reads: the frozen value while a freeze is on, otherwise
 * whatever the shell's setting says at each call.
 */
#include "world/session_effects.h"

#include "world/shell_link.h"

namespace {
bool frozen = false;
int32_t frozenLevel = 0;
}  // namespace

int32_t GetSimulationEffectsLevel()
{
    if (frozen) return frozenLevel;
    return GetShellLink().EffectsLevelSetting();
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

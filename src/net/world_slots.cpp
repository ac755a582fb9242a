/*
 * Keeps the world's humanPlayer flags, which SetWorldSlotPlayer writes and PresentWorldMachines
 * counts.
 */
#include "net/world_slots.h"

#include <algorithm>

#include "world/gamestate.h"
#include "world/tribe.h"

void SetWorldSlotPlayer(int slot, bool present, const std::string& tribeName)
{
    Gamestate* gs = GetGamestate();
    if (!gs || slot < 0 || slot >= kPlayerSlots) return;
    gs->humanPlayer[slot] = present ? 1 : 0;
    Tribe* tribe = gs->GetTribe(slot);
    if (tribe && !tribeName.empty()) tribe->name = tribeName;
}

int PresentWorldMachines()
{
    const Gamestate* gs = GetGamestate();
    int machines = 0;
    // Slot 0 can be set above but is not counted; without a world the loop body never runs.
    for (int slot = 1; gs && slot < kPlayerSlots; ++slot) machines += gs->humanPlayer[slot] ? 1 : 0;
    return std::max(1, machines);
}

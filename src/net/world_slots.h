// The world's side of the session's player slots: which slots a person
// plays, and so how many machines a network game has. Every machine changes
// them at the same tick (the game's start, a player's departure), so the
// synchronisation test waits for the same number of values everywhere.
#pragma once

#include <string>

// Slot `slot` (0..8) of the world is played by a person (`present`) or by
// its computer player; its tribe takes `tribeName` unless that is empty.
void SetWorldSlotPlayer(int slot, bool present, const std::string& tribeName);

// The machines of the game in the world: the slots 1..8 a person plays, at
// least 1 (also without a world).
int PresentWorldMachines();

// The world tick (ObjectList::UpdateAll, declared in object_list.h): one
// game tick of the world in a fixed order that every machine follows alike.
//
// The hooks below let tests replace the timed events, the hex
// update and the computer players' turn and to watch the path worker's
// slice. An empty hook does nothing (or gives the stated default), so the
// tick runs on a bare game state. What the tick reads of the shell and tells the interface goes
// through the links (world/shell_link.h, world/interface_link.h, ...).
#pragma once

#include <cstdint>
#include <functional>

class BaseObject;

// Update groups an object may carry. The tick's pass loop advances the
// sub-step clock up to 16 and runs every object whose group it has reached,
// so a group above 16 would never run and the tick would never end.
inline constexpr uint32_t kMaxUpdateGroup = 16;

struct WorldTickHooks {
    // The timed map events of the tick. Empty: the game state's own list.
    std::function<void()> UpdateTimedEvents;
    // The per-tick hex update. Empty: the current map's own UpdateHexes.
    std::function<void()> UpdateHexes;
    // The computer player of a slot 1..8. Empty: the slot's own AiPlayer.
    std::function<void(int32_t slot)> UpdateComputerPlayer;
    // The path worker's slice and its queue. Empty: the path worker's own
    // slice, which runs only where the searches run and only with requests.
    std::function<int32_t()> PathWorkerQueueCount;
    std::function<void()> RunPathWorkerSlice;
};

// The hooks in use. Game thread.
WorldTickHooks& GetWorldTickHooks();

// The stagger mask of a tick with `count` objects: (count >> 3) with every
// bit below its highest set bit set too. An object gets the full update when
// ((tick + k) & mask) == 0, k counting the objects updated so far.
uint32_t WorldTickStaggerMask(int32_t count);

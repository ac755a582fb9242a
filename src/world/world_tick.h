// The world tick (ObjectList::UpdateAll, declared in object_list.h): one
// game tick of the world in a fixed order that every machine follows alike.
//
// The hooks below stand for subsystems the tick calls that are not built yet
// (timed map events, the per-tick hex update, computer players, the fixed
// panels) and for the few facts it reads from the shell; tests also use them
// to watch the path worker's slice. An empty hook does nothing (or gives the
// stated default), so the tick runs on a bare game state.
#pragma once

#include <cstdint>
#include <functional>

class BaseObject;

// Update groups an object may carry. The tick's pass loop advances the
// sub-step clock up to 16 and runs every object whose group it has reached,
// so a group above 16 would never run and the tick would never end.
inline constexpr uint32_t kMaxUpdateGroup = 16;

struct WorldTickHooks {
    // The timed map events of the tick. Not built yet: nothing.
    std::function<void()> UpdateTimedEvents;
    // The per-tick hex update of the map. Not built yet: nothing.
    std::function<void()> UpdateHexes;
    // The computer player of a slot 1..8. Not built yet: nothing.
    std::function<void(int32_t slot)> UpdateComputerPlayer;
    // The path worker's slice and its queue. Empty: the path worker's own
    // slice, which runs only where the searches run and only with requests.
    std::function<int32_t()> PathWorkerQueueCount;
    std::function<void()> RunPathWorkerSlice;
    // Redraw of the side bar, its minimap, the resource panel, the message
    // log and the tribe list after the map is revealed. Not built yet.
    std::function<void()> RedrawPanelsAfterReveal;
    // Refresh of the fixed panels at the end of the tick. Not built yet.
    std::function<void()> RefreshFixedPanels;

    // This machine runs the host's phases (computer players, path worker):
    // a single machine or the host. Empty: no network game is open, or the
    // shell says this machine hosts.
    std::function<bool()> RunsHostPhases;
    // The program is shutting down. Empty: the shell's quit event.
    std::function<bool()> QuitRequested;
    // The main window is edge-scrolling the view. Empty: its scroll speed.
    std::function<bool()> EdgeScrolling;
};

// The hooks in use. Game thread.
WorldTickHooks& GetWorldTickHooks();

// The stagger mask of a tick with `count` objects: (count >> 3) with every
// bit below its highest set bit set too. An object gets the full update when
// ((tick + k) & mask) == 0, k counting the objects updated so far.
uint32_t WorldTickStaggerMask(int32_t count);

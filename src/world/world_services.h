// What the world state reads of, and asks of, the subsystems around it: the
// main window and its thread, the sound, the network session, the text table
// and the interface panels. The shell fills these in at start-up; tests fill
// in what they observe. An empty member gives the behaviour the game has
// while that subsystem does not exist (no window, no sound, a single machine).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct WorldServices {
    // The millisecond clock (wrapping). Empty: the platform clock.
    std::function<uint32_t()> Now;
    // Milliseconds per tick, 50..200. Empty: the game controller's speed, or
    // 100 without one.
    std::function<int32_t()> GameSpeedMs;

    // The display window exists (its thread runs the synchronous requests).
    std::function<bool()> DisplayWindowExists;
    // Synchronous requests to the window thread: draw a frame and wait for it;
    // create and destroy the path worker thread.
    std::function<void()> RequestFrame;
    std::function<void()> CreatePathWorker;
    std::function<void()> DestroyPathWorker;
    // The main window is in terrain-edit mode.
    std::function<bool()> TerrainEditMode;
    // Leaves the interface's building placement mode (main window exists).
    std::function<void()> ClearPlacementMode;
    // Deselects the ritual buttons of the side bar's magic page.
    std::function<void()> DeselectRitualButtons;

    // A network connection is open.
    std::function<bool()> NetworkGameOpen;
    // The single-machine turn timer is running (so this is no network game).
    std::function<bool()> SingleMachineTimerRunning;
    // Copies the session's player names into the tribes.
    std::function<void()> CopyPlayerNamesToTribes;

    // Sound.
    std::function<void()> PauseAllSounds;
    std::function<void()> ResumeAllSounds;
    std::function<void(int32_t)> PlaySound;

    // Localised text by id. Empty: an empty text.
    std::function<std::string(int32_t)> GetText;
    // Posts a line to the message log at a hex and redraws the side bar, the
    // resource panel and the log (research completed).
    std::function<void(const std::string&, int32_t col, int32_t row)> PostResearchMessage;
};

// The services in use. Game thread.
WorldServices& GetWorldServices();

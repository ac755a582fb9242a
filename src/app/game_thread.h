// The two threads that carry the program: the game thread (the process's
// main thread) runs the main loop and owns the world; the window thread owns
// the display window, all drawing and all input. The game thread reaches the
// window thread only through messages to the display window.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/event.h"

// Shared events, all manual-reset, created non-signalled at the start of
// GameThreadMain.
extern platform::Event TickReadyEvent;   // a tick may be run
extern platform::Event TurnWaitingEvent; // a granted turn waits in the session's loop-back
extern platform::Event QuitEvent;        // signalled means stop, for every loop
extern platform::Event PathStopEvent;    // tells the path worker to stop
extern platform::Event GameReadyEvent;   // the game thread's objects exist
extern platform::Event WindowReadyEvent; // the window thread's display is set up
extern platform::Event WindowEndedEvent; // the window thread has ended

// The request for the running game to end or be replaced: 0 none, otherwise
// the game controller's pending action + 1, so that one value carries the
// whole request (GameController::RequestEndGame; a load's file name is set
// before it). Taken by GameController::EndGame.
extern std::atomic<uint8_t> EndGameRequested;

// The tick at whose pass the game thread shows a new game's pointer. Play
// opens before it with the view on the local campfire (OpenPlay).
constexpr uint32_t kStartViewTick = 2;

// Options of a run that do not come from the command line's words.
struct ShellOptions {
    bool fullScreen = false;  // start in full screen
    // A scenario to play at once instead of the menu's choice (empty: none),
    // and the tick at which the program then ends (-1: never). Such a run
    // given a tick, or headless, also ends when the game is won or lost.
    std::string playScenario;
    int64_t playTicks = -1;
    // The longest the main loop sleeps with nothing due before it looks
    // again on its own. A test lengthens it, so that the loop moves only when
    // something wakes it.
    uint32_t longestIdleWaitMs = 100;
};

// The exit codes of a run that played the command line's scenario and ended
// because the game was decided (the tick limit reached ends it with 0).
constexpr int32_t kExitPlayWon = 3;
constexpr int32_t kExitPlayLost = 4;

// Runs the game thread on the calling thread: starts the window thread, waits
// for it, creates the game objects, runs the main loop and shuts down.
// Returns the process exit code (0 after a normal shutdown; a driven run
// that was won or lost gives kExitPlayWon or kExitPlayLost).
int32_t GameThreadMain(const char* scenarioName, const ShellOptions& options);

// The window thread's entry.
void WindowThreadMain(ShellOptions options);

// The main loop (game thread), until QuitEvent or WM_QUIT.
void RunMainLoop();

// Closes the program the orderly way, as closing the display window does.
// Any thread (the quit-signal watcher).
void RequestProgramClose();

// Destroys the singletons (game thread, at shutdown).
void ShutdownApplication();

// Sends a message to the display window and waits until the window thread
// has handled it; handled in place when called on the window thread. 0 when
// the window thread does not run.
int64_t SendDisplayMessage(uint32_t message, uint64_t wparam, int64_t lparam);
// Queues a message for the display window without waiting.
bool PostDisplayMessage(uint32_t message, uint64_t wparam, int64_t lparam);
// Asks the window thread's message loop to end (WM_QUIT).
void PostQuitToWindowThread();
// True on the window thread.
bool OnWindowThread();
// Handles every message waiting in the window thread's queue (window thread
// only, for the nested loop of a smooth-scrolling frame); false when the queue
// delivered WM_QUIT.
bool PumpWindowMessages();
// Removes every keyboard and mouse message waiting in the calling thread's
// queue.
void DiscardWaitingInput();

// Interrupt and termination requests (SIGINT, SIGTERM) turned into an orderly
// close of the program.
#pragma once

#include <functional>

namespace platform {

// Blocks SIGINT and SIGTERM in the calling thread (threads started afterwards
// inherit that) and starts a watcher thread that calls `onQuit` for each such
// signal. A SIGINT that the parent set to be ignored (a background job, nohup)
// stays ignored; SIGTERM always closes. Call once, first thing in the
// program, before starting other threads. The watcher sleeps until a signal
// comes: it costs no wake-ups while idle.
void StartQuitSignalWatch(std::function<void()> onQuit);

// Stops the watcher and restores the signal mask of the calling thread.
void StopQuitSignalWatch();

// Whether SIGINT takes part in the watch (false when it was ignored at the
// start of the watch).
bool QuitWatchIncludesInterrupt();

}  // namespace platform

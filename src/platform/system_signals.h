// Interrupt and termination requests (SIGINT, SIGTERM) turned into an orderly
// close of the program.
#pragma once

#include <functional>

namespace platform {

// Blocks SIGINT and SIGTERM in the calling thread (threads started afterwards
// inherit that) and starts a watcher thread that calls `onQuit` for each such
// signal. Call once, before starting other threads.
void StartQuitSignalWatch(std::function<void()> onQuit);

// Stops the watcher and restores the signal mask of the calling thread.
void StopQuitSignalWatch();

}  // namespace platform

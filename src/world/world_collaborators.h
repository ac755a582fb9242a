// Owned parts of the game state: the timed map events, and the path finder,
// the path cache and the path worker, whose own subsystems are not built yet
// everywhere. Each stand-in holds only what the game state's creation,
// destruction and tests need. Not built yet.
#pragma once

#include <cstdint>

#include "world/timed_event.h"

// Route search and its cache. Not built yet: empty until their own headers
// exist, which then take their place, so that one class never has two
// definitions in one program.
#if __has_include("world/path_finder.h")
#include "world/path_finder.h"
#else
class PathFinder {};
#endif
#if __has_include("world/path_cache.h")
#include "world/path_cache.h"
#else
class PathCache {};
#endif

// The path worker thread; created and stopped through the window thread.
// Not built yet: the global reference only, until its own header exists.
#if __has_include("world/path_worker.h")
#include "world/path_worker.h"
#else
class PathWorker {
public:
    void Stop() {}
};
#endif
PathWorker* GetPathWorker();
void SetPathWorker(PathWorker* worker);

// Owned parts of the game state besides its lists and tribes, in one place
// for the code that creates, destroys and resets them: the timed map events,
// the route search and its cache, and the path worker thread (created and
// stopped through the window thread; GetPathWorker / SetPathWorker).
#pragma once

#include "world/path_cache.h"
#include "world/path_finder.h"
#include "world/path_worker.h"
#include "world/timed_event.h"

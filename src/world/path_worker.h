// The path worker: a background thread that runs the long route searches the
// game thread's small searches could not finish, one queued unit after the
// other, with a 5000-node finder in worker mode. Every result leaves it as
// command 1008, which every machine executes at the same turn.
//
// Time slices are cooperative: the world update opens a slice of about 10 ms
// and then waits until the worker has parked again. The worker runs only
// inside a slice; between node expansions and before it sends it checks
// whether the slice is over (then it parks, keeping its search for the next
// slice) or whether it is being stopped (then it abandons the search).
//
// The queue is the same on every machine (lockstep): entries are added by
// Enqueue during the world update, dropped by Enqueue when their unit is gone
// or waits no more, and removed when the 1008 result for them executes. Acceptance never depends on how far this machine's worker has
// got; only which entry the worker searches next is local, and only the
// machine that searches (single machine, or the host) gives slices.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/thread.h"

inline constexpr int32_t kPathQueueSize = 50;
inline constexpr uint32_t kPathSliceMs = 10;

class PathWorker {
public:
    enum class ResultFate {
        Answered,  // the unit's current request was answered
        Stale,     // the result was for an older request of the unit
        UnitGone,  // no object has the id any more
    };

    // Start: an empty queue and a running thread, parked until a slice opens.
    PathWorker();
    // Stops the thread if that has not been done.
    ~PathWorker();
    PathWorker(const PathWorker&) = delete;
    PathWorker& operator=(const PathWorker&) = delete;

    // Game thread, every machine. First drops the entries whose unit is gone
    // or neither pending nor wanted; then queues the unit: false when 50 are
    // queued, true without a second entry when the id is queued already.
    bool Enqueue(int32_t id, uint8_t aiIndex);
    // Game thread, every machine, when a 1008 for `id` executes.
    void OnResultExecuted(int32_t id, uint16_t requestNumber, ResultFate fate);

    // Game thread, on the machine that searches: lets the worker run for up
    // to `ms` milliseconds (less when it runs out of work) and returns once
    // it has parked. Nothing happens when there is nothing to search.
    void RunSlice(uint32_t ms);
    // Ends the thread: wakes it, lets it abandon any search and joins it.
    // Safe to call twice.
    void Stop();

    int32_t Count() const;
    int32_t QueuedId(int32_t index) const;
    uint8_t QueuedAiIndex(int32_t index) const;
    // Searches this worker has finished (with or without a route).
    int32_t SearchesDone() const;
    // The node limits of this worker's searches, oldest first (the first 64).
    std::vector<int32_t> NodeLimits() const;

private:
    void Run();
    // The worker's check point: true to go on, false to abandon (stopping).
    // `parked` (when given) is set when it waited for a slice, while the
    // world could change.
    bool AwaitSlice(bool* parked = nullptr);
    int32_t FindLocked(int32_t id) const;
    int32_t NextSearchLocked() const;
    int32_t UnansweredLocked() const;
    bool HasWorkLocked() const { return searchingId_ != 0 || NextSearchLocked() >= 0; }
    void RemoveLocked(int32_t index);
    void DropWithdrawnLocked();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool sliceOpen_ = false;
    bool stopping_ = false;
    bool busy_ = false;       // the worker is running (not parked)
    int32_t searchingId_ = 0; // the unit of a search in progress, 0 none

    // The queue, oldest first.
    int32_t count_ = 0;
    int32_t ids_[kPathQueueSize] = {};
    uint8_t aiIndexes_[kPathQueueSize] = {};
    // This machine's worker has sent a result for the entry (request number
    // it was for); local to the searching machine, never read by the rules
    // of the queue.
    bool answered_[kPathQueueSize] = {};
    uint16_t answeredNumber_[kPathQueueSize] = {};

    int32_t searchesDone_ = 0;
    std::vector<int32_t> nodeLimits_;
    bool joined_ = false;
    platform::Thread thread_;
};

// The one path worker, or null.
PathWorker* GetPathWorker();
void SetPathWorker(PathWorker* worker);

// Whether this machine runs the route searches: a single-machine game, or the
// host of a network game.
bool PathSearchesOnThisMachine();

// The world update's worker phase: where the searches run, gives the worker
// its slice. Returns the milliseconds spent (for the phase timer).
uint32_t RunPathWorkerSlice();

#include "world/path_worker.h"

#include <chrono>

#include "net/net_session.h"
#include "objects/base_object.h"
#include "platform/clock.h"
#include "world/path_finder.h"
#include "world/path_finder_result.h"
#include "world/path_finder_unit.h"
#include "world/session_link.h"
#include "world/shell_link.h"

namespace {

constexpr int32_t kWorkerHeuristicWeight = 2;

}  // namespace

PathWorker::PathWorker()
{
    nodeLimits_.reserve(64);
    thread_ = platform::StartThread([this] { Run(); });
}

PathWorker::~PathWorker() { Stop(); }

void PathWorker::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (joined_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.Joinable()) thread_.Join();
    std::lock_guard<std::mutex> guard(lock_);
    joined_ = true;
}

int32_t PathWorker::FindLocked(int32_t id) const
{
    for (int32_t i = 0; i < count_; ++i) {
        if (ids_[i] == id) return i;
    }
    return -1;
}

int32_t PathWorker::NextSearchLocked() const
{
    for (int32_t i = 0; i < count_; ++i) {
        if (!answered_[i] && ids_[i] != searchingId_) return i;
    }
    return -1;
}

int32_t PathWorker::UnansweredLocked() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (!answered_[i]) ++n;
    }
    return n;
}

void PathWorker::RemoveLocked(int32_t index)
{
    for (int32_t i = index; i + 1 < count_; ++i) {
        ids_[i] = ids_[i + 1];
        aiIndexes_[i] = aiIndexes_[i + 1];
        answered_[i] = answered_[i + 1];
        answeredNumber_[i] = answeredNumber_[i + 1];
    }
    --count_;
    ids_[count_] = 0;
    aiIndexes_[count_] = 0;
    answered_[count_] = false;
    answeredNumber_[count_] = 0;
}

bool PathWorker::Enqueue(int32_t id, uint8_t aiIndex)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Dropping reads only the world, so every machine drops the same entries
    // and answers alike.
    DropWithdrawnLocked();
    // A unit already queued takes no new room, so a full queue accepts it
    // too. Refused, it would offer itself again every tick with a newer
    // request number, and in a network game every answer would then arrive
    // stale, a few ticks late: the unit would stand for good, and its entry
    // with it would keep the queue full for everyone else.
    if (const int32_t at = FindLocked(id); at >= 0) {
        // A newer request of a unit whose older one this machine answered
        // already: search it again (local bookkeeping only).
        BaseObject* unit = PathFindObject(id);
        if (answered_[at] && unit && PathRequestNumber(unit) != answeredNumber_[at]) answered_[at] = false;
        return true;
    }
    if (count_ >= kPathQueueSize) return false;
    ids_[count_] = id;
    aiIndexes_[count_] = aiIndex;
    answered_[count_] = false;
    answeredNumber_[count_] = 0;
    ++count_;
    return true;
}

void PathWorker::DropWithdrawnLocked()
{
    // The worker is parked (outside a slice), so the world may be read here.
    for (int32_t i = 0; i < count_;) {
        BaseObject* unit = PathFindObject(ids_[i]);
        if (!unit || (!PathIsPending(unit) && !PathIsWanted(unit))) RemoveLocked(i);
        else ++i;
    }
}

void PathWorker::OnResultExecuted(int32_t id, uint16_t requestNumber, ResultFate fate)
{
    std::lock_guard<std::mutex> guard(lock_);
    const int32_t i = FindLocked(id);
    if (i < 0) return;
    if (fate == ResultFate::Stale) {
        // The entry stands for the unit's newer request; when this machine
        // answered only the old one, it searches again.
        if (answered_[i] && answeredNumber_[i] == requestNumber) answered_[i] = false;
        return;
    }
    RemoveLocked(i);
}

void PathWorker::RunSlice(uint32_t ms)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (stopping_ || !HasWorkLocked()) return;
    sliceOpen_ = true;
    wake_.notify_all();
    // Ends early when the worker has parked with nothing left to search.
    wake_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping_ || (!busy_ && !HasWorkLocked()); });
    sliceOpen_ = false;
    // The worker parks at its next check point; the world must not change
    // while it still reads it.
    wake_.wait(guard, [this] { return stopping_ || !busy_; });
}

bool PathWorker::AwaitSlice(bool* parked)
{
    std::unique_lock<std::mutex> guard(lock_);
    if (stopping_) return false;
    if (sliceOpen_) return true;
    if (parked) *parked = true;
    busy_ = false;
    wake_.notify_all();
    wake_.wait(guard, [this] { return stopping_ || sliceOpen_; });
    busy_ = !stopping_;
    return !stopping_;
}

void PathWorker::Run()
{
    PathFinder finder(kWorkerPathNodes);
    finder.SetYield([this, &finder] {
        bool parked = false;
        const bool go = AwaitSlice(&parked);
        // The world may have changed while the worker was parked, and with
        // it the prices the search remembers.
        if (parked) finder.ForgetCosts();
        return go;
    });

    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        busy_ = false;
        wake_.notify_all();
        wake_.wait(guard, [this] { return stopping_ || (sliceOpen_ && NextSearchLocked() >= 0); });
        if (stopping_) break;
        busy_ = true;

        const int32_t index = NextSearchLocked();
        const int32_t id = ids_[index];
        const uint8_t aiIndex = aiIndexes_[index];
        const int32_t waiting = UnansweredLocked();  // this request included
        searchingId_ = id;
        guard.unlock();

        // The game thread is parked in RunSlice, so the world may be read.
        int32_t result = kPathWithdrawn;
        uint16_t requestNumber = 0;
        if (BaseObject* unit = PathFindObject(id)) {
            const bool pinned = unit->TryAcquire();
            requestNumber = PathRequestNumber(unit);
            const bool computer = PathIsComputerControlled(unit);
            const int32_t moveClass = unit->GetMovementClass();
            if (pinned) unit->Release();
            const int32_t share = computer ? 2 * waiting : waiting;
            const int32_t limit = kWorkerPathNodes / (share > 0 ? share : 1);
            {
                std::lock_guard<std::mutex> g(lock_);
                if (nodeLimits_.size() < 64) nodeLimits_.push_back(limit);
            }
            result = finder.FindPath(unit, moveClass, kWorkerHeuristicWeight, limit, true, aiIndex,
                                     kNoTimeBudget);
            // Nothing to search (the unit stands on its goal, or no hex can
            // stand in for it): every machine still has to clear the
            // request, so an empty result travels like any other.
            if (result == kPathNothingToSearch && AwaitSlice())
                SendPathResultCommand(id, PackedPath{}, kPathNothingToSearch, aiIndex, requestNumber);
        }

        guard.lock();
        searchingId_ = 0;
        if (stopping_) break;
        ++searchesDone_;
        // A unit that was gone or waits no more is dropped from every
        // machine's queue by the next Enqueue; marking it keeps this worker from
        // searching it again meanwhile.
        const int32_t at = FindLocked(id);
        if (at >= 0) {
            answered_[at] = true;
            answeredNumber_[at] = requestNumber;
        }
    }
    busy_ = false;
    wake_.notify_all();
}

int32_t PathWorker::Count() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

int32_t PathWorker::QueuedId(int32_t index) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return index >= 0 && index < count_ ? ids_[index] : 0;
}

uint8_t PathWorker::QueuedAiIndex(int32_t index) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return index >= 0 && index < count_ ? aiIndexes_[index] : 0;
}

int32_t PathWorker::SearchesDone() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return searchesDone_;
}

std::vector<int32_t> PathWorker::NodeLimits() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return nodeLimits_;
}

bool PathSearchesOnThisMachine()
{
    // Without a session this machine searches only when it plays alone; in
    // a network game the host's machine searches (the server process runs
    // no world).
    const NetSession* session = TheNetSession();
    if (!session) return GetSessionLink().SingleMachine();
    return session->singleMachine() || session->hosting();
}

uint32_t RunPathWorkerSlice()
{
    PathWorker* worker = GetPathWorker();
    if (!worker) return 0;
    if (!PathSearchesOnThisMachine()) return 0;
    ShellLink& shell = GetShellLink();
    auto now = [&shell] { return shell.Now(); };
    const uint32_t began = now();
    worker->RunSlice(kPathSliceMs);
    return now() - began;
}

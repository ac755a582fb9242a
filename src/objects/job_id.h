// The jobs a stat-bearing object can hold (StaticObject::Job, a 32-bit
// number): the work it goes back to whenever it has nothing else to do. The
// field, the job commands and the tribe's per-job counts stay numbers, and a
// JobId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class JobId : int32_t {
    Mixed = -1,         // a selected group whose members hold different jobs
    None = 0,
    Build = 1,
    Research = 2,
    GatherWood = 3,
    GatherStone = 4,
    GatherBone = 5,
    GatherEggs = 6,
    Breed = 7,
    Scout = 8,
    Pray = 9,
    Warrior = 10,
    Sentry = 11,
    Hunt = 12,
    TemplePrayer = 13,  // the tribe offers prayer at a temple
    Guard = 14,
    Gather = 15,
    RaftFetching = 16,  // a raft fetching a passenger
    RaftUnloading = 17,
};

// Jobs 0..17: the size of every per-job table (the tribes' counts, the
// computer players' counts and targets).
inline constexpr int kJobCount = IdIndex(JobId::RaftUnloading) + 1;

// A stored or passed job number compares with a job as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<JobId> = true;

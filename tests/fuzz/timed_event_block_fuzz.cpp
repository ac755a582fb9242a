// The timed-event block of saved games: any bytes are refused whole (the
// listed events stay) or load events that take a new event after them, act
// for a few ticks without undefined behaviour and write, read and write the
// same bytes.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include "world/timed_event.h"

#include <cstdlib>
#include <cstring>

namespace {

// Ticks the loaded events on the shared map and puts the cells back, so
// nothing of one input reaches the next.
void TickKeepingTheMap(FuzzWorld& world, Gamestate& gs, int ticks)
{
    HexMap& map = world.Map();
    std::vector<uint8_t> cells(size_t(map.GetCellsSize()));
    std::memcpy(cells.data(), map.GetCells(), cells.size());
    for (int t = 0; t < ticks; ++t) {
        gs.timedEvents->Update();
        gs.tick += 1;
    }
    std::memcpy(map.GetCells(), cells.data(), cells.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(false);
    TimedEvent* kept = gs.NewTimedEvent(7, 1, HexPos(10, 10), HexPos::None(), 1000);
    if (!kept) std::abort();
    ByteReader in(data, size);
    if (!gs.timedEvents->Load(in)) {
        if (gs.timedEvents->Count() != 1 || gs.timedEvents->Next(nullptr) != kept) std::abort();
        return 0;
    }
    // The next event started takes an id of its own, above every loaded one;
    // none starts only once the ids are spent.
    const bool spent = GetNextTimedEventId() >= kMaxLoadedTimedEventId;
    TimedEvent* started = gs.NewTimedEvent(7, 1, HexPos(10, 10), HexPos::None(), 1000);
    if (spent ? started != nullptr : !started || started->next) std::abort();
    ByteWriter first;
    if (!gs.timedEvents->Save(first)) std::abort();
    ByteReader back(first.Data());
    if (!gs.timedEvents->Load(back)) std::abort();
    ByteWriter second;
    gs.timedEvents->Save(second);
    if (second.Data() != first.Data()) std::abort();  // write, read, write alike
    gs.tick = gs.timedEvents->Next(nullptr) ? gs.timedEvents->Next(nullptr)->triggerTick : 0;
    TickKeepingTheMap(world, gs, 3);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    std::vector<std::vector<uint8_t>> seeds;
    HexMap& map = world.Map();
    std::vector<uint8_t> cells(size_t(map.GetCellsSize()));
    std::memcpy(cells.data(), map.GetCells(), cells.size());
    Gamestate& gs = world.Fresh(false);
    gs.NewTimedEvent(14, 1, HexPos(64, 64), HexPos::None(), 0);
    gs.NewTimedEvent(12, 2, HexPos(20, 20), HexPos(20, 30), 0);
    gs.NewTimedEvent(13, 3, HexPos(100, 100), HexPos::None(), 0);
    gs.NewTimedEvent(99, 0, HexPos(10, 110), HexPos::None(), -50);
    for (int t = 0; t < 40; ++t) {
        gs.timedEvents->Update();
        gs.tick += 1;
    }
    ByteWriter all;
    gs.timedEvents->Save(all);
    seeds.push_back(all.Take());
    Gamestate& pool = world.Fresh(false);
    pool.NewTimedEvent(18, 1, HexPos(40, 40), HexPos::None(), 0);
    ByteWriter one;
    pool.timedEvents->Save(one);
    seeds.push_back(one.Take());
    std::memcpy(map.GetCells(), cells.data(), cells.size());
    return seeds;
}

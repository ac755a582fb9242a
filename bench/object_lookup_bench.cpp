// Looking objects up by id among 2,000 listed objects: the object list's own
// index against a walk of the list from its first object, in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kLookups = 100000;

// The three globals point at this struct's own members, so two of these worlds must not be alive
// at once: the second would replace the first's pointers and clear them when it goes.
struct ListedObjects {
    struct NetworkGame final : SessionLink {
        bool NetworkGameOpen() override { return true; }  // no definitions file
    } network;
    std::unique_ptr<ObjectTypeTable> types = std::make_unique<ObjectTypeTable>();
    std::unique_ptr<Gamestate> gs = std::make_unique<Gamestate>();

    ListedObjects()
    {
        // The session link and type table are in place before Create runs, so it already sees an
        // open network game.
        SetSessionLink(&network);
        SetObjectTypeTable(types.get());
        SetGamestate(gs.get());
        gs->Create();
        for (int i = 1; i <= kObjects; ++i) {
            auto* o = new StaticObject();
            o->Id = i;
            o->DrawKey = i;
            gs->drawList->Insert(o, true);
            // The second argument cycles through 1 to 16: i = 15 passes 16, i = 16 passes 1 again.
            gs->objectList->InsertSorted(o, 1 + i % 16);
        }
    }
    ~ListedObjects()
    {
        // The gamestate goes while the type table and session link are still installed. The
        // globals are cleared before the members they point at are destroyed.
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        SetSessionLink(nullptr);
    }
};

// Ids spread over the list, a few that nobody has among them.
int32_t IdOf(int i) { return 1 + int32_t((uint32_t(i) * 2654435761u) % uint32_t(kObjects + 50)); }

void BM_FindObjectIndexed(benchmark::State& state)
{
    ListedObjects world;
    for (auto _ : state) {
        // The ids depend on i alone, so both benchmarks ask for the same sequence: i = 0 gives id
        // 1, i = 1 gives 1462. Ids 2001 to 2050 match no object.
        for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(world.gs->FindObject(IdOf(i)));
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_FindObjectIndexed)->Unit(benchmark::kMillisecond);

void BM_FindObjectListWalk(benchmark::State& state)
{
    ListedObjects world;
    const ObjectList& list = *world.gs->objectList;
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            const int32_t id = IdOf(i);
            BaseObject* found = nullptr;
            for (BaseObject* o = list.First(); o; o = list.Next(o)) {
                // The id is compared whether or not the pin was obtained, but only an obtained pin
                // is released. The release comes before the break, so a match leaves no pin
                // behind.
                const bool pinned = o->TryAcquire();
                const bool match = o->Id == id;
                if (pinned) o->Release();
                if (match) {
                    found = o;
                    break;
                }
            }
            // For an id that nobody has, found stays null after a walk over the whole list.
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_FindObjectListWalk)->Unit(benchmark::kMillisecond);

}  // namespace

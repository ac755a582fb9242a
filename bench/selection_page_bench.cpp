// The selection page's refresh for a group of 200 selected units among 2,000
// objects, beside a plain walk of the object list that reads the same facts
// of every object (held, selected, owner, job, item, type, state, hit points
// and the seventeen job and item questions).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "objects/object_type_table.h"
#include "ui/side_bar/page_services.h"
#include "ui/side_bar/selection_info_page.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"
#include "world/tribe.h"

namespace {

// Both benchmarks build the same world from these two counts. The constructor marks the units and
// the services report kSelected as a constant, so the page sees the right count only while that
// many units really get marked.
constexpr int kObjects = 2000;
constexpr int kSelected = 200;

class GroupUnit : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    int32_t GetHitPoints() override { return 80; }
    int32_t GetMaxHitPoints() override { return 100; }
    bool selected = false;
};

class GroupServices : public SideBarPageServices {
public:
    bool ControllerExists() override { return true; }
    // Below both -5 and 159, the coordinates the page is opened with, so the pointer is never over
    // it.
    void PointerPosition(int32_t& x, int32_t& y) override { x = y = -100; }
    int32_t SelectionCount() override { return kSelected; }
    int32_t ModalCount() override { return 0; }
};

struct GroupWorld {
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    GroupServices services;

    GroupWorld()
    {
        SetObjectTypeTable(&types);
        // The units made below have types 3 and 4, so they all fall in category 2.
        for (int t = 0; t < kObjectTypeCount; ++t) types.Type(t).Category = t < 11 ? 2 : 25;
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        gs->localPlayer = 1;
        gs->mode = kModeRunning;
        SetPageServices(&services);
        // The fixed seed gives both benchmarks the same owners, jobs and items in every run.
        std::mt19937 rng(7);
        for (int i = 0; i < kObjects; ++i) {
            auto* o = new GroupUnit();
            o->Id = i + 1;
            o->DrawKey = i;
            o->Type = uint8_t(i % 2 ? 3 : 4);
            o->owner = o->lastOwner = int8_t(1 + rng() % 4);
            o->job = int32_t(rng() % 3 == 0 ? 12 : 14);
            o->item = uint8_t(rng() % 2 ? 5 : 4);
            gs->drawList->Insert(o, true);
            gs->objectList->InsertSorted(o, int32_t(rng() % 32));
            gs->GetPlayerList(o->owner)->PushBack(o);
        }
        int selected = 0;
        // Marks player 1's units in list order until the group is full. With four owners drawn
        // evenly, about 500 of the 2,000 qualify, so 200 are found well before the end. The cast
        // relies on every listed object being a GroupUnit.
        for (BaseObject* o = gs->objectList->Next(nullptr); o && selected < kSelected; o = gs->objectList->Next(o))
            if (o->GetLastOwner() == 1) static_cast<GroupUnit*>(o)->selected = true, ++selected;
    }
    ~GroupWorld()
    {
        SetPageServices(nullptr);
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
    }
};

void BM_SelectionPageRefresh(benchmark::State& state)
{
    GroupWorld world;
    // Declared after the world, so the panels are destroyed first, while the game state and
    // services they were used with still exist.
    PanelManager panels;
    const UiRect at{-5, 159, -5, 159};
    auto* page = static_cast<SelectionInfoPage*>(panels.OpenPanel(PANEL_PAGE_SELECTION, &at));
    if (!page) {
        state.SkipWithError("no page");
        return;
    }
    page->SetActive(true);
    for (auto _ : state) benchmark::DoNotOptimize(page->Refresh());
    // Counts all 2,000 objects per refresh, not the 200 selected, so the items per second compare
    // directly with the plain walk.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SelectionPageRefresh);

// The least a refresh must do: read the same facts of every object once.
void BM_PlainGroupWalk(benchmark::State& state)
{
    GroupWorld world;
    // Must follow the world, whose constructor installs the services.
    SideBarPageServices& services = GetPageServices();
    for (auto _ : state) {
        int64_t sum = 0;
        const ObjectList& list = *world.gs->objectList;
        for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) {
            // A successful acquire is paired with the Release below, also for objects the filter
            // rejects.
            if (!o->TryAcquire()) continue;
            // The cheap flag comes first: some 1,800 objects stop here.
            if (o->IsSelected() && !o->IsPetrified() && o->GetLastOwner() == 1) {
                sum += o->GetJob() + o->GetItem() + o->Type + o->GetCategory() + o->GetState(false);
                sum += o->GetHitPoints() + o->GetMaxHitPoints();
                // With seventeen questions a unit, 200 units make up to 3,400 calls per walk.
                for (int32_t job : SelectionInfoPage::kButtonJobs) sum += services.CanTakeJob(o, job);
                for (int32_t item : SelectionInfoPage::kFlagItems) sum += services.CanTakeItem(o, item);
            }
            o->Release();
        }
        // The sum means nothing in itself; using it keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainGroupWalk);

}  // namespace

// A saved game holds everything the game goes on from. A sample world is
// played with its computer players and timed events and saved; a fresh world
// loaded from the save plays on, and so does the same game played again from
// the scenario and never saved. Both must pass through the same states tick
// for tick and end with byte-identical saves.
//
// What a save does not hold, loading sets: the synchronised table's read
// position and the game thread's own generator, the object id counter (one
// above the highest saved id), and no unit's route. The never-saved game
// takes the same at the point of the save (SetWorldAsLoaded).
#include "files_fixture.h"

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "map/sector_list.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/static_object.h"
#include "sample_scenarios.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/timed_event.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One scenario's stretch: ticks played before the save and after it.
struct PlayOnCase {
    const char* scenario;
    int ticksBeforeSave;
    int ticksAfterSave;
};

// The case as the test's name and messages show it.
void PrintTo(const PlayOnCase& c, std::ostream* out)
{
    *out << c.scenario << ", " << c.ticksBeforeSave << " + " << c.ticksAfterSave << " ticks";
}

std::string PrintCase(const ::testing::TestParamInfo<PlayOnCase>& info)
{
    std::string name = info.param.scenario;
    return name.substr(0, name.find('.'));
}

uint64_t Digest(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// What one tick leaves: the table's read position, the next object id, and
// a digest of each object's record (in draw-list order, with its id), each
// computer player's record and the timed events.
struct TickState {
    uint32_t randomPosition = 0;
    int32_t nextObjectId = 0;
    std::vector<std::pair<int32_t, uint64_t>> objects;
    std::vector<uint64_t> computerPlayers;
    uint64_t timedEvents = 0;

    bool operator==(const TickState&) const = default;
};

TickState TakeTickState()
{
    TickState s;
    s.randomPosition = GameRandomPosition();
    s.nextObjectId = PeekNextObjectId();
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        ByteWriter w;
        o->Save(w);
        s.objects.emplace_back(o->Id, Digest(w.Take()));
    }
    for (const auto& ai : gs->aiPlayers) {
        ByteWriter w;
        if (ai) ai->Write(w);
        s.computerPlayers.push_back(Digest(w.Take()));
    }
    ByteWriter w;
    gs->timedEvents->Save(w);
    s.timedEvents = Digest(w.Take());
    return s;
}

// The first thing two tick states differ in, for the failure message.
std::string Difference(const TickState& a, const TickState& b)
{
    if (a.randomPosition != b.randomPosition)
        return "random position " + std::to_string(a.randomPosition) + " against " + std::to_string(b.randomPosition);
    if (a.nextObjectId != b.nextObjectId)
        return "next object id " + std::to_string(a.nextObjectId) + " against " + std::to_string(b.nextObjectId);
    for (size_t i = 0; i < std::min(a.objects.size(), b.objects.size()); ++i) {
        if (a.objects[i].first != b.objects[i].first)
            return "object " + std::to_string(a.objects[i].first) + " stands where object " +
                   std::to_string(b.objects[i].first) + " stands";
        if (a.objects[i].second != b.objects[i].second)
            return "object " + std::to_string(a.objects[i].first) + " differs";
    }
    if (a.objects.size() != b.objects.size()) return "the worlds hold different numbers of objects";
    for (size_t slot = 0; slot < a.computerPlayers.size(); ++slot)
        if (a.computerPlayers[slot] != b.computerPlayers[slot]) return "computer player " + std::to_string(slot);
    return "timed events";
}

class PlayOnAfterLoadTest : public FilesTest, public ::testing::WithParamInterface<PlayOnCase> {
protected:
    static std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> bytes;
        GameFileState state;
        state.startScenario = GetParam().scenario;
        EXPECT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, bytes));
        return bytes;
    }

    // The scenario from its start, with events timed to act across the
    // save, played up to the save. The timed-event ids are program-wide, so
    // each start takes the same first id.
    void PlayUpToSave()
    {
        ResetObjectIds();
        SetNextTimedEventId(1);
        GameFileState state;
        ASSERT_TRUE(ReadScenario(folder / "scenario" / GetParam().scenario, ScenarioReadOptions{}, state));
        Gamestate* gs = GetGamestate();
        const HexMap* map = GetHexMap();
        const HexPos middle(map->width / 2, map->height / 2, 0);
        const HexPos beside(map->width / 2 + 3, map->height / 2 + 2, 0);
        const int32_t save = GetParam().ticksBeforeSave;
        // A volcano erupting through the save, an earthquake after it.
        gs->NewTimedEvent(kEventVolcano, 2, middle, middle, save - 20);
        gs->NewTimedEvent(kEventEarthquake, 3, beside, beside, save + 30);
        RunTicks(save);
    }

    static std::vector<TickState> PlayOn()
    {
        std::vector<TickState> out;
        for (int i = 0; i < GetParam().ticksAfterSave; ++i) {
            RunTicks(1);
            out.push_back(TakeTickState());
        }
        return out;
    }
};

TEST_P(PlayOnAfterLoadTest, TheLoadedWorldPlaysOnAsTheWorldThatWasNeverSaved)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    PlayUpToSave();
    ASSERT_GT(GetGamestate()->timedEvents->Count(), 0u) << "no timed event is in the save";
    const std::vector<uint8_t> saved = Save();
    std::vector<uint64_t> computerPlayersAtSave = TakeTickState().computerPlayers;
    DiscardLoadedWorld();

    // As the program does before every load.
    ResetObjectIds();
    GameFileState loaded;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, loaded, globals));
    EXPECT_EQ(GameRandomPosition(), 0u);
    const std::vector<TickState> reloaded = PlayOn();
    const std::vector<uint8_t> reloadedEnd = Save();
    DiscardLoadedWorld();

    PlayUpToSave();
    ASSERT_TRUE(Save() == saved) << "the scenario plays differently the second time";
    SetWorldAsLoaded(*GetGamestate());
    const std::vector<TickState> unsaved = PlayOn();
    EXPECT_NE(unsaved.back().computerPlayers, computerPlayersAtSave) << "the computer players did not play";

    ASSERT_EQ(unsaved.size(), reloaded.size());
    for (size_t i = 0; i < unsaved.size(); ++i)
        ASSERT_TRUE(unsaved[i] == reloaded[i])
            << "tick " << i + 1 << " after the save: " << Difference(unsaved[i], reloaded[i]);
    EXPECT_TRUE(Save() == reloadedEnd);
}

// A person hit before the save shows marks the file does not hold: hit
// again after the load, it draws the marks' look from the game thread's own
// numbers, as the computer players do, so the world never saved must draw
// the same there, or its computer players part from the loaded game's.
TEST_P(PlayOnAfterLoadTest, AHitAfterTheSaveDrawsAsAHitAfterTheLoad)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    int32_t hitId = 0;
    // The scenario a little way in, with the first person of the first
    // camp hit often enough to fill every mark it has.
    const auto playAndHit = [&]() {
        ResetObjectIds();
        GameFileState state;
        ASSERT_TRUE(ReadScenario(folder / "scenario" / GetParam().scenario, ScenarioReadOptions{}, state));
        RunTicks(20);
        PlayerObjectList* camp = GetGamestate()->GetPlayerList(1);
        BaseObject* person = camp->First();
        while (person && !person->IsAnimateObject()) person = camp->Next(person);
        ASSERT_NE(person, nullptr);
        hitId = person->Id;
        for (int i = 0; i < kOverlaySlots; ++i) person->TakeDamage(1, nullptr, 0, 0);
    };
    // One more hit, then the game thread's next number.
    const auto hitAgain = [&]() {
        BaseObject* person = GetGamestate()->FindObject(hitId);
        EXPECT_NE(person, nullptr);
        if (person) person->TakeDamage(1, nullptr, 0, 0);
        return NextLocalRandom();
    };

    playAndHit();
    const std::vector<uint8_t> saved = Save();
    DiscardLoadedWorld();
    ResetObjectIds();
    GameFileState loaded;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, loaded, globals));
    const int32_t afterLoad = hitAgain();
    DiscardLoadedWorld();

    playAndHit();
    ASSERT_TRUE(Save() == saved) << "the scenario plays differently the second time";
    SetWorldAsLoaded(*GetGamestate());
    EXPECT_EQ(hitAgain(), afterLoad);
}

// Every list a loaded world rebuilds in the order of the world that was
// saved: the update order, each player's objects and each sector's, after
// objects were made, walked between sectors and changed hands.
TEST_P(PlayOnAfterLoadTest, EveryListComesBackInItsOrder)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    ResetObjectIds();
    GameFileState state;
    ASSERT_TRUE(ReadScenario(folder / "scenario" / GetParam().scenario, ScenarioReadOptions{}, state));
    RunTicks(300);
    // Two units of different players change hands: each goes to its place
    // in its new owner's list.
    Gamestate* gs = GetGamestate();
    std::vector<BaseObject*> members;
    for (int32_t slot = 1; slot < kPlayerSlots && members.size() < 2; ++slot)
        for (BaseObject* o = gs->GetPlayerList(slot)->First(); o; o = gs->GetPlayerList(slot)->Next(o))
            if (!JoinsPlayerListAtBack(o)) {
                members.push_back(o);
                break;
            }
    ASSERT_EQ(members.size(), 2u);
    const int32_t firstOwner = members[0]->GetOwner();
    members[0]->SetOwner(members[1]->GetOwner());
    members[1]->SetOwner(firstOwner);
    RunTicks(20);

    const auto orders = [] {
        std::vector<std::vector<int32_t>> lists;
        Gamestate* g = GetGamestate();
        lists.emplace_back();
        for (BaseObject* o = g->objectList->First(); o; o = g->objectList->Next(o)) lists.back().push_back(o->Id);
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
            lists.emplace_back();
            PlayerObjectList* list = g->GetPlayerList(slot);
            for (BaseObject* o = list->First(); o; o = list->Next(o)) lists.back().push_back(o->Id);
        }
        HexMap* map = GetHexMap();
        for (int32_t sy = 0; sy < map->height / 4; ++sy)
            for (int32_t sx = 0; sx < map->width / 4; ++sx) {
                lists.emplace_back();
                SectorList* list = map->GetSector(sx, sy);
                for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) lists.back().push_back(o->Id);
            }
        return lists;
    };
    const std::vector<std::vector<int32_t>> before = orders();
    const std::vector<uint8_t> saved = Save();
    DiscardLoadedWorld();
    ResetObjectIds();
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, state, globals));
    const std::vector<std::vector<int32_t>> after = orders();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[0], after[0]) << "update order";
    for (int32_t slot = 0; slot < kPlayerSlots; ++slot)
        EXPECT_EQ(before[size_t(1 + slot)], after[size_t(1 + slot)]) << "player " << slot;
    for (size_t i = 1 + kPlayerSlots; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << "sector " << i - 1 - kPlayerSlots;
}

// A unit's route request survives the save: one waiting for room in the
// path worker's queue still asks, and one the worker was searching for is
// queued with the worker again (the queue is not in the file); without a
// worker, which would never answer, that one plans its way again.
TEST_P(PlayOnAfterLoadTest, RouteRequestsSurviveTheSave)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    ResetObjectIds();
    GameFileState state;
    ASSERT_TRUE(ReadScenario(folder / "scenario" / GetParam().scenario, ScenarioReadOptions{}, state));
    RunTicks(50);
    std::vector<BaseObject*> mobiles;
    for (BaseObject* o = GetGamestate()->drawList->First(); o && mobiles.size() < 2; o = o->DrawNext)
        if (o->IsAnimateObject() && !o->IsWaitingForRoute() && !o->IsRouteRequestPending()) mobiles.push_back(o);
    ASSERT_EQ(mobiles.size(), 2u);
    const int32_t wanting = mobiles[0]->Id;
    const int32_t waiting = mobiles[1]->Id;
    mobiles[0]->SetRouteRequestPending(true);
    mobiles[1]->SetWaitingForRoute(true);
    const std::vector<uint8_t> saved = Save();

    for (const bool withWorker : {false, true}) {
        SCOPED_TRACE(withWorker ? "with a path worker" : "without a path worker");
        DiscardLoadedWorld();
        // A new world makes its path worker as the program's does.
        links.shell.createPathWorker = [withWorker] {
            if (withWorker && !GetPathWorker()) SetPathWorker(new PathWorker());
        };
        ResetObjectIds();
        GlobalsBlock globals;
        ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, state, globals));
        Gamestate* gs = GetGamestate();
        EXPECT_TRUE(gs->FindObject(wanting)->IsRouteRequestPending());
        EXPECT_EQ(gs->FindObject(waiting)->IsWaitingForRoute(), withWorker);
        PathWorker* worker = GetPathWorker();
        ASSERT_EQ(worker != nullptr, withWorker);
        if (worker) {
            EXPECT_EQ(worker->Count(), 1);
            EXPECT_EQ(worker->QueuedId(0), waiting);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, PlayOnAfterLoadTest,
                         ::testing::Values(PlayOnCase{"small_valley.scn", 800, 500},
                                           PlayOnCase{"great_plains.scn", 800, 500}),
                         PrintCase);

} // namespace

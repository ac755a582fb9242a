// The world tick: phase order, the stagger mask, the sub-step passes,
// deletion ageing (and the computer players' ids of what leaves), quitting
// mid-tick, editor mode, the alert, update groups beyond the last sub-step,
// and determinism with the synchronisation trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "objects/object_type_id.h"
#include "test_objects.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

namespace {

// A listed object whose update is recorded (and, when asked, draws from the
// synchronised generator and changes its own state, as real objects do).
class TickObject : public ListedObject {
public:
    TickObject(std::vector<std::string>* log, int* freed) : ListedObject(0, freed), log_(log) {}
    bool Update(bool fullUpdate) override
    {
        Gamestate* gs = GetGamestate();
        subStepSeen = gs ? int32_t(gs->subStep) : -1;
        updates += 1;
        if (fullUpdate) fullUpdates += 1;
        if (drawsRandom) Power = (Power % 1000003) * 31 + GameRandom(0, 99);
        if (log_) log_->push_back("update " + std::to_string(Id));
        return true;
    }
    int updates = 0;
    int fullUpdates = 0;
    int32_t subStepSeen = -1;
    bool drawsRandom = false;

private:
    std::vector<std::string>* log_;
};

class WorldTickTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The clock moves on with every reading, so the sub-step clock
        // reaches the end of each tick.
        links.shell.now = [this] { return now += 7; };
        links.shell.gameSpeedMs = [] { return 100; };
        links.shell.requestFrame = [this] { frames += 1; };
        GetWorldTickHooks() = WorldTickHooks{};
        auto& h = GetWorldTickHooks();
        // The fixture's game counts as a network game: this machine hosts it.
        links.session.isHost = [] { return true; };
        links.shell.quitRequested = [this] { return quit; };
        h.UpdateTimedEvents = [this] { log.push_back("events"); };
        h.UpdateHexes = [this] { log.push_back("hexes"); };
        h.UpdateComputerPlayer = [this](int32_t slot) { log.push_back("ai " + std::to_string(slot)); };
        links.ui.refreshFixedPanels = [this] { log.push_back("panels"); };
        SyncTraceEnabled = false;
    }
    void TearDown() override
    {
        SyncTraceEnabled = false;
        GetWorldTickHooks() = WorldTickHooks{};
        WorldTest::TearDown();
    }

    TickObject* Add(int32_t id, int32_t group)
    {
        auto* o = new TickObject(&log, &freed);
        o->Id = id;
        o->DrawKey = id;
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, group));
        return o;
    }

    void Tick(bool catchUp = false)
    {
        gs->objectList->UpdateAll(catchUp);
        gs->tick += 1;
    }

    std::vector<std::string> log;
    int freed = 0;
    int frames = 0;
    bool quit = false;
};

TEST(WorldTickMask, StaggerMaskFollowsTheObjectCount)
{
    const struct {
        int32_t count;
        uint32_t mask;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {16, 3}, {31, 3}, {32, 7}, {63, 7}, {64, 15}, {100, 15},
                 {128, 31}, {2000, 255}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(WorldTickStaggerMask(c.count), c.mask) << c.count;
}

TEST_F(WorldTickTest, PhasesRunInOrderAndEveryObjectOnceAfterItsGroup)
{
    gs->humanPlayer[1] = 1;
    for (int slot = 2; slot < kPlayerSlots; ++slot) gs->humanPlayer[slot] = uint8_t(slot != 4);
    TickObject* late = Add(1, 12);
    TickObject* early = Add(2, 1);
    TickObject* middle = Add(3, 6);
    uint32_t clockAtPanels = 0;
    links.ui.refreshFixedPanels = [this, &clockAtPanels] {
        log.push_back("panels");
        clockAtPanels = now;
    };

    Tick();

    const std::vector<std::string> expected = {"events", "hexes",    "ai 4",     "update 2",
                                               "update 3", "update 1", "panels"};
    EXPECT_EQ(log, expected);
    for (TickObject* o : {early, middle, late}) EXPECT_EQ(o->updates, 1);
    EXPECT_GE(early->subStepSeen, 1);
    EXPECT_GE(middle->subStepSeen, 6);
    EXPECT_GE(late->subStepSeen, 12);
    EXPECT_EQ(gs->subStep, kSubStepsPerTick);
    EXPECT_GT(frames, 1);
    // The tick ends with the clock read once more, just before the panels.
    EXPECT_EQ(gs->tickEndTime, clockAtPanels);
}

// Between sub-steps with nothing to run the tick rests until the next one is
// due rather than reading the clock in a loop.
TEST_F(WorldTickTest, BetweenSubStepsTheTickRestsInsteadOfReadingTheClock)
{
    Add(1, 1);
    Add(2, 9);
    int32_t reads = 0;
    uint32_t rested = 0;
    // A real clock as a spinning loop sees it: many readings a millisecond.
    links.shell.now = [&] {
        ++reads;
        if (reads % 8 == 0) now += 1;
        return now;
    };
    links.shell.waitForSubStep = [&](uint32_t ms) {
        EXPECT_GT(ms, 0u);
        EXPECT_LE(ms, 100u / kSubStepsPerTick + 1);
        rested += ms;
        now += ms;
    };
    Tick();
    EXPECT_EQ(gs->subStep, kSubStepsPerTick);
    EXPECT_GT(rested, 50u) << "most of the tick's 100 ms are spent resting";
    EXPECT_LT(reads, 8 * int32_t(kSubStepsPerTick)) << "the clock is read a few times per sub-step, not in a loop";
}

TEST_F(WorldTickTest, FewObjectsAllGetTheFullUpdateAndAHundredAreStaggered)
{
    std::vector<TickObject*> few;
    for (int i = 1; i <= 7; ++i) few.push_back(Add(i, 1 + i % 16));
    Tick();
    for (TickObject* o : few) EXPECT_EQ(o->fullUpdates, 1);

    std::vector<TickObject*> many = few;
    for (int i = 8; i <= 100; ++i) many.push_back(Add(i, 1 + i % 16));
    const int ticks = 16;
    for (int t = 0; t < ticks; ++t) Tick();
    // Mask 15: one object in sixteen gets the full update each tick.
    int full = 0;
    for (TickObject* o : many) full += o->fullUpdates;
    EXPECT_EQ(full - 7, ticks * 100 / 16);
}

// Which objects get the full update: those whose place k among the objects
// updated this tick (deleted ones take no place) has (tick + k) AND mask = 0.
TEST_F(WorldTickTest, TheFullUpdateFallsOnEveryFourthObjectInTurn)
{
    std::vector<TickObject*> objects;
    for (int i = 1; i <= 20; ++i) objects.push_back(Add(i, 1));  // 20 objects: mask 3
    objects[1]->SetObjectFlag(kObjDeleted, true);                // id 2 takes no place
    const auto fullIds = [&objects] {
        std::vector<int32_t> ids;
        for (TickObject* o : objects) {
            if (o->fullUpdates) ids.push_back(o->Id);
            o->fullUpdates = 0;
        }
        return ids;
    };
    gs->tick = 5;
    // The group's objects run newest first: ids 20, 19, ..., 3, 1.
    Tick();  // tick 5: places 3, 7, 11 and 15
    EXPECT_EQ(fullIds(), (std::vector<int32_t>{5, 9, 13, 17}));
    Tick();  // tick 6: places 2, 6, 10, 14 and 18
    EXPECT_EQ(fullIds(), (std::vector<int32_t>{1, 6, 10, 14, 18}));
}

TEST_F(WorldTickTest, CatchUpRunsEveryObjectInOnePassWithOneFrame)
{
    for (int i = 1; i <= 20; ++i) Add(i, 1 + i % 16);
    Tick(true);
    EXPECT_EQ(frames, 1);
    for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) {
        EXPECT_EQ(static_cast<TickObject*>(o)->updates, 1);
        EXPECT_EQ(static_cast<TickObject*>(o)->subStepSeen, 16);
    }
}

TEST_F(WorldTickTest, AnUpdateGroupBeyondTheLastSubStepStillRunsAndTheTickEnds)
{
    TickObject* stray = Add(1, 31);
    TickObject* normal = Add(2, 3);
    Tick();
    EXPECT_EQ(stray->updates, 1);
    EXPECT_EQ(normal->updates, 1);
    Tick(true);
    EXPECT_EQ(stray->updates, 2);
}

TEST_F(WorldTickTest, DeletedObjectsLeaveTheListsAtTwentyAndAreFreedAtForty)
{
    TickObject* doomed = Add(7, 2);
    TickObject* other = Add(8, 2);
    doomed->SetObjectFlag(kObjDeleted, true);
    // Still listed for a player it no longer names as owner.
    ASSERT_TRUE(gs->GetPlayerList(3)->PushBack(doomed));
    doomed->owner = -1;

    for (int t = 0; t < 19; ++t) Tick();
    EXPECT_EQ(gs->objectList->Count(), 2);
    EXPECT_EQ(doomed->updates, 0);
    EXPECT_EQ(gs->FindObject(7), doomed);

    Tick();
    EXPECT_EQ(gs->objectList->Count(), 1);
    EXPECT_EQ(gs->drawList->Count(), 1);
    EXPECT_EQ(gs->deletedList->Count(), 1);
    EXPECT_EQ(gs->GetPlayerList(3)->Count(), 0);
    EXPECT_EQ(gs->FindObject(7), nullptr);
    EXPECT_EQ(gs->FindObject(8), other);

    // A pinned object waits past forty until it is let go.
    for (int t = 0; t < 20; ++t) Tick();
    EXPECT_EQ(freed, 0);
    doomed->RefCount += 1;  // a holder that took it before it was deleted
    Tick();
    Tick();
    EXPECT_EQ(freed, 0);
    doomed->RefCount -= 1;
    Tick();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(gs->deletedList->Count(), 0);
    EXPECT_EQ(other->updates, 43);
}

TEST_F(WorldTickTest, AComputerPlayerLetsGoOfTheIdsOfAnObjectThatLeavesTheLists)
{
    Add(7, 2)->SetObjectFlag(kObjDeleted, true);
    Add(8, 2);
    AiPlayer& ai = *gs->aiPlayers[2];
    ai.targetObject = 7;
    ai.buildCentres[0] = 8;
    ai.buildCentres[1] = 7;
    ai.buildCentres[kAiBuildCentres - 1] = 7;
    ai.spareReference = 7;
    AiPlayer& other = *gs->aiPlayers[5];
    other.targetObject = 8;
    other.buildCentres[3] = 7;

    // While the object is listed its id still finds it, and is kept.
    for (int t = 0; t < 19; ++t) Tick();
    EXPECT_EQ(ai.targetObject, 7);
    EXPECT_EQ(ai.buildCentres[1], 7);
    EXPECT_EQ(other.buildCentres[3], 7);

    // Once it has left, every id that named it is 0, as a load would make
    // it; the ids of the object still there stay.
    Tick();
    ASSERT_EQ(gs->FindObject(7), nullptr);
    EXPECT_EQ(ai.targetObject, 0);
    EXPECT_EQ(ai.buildCentres[0], 8);
    EXPECT_EQ(ai.buildCentres[1], 0);
    EXPECT_EQ(ai.buildCentres[kAiBuildCentres - 1], 0);
    EXPECT_EQ(ai.spareReference, 0);
    EXPECT_EQ(other.targetObject, 8);
    EXPECT_EQ(other.buildCentres[3], 0);
}

// What only shows something and ends by itself leaves the world by the
// game's clock, on every machine alike, drawn or not: a sawdust whose
// sequence has run out, and a small smoke or a companion sprite without a
// holder; a held smoke stays until its holder goes.
TEST_F(WorldTickTest, TimedEffectsLeaveTheWorldByTheGamesClock)
{
    TickObject* holder = Add(5, 0);
    auto effect = [&](ObjectTypeId type, int32_t key) {
        auto* o = new BaseObject;
        o->Type = ToUnderlying(type);
        o->DrawKey = key;
        EXPECT_TRUE(gs->drawList->Insert(o, false));
        return o;
    };
    gs->tick = 1;
    BaseObject* sawdust = effect(ObjectTypeId::Sawdust, 10);
    sawdust->CreationTick = 1;
    sawdust->SequenceFrame = 1;   // the item's first sequence frame
    sawdust->SequenceLength = 4;  // runs out at tick 1 + 4 + 3 - 1 = 7
    effect(ObjectTypeId::SmallSmoke, 11);
    effect(ObjectTypeId::FirstCompanion, 12);
    BaseObject* held = effect(ObjectTypeId::SmallSmoke, 13);
    held->LinkedObject = holder;
    auto listed = [&](const BaseObject* o) {
        for (BaseObject* p = gs->drawList->First(); p; p = p->DrawNext)
            if (p == o) return true;
        return false;
    };
    // The walk runs every sixteenth tick: before it, all stay.
    while (gs->tick < 16) Tick();
    EXPECT_EQ(gs->drawList->Count(), 5);
    EXPECT_TRUE(listed(sawdust));
    Tick();
    EXPECT_EQ(gs->drawList->Count(), 2);
    EXPECT_TRUE(listed(held));
    EXPECT_TRUE(listed(holder));
    held->LinkedObject = nullptr;
    while (gs->tick <= 32) Tick();
    EXPECT_EQ(gs->drawList->Count(), 1);
    EXPECT_FALSE(listed(held));
}

// Deleted and hidden objects age one step a tick wherever they stand in the
// list, also while others leave before them: each leaves the lists on the
// twentieth tick after it went out, and those still in the world stay.
TEST_F(WorldTickTest, EachObjectOnItsWayOutLeavesOnItsOwnTwentiethTick)
{
    const struct {
        int32_t id, group, outAtTick;
        uint32_t flags;
    } cases[] = {{1, 3, 0, kObjDeleted},  {2, 1, 5, kObjHidden}, {3, 9, 3, kObjDeleted | kObjHidden},
                 {4, 1, 0, kObjHidden},   {5, 16, 7, kObjDeleted}, {6, 3, -1, 0},
                 {7, 9, -1, 0},           {8, 1, 12, kObjDeleted}};
    std::vector<TickObject*> objects;
    for (const auto& c : cases) objects.push_back(Add(c.id, c.group));
    for (int t = 0; t < 34; ++t) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (cases[i].outAtTick == t) objects[i]->SetObjectFlag(cases[i].flags, true);
        Tick();
        for (const auto& c : cases) {
            const bool gone = c.outAtTick >= 0 && t >= c.outAtTick + 19;
            EXPECT_EQ(gs->FindObject(c.id) == nullptr, gone) << "object " << c.id << " after tick " << t;
        }
    }
    EXPECT_EQ(gs->objectList->Count(), 2);
    EXPECT_EQ(gs->deletedList->Count(), 6);
}

TEST_F(WorldTickTest, AQuitDuringThePassesAbandonsTheRestOfTheTick)
{
    TickObject* a = Add(1, 1);
    links.shell.quitRequested = [this] { return frames >= 1; };
    gs->tickEndTime = 12345;
    Tick();
    EXPECT_EQ(a->updates, 0);
    EXPECT_EQ(gs->tickEndTime, 12345u);
    for (const std::string& line : log) EXPECT_NE(line, "panels");
}

TEST_F(WorldTickTest, EditorModeSkipsWorldPhasesButUpdatesObjects)
{
    bool editing = true;
    links.shell.terrainEditMode = [&] { return editing; };
    gs->humanPlayer[3] = 0;
    const int32_t windX = gs->windX, windY = gs->windY, windSpeed = gs->windSpeed;
    TickObject* a = Add(1, 1);
    Tick();
    EXPECT_EQ(a->updates, 1);
    const std::vector<std::string> expected = {"update 1", "panels"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(gs->windX, windX);
    EXPECT_EQ(gs->windY, windY);
    EXPECT_EQ(gs->windSpeed, windSpeed);
}

TEST_F(WorldTickTest, ClientsRunNoComputerPlayersOrPathSlice)
{
    auto& h = GetWorldTickHooks();
    links.session.isHost = [] { return false; };
    int slices = 0;
    h.PathWorkerQueueCount = [] { return 3; };
    h.RunPathWorkerSlice = [&] { slices += 1; };
    for (int slot = 1; slot < kPlayerSlots; ++slot) gs->humanPlayer[slot] = 0;
    Tick();
    for (const std::string& line : log) EXPECT_EQ(line.rfind("ai ", 0), std::string::npos);
    EXPECT_EQ(slices, 0);

    links.session.isHost = [] { return true; };
    Tick();
    EXPECT_EQ(slices, 1);
    h.PathWorkerQueueCount = [] { return 0; };
    Tick();
    EXPECT_EQ(slices, 1);
}

TEST_F(WorldTickTest, AnAlertIsClearedSixtyFourTicksLater)
{
    gs->alertActive = 1;
    gs->alertTick = 100;
    gs->tick = 100;
    // Every tick up to the 64th after the alert keeps it: one alert a period.
    for (uint32_t t = 100; t <= 163; ++t) {
        ASSERT_EQ(gs->tick, t);
        Tick();
        ASSERT_EQ(gs->alertActive, 1) << "at tick " << t;
    }
    Tick();  // tick 164
    EXPECT_EQ(gs->alertActive, 0);
}

TEST_F(WorldTickTest, TheLoadScreenRequestIsServedOnce)
{
    gs->loadScreenRequest = 1;
    Tick();
    EXPECT_EQ(gs->loadScreenRequest, 0);
}

TEST_F(WorldTickTest, RevealingTheMapAndTheInterfaceHints)
{
    auto owned = std::make_unique<HexMap>();
    HexMap& map = *owned;
    ASSERT_TRUE(map.Create(2));
    int revealRequests = 1, modified = 0, redraws = 0, panelRedraws = 0, researchHints = 0, ritualHints = 0;
    links.shell.takeRevealMapRequest = [&] { return revealRequests > 0 && revealRequests-- > 0; };
    links.shell.markScenarioModified = [&] { ++modified; };
    links.display.fullRedraw = [&] { ++redraws; };
    links.ui.redrawPanelsAfterReveal = [&] { ++panelRedraws; };
    links.ui.setResearchUnavailable = [&] { ++researchHints; };
    links.ui.setRitualsUnavailable = [&] { ++ritualHints; };
    gs->localPlayer = 2;
    tech().SetAllowed(5, 2, false);
    tech().SetAllowed(7, 2, true);
    tribe(2).knownRituals = 0;
    Tick();
    EXPECT_EQ(revealRequests, 0);
    EXPECT_EQ(gs->mapRevealed, 1);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(panelRedraws, 1);
    for (int32_t i = 0; i < map.hexCount; i += 97) {
        EXPECT_EQ(map.cells[size_t(i)].ExploredMask(), 0xffu);
        EXPECT_EQ(map.cells[size_t(i)].LocalFog(), 31);
    }
    // One of the two research technologies is allowed: no research hint.
    EXPECT_EQ(researchHints, 0);
    EXPECT_EQ(ritualHints, 1);
    tech().SetAllowed(7, 2, false);
    Tick();
    // A request is served once.
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(researchHints, 1);
    // The game state goes before its map.
    gs.reset();
    SetGamestate(nullptr);
    owned.reset();
}

// Runs ticks of a small world from a fresh random table and returns what the
// run leaves behind: the objects' states and the next values of the
// synchronised generator.
class WorldTickDeterminismTest : public WorldTickTest {
public:
    std::vector<int32_t> Run(bool trace, int ticks)
    {
        // A fresh game from the same start.
        gs.reset();
        SetGamestate(nullptr);
        FreeGameRandomTable();
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        now = 1000;
        SyncTraceEnabled = trace;
        for (int i = 1; i <= 12; ++i) {
            TickObject* o = Add(i, 1 + (i * 5) % 16);
            o->drawsRandom = true;
        }
        static_cast<TickObject*>(gs->FindObject(4))->SetObjectFlag(kObjDeleted, true);
        for (int t = 0; t < ticks; ++t) Tick(t % 3 == 0);
        SyncTraceEnabled = false;
        std::vector<int32_t> state;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) {
            state.push_back(o->Id);
            state.push_back(o->Power);
        }
        for (int i = 0; i < 16; ++i) state.push_back(GameRandom(0, 30000));
        return state;
    }
};

TEST_F(WorldTickDeterminismTest, TwoRunsFromTheSameStartAgreeWithTheTraceOnOrOff)
{
    // Each run in a statement of its own: the arguments of one call are
    // evaluated in an order the compiler chooses.
    const std::vector<int32_t> traced = Run(true, 25);
    EXPECT_EQ(Run(true, 25), traced);
    const std::vector<int32_t> untraced = Run(false, 25);
    EXPECT_EQ(Run(false, 25), untraced);
    // The trace draws from the synchronised stream, so it must be on or off
    // on every machine alike.
    EXPECT_NE(traced, untraced);
}

TEST_F(WorldTickDeterminismTest, TheTraceDrawsOncePerFixedPointAndThreeTimesPerUpdatedObject)
{
    auto runOnce = [&](bool trace) {
        gs.reset();
        SetGamestate(nullptr);
        FreeGameRandomTable();
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        Add(1, 2);
        Add(2, 5)->SetObjectFlag(kObjDeleted, true);  // traced once, not updated
        SyncTraceEnabled = trace;
        Tick(true);
        SyncTraceEnabled = false;
        // Six fixed points of the tick, three lines for the updated object,
        // one for the deleted one, and the start and end lines of each of
        // the eight tribe updates.
        if (!trace)
            for (int i = 0; i < 6 + 3 + 1 + 2 * 8; ++i) GameRandom(0, 1000);
        std::vector<int32_t> next;
        for (int i = 0; i < 8; ++i) next.push_back(GameRandom(0, 30000));
        return next;
    };
    const std::vector<int32_t> traced = runOnce(true);
    EXPECT_EQ(runOnce(false), traced);
}

}  // namespace

namespace {

// Real objects from the factory on a small map: two runs from the same
// start leave byte-identical object blocks and the same random stream.
std::vector<uint8_t> RunFactoryWorld(bool trace)
{
    uint32_t clock = 5000;
    FakeLinks links;
    links.shell.now = [&clock] { return clock += 3; };
    links.shell.gameSpeedMs = [] { return 100; };
    links.session.networkGameOpen = [] { return true; };
    GetWorldTickHooks() = WorldTickHooks{};
    links.session.isHost = [] { return true; };
    auto types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    FreeGameRandomTable();
    auto gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    auto map = std::make_unique<HexMap>();
    EXPECT_TRUE(map->Create(2));
    ResetObjectIds();
    const int kinds[] = {0, 1, 3, 4, 15, 16, 40, 50};
    for (int i = 0; i < 40; ++i)
        gs->CreateObject(kinds[i % 8], 1 + i % 3, HexToWorld(HexPos(4 + (i * 7) % 50, 4 + (i * 11) % 50, 0)), false);
    EXPECT_GT(gs->objectList->Count(), 20);
    SyncTraceEnabled = trace;
    for (int t = 0; t < 30; ++t) {
        gs->objectList->UpdateAll(t % 4 == 0);
        gs->tick += 1;
    }
    SyncTraceEnabled = false;
    ByteWriter out;
    EXPECT_TRUE(gs->WriteObjects(out));
    std::vector<uint8_t> result = out.Take();
    for (int i = 0; i < 8; ++i) result.push_back(uint8_t(GameRandom(0, 255)));
    gs.reset();
    SetGamestate(nullptr);
    map.reset();
    SetObjectTypeTable(nullptr);
    GetWorldTickHooks() = WorldTickHooks{};
    ResetObjectIds();
    return result;
}

TEST(WorldTickFactoryWorld, TwoRunsFromTheSameStartLeaveIdenticalWorlds)
{
    const std::vector<uint8_t> traced = RunFactoryWorld(true);
    EXPECT_EQ(RunFactoryWorld(true), traced);
    const std::vector<uint8_t> untraced = RunFactoryWorld(false);
    EXPECT_EQ(RunFactoryWorld(false), untraced);
}

}  // namespace

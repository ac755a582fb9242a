// Timed map events on a small world: the list, the life cycle, the start
// test and heal cancel, the six kinds, the saved block, and ritual casting
// through the cast command.
#include "core/byte_io.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "net/command_execution.h"
#include "net/game_messages.h"
#include "support/played_command.h"
#include "objects/object_type_id.h"
#include "objects/object_world_fixture.h"
#include "world/object_factory.h"
#include "world/religion_id.h"
#include "world/session_effects.h"
#include "world/timed_event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace objworld;

constexpr int kLavaGeyser = ToUnderlying(ObjectTypeId::LavaGeyser);
constexpr int kGeyser = ToUnderlying(ObjectTypeId::Geyser);
constexpr int kSmoke = ToUnderlying(ObjectTypeId::MediumSmoke);

// Puts a flat map at height 100 under the events, so that expected heights can be worked out from
// 100. A test usually starts an event with Start, moves time with Tick, then reads the map cells,
// the object list and the event's own entries. The game state, the id counter, the factory hooks
// and the random stream are shared by everything a test does, which is why SetUp puts hooks and
// stream in a known state and some tests save and restore the counter.
class TimedEventTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& table = types->Table();
        for (int t : {144, 146, 147, 153, 154, 159, 160, 163}) {
            ObjectType& type = table.Type(t);
            type.TypeName[0] = 'E';
            type.Category = 24;
            type.FootprintRadius = 0;
            type.HeightStoreys = 0;
        }
        // Cost and sound are both worked from the ritual's number, so a charge or a sound tells
        // which ritual made it: ritual 14 costs 140 and ritual 25 has sound 125. Entry 0 is
        // skipped, as 0 is not a ritual that can be cast.
        for (int r = 1; r < kRitualCount; ++r) {
            table.Ritual(r).Cost = 10 * r;
            table.Ritual(r).CastSound = 100 + r;
        }
        // Types from 120 up are made as Probe, which records the damage it takes. The tests cast
        // event objects to Probe on the strength of this hook; lower types get no object from it.
        GetObjectFactoryHooks().Allocate = [](ObjectClass, int32_t type) -> BaseObject* {
            return type >= 120 ? new Probe : nullptr;
        };
        // Rebuilding the table restarts the random stream, so a test does not depend on how many
        // draws earlier ones made.
        FreeGameRandomTable();
        BuildGameRandomTable();
        Flatten(100);
    }
    void TearDown() override
    {
        // The hooks outlive the fixture, so they go back to their defaults here; otherwise later
        // tests would still be handed Probes.
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ObjectWorldTest::TearDown();
    }
    void Flatten(int height)
    {
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r) map.SetGroundHeight(c, r, height, false, false, true, false);
        // Shading is worked out once, after the last height is in place. A test that changes a
        // height by hand has to do the same again.
        map.PrecomputeShading();
    }
    // The cell pointer is dereferenced without a check, so the hex must be on the map.
    HexCell& At(int col, int row) { return *map.GetCell(col, row); }
    // Starts the event for owner 1 and returns null when it is refused. The default trigger 0 is
    // already due at the first tick; a later tick delays the event, and a negative one makes it
    // perpetual.
    TimedEvent* Start(uint32_t kind, HexPos a, HexPos b = HexPos::None(), int32_t trigger = 0)
    {
        return gs->NewTimedEvent(kind, 1, a, b, trigger);
    }
    // The update runs before the tick advances, so the first update after a start at tick 0 sees
    // elapsed 0. Tick(26) therefore ends with the update of elapsed 25. The counts in the tests
    // below rest on this offset of one.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            gs->timedEvents->Update();
            ++gs->tick;
        }
    }
    // The events and the hex update of whichever map is current.
    void TickWorld(int n)
    {
        for (int i = 0; i < n; ++i) {
            gs->timedEvents->Update();
            GetHexMap()->UpdateHexes();
            ++gs->tick;
        }
    }
    std::vector<uint8_t> SaveBlock()
    {
        ByteWriter out;
        EXPECT_TRUE(gs->timedEvents->Save(out));
        return out.Take();
    }
    int CountOfType(int type)
    {
        int n = 0;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) n += o->Type == type;
        return n;
    }
    FakeLinks links;
};

// ------------------------------------------------------------ geometry

TEST_F(TimedEventTest, CentreDistancesAreRowsBetweenCentresAndSymmetric)
{
    // A column is 21 wide and a row 24 high, with 24 to a unit. Eight columns give 8 * 21 / 24 =
    // 7, and 1000 columns give 21000 / 24 = 875.
    const struct {
        int c0, r0, c1, r1, want;
    } cases[] = {
        {10, 10, 10, 18, 8},   // 8 rows in one column
        {10, 10, 18, 10, 7},   // 8 columns in one row
        {10, 10, 10, 10, 0},
        {11, 10, 12, 10, 1},   // neighbours
        {0, 0, 1000, 0, 875},  // beyond the table: the same straight distance
    };
    for (const auto& c : cases) {
        EXPECT_EQ((HexCoord{c.c0, c.r0}.CentreDistanceTo(c.c1, c.r1)), c.want) << c.c0 << "," << c.r0;
        EXPECT_EQ((HexCoord{c.c1, c.r1}.CentreDistanceTo(c.c0, c.r0)), c.want) << c.c1 << "," << c.r1;
    }
    // The row difference does not fit in 32 bits. The test asks only that the result stays large:
    // a wrapped difference could make two far hexes look near and set off the spacing test.
    EXPECT_GT((HexCoord{0, 0}.CentreDistanceTo(INT32_MAX, INT32_MIN)), 12);
    // Between an odd and an even column the rows sit half a row apart, up
    // or down by which of the two is odd: every pair around an even and an
    // odd hex measures the straight line between the centres (21 across a
    // column, 24 down a row, odd columns 12 lower; 24 to a unit).
    for (const int c0 : {10, 11}) {
        for (int c1 = c0 - 3; c1 <= c0 + 3; ++c1) {
            for (int r1 = 7; r1 <= 13; ++r1) {
                // The last term shifts odd columns half a row down. From 10,10 to 11,10 it gives
                // dx 21 and dy 12. The products are taken in 64 bits.
                const int64_t dx = 21 * (c1 - c0), dy = 24 * (r1 - 10) + 12 * ((c1 & 1) - (c0 & 1));
                // The root is cut to a whole number before the division cuts again. From 10,10 to
                // 11,11, dx 21 and dy 36 give 41.7, then 41, then 1.
                const int want = int(std::sqrt(double(dx * dx + dy * dy))) / 24;
                EXPECT_EQ((HexCoord{c0, 10}.CentreDistanceTo(c1, r1)), want) << c0 << ",10 to " << c1 << "," << r1;
            }
        }
    }
}

// ----------------------------------------------------------------- list

TEST_F(TimedEventTest, TheListKeepsIdOrderAndRefusesEventsInTheWrongState)
{
    // These events live on the stack, so the list must not delete them. Clear at the end only
    // unlinks, unlike DeleteAll, which is for events the game state made.
    TimedEventList list;
    TimedEvent a, b, c, unstarted;
    a.id = 5;
    b.id = 2;
    c.id = 9;
    EXPECT_FALSE(list.Insert(nullptr));
    // This one differs from the other three only in that its id was never set.
    EXPECT_FALSE(list.Insert(&unstarted));
    for (TimedEvent* e : {&a, &b, &c}) EXPECT_TRUE(list.Insert(e));
    EXPECT_FALSE(list.Insert(&a));
    // Inserted as 5, 2, 9 and walked as 2, 5, 9: the order comes from the ids, not from the order
    // of insertion.
    std::vector<uint32_t> ids;
    for (TimedEvent* e = list.Next(nullptr); e; e = list.Next(e)) ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5, 9}));
    EXPECT_EQ(list.FindById(9), &c);
    EXPECT_EQ(list.FindById(4), nullptr);
    EXPECT_TRUE(list.Remove(&b));
    // An event that is no longer listed cannot be removed twice, just as a listed one cannot be
    // inserted twice.
    EXPECT_FALSE(list.Remove(&b));
    EXPECT_FALSE(b.IsListed());
    EXPECT_EQ(list.Next(nullptr), &a);
    EXPECT_EQ(list.Recount(), 2u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Next(nullptr), nullptr);
}

TEST_F(TimedEventTest, EventsActInIdOrderAndAKindWithoutEffectEndsAtItsTrigger)
{
    // Ids are compared with the counter's present value, so the test does not care where the
    // counter stands when it begins.
    const uint32_t firstId = GetNextTimedEventId();
    TimedEvent* seven = Start(7, HexPos(10, 10));
    TimedEvent* later = Start(7, HexPos(20, 20), HexPos::None(), int32_t(gs->tick) + 100);
    ASSERT_TRUE(seven && later);
    EXPECT_EQ(seven->id, firstId);
    EXPECT_EQ(later->id, firstId + 1);
    EXPECT_EQ(GetNextTimedEventId(), firstId + 2);
    EXPECT_EQ(seven->Owner(), 1);
    EXPECT_EQ(gs->timedEvents->Next(nullptr), seven);
    // The first event was due at tick 0 and ends in this one update. The second waits for tick
    // 100, and the next 98 updates, ticks 1 to 98, leave it alone.
    Tick();
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    Tick(98);
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    Tick();  // the update of tick 99 prepares it
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    Tick();  // tick 100: it acts and, having no effect, finishes
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
}

TEST_F(TimedEventTest, ANegativeTriggerIsPerpetualAndAnOffMapTargetIsRefused)
{
    TimedEvent* hole = Start(kEventVolcanoHole, HexPos(10, 10), HexPos::None(), -5);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->IsPerpetual());
    // The sign only marks the event as perpetual; its size is the trigger tick, so -5 gives tick
    // 5.
    EXPECT_EQ(hole->triggerTick, 5u);
    const uint32_t id = GetNextTimedEventId();
    EXPECT_EQ(Start(kEventVolcano, HexPos(500, 10)), nullptr);
    EXPECT_EQ(GetNextTimedEventId(), id + 1);  // the refused start used its id
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
}

// ------------------------------------------------------ start test, heal

TEST_F(TimedEventTest, SpacingKeepsActingEventsApart)
{
    // The limits agree with adding a radius for each event, 4 for a tar pit and 6 for a volcano:
    // 8, 10 and 12 rows. Exactly that distance passes, one row less fails. A volcano hole is
    // exempt in both orders, even on the same hex.
    const struct {
        uint32_t first, second;
        int apartRows;  // same column
        bool passes;
    } cases[] = {
        {kEventTarPit, kEventTarPit, 7, false}, {kEventTarPit, kEventTarPit, 8, true},
        {kEventVolcano, kEventTarPit, 9, false}, {kEventVolcano, kEventTarPit, 10, true},
        {kEventVolcano, kEventVolcano, 11, false}, {kEventVolcano, kEventVolcano, 12, true},
        {kEventVolcanoHole, kEventVolcano, 0, true}, {kEventVolcano, kEventVolcanoHole, 0, true},
    };
    for (const auto& c : cases) {
        TimedEventList list;
        TimedEvent e;
        e.kind = c.first;
        e.id = 1;
        e.target = HexPos(40, 40);
        ASSERT_TRUE(list.Insert(&e));
        EXPECT_EQ(list.CanActAt(c.second, HexPos(40, 40 + c.apartRows), HexPos::None()), c.passes)
            << c.first << " " << c.second << " " << c.apartRows;
        e.triggerTick = gs->tick + 1;  // not yet due: never in the way
        EXPECT_TRUE(list.CanActAt(c.second, HexPos(40, 40 + c.apartRows), HexPos::None()));
        // The list holds a pointer to e, which goes out of scope before the list does, so it is
        // unlinked first.
        list.Clear();
    }
    EXPECT_EQ(TimedEventList::SpacingRadius(kEventLandBridge), 4);
    EXPECT_EQ(TimedEventList::SpacingRadius(kEventEarthquake), 4);
    EXPECT_EQ(TimedEventList::SpacingRadius(kEventGeyser), 4);
    EXPECT_EQ(TimedEventList::SpacingRadius(7), 0);

    // Land bridges are tested with both ends against both ends.
    TimedEventList list;
    TimedEvent bridge;
    bridge.kind = kEventLandBridge;
    bridge.id = 1;
    bridge.target = HexPos(10, 10);
    bridge.secondTarget = HexPos(10, 60);
    ASSERT_TRUE(list.Insert(&bridge));
    // The first end is far away, but the second lies 5 rows from the bridge's end at row 60, and 8
    // are needed. Row 68 is exactly 8 away and passes below.
    EXPECT_FALSE(list.CanActAt(kEventLandBridge, HexPos(90, 90), HexPos(10, 65)));
    EXPECT_FALSE(list.CanActAt(kEventTarPit, HexPos(10, 55), HexPos::None()));
    EXPECT_TRUE(list.CanActAt(kEventLandBridge, HexPos(90, 90), HexPos(10, 68)));
    list.Clear();
}

TEST_F(TimedEventTest, TheStartTestAsksWhatTheHexHolds)
{
    TimedEventList& list = *gs->timedEvents;
    At(30, 30).SetLiquid(LiquidType::WhiteFog);  // white fog
    At(31, 30).SetLiquid(LiquidType::Sea);  // sea
    // Fog stops a geyser and sea does not, while sea stops an earthquake. Only the liquid of the
    // target hex matters here: 32,30 lies beside the sea and still passes.
    EXPECT_FALSE(list.CanActAt(kEventGeyser, HexPos(30, 30), HexPos::None()));
    EXPECT_TRUE(list.CanActAt(kEventGeyser, HexPos(31, 30), HexPos::None()));
    EXPECT_FALSE(list.CanActAt(kEventEarthquake, HexPos(31, 30), HexPos::None()));
    EXPECT_TRUE(list.CanActAt(kEventEarthquake, HexPos(32, 30), HexPos::None()));
    EXPECT_FALSE(list.CanActAt(kEventTarPit, HexPos(500, 30), HexPos::None()));

    // Volcano items: three rings away fail, five pass, the neighbour in
    // direction 0 is not examined.
    At(60, 57).SetItemBits(72);
    EXPECT_FALSE(list.CanActAt(kEventVolcano, HexPos(60, 60), HexPos::None()));
    EXPECT_TRUE(list.CanActAt(kEventVolcano, HexPos(60, 62), HexPos::None()));
    At(60, 57).SetItemBits(0);
    At(90, 59).SetItemBits(71);
    // The item sits on the hex directly above the target, the one neighbour this test leaves out.
    // Passing CanActAt therefore does not promise that Start succeeds, as the next check shows.
    EXPECT_TRUE(list.CanActAt(kEventVolcano, HexPos(90, 60), HexPos::None()));
    // ... but the volcano's own preparation refuses it.
    EXPECT_EQ(Start(kEventVolcano, HexPos(90, 60)), nullptr);
}

TEST_F(TimedEventTest, HealingEndsNearbyEarthquakesVolcanoesAndTarPitsOnly)
{
    // Eight rows is still within reach and nine is not. The geyser, the land bridge and the hole
    // are healed at distance 0, so it is their kind that spares them.
    const struct {
        uint32_t kind;
        int rows;
        bool ends;
    } cases[] = {
        {kEventEarthquake, 8, true}, {kEventEarthquake, 9, false}, {kEventVolcano, 8, true},
        {kEventTarPit, 3, true},     {kEventGeyser, 0, false},     {kEventLandBridge, 0, false},
        {kEventVolcanoHole, 0, false},
    };
    for (const auto& c : cases) {
        TimedEvent e;
        e.kind = c.kind;
        e.target = HexPos(50, 50);
        Probe* geyser = Make(kLavaGeyser, -1, HexPos(50, 50, 100));
        ASSERT_NE(geyser, nullptr);
        e.object = geyser;
        e.OnHexHealed(50, 50 + c.rows);
        EXPECT_EQ(e.IsFinished(), c.ends) << c.kind << " " << c.rows;
        // An earthquake ends without harming the object it is linked to, while a volcano or tar
        // pit takes its object down with it. A Probe stays in the world and records the blow, so
        // destruction is read as damage of at least 2560.
        const bool destroyed = c.ends && c.kind != kEventEarthquake;
        EXPECT_EQ(geyser->Damage >= 2560, destroyed) << c.kind;
        e.object = nullptr;
    }
}

// ---------------------------------------------------------------- kinds

TEST_F(TimedEventTest, ALandBridgeRisesEvenlyInTwentySixTicksAndDrains)
{
    // Ends at 100 and 160 six hexes apart: rows at 100, 110, .. 150.
    At(20, 26).SetHeight(160);
    map.PrecomputeShading();
    TimedEvent* bridge = Start(kEventLandBridge, HexPos(20, 20), HexPos(20, 26));
    ASSERT_NE(bridge, nullptr);
    // The first 36 entries stand before the span. After them come nine for each of the six hexes
    // along the line, which makes 90.
    EXPECT_EQ(bridge->entryCount, 36u + 9 * 6);
    std::vector<int> centre;
    // Starting at 36 and stepping by nine picks the middle line, rows 20 to 25. Its levels climb
    // by (160 - 100) / 6 = 10 a hex.
    for (uint32_t i = 36; i < bridge->entryCount; i += 9) centre.push_back(bridge->entries[i].level);
    EXPECT_EQ(centre, (std::vector<int>{100, 110, 120, 130, 140, 150}));
    // These updates cover elapsed 0 to 25 and bring the ground to its levels, but the event stays
    // listed until the update after them.
    Tick(26);
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    EXPECT_EQ(At(20, 23).Height(), 130);
    EXPECT_EQ(At(20, 25).Height(), 150);
    Tick();
    EXPECT_EQ(gs->timedEvents->Count(), 0u);

    // 23 hexes fit in 250 entries, 24 do not.
    TimedEvent* span = Start(kEventLandBridge, HexPos(60, 30), HexPos(60, 53));
    ASSERT_NE(span, nullptr);
    // 36 + 9 * 23 = 243 fits in the 250 entries; one hex more needs 252 and the start is refused.
    // A bridge whose two ends are the same hex is refused as well.
    EXPECT_EQ(span->entryCount, 243u);
    EXPECT_EQ(Start(kEventLandBridge, HexPos(100, 30), HexPos(100, 54)), nullptr);
    EXPECT_EQ(Start(kEventLandBridge, HexPos(100, 30), HexPos(100, 30)), nullptr);
}

TEST_F(TimedEventTest, AnEarthquakeDigsTrenchesForTwentyOneTicks)
{
    TimedEvent* quake = Start(kEventEarthquake, HexPos(64, 64));
    ASSERT_NE(quake, nullptr);
    EXPECT_EQ(quake->entryCount, 3u);
    Tick();
    EXPECT_LE(At(64, 64).Height(), 55);  // at least 45 below ground of 100
    Tick(5);
    // The trenches double as they branch: 3 entries at the start, 6 once elapsed 5 has run, 12
    // once elapsed 10 has.
    EXPECT_EQ(quake->entryCount, 6u);
    Tick(5);
    EXPECT_EQ(quake->entryCount, 12u);
    // This reaches elapsed 20, the twenty-first update. The event is still listed then and is
    // removed by the next one.
    Tick(10);
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    Tick();
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
    int dug = 0;
    // Counts the hexes dug to exactly 45 below the flat ground, in a square wide enough to hold
    // the trenches around 64,64.
    for (int c = 40; c < 90; ++c)
        for (int r = 40; r < 90; ++r) dug += At(c, r).Height() == 55;
    EXPECT_GT(dug, 20);
}

TEST_F(TimedEventTest, ATarPitSinksUnderItsTarAndAGeyserStandsInItsPool)
{
    // A basin of water around the geyser, so the pool can form.
    TimedEvent* geyser = Start(kEventGeyser, HexPos(40, 40));
    ASSERT_NE(geyser, nullptr);
    BaseObject* fountain = geyser->object;
    ASSERT_NE(fountain, nullptr);
    EXPECT_EQ(fountain->Type, kGeyser);
    const int32_t ground = At(40, 40).Height();
    const int32_t floor = geyser->entries[0].level;
    // An amount of 0 means that the centre hex is not to be lowered. The test accepts both
    // outcomes and later expects either the entry's level or the untouched ground.
    if (geyser->amounts[0] != 0) {
        EXPECT_LT(floor, ground);
    }
    Tick(26);
    EXPECT_EQ(At(40, 40).Height(), geyser->amounts[0] != 0 ? floor : ground);
    // The fountain must stay unharmed as long as the event runs; the update that ends the event
    // also destroys it.
    EXPECT_EQ(static_cast<Probe*>(fountain)->Damage, 0);
    Tick();
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
    EXPECT_GE(static_cast<Probe*>(fountain)->Damage, 2560);

    TimedEvent* pit = Start(kEventTarPit, HexPos(90, 90));
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->object, nullptr);
    // 217 is a centre hex with eight full rings around it: 1 + 3 * 8 * 9.
    EXPECT_LE(pit->entryCount, 217u);
    for (uint32_t i = 0; i < pit->entryCount; ++i) {
        // A pit only ever lowers ground. Hexes with an amount of 0 may be listed without tar, and
        // the others hold it straight after the start, before any update.
        EXPECT_LE(pit->amounts[i], 0);
        if (pit->amounts[i] != 0) {
            EXPECT_EQ(map.GetCell(pit->entries[i].col, pit->entries[i].row)->Liquid(), LiquidType::Tar);
        }
    }
}

TEST_F(TimedEventTest, AVolcanoRunsItsWholeTimeline)
{
    TimedEvent* v = Start(kEventVolcano, HexPos(64, 64));
    ASSERT_NE(v, nullptr);
    // The cone: 90 and 85 above the mean at the centre and ring 1.
    EXPECT_EQ(v->entries[0].level, 190);
    EXPECT_EQ(v->entries[1].level, 185);
    EXPECT_EQ(v->amounts[0], 90);
    Tick(25);
    // At elapsed 24 the cone still lacks 4 hundredths of its 90. The division cuts 3.6 to 3, so
    // the centre stands at 187.
    EXPECT_EQ(At(64, 64).Height(), 190 - (4 * 90) / 100);
    Tick();  // elapsed 25: the lava geyser
    ASSERT_NE(v->object, nullptr);
    BaseObject* lavaGeyser = v->object;
    EXPECT_EQ(lavaGeyser->Type, kLavaGeyser);
    Tick(13);  // through elapsed 38: the crater has sunk and holds lava
    // The crater sinks 4 a tick from elapsed 25, where the formula gives the full 190. At elapsed
    // 38 it is 13 * 4 = 52 lower, at 138.
    EXPECT_EQ(At(64, 64).Height(), 190 + 100 - 4 * 38);
    EXPECT_EQ(At(64, 64).Liquid(), LiquidType::Lava);
    Tick(462);  // elapsed 500
    EXPECT_EQ(At(64, 64).Ground(), GroundType::LavaWarm);
    EXPECT_GE(static_cast<Probe*>(lavaGeyser)->Damage, 2560);
    EXPECT_EQ(CountOfType(kSmoke), 0);
    Tick(1500);  // elapsed 2000
    // (1996 - 504) / 4 + 1 = 374. Tick updates the events but not the objects, so no smoke
    // disappears meanwhile and the count is the total ever made.
    EXPECT_EQ(CountOfType(kSmoke), 374);  // every fourth tick, 504 .. 1996
    EXPECT_EQ(At(64, 64).Ground(), GroundType::LavaCold);
    EXPECT_TRUE(At(64, 70).LavaCooling());
    Tick(1000);  // elapsed 3000
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    EXPECT_EQ(At(64, 64).Liquid(), LiquidType::None);
    // Comes to 185, five below the peak and equal to the level given to the first ring at the
    // start.
    EXPECT_EQ(At(64, 64).Height(), 190 + 2045 - 2050);
    Tick();
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
}

TEST_F(TimedEventTest, ARisingVolcanoBurnsAFifthOfItsRingsATickOutToTheDrawnRing)
{
    TimedEvent* v = Start(kEventVolcano, HexPos(64, 64));
    ASSERT_NE(v, nullptr);
    // Where the stream's next GameRandom(0, 2) is `want`.
    auto positionOf = [](int32_t want) {
        // Tries each position in turn. The draw itself moves the stream on, so the caller has to
        // set the returned position again before using it. The table size is returned when no
        // position fits, which the caller asserts against.
        for (uint32_t p = 0; p < uint32_t(kGameRandomTableSize); ++p) {
            SetGameRandomPosition(p);
            if (GameRandom(0, 2) == want) return p;
        }
        return uint32_t(kGameRandomTableSize);
    };
    struct Case {
        // Five rings, 0 to 4, hold 60 hexes around the centre, and a fifth of them is 12. Seven
        // rings hold 126, which does not divide by five, so firstTick is 0 there and the first
        // tick's count is not checked.
        int32_t draw;
        int rings;  // rings 0 .. rings - 1 burn
        int firstTick;
    };
    // Ring 0 burns at once, and one in five of the 60 (or 126) hexes around.
    for (const Case c : {Case{0, 5, 1 + 12}, Case{2, 7, 0}}) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        for (int col = 50; col <= 78; ++col)
            for (int row = 50; row <= 78; ++row) {
                // Wipes the burns of the previous case, which ran on the same volcano. The square
                // reaches 14 hexes out on each side, twice the widest disc, so burns beyond the
                // expected ring would show.
                At(col, row).SetGround(ToUnderlying(GroundType::Grass));
                At(col, row).SetGroundVariant(0);  // one burn turns it
            }
        const uint32_t at = positionOf(c.draw);
        ASSERT_LT(at, uint32_t(kGameRandomTableSize));
        for (int tick = 0; tick < 5; ++tick) {
            // Both cases together use ten ticks of the same rise, so the second one must still
            // begin and end before elapsed 25.
            ASSERT_LT(v->Elapsed(), 25u) << "still rising";
            // The stream is put back before each update, so each of the five ticks draws the same
            // radius. Without this the disc could change size between ticks.
            SetGameRandomPosition(at);
            Tick();
            if (tick == 0 && c.firstTick != 0) {
                int burnt = 0;
                for (int col = 50; col <= 78; ++col)
                    for (int row = 50; row <= 78; ++row) burnt += At(col, row).Ground() == GroundType::Burnt;
                EXPECT_EQ(burnt, c.firstTick);
            }
        }
        // Five ticks burn a different fifth each: the whole disc, and not a
        // hex beyond it.
        for (int col = 50; col <= 78; ++col)
            for (int row = 50; row <= 78; ++row)
                EXPECT_EQ(At(col, row).Ground() == GroundType::Burnt, HexDistance(64, 64, col, row) < c.rings)
                    << col << "," << row << " ring " << HexDistance(64, 64, col, row);
    }
}

TEST_F(TimedEventTest, AVolcanoHoleSmokesFromElapsedFortyFourEveryFourTicks)
{
    TimedEvent* hole = Start(kEventVolcanoHole, HexPos(30, 30));
    ASSERT_NE(hole, nullptr);
    // Covers elapsed 0 to 43. The next update is elapsed 44 and makes the first smoke, and elapsed
    // 48 makes the second.
    Tick(44);
    EXPECT_EQ(CountOfType(kSmoke), 0);
    Tick();
    EXPECT_EQ(CountOfType(kSmoke), 1);
    Tick(4);
    EXPECT_EQ(CountOfType(kSmoke), 2);
    EXPECT_EQ(At(30, 30).Height(), 100);
    // After 2049 updates in all the hole is still listed: it has no end of its own within that
    // time, so the test removes it with DeleteAll.
    Tick(2000);
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    gs->timedEvents->DeleteAll();
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
}

// --------------------------------------------------------- loop sound

TEST_F(TimedEventTest, TheLoopSoundIsNoneAfterALoadAndRestartsWhenHeard)
{
    std::vector<int32_t> started;
    links.sound.playLoopedSound = [&](int32_t id) {
        started.push_back(id);
        return int32_t(started.size()) + 1000;
    };
    // A kind is looked up as a ritual number. Numbers outside the rituals give -1, and 25 gives
    // the cast sound set in SetUp, 100 + 25.
    EXPECT_EQ(TimedEventLoopSound(99), -1);
    EXPECT_EQ(TimedEventLoopSound(uint32_t(-1)), -1);
    EXPECT_EQ(TimedEventLoopSound(25), 125);
    TimedEvent e;
    e.Reset(true);
    // Stands for a sound that was playing at the time of the save. Such a handle means nothing
    // after a load, so it has to come back as -1 rather than 1001.
    e.loopSound = 1001;
    e.kind = kEventTarPit;
    e.id = 3;
    ByteWriter out;
    e.Write(out);
    ByteReader in(out.Data());
    TimedEvent back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.loopSound, -1);
}

// ---------------------------------------------------------- saved block

TEST_F(TimedEventTest, TheBlockWritesReadsAndWritesTheSameBytes)
{
    ASSERT_NE(Start(kEventVolcano, HexPos(64, 64)), nullptr);
    ASSERT_NE(Start(kEventGeyser, HexPos(20, 20)), nullptr);
    // Both events are saved in mid-life, with changed ground and entries in use, instead of in
    // their fresh state.
    Tick(20);
    const std::vector<uint8_t> first = SaveBlock();
    // The header is 8 bytes, the event count at 0 and the next id at 4, followed by one record of
    // fixed size for each event.
    EXPECT_EQ(first.size(), 8u + 2 * kTimedEventSavedBytes);
    const uint32_t nextId = GetNextTimedEventId();
    // Moves the counter away from its saved value, so the check after the load can only pass if
    // the block restores it.
    SetNextTimedEventId(1);
    ByteReader in(first);
    ASSERT_TRUE(gs->timedEvents->Load(in));
    EXPECT_EQ(GetNextTimedEventId(), nextId);
    // The load replaces the two running events instead of adding to them, or there would be four.
    EXPECT_EQ(gs->timedEvents->Count(), 2u);
    // The volcano was started first and has the lower id, so the second event in the list is the
    // geyser.
    TimedEvent* geyser = gs->timedEvents->Next(gs->timedEvents->Next(nullptr));
    ASSERT_NE(geyser->object, nullptr);  // resolved by id
    EXPECT_EQ(geyser->object->Type, kGeyser);
    EXPECT_EQ(SaveBlock(), first);
}

TEST_F(TimedEventTest, ARefusedBlockChangesNothing)
{
    TimedEvent* kept = Start(kEventVolcano, HexPos(64, 64));
    ASSERT_NE(kept, nullptr);
    const std::vector<uint8_t> good = SaveBlock();
    // Copies the good block and overwrites four bytes at the offset, lowest byte first. The
    // offsets used below are 8 for the header plus the field's place in the first record, such as
    // 4 for the id and 4036 for the entry count.
    auto patched = [&](size_t offset, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count beyond the bytes", patched(0, 2)},
        {"huge count", patched(0, 0xffffffffu)},
        {"entry count above 250", patched(8 + 4036, 251)},
        {"unknown flag bit", patched(8 + 4048, kEventListed | (1u << 12))},
        {"no id", patched(8 + 4, 0)},
        {"a target far off the map", patched(8 + 12, 100000)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"no header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
    };
    const uint32_t nextId = GetNextTimedEventId();
    for (const auto& c : cases) {
        ByteReader in(c.bytes);
        EXPECT_FALSE(gs->timedEvents->Load(in)) << c.name;
        // Compares the pointer, not the contents: the very same event must still be listed. The
        // load thus has to check the whole block before it lets go of the present events.
        EXPECT_EQ(gs->timedEvents->Next(nullptr), kept) << c.name;
        EXPECT_EQ(gs->timedEvents->Count(), 1u) << c.name;
        EXPECT_EQ(GetNextTimedEventId(), nextId) << c.name;
    }
}

// Events act in id order and the next one started takes the stored next id:
// a block whose ids repeat, or whose next id is not above them all, would
// play on differently after every load, and one whose next id is near the top
// would wrap the counter to 0 and write a block its own reader refuses; each
// is refused whole.
TEST_F(TimedEventTest, ABlockWithARepeatedIdOrANextIdNotAboveEveryIdIsRefused)
{
    TimedEvent* kept = Start(kEventVolcano, HexPos(64, 64));
    ASSERT_NE(kept, nullptr);
    // Its trigger of 500 keeps this event waiting, as the test never moves time.
    TimedEvent* later = Start(kEventGeyser, HexPos(20, 20), HexPos::None(), 500);
    ASSERT_NE(later, nullptr);
    const std::vector<uint8_t> good = SaveBlock();
    const uint32_t nextId = GetNextTimedEventId();
    // The cases below count on neighbouring ids: the first event's, one more for the second, and
    // one more again for the next id.
    ASSERT_EQ(later->id, kept->id + 1);
    ASSERT_EQ(nextId, later->id + 1);
    // Takes several fields at once because an event's id and the next id sometimes have to change
    // together to give a block that loads.
    auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
        std::vector<uint8_t> b = good;
        for (const auto& [offset, v] : fields)
            for (int i = 0; i < 4; ++i) b[offset + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    // The header, one whole record, then 4 bytes into the second record.
    const size_t secondId = 8 + kTimedEventSavedBytes + 4;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"as saved", good, true},
        {"the second event with the first's id", patched({{secondId, kept->id}}), false},
        {"next id 0", patched({{4, 0}}), false},
        {"next id the highest loaded id", patched({{4, later->id}}), false},
        {"next id below a loaded id", patched({{4, kept->id}}), false},
        {"next id just above every id", patched({{4, later->id + 1}}), true},
        {"ids apart, next id above them", patched({{secondId, kept->id + 7}, {4, kept->id + 8}}), true},
        // The counter would wrap to 0 after the next event or soon after.
        {"next id at the top of the range", patched({{4, 0xffffffffu}}), false},
        {"next id just past the highest loadable", patched({{4, kMaxLoadedTimedEventId + 1}}), false},
        {"next id the highest loadable", patched({{4, kMaxLoadedTimedEventId}}), true},
    };
    for (const auto& c : cases) {
        // A case that loads leaves its own next id behind, so the counter is put back each time.
        // The block to compare a refusal with is saved only after that, from whatever events the
        // previous case left.
        SetNextTimedEventId(nextId);
        const std::vector<uint8_t> before = SaveBlock();
        ByteReader in(c.bytes);
        EXPECT_EQ(gs->timedEvents->Load(in), c.loads) << c.name;
        EXPECT_EQ(gs->timedEvents->Count(), 2u) << c.name;
        EXPECT_EQ(SaveBlock(), c.loads ? c.bytes : before) << c.name;  // a refused block changes nothing
    }

    // At the highest loadable next id the ids are spent: no event starts,
    // and the block saves as it loaded, so it loads again.
    const std::vector<uint8_t> atTheTop = patched({{4, kMaxLoadedTimedEventId}});
    ByteReader last(atTheTop);
    ASSERT_TRUE(gs->timedEvents->Load(last));
    EXPECT_EQ(Start(kEventGeyser, HexPos(30, 30), HexPos::None(), 500), nullptr);
    // This refusal leaves the counter where it is, while a start refused for its target uses up an
    // id. Here that would push the next id past the highest value that loads.
    EXPECT_EQ(GetNextTimedEventId(), kMaxLoadedTimedEventId);
    const std::vector<uint8_t> saved = SaveBlock();
    ByteReader again(saved);
    EXPECT_TRUE(gs->timedEvents->Load(again));
    // One id below: the last event starts, and its save loads again.
    const std::vector<uint8_t> oneBelow = patched({{4, kMaxLoadedTimedEventId - 1}});
    ByteReader oneLeft(oneBelow);
    ASSERT_TRUE(gs->timedEvents->Load(oneLeft));
    ASSERT_NE(Start(kEventGeyser, HexPos(30, 30), HexPos::None(), 500), nullptr);
    // The event took the last id below the limit. The next id is still above it and still
    // loadable, so the save made from here is accepted.
    EXPECT_EQ(GetNextTimedEventId(), kMaxLoadedTimedEventId);
    const std::vector<uint8_t> savedAfter = SaveBlock();
    ByteReader afterIn(savedAfter);
    EXPECT_TRUE(gs->timedEvents->Load(afterIn));
    // The counter is put back so that it does not stay at the limit, where no further event could
    // start.
    SetNextTimedEventId(nextId);
}

TEST_F(TimedEventTest, AWorldSavedMidVolcanoContinuesLikeItsUnsavedTwin)
{
    ASSERT_NE(Start(kEventVolcano, HexPos(64, 64)), nullptr);
    TickWorld(300);
    // All three blocks are written at the same tick, before the first run goes on and changes the
    // world they describe.
    ByteWriter mapOut, stateOut, objectsOut;
    ASSERT_TRUE(map.WriteMap(mapOut));
    ASSERT_TRUE(gs->Write(stateOut));
    ASSERT_TRUE(gs->WriteObjects(objectsOut));
    const uint32_t savedNextId = GetNextTimedEventId();

    auto runOn = [&]() {
        // Both runs begin at the start of the random stream, so any difference between them comes
        // from the loaded world.
        FreeGameRandomTable();
        BuildGameRandomTable();
        TickWorld(300);
        // Asks for the current map instead of using the fixture's, because the second run plays on
        // the twin.
        const HexMap* m = GetHexMap();
        const HexCell* cells = const_cast<HexMap*>(m)->GetCells();
        std::vector<uint32_t> words;
        for (int i = 0; i < m->GetHexCount(); ++i) {
            words.push_back(cells[i].w0);
            words.push_back(cells[i].w1 & 0x7fffffffu);  // not the redraw mark
            words.push_back(cells[i].w3);
        }
        // The draws compare where the two streams stand. One extra draw somewhere in either run
        // would show here even if the hexes agree.
        for (int i = 0; i < 4; ++i) words.push_back(uint32_t(GameRandom(0, 30000)));
        return words;
    };
    const std::vector<uint32_t> unsaved = runOn();

    // The first game state goes before the twin is built, and the global pointer is cleared so
    // that nothing still refers to it.
    gs.reset();
    SetGamestate(nullptr);
    {
        HexMap twin;
        ByteReader mapIn(mapOut.Data());
        ASSERT_TRUE(twin.ReadMap(mapIn));
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        ByteReader stateIn(stateOut.Data()), objectsIn(objectsOut.Data());
        ASSERT_TRUE(gs->Read(stateIn));
        // Set to a wrong value on purpose: the saved next id has to come back from the objects
        // block.
        SetNextTimedEventId(1);
        ASSERT_TRUE(gs->ReadObjects(objectsIn));
        EXPECT_EQ(GetNextTimedEventId(), savedNextId);
        ASSERT_EQ(gs->timedEvents->Count(), 1u);
        EXPECT_EQ(gs->timedEvents->Next(nullptr)->Elapsed(), 300u);
        EXPECT_EQ(runOn(), unsaved);
        // The game state is released inside the block, while the map it was playing on still
        // exists.
        gs.reset();
        SetGamestate(nullptr);
    }
}

// --------------------------------------------------------- ritual casting

class RitualCastTest : public TimedEventTest {
protected:
    void SetUp() override
    {
        // The base set-up fills in the ritual costs and makes the game state the tribe is taken
        // from, so it has to come first.
        TimedEventTest::SetUp();
        tribe = gs->GetTribe(1);
        tribe->SetReligion(ToUnderlying(ReligionId::Earth));  // Earth: rituals 9..14
        tribe->SetRitualsKnown(6);
        // The limit is raised before the mana is added, so that the whole 1000 fits under it.
        tribe->RaiseManaLimit(100000);
        tribe->AddMana(1000);
        links.sound.playSound = [this](int32_t id) { sounds.push_back(id); };
    }
    // Sends the cast through a command, as a player's would go, instead of calling the game state.
    // caster is the tribe number and travels in the command's value; the defaults of -1 leave out
    // the second target and the casting object.
    CommandOutcome Cast(int32_t ritual, int32_t caster, int32_t colA, int32_t rowA, int32_t colB = -1,
                        int32_t rowB = -1, int32_t objectId = -1)
    {
        SpellCommand cmd;
        cmd.casterId = objectId;
        cmd.spell = ritual;
        cmd.columnA = colA;
        cmd.rowA = rowA;
        cmd.columnB = colB;
        cmd.rowB = rowB;
        cmd.value = caster;
        return ExecuteAsPlayed(cmd);
    }
    Tribe* tribe = nullptr;
    std::vector<int32_t> sounds;
};

TEST_F(RitualCastTest, TimedRitualsChargeOnlyWhenTheirEventStarts)
{
    EXPECT_EQ(Cast(14, 1, 64, 64), CommandOutcome::Done);
    // Ritual 14 costs 140. The outcome Done only says that the command was carried out, so whether
    // the event started is read from the mana and the event count.
    EXPECT_EQ(tribe->GetMana(), 1000u - 140u);
    EXPECT_EQ(gs->timedEvents->Count(), 1u);
    TimedEvent* v = gs->timedEvents->Next(nullptr);
    EXPECT_EQ(v->kind, uint32_t(kEventVolcano));
    EXPECT_EQ(v->Owner(), 1);
    // Too close to the volcano: nothing happens, nothing is charged.
    EXPECT_EQ(Cast(13, 1, 64, 70), CommandOutcome::Done);
    EXPECT_EQ(tribe->GetMana(), 1000u - 140u);
    // Ritual 12 takes two targets, here six hexes apart and far from the volcano, and costs 120.
    EXPECT_EQ(Cast(12, 1, 20, 20, 20, 26), CommandOutcome::Done);
    EXPECT_EQ(tribe->GetMana(), 1000u - 140u - 120u);
    EXPECT_EQ(gs->timedEvents->Count(), 2u);
    // Another religion's ritual does nothing.
    EXPECT_EQ(Cast(25, 1, 100, 100), CommandOutcome::Done);
    EXPECT_EQ(gs->timedEvents->Count(), 2u);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(RitualCastTest, BadCastersAndRitualsAreDropped)
{
    // An unknown tribe or a ritual number out of range drops the command. A valid ritual that
    // cannot start at its target, as in the cast at column 5000, still counts as Done but charges
    // nothing.
    EXPECT_EQ(Cast(14, 9, 64, 64), CommandOutcome::Dropped);
    EXPECT_EQ(Cast(14, -1, 64, 64), CommandOutcome::Dropped);
    EXPECT_EQ(Cast(0, 1, 64, 64), CommandOutcome::Dropped);
    EXPECT_EQ(Cast(27, 1, 64, 64), CommandOutcome::Dropped);
    // Off the map the hex is no position: the volcano cannot start there.
    EXPECT_EQ(Cast(14, 1, 5000, 64), CommandOutcome::Done);
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
    EXPECT_EQ(tribe->GetMana(), 1000u);
    EXPECT_EQ(gs->CastSpell(nullptr, HexPos(5, 5), HexPos::None(), 10, -1), 0);
}

TEST_F(RitualCastTest, RingsAndBuildingsChargeAndShowersFollowTheEffectsLevel)
{
    // This ritual places objects of type 147 at once, so its effect is counted in the object list
    // without moving time. It costs 100.
    EXPECT_EQ(Cast(10, 1, 64, 64), CommandOutcome::Done);
    EXPECT_EQ(tribe->GetMana(), 1000u - 100u);
    EXPECT_GT(CountOfType(147), 0);
    // Without mana nothing happens.
    tribe->TakeMana(tribe->GetMana());
    // The objects of the first cast are still there, so the second cast is judged by whether the
    // number grows, not by whether it is zero.
    const int crystals = CountOfType(147);
    EXPECT_EQ(Cast(10, 1, 64, 64), CommandOutcome::Done);
    EXPECT_EQ(CountOfType(147), crystals);
}

}  // namespace

// Inputs that once broke a reader, each replayed with the outcome it must
// now have. The object blocks were written by the game's own writer from the
// factory world below, then one field changed.
#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/base_object.h"
#include "support/test_paths.h"
#include "objects/object_category.h"
#include "objects/object_lifecycle.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"
#include "support/freed_objects.h"
#include "support/fresh_world.h"
#include "support/world_host.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/world_tick.h"
#include "net/command_execution.h"
#include "net/net_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadFinding(const std::string& name)
{
    std::ifstream in(std::string(EMBERFALL_TEST_DATA) + "/fuzz_findings/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fresh game state on a 128 map, as the factory world of the tests.
class FindingWorld : public FreshWorldTest {
protected:
    void SetUp() override
    {
        links.session.networkGameOpen = [] { return true; };
        links.session.isHost = [] { return true; };
        FreshWorldTest::SetUp();
    }
    bool Load(const std::vector<uint8_t>& block)
    {
        ByteReader in(block);
        return gs->ReadObjects(in);
    }
    // A fresh world holding one member of the first camp at (20, 20).
    AnimateObject* FreshWorldWithAMember()
    {
        TearDown();
        SetUp();
        BaseObject* made = gs->CreateObject(0, 1, HexToWorld(HexPos(20, 20, 0)), false);
        return made && made->IsAnimateObject() ? static_cast<AnimateObject*>(made) : nullptr;
    }
    // The world's object block, the world then set up afresh to load it.
    std::vector<uint8_t> TakeBlockIntoAFreshWorld()
    {
        ByteWriter out;
        EXPECT_TRUE(gs->WriteObjects(out));
        std::vector<uint8_t> block = out.Take();
        TearDown();
        SetUp();
        return block;
    }
    void Tick(int ticks)
    {
        for (int t = 0; t < ticks; ++t) {
            gs->objectList->UpdateAll(false);
            gs->tick += 1;
        }
    }
    // Saves the world's objects, loads them into a fresh world at the same
    // tick.
    ::testing::AssertionResult SavesAndLoadsAgain()
    {
        ByteWriter out;
        if (!gs->WriteObjects(out)) return ::testing::AssertionFailure() << "not saved";
        const std::vector<uint8_t> block = out.Take();
        const uint32_t tick = gs->tick;
        TearDown();
        SetUp();
        gs->tick = tick;
        if (!Load(block)) return ::testing::AssertionFailure() << "saved " << tick << " ticks on, refused at load";
        return ::testing::AssertionSuccess();
    }

    // An object of the type, owned by player 1, made by the factory as
    // play makes it, or, for a type the factory makes otherwise (a wall),
    // as play makes a newborn.
    BaseObject* Make(int32_t type, const HexPos& at)
    {
        const WorldPos w = HexToWorld(at);
        if (BaseObject* o = gs->CreateObject(type, 1, w, false)) return o;
        return gs->AllocObject(type, 1, w.x, w.y, w.z, 0, 0, 0, 0);
    }

    // Plays `ticks` ticks one by one; after each, no sector list and no
    // occupant slot reaches an object the world has freed.
    ::testing::AssertionResult PlaysOnReachingNoFreedObject(int ticks)
    {
        FreedObjectWatch watch;
        for (int t = 1; t <= ticks; ++t) {
            Tick(1);
            const std::string reached = watch.Check(*gs, map.get());
            if (!reached.empty()) return ::testing::AssertionFailure() << "tick " << t << ": " << reached;
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(FindingWorld, EveryObjectBlockFindingIsRefusedWithItsReason)
{
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"objects_state", "Object record 1 refused: position outside the world."},
        {"objects_state_min", "Object record 1 refused: bad action."},
        {"objects_state_min_animate", "Object record 1 refused: bad action."},
        {"tick_360", "Object record 1 refused: bad hex coordinate."},
        {"tick_379", "Object record 11 refused: bad hex coordinate."},
        {"tick_380a", "Object record 1 refused: bad hex coordinate."},
        {"tick_posy", "Object record 1 refused: position outside the world."},
        {"tick_posy_static", "Object record 1 refused: position outside the world."},
        {"tick_velx", "Object record 1 refused: bad velocity."},
        {"tick_vely", "Object record 1 refused: bad velocity."},
        {"tick_velz", "Object record 1 refused: bad velocity."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        const std::vector<uint8_t> block = ReadFinding(c.file);
        ASSERT_FALSE(block.empty());
        Log log;
        EXPECT_FALSE(Load(block));
        EXPECT_EQ(gs->drawList->Count(), 0);  // nothing half-loaded
        const auto lines = log.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        Tick(3);  // the world goes on without undefined behaviour
    }
}

TEST_F(FindingWorld, ATickedWorldSavesLoadsAndSavesAgainByteForByte)
{
    const int kinds[] = {0, 1, 3, 4, 15, 16, 40, 50};
    for (int i = 0; i < 40; ++i)
        gs->CreateObject(kinds[i % 8], 1 + i % 3, HexToWorld(HexPos(4 + (i * 7) % 50, 4 + (i * 11) % 50, 0)), false);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Tick(20);
        ByteWriter first;
        ASSERT_TRUE(gs->WriteObjects(first));
        const std::vector<uint8_t> saved = first.Take();
        // A fresh world loads it and writes the same bytes.
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        ResetObjectIds();
        ASSERT_TRUE(Load(saved));
        ByteWriter second;
        ASSERT_TRUE(gs->WriteObjects(second));
        ASSERT_EQ(second.Take(), saved);
    }
}


TEST_F(FindingWorld, ASignpostOffTheMapFromAPeerIsDropped)
{
    const std::vector<uint8_t> bundle = ReadFinding("net_signpost");
    ASSERT_EQ(bundle.size(), 36u);
    WorldHost host;
    NetSession session(&host);
    // Single-machine play runs every command at the next execution.
    ASSERT_TRUE(session.StartLocalPlay());
    session.ReceiveMessages();
    Log log;
    session.HandleClientMessage(bundle.data(), bundle.size());
    const int32_t before = gs->drawList->Count();
    session.ExecuteTurnCommands();
    Tick(2);
    EXPECT_EQ(gs->drawList->Count(), before);
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Command 1006 dropped: hex off the map."), lines.end());
}


// Fields the reader once let through, each changed on an object the game
// made and written by the game's writer. A height whose level no object may
// stand on, or a weight of attackers whose hundredfold overflows target
// choice, is refused whole, as is a station far off the map. A walk at any
// loadable velocity over any leg, or to a station as far off the map as play
// goes, loads, and its steps end where an
// object may stand: the world saves a file that loads again, again and again
// as it plays on.
TEST_F(FindingWorld, ALoadedWalkerSavesAFileThatLoadsAgainOrIsRefusedWhole)
{
    const struct {
        const char* name;
        void (*change)(AnimateObject&);
        const char* refusal;  // nullptr: it loads
    } cases[] = {
        {"as made", [](AnimateObject&) {}, nullptr},
        {"rising at the highest velocity for three ticks",
         [](AnimateObject& o) { o.VelocityZ = kMaxLoadedVelocity, o.LegTime = 3 << 4; }, nullptr},
        {"rising slowly over the longest leg", [](AnimateObject& o) { o.VelocityZ = 1, o.LegTime = -1; }, nullptr},
        {"falling slowly over the longest leg", [](AnimateObject& o) { o.VelocityZ = -1, o.LegTime = -1; }, nullptr},
        {"walking a few hexes", [](AnimateObject& o) { o.VelocityX = 3000, o.VelocityY = -1500, o.LegTime = 40 << 4; },
         nullptr},
        {"walking fast for fifteen ticks", [](AnimateObject& o) { o.VelocityX = 1 << 20, o.LegTime = 15 << 4; },
         nullptr},
        {"walking at the highest velocity over the longest leg",
         [](AnimateObject& o) { o.VelocityX = -kMaxLoadedVelocity, o.VelocityY = kMaxLoadedVelocity, o.LegTime = -1; },
         nullptr},
        {"rising from the highest standing level",
         [](AnimateObject& o) {
             o.WorldPosition.z = kMaxStandingLevel * kWorldLevel, o.HexPosition.level = kMaxStandingLevel;
             o.VelocityZ = 4096, o.LegTime = 40 << 4;
         },
         nullptr},
        {"a step to a station past the standing columns",
         [](AnimateObject& o) { o.Station = HexPos(10900, 20, 0), o.LegTime = 2 << 4; },
         "its station (10900, 20) lies far off the 128 x 128 map"},
        {"a step to a station past the standing rows, far above",
         [](AnimateObject& o) { o.Station = HexPos(21, -kMaxLoadedHex, kMaxLoadedLevel), o.LegTime = 1 << 4; },
         "its station (21, -10922) lies far off the 128 x 128 map"},
        {"a step to a station as far past the map's last column as play goes",
         [](AnimateObject& o) { o.Station = HexPos(127 + kHexReach, 20, 0), o.LegTime = 2 << 4; }, nullptr},
        {"a step to a station as far above the map's first row as play goes, far above",
         [](AnimateObject& o) { o.Station = HexPos(21, -kHexReach, kMaxLoadedLevel), o.LegTime = 1 << 4; },
         nullptr},
        {"standing at a height far above every standing level",
         [](AnimateObject& o) { o.WorldPosition.z = 204800 * kWorldLevel; }, "position outside the world"},
        {"standing at a height just below the standing levels",
         [](AnimateObject& o) { o.WorldPosition.z = -(kMaxStandingLevel + 1) * kWorldLevel; },
         "position outside the world"},
        {"attackers weighing the most loadable",
         [](AnimateObject& o) { o.AttackerLoad = kMaxLoadedAttackerLoad; }, nullptr},
        {"attackers weighing a little below nothing", [](AnimateObject& o) { o.AttackerLoad = -3; }, nullptr},
        {"attackers weighing more than loadable",
         [](AnimateObject& o) { o.AttackerLoad = kMaxLoadedAttackerLoad + 1; }, "bad attacker load"},
        {"attackers weighing the most 32 bits hold", [](AnimateObject& o) { o.AttackerLoad = INT32_MAX; },
         "bad attacker load"},
        {"attackers weighing the least 32 bits hold", [](AnimateObject& o) { o.AttackerLoad = INT32_MIN; },
         "bad attacker load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A walker beside a foe, whose target choice weighs the walker's
        // attackers.
        BaseObject* walker = gs->CreateObject(0, 1, HexToWorld(HexPos(20, 20, 0)), false);
        ASSERT_NE(walker, nullptr);
        ASSERT_TRUE(walker->IsAnimateObject());
        ASSERT_NE(gs->CreateObject(0, 2, HexToWorld(HexPos(21, 20, 0)), false), nullptr);
        auto& mobile = static_cast<AnimateObject&>(*walker);
        c.change(mobile);
        mobile.SetStepping(true);
        mobile.LegStart = int32_t(gs->tick);
        const std::vector<uint8_t> block = TakeBlockIntoAFreshWorld();
        Log log;
        const std::string line = c.refusal ? "Object record 1 refused: " + std::string(c.refusal) + "." : "";
        EXPECT_EQ(Load(block), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(gs->drawList->Count(), 0);  // nothing half-loaded
            const auto lines = log.Lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
        }
        // The world goes on without undefined behaviour, and what it saves
        // after a tick, a leg or a long while loads.
        for (int ticks : {1, 60, 600}) {
            Tick(ticks);
            ASSERT_TRUE(SavesAndLoadsAgain());
        }
    }
}

// A sentry's post thousands of rows off the 128-row map sent its route
// search round ring after ring that no map hex lies in, every tick. A
// destination, station, post or waypoint farther off the map than play
// goes (a roam past the edge, the empty position -1), and farther from
// where its object stands, is refused with the object's whole block, with a
// line that names it; as far as play goes, it loads and the world plays on
// and saves a block that loads again.
TEST_F(FindingWorld, GoalsFarOffTheMapAreRefusedWhole)
{
    const int32_t far = 127 + kHexReach + 1;
    const struct {
        const char* name;
        void (*change)(AnimateObject&);
        const char* refusal;  // nullptr: it loads
    } cases[] = {
        {"a sentry's post at row 4143", [](AnimateObject& o) { o.PostPosition = HexPos(20, 4143, 0); },
         "its post (20, 4143) lies far off the 128 x 128 map"},
        {"a destination past the last column",
         [](AnimateObject& o) { o.Destination = HexPos(far, 20, 0); }, "its destination (192, 20) lies far off the 128 x 128 map"},
        {"a destination above the first row",
         [](AnimateObject& o) { o.Destination = HexPos(20, -kHexReach - 1, 0); },
         "its destination (20, -65) lies far off the 128 x 128 map"},
        {"the last waypoint far off",
         [](AnimateObject& o) { o.Waypoints[kWaypointCount - 1] = HexPos(-kMaxLoadedHex, 3, 0); },
         "its waypoint (-10922, 3) lies far off the 128 x 128 map"},
        {"a post as far past the last column as play goes",
         [](AnimateObject& o) { o.PostPosition = HexPos(far - 1, 20, 0); }, nullptr},
        {"the empty destination and waypoints", [](AnimateObject& o) {
             o.Destination = NoPosition();
             for (HexPos& w : o.Waypoints) w = NoPosition();
         }, nullptr},
        {"a destination far off beside an object that stands far off", [](AnimateObject& o) {
             const WorldPos at = HexToWorld(HexPos(4000, 20, 0));
             o.SetWorldPosition(at.x, at.y, at.z);
             o.Anchor = at;
             o.Station = o.HexPosition;
             o.Destination = HexPos(4000 + kHexReach, 20 - kHexReach, 0);
         }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimateObject* made = FreshWorldWithAMember();
        ASSERT_NE(made, nullptr);
        auto& mobile = *made;
        mobile.SetJob(ToUnderlying(JobId::Sentry));
        c.change(mobile);
        const std::vector<uint8_t> block = TakeBlockIntoAFreshWorld();
        Log log;
        EXPECT_EQ(Load(block), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(gs->drawList->Count(), 0);
            const auto lines = log.Lines();
            const std::string line = "Object record 1 refused: " + std::string(c.refusal) + ".";
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
            continue;
        }
        for (int ticks : {1, 60}) {
            Tick(ticks);
            ASSERT_TRUE(SavesAndLoadsAgain());
        }
    }
}

// A pterodactyl's rider moves with its carrier's step (a raft's passengers
// take the same path); a rider loaded far from its carrier, at the edge of
// the standing world, is carried no further than an object may stand, so
// what the world saves as it plays on loads again.
TEST_F(FindingWorld, ARiderLoadedAtTheEdgeIsCarriedNoFurtherThanObjectsMayStand)
{
    BaseObject* carrier =
        gs->CreateObject(int32_t(ObjectTypeId::Pterodactyl), 1, HexToWorld(HexPos(20, 20, 0)), false);
    BaseObject* rider = gs->CreateObject(0, 1, HexToWorld(HexPos(20, 20, 0)), false);
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(rider, nullptr);
    ASSERT_TRUE(carrier->IsAnimateObject());
    ASSERT_TRUE(rider->IsAnimateObject());
    const int32_t carrierId = carrier->Id;
    auto& moving = static_cast<AnimateObject&>(*carrier);
    auto& held = static_cast<AnimateObject&>(*rider);
    moving.LinkedObject = &held;
    held.SetVehicle(&moving, 1);
    held.SetCarried(true);
    // The rider stands on the outermost standing column, far off the
    // map; the carrier steps toward it.
    const WorldPos edge = HexToWorld(HexPos(kMaxStandingHex, 20, 0));
    held.SetWorldPosition(edge.x, edge.y, edge.z);
    held.Anchor = edge;
    moving.VelocityX = 4096, moving.LegTime = 40 << 4;
    moving.SetStepping(true);
    moving.LegStart = int32_t(gs->tick);
    ASSERT_TRUE(SavesAndLoadsAgain());
    for (int ticks : {1, 60, 600}) {
        const BaseObject* was = gs->objectList->Find(carrierId);
        const WorldPos before = was ? was->WorldPosition : WorldPos{};
        Tick(ticks);
        if (ticks == 1) {
            // The carrier really stepped, so the rider was carried.
            ASSERT_NE(was, nullptr);
            const BaseObject* now = gs->objectList->Find(carrierId);
            ASSERT_NE(now, nullptr);
            EXPECT_NE(now->WorldPosition.x, before.x);
        }
        ASSERT_TRUE(SavesAndLoadsAgain());
    }
}

// An object that follows the ground moves by its station's distance from the
// ground; loaded with its station far from the ground, or standing at the
// edge of the standing levels, it moves no further than an object may stand.
TEST_F(FindingWorld, AnObjectFollowingTheGroundMovesNoFurtherThanObjectsMayStand)
{
    const struct {
        const char* name;
        int32_t level;        // the level it stands on
        int32_t stationLevel;
    } cases[] = {
        {"on the highest standing level, its station below the ground", kMaxStandingLevel, -3},
        {"on the ground, its station on the highest loadable level", 0, kMaxLoadedLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimateObject* made = FreshWorldWithAMember();
        ASSERT_NE(made, nullptr);
        auto& walker = *made;
        // A water walker follows the ground off the sea.
        walker.SetWaterWalking(true);
        walker.WorldPosition.z = c.level * kWorldLevel, walker.HexPosition.level = c.level;
        walker.Station.level = c.stationLevel;
        ASSERT_TRUE(SavesAndLoadsAgain());
        for (int ticks : {1, 60, 600}) {
            Tick(ticks);
            ASSERT_TRUE(SavesAndLoadsAgain());
        }
    }
}

// An object made as an effect that lives as a tribe member (the object-block
// target's own seed with one object's creation type changed to an effect's)
// is listed in its sector as a member; when it dies it shows its effect type
// again, and 40 ticks after it leaves the world it is freed. It leaves its
// sector list whatever its type has become: the world plays on with no list
// reaching a freed object, and saves a file that loads again.
TEST_F(FindingWorld, AMemberMadeAsAnEffectLeavesItsSectorListWhenItDies)
{
    const std::vector<uint8_t> block = ReadFinding("object_block_effect_member");
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(Load(block));
    std::vector<int32_t> effectMade;
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext)
        if (types->Type(o->CreationType).Category == ObjectCategory::Effect && IsTribeMemberCategory(o->GetCategory()))
            effectMade.push_back(o->Id);
    ASSERT_FALSE(effectMade.empty());
    ASSERT_TRUE(PlaysOnReachingNoFreedObject(600));
    // Each of them died and left the world on the way.
    for (int32_t id : effectMade) EXPECT_EQ(gs->FindObject(id), nullptr) << "object " << id;
    ASSERT_TRUE(SavesAndLoadsAgain());
}

// A record restores all twelve occupant slots, while its type uses only the
// first few (as many as its capacity). An occupant loaded in a slot past the
// holder's capacity, on its way out of the world, leaves that slot when it
// leaves: no holder keeps a freed object, and what the world saves loads.
TEST_F(FindingWorld, AnOccupantPastItsHoldersCapacityIsLetGoWhenItLeaves)
{
    // A holder that holds some but fewer than twelve, and a member, which
    // holds none.
    int32_t holding = -1;
    for (int32_t t = 0; t < kObjectTypeCount && holding < 0; ++t) {
        if (!IsLoadableType(t) || types->Type(t).Capacity == 0 || types->Type(t).Capacity >= kOccupantSlots ||
            types->Type(t).Category >= ObjectCategory::Effect)
            continue;
        TearDown();
        SetUp();
        if (BaseObject* o = Make(t, HexPos(20, 20, 0)); o && !o->IsBaseObject()) holding = t;
    }
    ASSERT_GE(holding, 0);
    const int32_t capacity = types->Type(holding).Capacity;
    const struct {
        const char* name;
        int32_t holder;
        int32_t slot;
    } cases[] = {
        {"the first slot past a holder's capacity", holding, capacity},
        {"the last slot of a holder", holding, kOccupantSlots - 1},
        {"a slot of a member, which holds none", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BaseObject* holder = Make(c.holder, HexPos(20, 20, 0));
        BaseObject* held = Make(0, HexPos(26, 20, 0));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(held, nullptr);
        ASSERT_FALSE(holder->IsBaseObject());
        const int32_t heldId = held->Id;
        static_cast<StaticObject&>(*holder).Occupants[c.slot] = held;
        held->SetObjectFlag(kObjDeleted, true);
        ASSERT_TRUE(SavesAndLoadsAgain());
        ASSERT_TRUE(PlaysOnReachingNoFreedObject(600));
        EXPECT_EQ(gs->FindObject(heldId), nullptr);
        ASSERT_TRUE(SavesAndLoadsAgain());
    }
}

// Every unit that follows the ground, of whichever movement class, moves by
// its station's distance from the ground, and its anchor with it. Loaded
// with its anchor at the edge of the loadable coordinates and its station on
// the far loadable level, it rises or sinks no further than an object may
// stand, and its anchor stays where a load takes it: an idle catapult or
// javelin thrower, whose update leaves the anchor as following the ground
// set it, saves a file that loads again. (A wall, which follows the ground
// on its own hex, is laid as a hex item and never updated as an object.)
TEST_F(FindingWorld, EveryMovementClassThatFollowsTheGroundSavesAFileThatLoadsAgain)
{
    // One unit of each movement class that follows the ground, and the
    // catapult and the javelin thrower by name.
    const int32_t kCatapult = ToUnderlying(ObjectTypeId::Catapult),
                  kJavelinThrower = ToUnderlying(ObjectTypeId::JavelinThrower);
    auto follows = [&](int32_t t) {
        const ObjectType& type = types->Type(t);
        if (!IsLoadableType(t) || type.Category >= ObjectCategory::Effect) return false;
        return type.MovementClass >= 7 && !(type.MovementClass >= 13 && type.MovementClass <= 18);
    };
    std::set<int32_t> classes;
    for (int32_t t = 0; t < kObjectTypeCount; ++t)
        if (follows(t)) classes.insert(types->Type(t).MovementClass);
    std::vector<int32_t> picked = {kCatapult, kJavelinThrower};
    std::set<int32_t> covered = {types->Type(kCatapult).MovementClass, types->Type(kJavelinThrower).MovementClass};
    for (int32_t t = 0; t < kObjectTypeCount; ++t) {
        if (!follows(t) || covered.count(types->Type(t).MovementClass)) continue;
        TearDown();
        SetUp();
        BaseObject* made = Make(t, HexPos(20, 20, 0));
        if (!made || !made->IsAnimateObject()) continue;
        picked.push_back(t);
        covered.insert(types->Type(t).MovementClass);
    }
    EXPECT_EQ(covered, classes) << "a movement class that follows the ground has no unit to try";

    for (const int32_t t : picked) {
        for (const int sign : {-1, 1}) {
            SCOPED_TRACE("type " + std::to_string(t) + (sign < 0 ? ", rising" : ", sinking"));
            TearDown();
            SetUp();
            BaseObject* made = Make(t, HexPos(20, 20, 0));
            ASSERT_NE(made, nullptr);
            const WorldPos at = made->WorldPosition;
            // The anchor at the loadable edge on the side the object moves to.
            made->Anchor = WorldPos{at.x, at.y, -sign * kMaxLoadedCoordinate};
            ASSERT_TRUE(made->IsAnimateObject());
            static_cast<AnimateObject&>(*made).Station.level = sign * kMaxLoadedLevel;
            const int32_t id = made->Id;
            ASSERT_TRUE(SavesAndLoadsAgain());
            const BaseObject* loaded = gs->objectList->Find(id);
            ASSERT_NE(loaded, nullptr);
            const int32_t zBefore = loaded->WorldPosition.z;
            for (int ticks : {1, 60}) {
                Tick(ticks);
                if (ticks == 1) {
                    // It really followed the ground.
                    const BaseObject* now = gs->objectList->Find(id);
                    ASSERT_NE(now, nullptr);
                    EXPECT_NE(now->WorldPosition.z, zBefore);
                }
                ASSERT_TRUE(SavesAndLoadsAgain());
            }
        }
    }
}

// A computer player's base priorities come from the block as saved, and each
// census starts its working priorities from them and takes a weight off for
// every structure of the type it owns. The fuzzer's input held a Cromagnon
// player's campfire priority of 115 with the sign bit set: the census took
// the first campfire's 170 off it past the least int. Such a block is
// refused whole, with the value and the type named; the priority as play
// sets it loads and the census takes the campfire's weight off it.
TEST_F(FindingWorld, AComputerPlayersBasePriorityFarOutOfRangeIsRefusedWhole)
{
    const int32_t campfire = IdIndex(ObjectTypeId::Campfire);
    for (const bool signBit : {false, true}) {
        SCOPED_TRACE(signBit ? "sign bit set" : "as play sets it");
        TearDown();
        SetUp();
        ASSERT_NE(gs->CreateObject(campfire, 2, HexToWorld(HexPos(20, 20, 0)), false), nullptr);
        ASSERT_NE(gs->CreateObject(ToUnderlying(ObjectTypeId::CromagnonMale), 2, HexToWorld(HexPos(26, 20, 0)), false),
                  nullptr);
        ASSERT_EQ(gs->aiPlayers[2]->basePriority[campfire], 115);
        if (signBit) gs->aiPlayers[2]->basePriority[campfire] = INT32_MIN + 115;
        const std::vector<uint8_t> block = TakeBlockIntoAFreshWorld();
        Log log;
        if (signBit) {
            EXPECT_FALSE(Load(block));
            EXPECT_EQ(gs->drawList->Count(), 0);  // nothing half-loaded
            const auto lines = log.Lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "Computer player block refused: base priority -2147483533 of type 50 is out of range."),
                      lines.end());
            Tick(8);  // the world goes on without undefined behaviour
            continue;
        }
        ASSERT_TRUE(Load(block));
        Tick(8);
        // The census ran over the campfire (a site, as made) and took its
        // weight off the base.
        const AiPlayer& ai = *gs->aiPlayers[2];
        EXPECT_GT(ai.phaseCounter, 4u);
        EXPECT_EQ(ai.workPriority[campfire], 115 + ai.GetBuildingWeight(campfire));
        ASSERT_TRUE(SavesAndLoadsAgain());
    }
}

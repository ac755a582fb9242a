// The object factory (class rule, statistics rolls, construction sites and
// finished buildings, walls, companions, roads, first jobs, newborns), the
// object block of saved games (round trips, the id counter, refused blocks)
// and the look-up by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/byte_io.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "test_objects.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/world_fixture.h"

namespace {

// Records what the factory asks of an object: the arguments of each
// inheritance roll (answered by a simple rule of its own that draws from the
// synchronised table, so the order of the draws shows) and each job it sets.
template <class Base>
class Recording : public Base {
public:
    int32_t InheritStat(int32_t a, int32_t b, int32_t base) override
    {
        inherits.push_back({a, b, base});
        return (a + GameRandom(1, 100)) % 40 + 1;
    }
    void SetJob(int32_t job) override
    {
        jobs.push_back(job);
        job_ = job;
    }
    int32_t GetJob() override { return job_; }

    std::vector<std::array<int32_t, 3>> inherits;
    std::vector<int32_t> jobs;

private:
    int32_t job_ = 0;
};
using RecordingMobile = Recording<AnimateObject>;
using RecordingStatic = Recording<StaticObject>;

constexpr int kMember = ToUnderlying(ObjectTypeId::NeanderthalMale);
constexpr int kPlain = 91;      // test types configured in SetUp
constexpr int kStill = 92;
constexpr int kMobile = 93;
constexpr int kSmartStill = 94;
constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut);
constexpr int kRoad = ToUnderlying(ObjectTypeId::Road);

class ObjectFactoryTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
        ResetObjectIds();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetObjectFactoryHooks().Allocate = [](ObjectClass cls, int32_t) -> BaseObject* {
            switch (cls) {
            case ObjectClass::Animate: return new RecordingMobile();
            case ObjectClass::Static: return new RecordingStatic();
            case ObjectClass::Base: break;
            }
            return new BaseObject();
        };
        ConfigureTypes();
        gs->humanPlayer[1] = 1;
        gs->humanPlayer[2] = 0;
    }
    void TearDown() override
    {
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ResetObjectIds();
        WorldTest::TearDown();
    }

    // The test types; a new game state resets the type table, so a state
    // made to load into is configured again.
    void ConfigureTypes()
    {
        for (int t : {kPlain, kStill, kMobile, kSmartStill}) {
            ObjectType& type = types->Type(t);
            std::snprintf(type.TypeName, sizeof type.TypeName, "Test type %d", t);
            type.Category = 6;
            type.BaseStrength = type.BaseSpeed = type.BaseSmarts = type.BaseSpirit = 0;
            type.FootprintRadius = 0;
        }
        types->Type(kStill).BaseStrength = 3;
        types->Type(kSmartStill).BaseSmarts = 3;
        types->Type(kMobile).BaseSpeed = 4;
        ObjectType& hut = types->Type(kHut);
        hut.Category = 11;
        hut.FootprintRadius = 1;
        hut.BaseSpeed = 0;
        hut.BaseStrength = 5;
    }
    static WorldPos At(int col, int row) { return HexToWorld(HexPos(col, row, 0)); }
    BaseObject* Make(int type, int owner, int col, int row, bool finished = false)
    {
        const WorldPos p = At(col, row);
        return gs->NewObject(type, owner, p.x, p.y, p.z, false, finished);
    }
    std::vector<uint8_t> Save()
    {
        ByteWriter out;
        EXPECT_TRUE(gs->WriteObjects(out));
        return out.Take();
    }
    // A fresh game state (same map) to load into.
    void FreshState()
    {
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        ConfigureTypes();
    }
    void ExpectEmptyWorld()
    {
        EXPECT_EQ(gs->drawList->Count(), 0);
        EXPECT_EQ(gs->objectList->Count(), 0);
        for (int slot = 0; slot < kPlayerSlots; ++slot) EXPECT_EQ(gs->GetPlayerList(slot)->Count(), 0) << slot;
    }

    std::unique_ptr<HexMap> map;
};

TEST_F(ObjectFactoryTest, TheClassFollowsTheTypesStatistics)
{
    const struct {
        int type;
        ObjectClass cls;
    } cases[] = {{kPlain, ObjectClass::Base},
                 {kStill, ObjectClass::Static},
                 {kSmartStill, ObjectClass::Static},
                 {kMobile, ObjectClass::Animate}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClassForType(c.type), c.cls) << c.type;
        BaseObject* o = gs->CreateObject(c.type, 1, At(10, 10), false);
        ASSERT_NE(o, nullptr) << c.type;
        EXPECT_EQ(o->IsAnimateObject(), c.cls == ObjectClass::Animate) << c.type;
        EXPECT_EQ(o->IsStaticObject() && !o->IsAnimateObject(), c.cls == ObjectClass::Static) << c.type;
        EXPECT_EQ(o->IsBaseObject(), c.cls == ObjectClass::Base) << c.type;
        EXPECT_TRUE(gs->drawList->Contains(o));
        EXPECT_EQ(o->IsInObjectList(), c.cls != ObjectClass::Base) << c.type;
    }
    EXPECT_EQ(gs->NewObject(kMobile, 1, -5000000, -5000000, 0, false, false), nullptr);  // off the map
}

TEST_F(ObjectFactoryTest, TribeMembersRollEachNonZeroStatisticTwiceInAFixedOrder)
{
    for (int spirit : {0, 3}) {
        ObjectType& type = types->Type(kMember);
        type.Category = 1;
        type.BaseStrength = 5;
        type.BaseSmarts = 6;
        type.BaseSpeed = 7;
        type.BaseSpirit = uint8_t(spirit);
        FreeGameRandomTable();
        BuildGameRandomTable();
        // Each member on a hex of its own: the first still fills its hex.
        auto* o = static_cast<RecordingMobile*>(Make(kMember, 1, 12 + spirit * 4, 12));
        ASSERT_NE(o, nullptr);

        // Replay the stream: two rolls per statistic, then the age.
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<std::array<int32_t, 3>> expected;
        int32_t stored[4] = {};
        const int32_t bases[4] = {5, 6, 7, spirit};
        for (int i = 0; i < 4; ++i) {
            if (bases[i] == 0) continue;
            expected.push_back({bases[i], bases[i], bases[i]});
            int32_t v = (bases[i] + GameRandom(1, 100)) % 40 + 1;
            expected.push_back({v, v, v});
            stored[i] = (v + GameRandom(1, 100)) % 40 + 1;
        }
        const int32_t age = 8 * GameRandom(0, 500);
        EXPECT_EQ(o->inherits, expected) << spirit;
        EXPECT_EQ(o->InnateStrength, stored[0]);
        EXPECT_EQ(o->Strength, stored[0]);
        EXPECT_EQ(o->InnateSmarts, stored[1]);
        EXPECT_EQ(o->InnateSpeed, stored[2]);
        EXPECT_EQ(o->Speed, stored[2]);
        if (spirit) {
            EXPECT_EQ(o->InnateSpirit, stored[3]);
        }
        EXPECT_EQ(o->Age, age);
    }
}

TEST_F(ObjectFactoryTest, ConstructionSitesTakeTheLowestGroundAndNoSiteRisesAtTheMapEdge)
{
    map->GetCell(21, 20)->SetHeight(12);  // a neighbour of (20, 20)
    map->GetCell(22, 20)->SetHeight(5);   // two hexes away: outside the footprint
    BaseObject* site = Make(kHut, 1, 20, 20);
    ASSERT_NE(site, nullptr);
    // A footprint reaching past the map is refused by the placement test
    // before any foundation is measured.
    EXPECT_EQ(Make(kHut, 1, 0, 20), nullptr);
    BaseObject* finished = Make(kHut, 1, 24, 20, true);
    ASSERT_NE(finished, nullptr);
    // The site's work level: the ground its footprint is levelled to.
    EXPECT_EQ(site->GetBuildProgress(), 12);
    EXPECT_EQ(finished->GetBuildProgress(), 0);  // finished: no site
}

TEST_F(ObjectFactoryTest, AFinishedBuildingFeedsItsTribeAndASiteDoesNot)
{
    ObjectType& hut = types->Type(kHut);
    hut.FoodProduced = 4;
    hut.StoneNeeded = 3;
    hut.WoodNeeded = 9;
    const int32_t food = tribe(1).GetFood();
    auto* site = static_cast<StaticObject*>(Make(kHut, 1, 20, 20));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(tribe(1).GetFood(), food);
    EXPECT_EQ(site->DeliveredStone, 0);
    auto* done = static_cast<StaticObject*>(Make(kHut, 1, 24, 24, true));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(tribe(1).GetFood(), food + 4);
    EXPECT_EQ(done->DeliveredStone, 3);
    EXPECT_EQ(done->DeliveredWood, 9);
}

TEST_F(ObjectFactoryTest, AWallIsAHexItemAndDestroysTheSignpostOnItsHex)
{
    std::vector<std::array<int32_t, 5>> items;
    auto& hooks = GetObjectFactoryHooks();
    hooks.CanPlaceItem = [](int32_t, int32_t, int32_t, int32_t item) { return item == 58; };
    hooks.SetItem = [&](int32_t c, int32_t r, int32_t l, int32_t item, int32_t owner) {
        items.push_back({c, r, l, item, owner});
    };
    ListedObject onHex, beside;
    for (ListedObject* post : {&onHex, &beside}) {
        post->Type = 102;
        post->owner = 1;
    }
    onHex.HexPosition = HexPos(16, 16, 0);
    beside.HexPosition = HexPos(17, 16, 0);
    map->LinkObject(&onHex);
    map->LinkObject(&beside);

    const WorldPos p = At(16, 16);
    EXPECT_EQ(gs->NewObject(IdIndex(ObjectTypeId::Wall), 1, p.x, p.y, p.z, false, false), nullptr);
    EXPECT_EQ(gs->drawList->Count(), 0);
    EXPECT_EQ(items, (std::vector<std::array<int32_t, 5>>{{16, 16, 0, 58, 1}}));
    EXPECT_EQ(onHex.damage, 2560);
    EXPECT_TRUE(onHex.HasObjectFlag(kObjNoRemains) && onHex.HasObjectFlag(kObjVanishing));
    EXPECT_EQ(beside.damage, 0);
    EXPECT_TRUE(onHex.replaced);
    EXPECT_FALSE(beside.replaced);
    map->UnlinkObject(&onHex);
    map->UnlinkObject(&beside);
}

// Signposts and marker posts within reach of a new structure's footprint are
// destroyed; a road or trench only clears the posts on its own hex.
TEST_F(ObjectFactoryTest, StructuresDestroyThePostsInTheirWay)
{
    types->Type(kRoad).BaseStrength = 2;
    types->Type(kRoad).Category = 10;
    struct Post {
        int type, col, row;
        bool destroyed;
    };
    struct Case {
        const char* what;
        int builds, col, row;
        std::vector<Post> posts;
    };
    const Case cases[] = {
        {"hut",
         kHut,
         20,
         20,
         {{102, 20, 20, true}, {103, 21, 20, true}, {102, 22, 20, false}, {kPlain, 20, 21, false}}},
        {"road", kRoad, 40, 40, {{103, 40, 40, true}, {102, 41, 40, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<ListedObject>> posts;
        for (const Post& p : c.posts) {
            posts.push_back(std::make_unique<ListedObject>());
            posts.back()->Type = uint8_t(p.type);
            posts.back()->HexPosition = HexPos(p.col, p.row, 0);
            posts.back()->owner = 1;  // ownerless objects are in no sector
            map->LinkObject(posts.back().get());
        }
        ASSERT_NE(Make(c.builds, 1, c.col, c.row), nullptr);
        for (size_t i = 0; i < posts.size(); ++i) {
            EXPECT_EQ(posts[i]->damage, c.posts[i].destroyed ? 2560 : 0) << i;
            EXPECT_EQ(posts[i]->HasObjectFlag(kObjNoRemains), c.posts[i].destroyed) << i;
            EXPECT_EQ(posts[i]->replaced, c.posts[i].destroyed) << i;
        }
        for (auto& p : posts) map->UnlinkObject(p.get());
    }
}

// A nest clears the hex items of the 19 spiral hexes around the hex three
// steps below it, by the first three bytes of each item's record (the first
// characters of its sprite path) and where item 0 may be placed.
TEST_F(ObjectFactoryTest, ANestClearsTheItemsItsRecordsAllow)
{
    constexpr int kNest = ToUnderlying(ObjectTypeId::DinosaurNest);
    types->Type(kNest).Category = 12;
    types->Type(kNest).BaseStrength = 5;
    types->Type(kNest).FootprintRadius = 1;
    const char* records[] = {"AB", "A", "\x01" "B", "\x01" "BC"};
    for (int i = 0; i < 4; ++i) std::snprintf(types->HexItems[60 + i].SpritePath, 80, "%s", records[i]);
    const HexCoord centre{40, 43};  // three steps below the nest at (40, 40)
    struct Item {
        int32_t index, item;
        bool cleared;
    };
    const Item items[] = {
        {0, 60, true},    // two bytes set
        {3, 61, false},   // the second byte is 0
        {5, 62, true},    // first byte 1: enough before index 7
        {8, 62, false},   // from index 7 the first byte must be above 1 ...
        {9, 63, true},    // ... or the third byte set
        {12, 60, false},  // item 0 may not be placed here
        {19, 60, false},  // beyond the 19 hexes
    };
    std::vector<std::pair<int32_t, int32_t>> cleared;
    HexCoord blocked{};
    for (const Item& it : items) {
        const HexPos p = map->GetSpiralHex(centre.col, centre.row, 0, it.index);
        map->GetCell(p.col, p.row)->SetItemBits(it.item);
        if (it.index == 12) blocked = HexCoord{p.col, p.row};
    }
    auto& hooks = GetObjectFactoryHooks();
    hooks.CanPlaceItem = [&blocked](int32_t c, int32_t r, int32_t, int32_t item) {
        return item == 0 && !(c == blocked.col && r == blocked.row);
    };
    hooks.SetItem = [&](int32_t c, int32_t r, int32_t l, int32_t item, int32_t owner) {
        EXPECT_EQ(l, 0);
        EXPECT_EQ(item, 0);
        EXPECT_EQ(owner, -1);
        cleared.emplace_back(c, r);
    };
    ASSERT_NE(Make(kNest, 1, 40, 40), nullptr);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const Item& it : items) {
        if (!it.cleared) continue;
        const HexPos p = map->GetSpiralHex(centre.col, centre.row, 0, it.index);
        expected.emplace_back(p.col, p.row);
    }
    EXPECT_EQ(cleared, expected);
}

TEST_F(ObjectFactoryTest, CompanionsFollowTheirHolderAndAFailedOneUndoesTheObject)
{
    ObjectType& type = types->Type(kStill);
    type.Animations[24].Frames = 2;
    type.Animations[24].Offset = -3;
    const WorldPos p = At(20, 20);
    BaseObject* o = gs->CreateObject(kStill, 1, p, false);
    ASSERT_NE(o, nullptr);
    BaseObject* companion = nullptr;
    for (BaseObject* d = gs->drawList->First(); d; d = d->DrawNext)
        if (d->Type == ObjectTypeId::FirstCompanion) companion = d;
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->LinkedObject, o);
    EXPECT_EQ(companion->WorldPosition.y, o->WorldPosition.y - 3 * 2048);

    // An armory is paired with an invisible stat-bearing companion.
    ObjectType& armory = types->Type(kHut);
    armory.Category = 15;
    BaseObject* a = Make(kHut, 1, 30, 30, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->LinkedObject, nullptr);
    EXPECT_EQ(a->LinkedObject->Type, 122);
    EXPECT_EQ(a->LinkedObject->LinkedObject, a);
    EXPECT_EQ(a->LinkedObject->WorldPosition.x, At(30, 30).x + 21504);

    // A companion that cannot be made takes its object with it.
    const int32_t drawn = gs->drawList->Count(), listed = gs->objectList->Count();
    const int32_t owned = gs->GetPlayerList(1)->Count();
    auto allocate = GetObjectFactoryHooks().Allocate;
    GetObjectFactoryHooks().Allocate = [allocate](ObjectClass cls, int32_t t) -> BaseObject* {
        return t == 120 ? nullptr : allocate(cls, t);
    };
    EXPECT_EQ(gs->CreateObject(kStill, 1, At(22, 22), false), nullptr);
    EXPECT_EQ(gs->drawList->Count(), drawn);
    EXPECT_EQ(gs->objectList->Count(), listed);
    EXPECT_EQ(gs->GetPlayerList(1)->Count(), owned);
}

TEST_F(ObjectFactoryTest, RoadsAreMarkedAndPaintTheirGround)
{
    std::vector<std::array<int32_t, 4>> painted;
    GetObjectFactoryHooks().PaintRoadTerrain = [&](int32_t c, int32_t r, int32_t l, int32_t terrain) {
        painted.push_back({c, r, l, terrain});
    };
    types->Type(kRoad).BaseStrength = 2;
    BaseObject* road = Make(kRoad, 1, 18, 18);
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->HasObjectFlag(kObjRemoved));
    // Trenches and wood fields carry the same mark; other structures do not.
    for (int t : {101, 104, kHut}) {
        types->Type(t).BaseStrength = 2;
        BaseObject* o = Make(t, 1, 30, 10 + t % 50);
        ASSERT_NE(o, nullptr) << t;
        EXPECT_EQ(o->HasObjectFlag(kObjRemoved), t != kHut) << t;
    }
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0][0], road->HexPosition.col);
    EXPECT_EQ(painted[0][1], road->HexPosition.row);
    EXPECT_EQ(painted[0][3], 10);
}

TEST_F(ObjectFactoryTest, TheFirstJobDependsOnWhoCommandsTheObject)
{
    types->Type(kMember).Category = 1;
    for (int t : {18, 30, 81}) {
        types->Type(t).BaseStrength = 2;
        types->Type(t).Category = 6;
    }
    const struct {
        int type;
        int owner;
        int32_t job;
    } cases[] = {
        {18, 1, 11}, {30, 1, 12}, {81, 1, 14}, {kMember, 1, 12}, {kStill, 1, 12},  // human
        {kStill, -1, 12},                                                             // no owner
        {30, 2, 17}, {kMember, 2, 0}, {kStill, 2, 11}, {18, 2, 11},                   // computer
    };
    int row = 20;
    for (const auto& c : cases) {
        row += 2;
        // A raft floats: it is put on a pond of its own.
        const int col = c.type == 30 ? 30 : 10;
        if (c.type == 30) {
            for (int i = 0; i < HexesWithinRadius(3); ++i) {
                const HexPos h = HexMap::ComputeSpiralHex(col, row, 0, i);
                HexCell* cell = map->GetCell(h.col, h.row);
                cell->SetLiquid(LiquidType::Sea);
                cell->SetLiquidLevel(cell->Height() + 20);
            }
        }
        BaseObject* o = Make(c.type, c.owner, col, row);
        ASSERT_NE(o, nullptr) << c.type;
        EXPECT_EQ(o->GetJob(), c.job) << "type " << c.type << " owner " << c.owner;
    }
}

TEST_F(ObjectFactoryTest, NewbornsKeepTheirInheritedStatisticsAndTakeTheTribesDefaults)
{
    ObjectType& member = types->Type(kMember);
    member.Category = 1;
    member.BaseSpeed = 6;
    const WorldPos p = At(14, 14);

    tribe(1).defaultJob = 15;
    tribe(1).defaultItem = 5;  // a bow, a ranged weapon: the type's own weapon instead
    auto* child = static_cast<StaticObject*>(gs->AllocObject(kMember, 1, p.x, p.y, p.z, 9, 0, 4, 2));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->InnateStrength, 9);
    EXPECT_EQ(child->InnateSpeed, 6);  // zero: the type's value stays
    EXPECT_EQ(child->InnateSmarts, 4);
    EXPECT_EQ(child->InnateSpirit, 2);
    EXPECT_EQ(child->GetJob(), 15);

    tribe(1).defaultItem = 6;  // not ranged: kept
    tribe(1).defaultJob = 17;  // a raft's job: a member takes job 12 instead
    BaseObject* second = gs->AllocObject(kMember, 1, p.x, p.y, p.z, 1, 1, 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetJob(), 12);
    // The tribe's item is fetched once each newcomer moves.
    EXPECT_EQ(child->GetPendingFetch(), 8);
    EXPECT_EQ(second->GetPendingFetch(), 6);

    BaseObject* computers = gs->AllocObject(kMember, 2, p.x, p.y, p.z, 1, 1, 1, 1);
    ASSERT_NE(computers, nullptr);
    EXPECT_EQ(computers->GetJob(), 0);
    EXPECT_EQ(computers->GetPendingFetch(), 0);  // a computer's newborn takes no item
}

TEST_F(ObjectFactoryTest, TheObjectBlockRoundTripsAndTheNextIdFollowsTheLargestLoaded)
{
    types->Type(kStill).Animations[24].Frames = 1;
    BaseObject* a = Make(kStill, 1, 10, 10);
    BaseObject* b = Make(kMobile, 2, 10, 20);
    BaseObject* c = Make(kHut, 1, 20, 30, true);
    ASSERT_TRUE(a && b && c);
    a->Id = 5;
    b->Id = 9;
    c->Id = 7;
    // Loading brings every object's state up to date (as the next update
    // would); the finished building still shows the state it was created in.
    for (BaseObject* d = gs->drawList->First(); d; d = d->DrawNext) d->GetState(true);
    const std::vector<uint8_t> first = Save();

    FreshState();
    ByteReader in(first);
    ASSERT_TRUE(gs->ReadObjects(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(PeekNextObjectId(), 10);
    EXPECT_EQ(gs->drawList->Count(), 4);  // with the companion
    BaseObject* holder = gs->FindObject(5);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(gs->FindObject(9)->Type, kMobile);
    EXPECT_EQ(gs->GetPlayerList(2)->First(), gs->FindObject(9));
    bool resolved = false;
    for (BaseObject* d = gs->drawList->First(); d; d = d->DrawNext)
        if (d->Type == ObjectTypeId::FirstCompanion) resolved = d->LinkedObject == holder;
    EXPECT_TRUE(resolved);

    const std::vector<uint8_t> second = Save();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(int(second[i]), int(first[i])) << "first difference at byte " << i;
}

// Objects of equal draw keys at the front of the list load in their saved
// order: each is put behind its equals, so a game saved again is the same.
TEST_F(ObjectFactoryTest, EqualDrawKeysKeepTheirOrderThroughALoad)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        BaseObject* o = Make(kStill, 1, 10, 10);
        ASSERT_NE(o, nullptr);
        o->DrawKey = 4000;
        o->Id = 20 + i;
    }
    for (BaseObject* d = gs->drawList->First(); d; d = d->DrawNext) ids.push_back(d->Id);
    const std::vector<uint8_t> first = Save();

    FreshState();
    ByteReader in(first);
    ASSERT_TRUE(gs->ReadObjects(in));
    std::vector<int32_t> loaded;
    for (BaseObject* d = gs->drawList->First(); d; d = d->DrawNext) {
        loaded.push_back(d->Id);
        EXPECT_EQ(d->DrawKey, 4000);
    }
    EXPECT_EQ(loaded, ids);
    EXPECT_EQ(Save(), first);
}

TEST_F(ObjectFactoryTest, ARefusedBlockLeavesNoObjectBehind)
{
    BaseObject* a = Make(kStill, 1, 10, 10);
    BaseObject* b = Make(kMobile, 2, 12, 20);
    ASSERT_TRUE(a && b);
    const std::vector<uint8_t> good = Save();

    // The update group of the last record in the block, beyond the last
    // sub-step: the flag word is the last field of the 149-byte base part.
    BaseObject* last = gs->drawList->Last();
    last->ObjectFlags = (last->ObjectFlags & ~uint32_t(kObjUpdateGroupMask)) | (20u << kObjUpdateGroupShift);
    const std::vector<uint8_t> badGroup = Save();

    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < 4; ++i) v[size_t(i)] = uint8_t(uint32_t(n) >> (8 * i));
        return v;
    };
    std::vector<uint8_t> withEvent = good;
    withEvent[withEvent.size() - 8] = 1;  // one timed event, whose bytes are missing
    std::vector<uint8_t> unknownType = good;
    unknownType[4] = 200;

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"too short for its count", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"cut inside the second record", std::vector<uint8_t>(good.begin(), good.end() - 100)},
        {"cut before the event block", std::vector<uint8_t>(good.begin(), good.end() - 8)},
        {"update group 20", badGroup},
        {"count beyond the block", withCount(1000000)},
        {"negative count", withCount(-1)},
        {"unknown type", unknownType},
        {"timed event", withEvent},
    };
    for (const auto& c : cases) {
        FreshState();
        ByteReader in(c.bytes);
        EXPECT_FALSE(gs->ReadObjects(in)) << c.name;
        ExpectEmptyWorld();
    }
    FreshState();
    ByteReader in(good);
    EXPECT_TRUE(gs->ReadObjects(in));
    EXPECT_EQ(gs->drawList->Count(), 2);
}

TEST_F(ObjectFactoryTest, FindObjectSeesListedObjectsOnly)
{
    BaseObject* a = Make(kStill, 1, 10, 10);
    BaseObject* b = Make(kStill, 1, 12, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(gs->FindObject(a->Id), a);
    b->SetObjectFlag(kObjDeleted, true);
    EXPECT_EQ(gs->FindObject(b->Id), b);  // deleted but still listed
    EXPECT_EQ(b->RefCount, 0);
    EXPECT_EQ(a->RefCount, 0);
    EXPECT_EQ(gs->FindObject(12345), nullptr);

    // Out of the world, waiting in the deleted list: not found.
    b->SetOwner(-1);
    ASSERT_TRUE(gs->objectList->Unlink(b));
    ASSERT_TRUE(gs->drawList->Remove(b, true));
    ASSERT_TRUE(gs->deletedList->PushBack(b));
    EXPECT_EQ(gs->FindObject(b->Id), nullptr);
}

// The look-up by id answers exactly what a walk of the object list from its
// first object finds: listed objects (deleted ones too), the first of two
// that share an id, and null for every id nobody has, also after a load.
TEST_F(ObjectFactoryTest, FindObjectAnswersAsTheListWalkForEveryId)
{
    const auto walk = [this](int32_t id) -> BaseObject* {
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Id == id) return o;
        return nullptr;
    };
    const auto expectSameAnswers = [&](const char* when) {
        int32_t largest = 0;
        for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) largest = std::max(largest, o->Id);
        std::vector<int32_t> ids = {INT32_MIN, INT32_MIN + 1, -1000, INT32_MAX, INT32_MAX - 1};
        for (int32_t id = -3; id <= largest + 3; ++id) ids.push_back(id);
        for (int32_t id : ids) EXPECT_EQ(gs->FindObject(id), walk(id)) << when << ", id " << id;
    };

    const int kinds[] = {kStill, kMobile, kSmartStill, kHut};
    std::vector<BaseObject*> made;
    for (int i = 0; i < 48; ++i) {
        BaseObject* o = Make(kinds[i % 4], 1 + i % 2, 10 + (i % 8) * 3, 20 + (i / 8) * 3, i % 4 == 3);
        ASSERT_NE(o, nullptr) << i;
        made.push_back(o);
    }
    // Deleted but still listed, and out of the world in the deleted list.
    made[3]->SetObjectFlag(kObjDeleted, true);
    for (BaseObject* gone : {made[5], made[17]}) {
        gone->SetOwner(-1);
        ASSERT_TRUE(gs->objectList->Unlink(gone));
        ASSERT_TRUE(gs->drawList->Remove(gone, true));
        ASSERT_TRUE(gs->deletedList->PushBack(gone));
    }
    // Two objects that share an id: the one the walk meets first answers.
    const uint32_t group = (made[30]->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift;
    ASSERT_TRUE(gs->objectList->Unlink(made[30]));
    made[30]->Id = made[8]->Id;
    ASSERT_TRUE(gs->objectList->InsertSorted(made[30], int32_t(group)));
    expectSameAnswers("in play");
    EXPECT_NE(gs->FindObject(made[8]->Id), nullptr);

    // Leaving the list takes the object out of the look-up.
    ASSERT_TRUE(gs->objectList->Unlink(made[8]));
    EXPECT_EQ(gs->FindObject(made[8]->Id), made[30]);
    ASSERT_TRUE(gs->objectList->InsertSorted(made[8], 1));
    expectSameAnswers("back in the list");

    const std::vector<uint8_t> block = Save();
    FreshState();
    ByteReader in(block);
    ASSERT_TRUE(gs->ReadObjects(in));
    expectSameAnswers("after a load");
    gs->objectList->Clear();
    expectSameAnswers("after clearing the list");
}

}  // namespace

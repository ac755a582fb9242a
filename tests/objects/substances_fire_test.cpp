// Tar, poison and medicine close by (cisterns, friendly bucket carriers,
// buckets lying about), and the rules by which fire reaches an object:
// lava, a torch or warm lava on a tar coating, a burning neighbour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/ground_type.h"
#include "map/sector_reach.h"
#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"

using namespace objworld;
using testtypes::kHut;
using testtypes::kMan;

namespace {

constexpr int kPoisonCistern = ToUnderlying(ObjectTypeId::PoisonCistern);
constexpr int kMedicineCistern = ToUnderlying(ObjectTypeId::MedicineCistern);
constexpr int kTarCistern = ToUnderlying(ObjectTypeId::TarCistern);
constexpr uint8_t kTorch = ToUnderlying(ItemKind::Torch);
constexpr uint8_t kMedicineBucket = ToUnderlying(ItemKind::MedicineBucket);
constexpr uint8_t kPoisonBucket = ToUnderlying(ItemKind::PoisonBucket);
constexpr uint8_t kTarBucket = ToUnderlying(ItemKind::TarBucket);

class SubstanceTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        gs->humanPlayer[1] = 1;
        for (int type : {kPoisonCistern, kMedicineCistern, kTarCistern}) {
            ObjectType& t = types->Table().Type(type);
            t.TypeName[0] = 'C';
            t.Category = 16;
            t.MovementClass = 2;
            t.FootprintRadius = 0;
        }
        ObjectType& hut = types->Table().Type(kHut);
        hut.MovementClass = 2;
        hut.TypeFlags.Flammability = 3;
        types->Table().Type(kMan).TypeFlags.Flammability = 3;
    }

    Probe* Unit(int owner, HexPos at, uint8_t item = 0)
    {
        Probe* u = Make<Probe>(kMan, owner, at);
        EXPECT_NE(u, nullptr);
        if (u) u->CarriedItem = item;
        return u;
    }
    StaticProbe* Cistern(int type, HexPos at, uint8_t fill, uint8_t state = 22)
    {
        StaticProbe* c = Make<StaticProbe>(type, 2, at);
        EXPECT_NE(c, nullptr);
        if (c) {
            c->FillCount = fill;
            c->State = state;
        }
        return c;
    }
};

// Whether a unit of player 2 is near tar or poison, by what is round it;
// each row on ground of its own, 6 hexes from the next.
TEST_F(SubstanceTest, TarAndPoisonNearbyByCisternCarrierAndBucket)
{
    struct Case {
        const char* name;
        int query;   // 0 tar, 1 poison
        int cistern; // a cistern one column east of this type, 0 none
        uint8_t fill;
        uint8_t state;
        int carrierOwner;   // a unit one row south carrying the bucket, -1 none
        uint8_t ownItem;    // what the asking unit carries
        int lyingAbove;     // a bucket lying on the up-left neighbour this far above the unit, -1 none
        bool expected;
    };
    const std::vector<Case> cases = {
        {"a filled tar cistern", 0, kTarCistern, 3, 22, -1, 0, -1, true},
        {"an empty one", 0, kTarCistern, 0, 22, -1, 0, -1, false},
        {"one under construction", 0, kTarCistern, 3, 21, -1, 0, -1, false},
        {"a wrecked one", 0, kTarCistern, 3, 27, -1, 0, -1, false},
        {"a poison cistern is no tar", 0, kPoisonCistern, 3, 22, -1, 0, -1, false},
        {"a poison cistern for poison", 1, kPoisonCistern, 3, 22, -1, 0, -1, true},
        {"a friendly tar carrier", 0, 0, 0, 0, 2, 0, -1, true},
        {"an enemy tar carrier", 0, 0, 0, 0, 3, 0, -1, false},
        {"its own tar bucket does not count", 0, 0, 0, 0, -1, kTarBucket, -1, false},
        {"a tar bucket lying beside it", 0, 0, 0, 0, -1, 0, 1, true},
        {"a bucket a storey up", 0, 0, 0, 0, -1, 0, 36, false},
        {"a poison bucket lying beside it", 1, 0, 0, 0, -1, 0, 0, true},
    };
    int col = 14;
    for (const Case& c : cases) {
        col += 6;
        Probe* u = Unit(2, HexPos(col, 30), c.ownItem);
        ASSERT_NE(u, nullptr) << c.name;
        if (c.cistern) Cistern(c.cistern, HexPos(col + 1, 30), c.fill, c.state);
        const uint8_t bucket = c.query == 0 ? kTarBucket : kPoisonBucket;
        if (c.carrierOwner >= 0) Unit(c.carrierOwner, HexPos(col, 31), bucket);
        if (c.lyingAbove >= 0) {
            const HexCoord beside = NeighbourOf(col, 30, 5);
            Cell(beside.col, beside.row).SetItemBits(bucket);
            Cell(beside.col, beside.row).SetHeight(u->HexPosition.level + c.lyingAbove);
        }
        EXPECT_EQ(c.query == 0 ? u->IsNearTar() : u->IsNearPoison(), c.expected) << c.name;
    }
}

TEST_F(SubstanceTest, MedicineLevels)
{
    Probe* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->GetMedicineNearby(), 0);
    // Its own bucket counts.
    u->CarriedItem = kMedicineBucket;
    EXPECT_EQ(u->GetMedicineNearby(), 1);
    // A cistern gives more, whoever was seen first.
    Cistern(kMedicineCistern, HexPos(31, 30), 2);
    EXPECT_EQ(u->GetMedicineNearby(), 2);
    // Enraged, nothing helps.
    u->SetEnraged(true);
    EXPECT_EQ(u->GetMedicineNearby(), 0);

    // A wild carrier helps nobody, not even another wild one.
    Probe* wild = Unit(0, HexPos(40, 40), kMedicineBucket);
    Probe* wildFriend = Unit(0, HexPos(40, 41));
    ASSERT_TRUE(wild && wildFriend);
    EXPECT_EQ(wildFriend->GetMedicineNearby(), 0);
    // A bucket on the ground beside a unit gives 1.
    Probe* v = Unit(2, HexPos(20, 20));
    ASSERT_NE(v, nullptr);
    Cell(21, 20).SetItemBits(kMedicineBucket);
    EXPECT_EQ(v->GetMedicineNearby(), 1);
}

// The census of types and items in hand follows every write and every
// object's life, and with no cistern or bucket holder alive the supply
// searches pass over their walk yet answer as the walk of every sector: a
// bucket lying beside the unit still counts.
TEST_F(SubstanceTest, SupplySearchesWithNoHolderAliveAnswerAsTheWalk)
{
    const int32_t medicineHeld = ItemCensus::Holding(kMedicineBucket);
    const int32_t tarHeld = ItemCensus::Holding(kTarBucket);
    const int32_t cisterns = TypeCensus::Holding(kMedicineCistern);
    {
        Probe loose;
        loose.CarriedItem = kMedicineBucket;
        EXPECT_EQ(ItemCensus::Holding(kMedicineBucket), medicineHeld + 1);
        loose.CarriedItem = kTarBucket;
        EXPECT_EQ(ItemCensus::Holding(kMedicineBucket), medicineHeld);
        EXPECT_EQ(ItemCensus::Holding(kTarBucket), tarHeld + 1);
    }
    EXPECT_EQ(ItemCensus::Holding(kTarBucket), tarHeld);
    StaticProbe* cistern = Cistern(kMedicineCistern, HexPos(50, 50), 2);
    ASSERT_NE(cistern, nullptr);
    EXPECT_EQ(TypeCensus::Holding(kMedicineCistern), cisterns + 1);
    cistern->Type = ToUnderlying(ObjectTypeId::TarCistern);
    EXPECT_EQ(TypeCensus::Holding(kMedicineCistern), cisterns);
    cistern->Type = ToUnderlying(ObjectTypeId::PoisonCistern);

    // No other holder of medicine or tar is alive in this world.
    ASSERT_EQ(ItemCensus::Holding(kMedicineBucket), 0);
    ASSERT_EQ(ItemCensus::Holding(kTarBucket), 0);
    ASSERT_EQ(TypeCensus::Holding(kMedicineCistern), 0);
    ASSERT_EQ(TypeCensus::Holding(kTarCistern), 0);
    Probe* u = Unit(2, HexPos(30, 30));
    ASSERT_NE(u, nullptr);
    u->Damage = 5;
    auto supplies = [&](bool everySector) {
        SetWalkEverySector(everySector);
        const auto answer = std::make_pair(u->GetMedicineNearby(), u->IsNearTar());
        SetWalkEverySector(false);
        return answer;
    };
    EXPECT_EQ(supplies(false), std::make_pair(0, false));
    EXPECT_EQ(supplies(false), supplies(true));
    Cell(31, 30).SetItemBits(kMedicineBucket);
    EXPECT_EQ(supplies(false), std::make_pair(1, false));
    EXPECT_EQ(supplies(false), supplies(true));
    Cell(31, 30).SetItemBits(kTarBucket);
    EXPECT_EQ(supplies(false), std::make_pair(0, true));
    EXPECT_EQ(supplies(false), supplies(true));
}

// Medicine counts only from sources within reach (3D distance under 2): a
// filled, standing cistern gives 2, a carrier of the unit's own player 1.
// One row per situation, each on ground of its own; every source lies in
// the sectors the unit looks through, so only the rules decide.
TEST_F(SubstanceTest, MedicineComesOnlyFromSourcesInReach)
{
    enum Source { FilledCistern, EmptyCistern, WreckedCistern, FriendlyCarrier, EnemyCarrier };
    struct Placed {
        Source source;
        int columnsAway;
    };
    struct Case {
        const char* name;
        std::vector<Placed> sources;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a filled cistern beside it", {{FilledCistern, 1}}, 2},
        {"a filled cistern two hexes off", {{FilledCistern, 2}}, 0},
        {"an empty cistern beside it", {{EmptyCistern, 1}}, 0},
        {"a wrecked cistern beside it", {{WreckedCistern, 1}}, 0},
        {"a friendly carrier beside it", {{FriendlyCarrier, 1}}, 1},
        {"a friendly carrier two hexes off", {{FriendlyCarrier, 2}}, 0},
        {"an enemy carrier beside it", {{EnemyCarrier, 1}}, 0},
        {"a carrier near, a cistern far", {{FriendlyCarrier, 1}, {FilledCistern, 2}}, 1},
        {"a cistern far, a carrier near", {{FilledCistern, -2}, {FriendlyCarrier, 1}}, 1},
        {"an empty cistern and a carrier near", {{EmptyCistern, -1}, {FriendlyCarrier, 1}}, 1},
        {"a carrier then a cistern, both near", {{FriendlyCarrier, -1}, {FilledCistern, 1}}, 2},
    };
    int row = 10;
    for (const Case& c : cases) {
        row += 8;
        // Column 22 is inside its sector, so two hexes either way stay in the
        // sectors next to it.
        Probe* u = Unit(2, HexPos(22, row));
        ASSERT_NE(u, nullptr) << c.name;
        for (const Placed& p : c.sources) {
            const HexPos at(22 + p.columnsAway, row);
            switch (p.source) {
            case FilledCistern: ASSERT_NE(Cistern(kMedicineCistern, at, 2), nullptr) << c.name; break;
            case EmptyCistern: ASSERT_NE(Cistern(kMedicineCistern, at, 0), nullptr) << c.name; break;
            case WreckedCistern:
                ASSERT_NE(Cistern(kMedicineCistern, at, 2, ToUnderlying(ObjectState::Wrecked)), nullptr) << c.name;
                break;
            case FriendlyCarrier: ASSERT_NE(Unit(2, at, kMedicineBucket), nullptr) << c.name; break;
            case EnemyCarrier: ASSERT_NE(Unit(3, at, kMedicineBucket), nullptr) << c.name; break;
            }
        }
        EXPECT_EQ(u->GetMedicineNearby(), c.expected) << c.name;
    }
}

// The fire rules for a unit: one row per situation, each on ground of its
// own, 6 hexes from the next.
TEST_F(SubstanceTest, CatchingFireRules)
{
    enum Ground { Plain, LavaPool, HotLava, WarmLava };
    struct Case {
        const char* name;
        int flammability;   // of the type
        Ground ground;
        int levelAbove;     // the unit stands this far above the ground
        bool tarred;
        uint8_t item;
        bool burningNeighbour;  // a burning unit right beside it
        bool expected;
    };
    const std::vector<Case> cases = {
        {"never burns, even in lava", 0, LavaPool, 0, false, 0, false, false},
        {"in a lava pool", 3, LavaPool, 0, false, 0, false, true},
        {"on a raft above the lava", 3, LavaPool, 20, false, 0, false, false},
        {"on hot lava ground", 1, HotLava, 0, false, 0, false, true},
        {"tarred with a torch", 1, Plain, 0, true, kTorch, false, true},
        {"a torch without tar", 3, Plain, 0, false, kTorch, false, false},
        {"tarred on warm lava", 1, WarmLava, 0, true, 0, false, true},
        {"warm lava without tar", 3, WarmLava, 0, false, 0, false, false},
        {"most flammable beside a fire", 3, Plain, 0, false, 0, true, true},
        {"less flammable beside a fire", 2, Plain, 0, false, 0, true, false},
        {"tarred beside a fire: only torch or warm lava", 3, Plain, 0, true, 0, true, false},
        {"a tar bucket carrier beside a fire", 3, Plain, 0, false, kTarBucket, true, false},
        {"nothing round it", 3, Plain, 0, false, 0, false, false},
    };
    int col = 14;
    for (const Case& c : cases) {
        col += 6;
        types->Table().Type(kMan).TypeFlags.Flammability = uint8_t(c.flammability);
        Probe* u = Unit(2, HexPos(col, 30), c.item);
        ASSERT_NE(u, nullptr) << c.name;
        HexCell& cell = Cell(col, 30);
        if (c.ground == LavaPool) {
            cell.SetLiquid(LiquidType::Lava);
            cell.SetLiquidLevel(cell.Height() + 10);
        }
        if (c.ground == HotLava) cell.SetGround(ToUnderlying(GroundType::LavaHot));
        if (c.ground == WarmLava) cell.SetGround(ToUnderlying(GroundType::LavaWarm));
        u->HexPosition.level = cell.Height() + c.levelAbove;
        u->SetTarred(c.tarred);
        if (c.burningNeighbour) {
            Probe* fire = Unit(3, HexPos(col + 1, 30));
            ASSERT_NE(fire, nullptr);
            fire->SetBurning(true);
        }
        EXPECT_EQ(u->CatchesFire(), c.expected) << c.name;
    }
}

TEST_F(SubstanceTest, FireSpreadsOnlyToNeighboursWithinReach)
{
    Probe* u = Unit(2, HexPos(30, 30));
    Probe* fire = Unit(3, HexPos(32, 30));
    ASSERT_TRUE(u && fire);
    fire->SetBurning(true);
    map.SetWindDirection(HexDirection::Of(1));
    EXPECT_FALSE(u->CatchesFire());
    fire->SetHexPosition(31, 30, 0);
    EXPECT_TRUE(u->CatchesFire());
}

// Fire reaches a most flammable unit from a burning object in any of the
// six hexes beside it, whichever way the wind blows, and from none two hexes
// off; an aflame creature lights what stands in the six hexes beside it and
// nothing further. The centres lie inside a sector and on sector corners, so
// that the hexes beside fall in the sectors round it too.
TEST_F(SubstanceTest, FireComesFromEachOfTheSixHexesBeside)
{
    Probe* fire = Unit(3, HexPos(70, 70));
    ASSERT_NE(fire, nullptr);
    fire->SetBurning(true);
    for (const HexPos centre : {HexPos(30, 30), HexPos(32, 32), HexPos(35, 27)}) {
        Probe* u = Unit(2, centre);
        ASSERT_NE(u, nullptr);
        for (int wind = 0; wind < 6; ++wind) {
            map.SetWindDirection(HexDirection::Of(wind));
            for (int side = 0; side < 6; ++side) {
                const HexCoord beside = NeighbourOf(centre.col, centre.row, side);
                const HexCoord further = NeighbourOf(beside.col, beside.row, side);
                fire->SetHexPosition(beside.col, beside.row, 0);
                EXPECT_TRUE(u->CatchesFire()) << centre.col << "," << centre.row << " wind " << wind << " side " << side;
                fire->SetHexPosition(further.col, further.row, 0);
                EXPECT_FALSE(u->CatchesFire()) << centre.col << "," << centre.row << " wind " << wind << " side " << side;
            }
        }
    }

    const HexPos at(52, 48);
    Probe* aflame = Unit(3, at);
    ASSERT_NE(aflame, nullptr);
    aflame->SetEnraged(true);
    std::vector<Probe*> beside, further;
    for (int side = 0; side < 6; ++side) {
        const HexCoord near = NeighbourOf(at.col, at.row, side);
        const HexCoord far = NeighbourOf(near.col, near.row, side);
        beside.push_back(Unit(2, HexPos(near.col, near.row)));
        further.push_back(Unit(2, HexPos(far.col, far.row)));
        ASSERT_TRUE(beside.back() && further.back()) << side;
    }
    ++gs->tick;
    aflame->Update(true);
    for (int side = 0; side < 6; ++side) {
        EXPECT_TRUE(beside[size_t(side)]->IsBurning()) << "side " << side;
        EXPECT_FALSE(further[size_t(side)]->IsBurning()) << "side " << side;
    }
}

// In the world's tick: a unit wading into lava is burning within eight ticks
// (the cadence at which units are asked), a unit beside it catches it from
// there, and one further off does not.
TEST_F(SubstanceTest, UnitsCatchFireInTheTick)
{
    Probe* wader = Unit(2, HexPos(30, 30));
    Probe* neighbour = Unit(2, HexPos(31, 30));
    Probe* distant = Unit(2, HexPos(34, 30));
    ASSERT_TRUE(wader && neighbour && distant);
    HexCell& cell = Cell(30, 30);
    cell.SetLiquid(LiquidType::Lava);
    cell.SetLiquidLevel(cell.Height() + 10);
    for (int t = 0; t < 8; ++t) {
        ++gs->tick;
        wader->Update(true);
    }
    EXPECT_TRUE(wader->IsBurning());
    for (int t = 0; t < 8; ++t) {
        ++gs->tick;
        neighbour->Update(true);
        distant->Update(true);
    }
    EXPECT_TRUE(neighbour->IsBurning());
    EXPECT_FALSE(distant->IsBurning());
}

TEST_F(SubstanceTest, AWreckInLavaIsDestroyedAndCountedAsALoss)
{
    StaticProbe* hut = Make<StaticProbe>(kHut, 2, HexPos(30, 30));
    ASSERT_NE(hut, nullptr);
    hut->State = 27;
    EXPECT_FALSE(hut->CatchesFire());  // a wreck does not burn
    EXPECT_EQ(hut->Damage, 0);
    HexCell& cell = Cell(30, 30);
    cell.SetLiquid(LiquidType::Lava);
    cell.SetLiquidLevel(cell.Height() + 10);
    EXPECT_FALSE(hut->CatchesFire());
    EXPECT_EQ(hut->Damage, kMaxDamage);
    EXPECT_TRUE(hut->HasObjectFlag(kObjNoRemains));
    EXPECT_TRUE(hut->HasObjectFlag(kObjVanishing));
    EXPECT_EQ(gs->GetPlayerRecord(2)->GetTotal(1), 1);
    // A standing hut in the same lava catches fire.
    hut->State = 22;
    EXPECT_TRUE(hut->CatchesFire());
}

// In the world's tick, the fire and medicine steps act only on their
// cadences, counted from the object's id: a unit in lava is asked whether it
// catches fire every 8th tick and a hut every 32nd (the fire is put out after
// each tick, so that every ask shows), and a wounded unit beside a filled
// medicine cistern heals on every 2nd tick; none acts on any other tick.
TEST_F(SubstanceTest, FireAndMedicineKeepTheirCadencesInTheTick)
{
    enum Step { CatchesFire, Heals };
    struct Case {
        const char* name;
        Step step;
        bool structure;
        uint32_t period;
    };
    const std::vector<Case> cases = {
        {"a unit in lava catches fire", CatchesFire, false, 8},
        {"a hut in lava catches fire", CatchesFire, true, 32},
        {"a wounded unit beside a cistern heals", Heals, false, 2},
    };
    int col = 14;
    for (const Case& c : cases) {
        col += 6;
        const HexPos at(col, 30);
        // Objects that never walk, so that the unit stays in the lava.
        StaticProbe* o = Make<StaticProbe>(c.structure ? kHut : kMan, 2, at);
        ASSERT_NE(o, nullptr) << c.name;
        o->Strength = 50;  // 500 hit points: it outlives the ticks below
        if (c.step == CatchesFire) {
            HexCell& cell = Cell(col, 30);
            cell.SetLiquid(LiquidType::Lava);
            cell.SetLiquidLevel(cell.Height() + 10);
        } else {
            ASSERT_NE(Cistern(kMedicineCistern, HexPos(col + 1, 30), 2), nullptr) << c.name;
            o->Damage = 100;
        }
        // The ticks on which the step acted, against those of its cadence.
        std::vector<uint32_t> acted, expected;
        const uint32_t first = gs->tick + 1;
        for (uint32_t t = first; t < first + 64; ++t) {
            gs->tick = t;
            const int32_t damage = o->Damage;
            o->Update(true);
            if (c.step == CatchesFire ? o->IsBurning() : o->Damage < damage) acted.push_back(t);
            if (c.step == CatchesFire) o->SetBurning(false);
            if (((uint32_t(o->Id) + t) & (c.period - 1)) == 0) expected.push_back(t);
        }
        EXPECT_EQ(acted, expected) << c.name;
    }
}

}  // namespace

// The per-tick update of the stat-bearing objects: its trace draws, sinking,
// fire, the tornado, ageing, carvers and planned sites, the destruction
// sequence and the debris, and the inherited statistics of newborns.
#include "object_world_fixture.h"

#include <functional>

#include "core/game_random.h"
#include "core/log.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "world/session_effects.h"
#include "world/victory.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kTornado = ToUnderlying(ObjectTypeId::Tornado);
constexpr int kSwarm = ToUnderlying(ObjectTypeId::BeeSwarm);
constexpr int kWaterCistern = ToUnderlying(ObjectTypeId::WaterCistern);
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kTRex = ToUnderlying(ObjectTypeId::TRex);

// The next n draws of GameRandom(min, max) from a fresh table, leaving the
// table fresh again, so that the code under test makes the same draws.
std::vector<int32_t> PeekDraws(int n, int32_t min, int32_t max, int skipBytes = 0)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    for (int i = 0; i < skipBytes; ++i) GameRandom(0, 255);
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(GameRandom(min, max));
    FreeGameRandomTable();
    BuildGameRandomTable();
    for (int i = 0; i < skipBytes; ++i) GameRandom(0, 255);
    return v;
}

class StaticUpdateTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectTypeTable& t = types->Table();
        t.Type(kTornado).Category = 7;
        t.Type(kSwarm).Category = 6;
        ObjectType& cistern = t.Type(kWaterCistern);
        cistern.Category = 16;
        cistern.MovementClass = 2;
        cistern.WoodNeeded = 2;
        cistern.Animations[27].Frames = 3;
        t.Type(kBuilding).Animations[27].Frames = 3;
        t.Type(kBuilding).Animations[21].Frames = 10;
        t.Type(kPterodactyl).Category = 6;
        t.Type(kTRex).Category = 6;
        t.Type(kTRex).FootprintRadius = 2;
        // The rocks, chips, puff and body parts are plain effects, as their
        // own types: they fly off the hex the dying object still fills.
        for (int type : {114, 140, 156, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179}) {
            ObjectType& effect = t.Type(type);
            effect.Category = 24;
            effect.FootprintRadius = 0;
            effect.HeightStoreys = 0;
        }
        GetVictoryRule() = VictoryRule{};
    }

    void TearDown() override
    {
        ReleaseSessionEffectsLevel();
        GetVictoryRule() = VictoryRule{};
        ObjectWorldTest::TearDown();
    }

    // Runs the object's update on the given tick.
    bool Tick(BaseObject* o, uint32_t tick)
    {
        gs->tick = tick;
        return o->Update(true);
    }

    static bool Alive(BaseObject* o) { return o->GetDamage() < int32_t(o->GetStrength(false)) * 10; }

    int CountOfType(int type)
    {
        int n = 0;
        for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o))
            if (o->Type == type) ++n;
        return n;
    }
};

// ---- the update's frame ----

TEST_F(StaticUpdateTest, TheTraceAddsAStartAndAnEndDrawOnlyWhileItIsOn)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(20, 20, 0));
    auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    ASSERT_TRUE(man && hut);
    const std::vector<int32_t> reference = PeekDraws(22, 0, 255);
    auto nextFour = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 4; ++i) v.push_back(GameRandom(0, 255));
        return v;
    };
    auto fresh = [] {
        FreeGameRandomTable();
        BuildGameRandomTable();
    };
    auto traced = [](BaseObject* o) {
        SyncTraceEnabled = true;
        const bool result = o->Update(true);
        SyncTraceEnabled = false;
        return result;
    };

    // Trace off: no draw at all.
    ASSERT_TRUE(man->Update(true));
    EXPECT_EQ(nextFour(), std::vector<int32_t>(reference.begin(), reference.begin() + 4));

    // Trace on: the base and the stat-bearing ticks' starts and ends, then
    // the mobile tick of a unit standing at its destination: its start, the
    // station start, the job work, the station end and its end; nine draws
    // of 0..1000 taking two table bytes each.
    fresh();
    ASSERT_TRUE(traced(man));
    EXPECT_EQ(nextFour(), std::vector<int32_t>(reference.begin() + 18, reference.begin() + 22));

    // A structure under construction stops before the end line: three draws.
    fresh();
    EXPECT_FALSE(traced(hut));
    EXPECT_EQ(nextFour(), std::vector<int32_t>(reference.begin() + 6, reference.begin() + 10));
}

// ---- sinking and fire ----

TEST_F(StaticUpdateTest, ACreatureLeftInTarSinksAndLeavesNoRemains)
{
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(20, 20, 30));
    ASSERT_NE(man, nullptr);
    HexCell& cell = Cell(20, 20);
    cell.SetLiquid(LiquidType::Tar);
    cell.SetLiquidLevel(man->HexPosition.level + 10);
    uint32_t tick = 1;
    for (; tick < 100; ++tick) Tick(man, tick);
    EXPECT_FALSE(man->HasCondition3());
    EXPECT_EQ(man->ConditionTimer, 99);
    Tick(man, tick++);
    ASSERT_TRUE(man->HasCondition3());  // 100 ticks in tar: it starts sinking
    EXPECT_EQ(man->ConditionTimer, 0);

    int32_t deepest = 0;
    for (int i = 0; i < 40 && man->GetCorpseAge() == 0; ++i) {
        Tick(man, tick++);
        if (man->SequenceOffset > deepest) deepest = man->SequenceOffset;
    }
    EXPECT_EQ(deepest, 36);  // one storey
    EXPECT_TRUE(man->HasObjectFlag(kObjNoRemains));
    EXPECT_EQ(man->GetCorpseAge(), 100000);
    EXPECT_EQ(man->GetOwner(), -1);
    EXPECT_FALSE(InAnySector(man));
}

TEST_F(StaticUpdateTest, ATempleRisesOutOfTheGround)
{
    types->Table().Type(kTemple).HeightStoreys = 3;
    auto* temple = Make<StaticObject>(kTemple, 1, HexPos(30, 30, 0));
    ASSERT_NE(temple, nullptr);
    temple->SetEmerging(true);
    temple->SequenceLength = 1;
    temple->ConditionTimer = 0;
    std::vector<int32_t> depths;
    for (uint32_t t = 1; t <= 28; ++t) {
        Tick(temple, t);
        if (temple->IsEmerging()) depths.push_back(temple->SequenceOffset);
    }
    ASSERT_EQ(depths.size(), 27u);
    EXPECT_EQ(depths.front(), 108);
    EXPECT_EQ(depths.back(), 4);
    EXPECT_FALSE(temple->IsEmerging());
    EXPECT_EQ(temple->SequenceOffset, 0);
}

TEST_F(StaticUpdateTest, ABurningStructureBecomesAWreckAndEmptiedLeavesTheMap)
{
    const uint32_t storeysBefore = Cell(40, 40).Storeys();
    auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    ASSERT_NE(hut, nullptr);
    hut->DeliveredStone = 3;
    hut->DeliveredWood = 2;
    hut->SetBurning(true);  // armour 0: the fire never goes out
    ASSERT_EQ(hut->GetState(true), 22);
    EXPECT_NE(Cell(40, 40).Storeys(), storeysBefore);  // its footprint

    uint32_t tick = 1;
    while (Alive(hut) && tick < 200) Tick(hut, tick++);
    ASSERT_LT(tick, 200u);
    // One hit point per 4 ticks: 20 hit points last 80 ticks.
    EXPECT_NEAR(int(tick), 80, 4);
    EXPECT_EQ(hut->GetOwner(), 0);
    EXPECT_EQ(hut->GetAction(), 27);
    EXPECT_EQ(hut->GetCorpseAge(), 1);
    EXPECT_FALSE(hut->HasObjectFlag(kObjDeleted));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Tick(hut, tick++));  // the wreck rests while it holds its stock

    hut->DeliveredStone = hut->DeliveredWood = 0;
    EXPECT_FALSE(Tick(hut, tick++));
    EXPECT_TRUE(hut->HasObjectFlag(kObjDeleted));
    EXPECT_EQ(hut->GetOwner(), -1);
    EXPECT_FALSE(InAnySector(hut));
    EXPECT_EQ(Cell(40, 40).Storeys(), storeysBefore);
}

TEST_F(StaticUpdateTest, PoisonDrainsOnItsCadenceAndStopsOneHitPointShort)
{
    struct Case {
        const char* what;
        uint8_t poison;
        bool strengthBonus;
        int32_t damageBefore;
        int ticks;
        int32_t damageAfter;
    };
    // Strength 10 and spirit 3: 100 hit points, 130 with the bonus.
    const Case cases[] = {
        {"full poison drains every tick down to the last point", 64, false, 96, 8, 99},
        {"the bonus strength counts", 64, true, 96, 40, 129},
        {"one point short already: nothing more", 64, false, 99, 8, 99},
        {"poison 16: one point every 4 ticks", 16, false, 0, 16, 4},
        {"poison 3: one point every 21 ticks", 3, false, 0, 42, 2},
    };
    int col = 20;
    for (const Case& c : cases) {
        auto* man = Make<AnimateObject>(kMan, 1, HexPos(col, 20, 0));
        ASSERT_NE(man, nullptr);
        col += 6;
        man->Strength = 10;
        man->Spirit = 3;
        man->SetStrengthBonus(c.strengthBonus);
        man->PoisonLevel = c.poison;
        man->Damage = c.damageBefore;
        // Ticks counted from a whole period after the object's id, so every
        // cadence starts on a draining tick.
        const uint32_t start = 64u * 21u - uint32_t(man->Id) % (64u * 21u);
        for (int t = 0; t < c.ticks; ++t) Tick(man, start + uint32_t(t));
        EXPECT_EQ(man->GetDamage(), c.damageAfter) << c.what;
        EXPECT_TRUE(Alive(man)) << c.what;
    }
}

// ---- special objects ----

TEST_F(StaticUpdateTest, ATornadoHurtsItsNeighboursInWalkOrder)
{
    // Walk order: sector column 4 first (19,20), then sector (5,4) with
    // (20,19), then the tornado's own sector (5,5) with (21,20).
    auto* tornado = Make<AnimateObject>(kTornado, 0, HexPos(20, 20, 0));
    auto* first = Make<AnimateObject>(kMan, 1, HexPos(19, 20, 0));
    auto* swarm = Make<AnimateObject>(kSwarm, 2, HexPos(20, 19, 0));
    auto* last = Make<AnimateObject>(kMan, 0, HexPos(21, 20, 0));
    auto* wild = Make<AnimateObject>(kMan, 1, HexPos(21, 21, 0));
    auto* far = Make<AnimateObject>(kMan, 1, HexPos(24, 20, 0));
    ASSERT_TRUE(tornado && first && swarm && last && wild && far);
    wild->SetOwner(-1);
    swarm->Armour = 19;  // a swarm's armour does not count
    last->Armour = 25;   // no roll can reach it
    for (auto* o : {first, swarm, last, wild, far}) o->Strength = 100;

    const uint32_t tick = uint32_t(4 - (tornado->Id & 3)) & 3u;
    const std::vector<int32_t> rolls = PeekDraws(5, 1, 20);
    Tick(tornado, tick);
    EXPECT_EQ(first->Damage, rolls[0]);
    EXPECT_EQ(swarm->Damage, rolls[2]);
    EXPECT_EQ(last->Damage, 0);
    EXPECT_EQ(wild->Damage, 0);
    EXPECT_EQ(far->Damage, 0);
    // The fourth roll went to the armoured neighbour: the next draw is the fifth.
    EXPECT_EQ(GameRandom(1, 20), rolls[4]);
}

TEST_F(StaticUpdateTest, DormantObjectsWakeWhenAHumanPlayerHasExploredTheirHex)
{
    auto* sleeper = Make<AnimateObject>(kMan, 3, HexPos(30, 30, 0));
    ASSERT_NE(sleeper, nullptr);
    sleeper->SetStatusFlag(kStLost, true);
    sleeper->Job = 0;
    for (int p = 0; p < kPlayerSlots; ++p) gs->humanPlayer[p] = 0;
    gs->humanPlayer[2] = 1;
    gs->localPlayer = 1;
    // The local player's exploration plays no part: it differs between machines.
    map.ExploreHex(30, 30, 1, true);
    Tick(sleeper, 1);
    EXPECT_TRUE(sleeper->IsLost(true));
    map.ExploreHex(30, 30, 2, true);
    Tick(sleeper, 2);
    EXPECT_FALSE(sleeper->IsLost(true)) << "woken";
    EXPECT_EQ(sleeper->GetJob(), 12) << "a woken computer's creature takes its job";

    // A lost object with a wake-up tick (its scenario tag) wakes at that tick
    // though no human player has seen it.
    auto* timed = Make<AnimateObject>(kMan, 3, HexPos(70, 70, 0));
    ASSERT_NE(timed, nullptr);
    timed->SetStatusFlag(kStLost, true);
    timed->SetScenarioTag(10);
    Tick(timed, 9);
    EXPECT_TRUE(timed->IsLost(true));
    Tick(timed, 10);
    EXPECT_FALSE(timed->IsLost(true));
    EXPECT_EQ(timed->GetScenarioTag(), 0) << "the wake-up tick has done its work";

    // Without any human player every dormant object wakes at once.
    gs->humanPlayer[2] = 0;
    auto* other = Make<AnimateObject>(kMan, 3, HexPos(50, 50, 0));
    ASSERT_NE(other, nullptr);
    other->SetStatusFlag(kStLost, true);
    Tick(other, 3);
    EXPECT_FALSE(other->IsLost(true));
}

TEST_F(StaticUpdateTest, AGarrisonedCreatureDiesAwayFromItsPost)
{
    auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    auto* guard = Make<AnimateObject>(kMan, 1, HexPos(42, 40, 0));
    ASSERT_TRUE(hut && guard);
    guard->SetGarrisoned(true);
    guard->SetConcealed(true);
    guard->TaskTarget = hut;
    Tick(guard, 1);
    EXPECT_TRUE(Alive(guard));  // footprint 2: within 1 of the hut
    guard->SetHexPosition(46, 40, 0);
    Tick(guard, 2);
    EXPECT_FALSE(Alive(guard));
    EXPECT_TRUE(guard->HasObjectFlag(kObjDestroyedWithCarrier));
    EXPECT_TRUE(guard->HasObjectFlag(kObjNoRemains));
    EXPECT_EQ(guard->GetCorpseAge(), 100000);
}

// ---- ageing ----

TEST_F(StaticUpdateTest, ATribeMemberAgesThroughItsStages)
{
    types->Table().Type(kMan).Ageing = 1;
    auto* man = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(man, nullptr);
    man->Strength = 1;
    man->Speed = 5;
    man->Smarts = 3;
    man->Spirit = 2;
    man->Age = 29998;
    const int32_t roll = PeekDraws(1, 3, 9)[0];
    man->GrowOlder();
    EXPECT_EQ(man->Age, 30000);
    EXPECT_EQ(man->AgeStage, 1);
    EXPECT_EQ(man->Strength, 1);  // never below 1
    EXPECT_EQ(man->Speed, 4);
    EXPECT_EQ(man->Smarts, 4);
    EXPECT_EQ(man->Spirit, 3);
    EXPECT_EQ(man->Damage == kMaxDamage, roll <= 3);

    // Between stages no draw happens; at 90,000 the member always dies.
    man->Damage = 0;
    man->Age = 50000;
    const std::vector<int32_t> before = PeekDraws(1, 0, 255);
    man->GrowOlder();
    EXPECT_EQ(GameRandom(0, 255), before[0]);
    man->Age = 89998;
    man->GrowOlder();
    EXPECT_EQ(man->AgeStage, 2);
    EXPECT_EQ(man->Damage, kMaxDamage);
}

TEST_F(StaticUpdateTest, WhoNeverAges)
{
    types->Table().Type(kMan).Ageing = 1;
    struct Case {
        const char* who;
        std::function<void(AnimateObject&)> make;
        int32_t grows;
    };
    const Case cases[] = {
        {"human player's member", [](AnimateObject&) {}, 2},
        {"computer player's member", [](AnimateObject& o) { o.SetOwner(2); }, 0},
        {"owner outside the slots", [](AnimateObject& o) { o.Owner = 12; }, 0},
        {"shaman", [](AnimateObject& o) { o.SetAgeless(true); }, 0},
        {"spear and shield", [](AnimateObject& o) { o.CarriedItem = ToUnderlying(ItemKind::SpearAndShield); }, 0},
        {"fetish", [](AnimateObject& o) { o.CarriedItem = ToUnderlying(ItemKind::Fetish); }, 0},
        {"quest scenario", [](AnimateObject&) { GetVictoryRule().flags = 1; }, 0},
    };
    int32_t column = 20;
    for (const Case& c : cases) {
        GetVictoryRule() = VictoryRule{};
        auto* man = Make<AnimateObject>(kMan, 1, HexPos(column += 2, 30, 0));  // each on a hex of its own
        ASSERT_NE(man, nullptr);
        c.make(*man);
        man->Age = 100;
        man->GrowOlder();
        EXPECT_EQ(man->Age, 100 + c.grows) << c.who;
    }
    // A Saurian counts its age but never passes a stage.
    GetVictoryRule() = VictoryRule{};
    types->Table().Type(kMan).Category = 3;
    auto* saurian = Make<AnimateObject>(kMan, 1, HexPos(32, 40, 0));
    ASSERT_NE(saurian, nullptr);
    saurian->Age = 29998;
    saurian->GrowOlder();
    EXPECT_EQ(saurian->Age, 30000);
    EXPECT_EQ(saurian->AgeStage, 0);
}

// ---- structures ----

TEST_F(StaticUpdateTest, ACarverBuildsItselfFromItsTribesStock)
{
    auto* carver = Make<StaticObject>(kBuilding, 1, HexPos(40, 40, 0));
    ASSERT_NE(carver, nullptr);
    carver->Strength = 10;
    Tribe& tribe = *gs->GetTribe(1);
    tribe.AddWood(1 - tribe.GetWood());
    tribe.AddStone(5 - tribe.GetStone());
    for (uint32_t t = 1; t <= 6; ++t) Tick(carver, t);
    // One wood on odd ticks while the tribe has some, one stone on even ticks.
    EXPECT_EQ(carver->DeliveredWood, 1);
    EXPECT_EQ(carver->DeliveredStone, 3);
    EXPECT_EQ(tribe.GetWood(), 0);
    EXPECT_EQ(tribe.GetStone(), 2);
    EXPECT_EQ(carver->Frame, 10 * 4 / 5);
    EXPECT_EQ(carver->Damage, 100 - 100 * 4 / 5);
    tribe.AddWood(3);
    for (uint32_t t = 7; t <= 12; ++t) Tick(carver, t);
    EXPECT_EQ(carver->DeliveredWood, 2);
    EXPECT_EQ(carver->GetState(true), 22);
    EXPECT_EQ(carver->Damage, 0);

    // A computer player's carver needs no stock.
    gs->humanPlayer[2] = 0;
    auto* other = Make<StaticObject>(kBuilding, 2, HexPos(60, 40, 0));
    ASSERT_NE(other, nullptr);
    Tribe& poor = *gs->GetTribe(2);
    poor.AddWood(-poor.GetWood());
    poor.AddStone(-poor.GetStone());
    for (uint32_t t = 1; t <= 10; ++t) Tick(other, t);
    EXPECT_EQ(other->GetState(true), 22);
}

TEST_F(StaticUpdateTest, APlannedSiteTurnsIntoItsBuilding)
{
    // The player planned the site on ground it has explored.
    for (int i = 0; i < HexesWithinRadius(6); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(50, 50, 0, i);
        map.ExploreHex(h.col, h.row, 1, false);
    }
    auto* site = Make<AnimateObject>(kPlannedSite, 1, HexPos(50, 50, 0));
    ASSERT_NE(site, nullptr);
    site->SetBuildType(uint8_t(kBuilding));
    site->SetBuildPending(true);
    const int before = CountOfType(kBuilding);
    Tick(site, 1);
    EXPECT_FALSE(site->IsBuildPending());
    ASSERT_EQ(CountOfType(kBuilding), before + 1);
    Tick(site, 2);
    EXPECT_EQ(CountOfType(kBuilding), before + 1);
}

TEST_F(StaticUpdateTest, ShrinesHealFromManaAndShowTheirWorship)
{
    types->Table().Type(kTotem).Animations[23].Frames = 4;
    auto* totem = Make<StaticObject>(kTotem, 1, HexPos(50, 50, 0));
    ASSERT_NE(totem, nullptr);
    totem->Strength = 10;
    totem->Damage = 5;
    Tribe& tribe = *gs->GetTribe(1);
    tribe.TakeMana(tribe.GetMana());
    tribe.AddMana(9);
    Tick(totem, 1);
    EXPECT_EQ(totem->Damage, 5);
    tribe.AddMana(1);
    Tick(totem, 2);
    EXPECT_EQ(totem->Damage, 4);
    EXPECT_EQ(tribe.GetMana(), 0u);
    totem->WorkPhase = 2;
    Tick(totem, 3);
    EXPECT_EQ(totem->GetAction(), 23);
    Tick(totem, 4);
    Tick(totem, 5);
    EXPECT_EQ(totem->GetAction(), 22);
}

// ---- destruction ----

class SpillRecorder : public StaticObject {
public:
    void SpillWaterHere() override { ++spills; }
    int spills = 0;
};

TEST_F(StaticUpdateTest, DestructionCases)
{
    // A spell-held passenger shatters into rocks with its raft left afloat.
    Flood(30, 30);
    auto* raft = Make<AnimateObject>(testtypes::kRaft, 1, HexPos(30, 30, 0));
    auto* held = Make<AnimateObject>(kMan, 1, HexPos(33, 30, 0));
    ASSERT_TRUE(raft && held);
    held->SetWorldPosition(raft->WorldPosition.x, raft->WorldPosition.y, raft->WorldPosition.z);  // aboard
    types->Table().Type(kMan).Category = 2;
    held->SetVehicle(raft, 0);
    held->SetStatusFlag(kStPetrified, true);
    FreezeSessionEffectsLevel(3);
    const int rocks = CountOfType(114);
    EXPECT_FALSE(Tick(held, 1));
    EXPECT_TRUE(held->HasObjectFlag(kObjShatters));
    EXPECT_TRUE(held->HasObjectFlag(kObjNoRemains));
    EXPECT_EQ(CountOfType(114), rocks + 4);
    EXPECT_EQ(CountOfType(156), 0);  // no puff for a spell-held creature
    EXPECT_TRUE(Alive(raft));

    // A large rider sinks its raft and shatters.
    Flood(60, 30);
    auto* raft2 = Make<AnimateObject>(testtypes::kRaft, 1, HexPos(60, 30, 0));
    auto* mammoth = Make<AnimateObject>(testtypes::kMammoth, 1, HexPos(64, 30, 0));
    ASSERT_TRUE(raft2 && mammoth);
    mammoth->SetWorldPosition(raft2->WorldPosition.x, raft2->WorldPosition.y, raft2->WorldPosition.z);  // aboard
    mammoth->SetVehicle(raft2, 0);
    mammoth->Damage = kMaxDamage;
    Tick(mammoth, 2);
    EXPECT_EQ(raft2->Damage, kMaxDamage);
    EXPECT_TRUE(mammoth->HasObjectFlag(kObjShatters));

    // A dying pterodactyl drops its prey, which falls straight down.
    auto* ptero = Make<AnimateObject>(kPterodactyl, 0, HexPos(80, 30, 0));
    auto* prey = Make<AnimateObject>(kMan, 1, HexPos(84, 30, 0));
    ASSERT_TRUE(ptero && prey);
    prey->SetWorldPosition(ptero->WorldPosition.x, ptero->WorldPosition.y, ptero->WorldPosition.z);  // in its claws
    ptero->LinkedObject = prey;
    prey->SetVehicle(ptero, 0);
    ptero->Damage = kMaxDamage;
    Tick(ptero, 3);
    EXPECT_EQ(ptero->LinkedObject, nullptr);
    EXPECT_EQ(prey->GetVehicle(), nullptr);
    EXPECT_EQ(prey->Damage, 0);
    EXPECT_TRUE(prey->IsInFlight());
    EXPECT_EQ(prey->GetVelocityX(), 0);
    EXPECT_EQ(prey->GetVelocityY(), 0);
    EXPECT_TRUE(ptero->HasObjectFlag(kObjDestroyedWithCarrier));

    // A cistern with deliveries leaves a wreck of player 0; with no remains
    // it goes at once.
    for (bool noRemains : {false, true}) {
        auto* cistern = Make<SpillRecorder>(kWaterCistern, 1, HexPos(noRemains ? 40 : 100, 80, 0));
        ASSERT_NE(cistern, nullptr);
        cistern->DeliveredWood = 2;
        cistern->SetObjectFlag(kObjNoRemains, noRemains);
        cistern->Damage = kMaxDamage;
        Tick(cistern, 4);
        EXPECT_EQ(cistern->GetOwner(), noRemains ? -1 : 0) << noRemains;
        EXPECT_EQ(cistern->HasObjectFlag(kObjDeleted), noRemains) << noRemains;
        EXPECT_EQ(cistern->spills, noRemains ? 0 : 1) << noRemains;
    }
}

TEST_F(StaticUpdateTest, DebrisCountsFollowTheEffectsLevel)
{
    types->Table().Type(kMan).Category = 2;
    auto countParts = [&] {
        int n = 0;
        for (int t = 170; t <= 179; ++t) n += CountOfType(t);
        return n;
    };
    struct Case {
        int type;
        int level;
        int parts;
    };
    const Case cases[] = {
        {kMan, 1, 0}, {kMan, 2, 5}, {kMan, 3, 5}, {kTRex, 2, 8 + 16 + 4}, {kTRex, 3, 16 + 32 + 4},
    };
    int col = 10;
    for (const Case& c : cases) {
        ReleaseSessionEffectsLevel();
        FreezeSessionEffectsLevel(c.level);
        auto* o = Make<AnimateObject>(c.type, 1, HexPos(col, 60, 0));
        col += 12;
        ASSERT_NE(o, nullptr);
        o->SetObjectFlag(kObjShatters, true);
        o->Damage = kMaxDamage;
        const int partsBefore = countParts();
        const int puffsBefore = CountOfType(156);
        Tick(o, 5);
        EXPECT_EQ(countParts() - partsBefore, c.parts) << c.type << " at " << c.level;
        EXPECT_EQ(CountOfType(156) - puffsBefore, 1) << c.type << " at " << c.level;
    }

    // A shattering structure: a = stone / 2 gives a / 2 rocks, then chips.
    for (int level : {2, 3}) {
        ReleaseSessionEffectsLevel();
        FreezeSessionEffectsLevel(level);
        auto* hut = Make<StaticObject>(kBuilding, 1, HexPos(col, 90, 0));
        col += 12;
        ASSERT_NE(hut, nullptr);
        hut->DeliveredStone = 5;
        hut->SetObjectFlag(kObjShatters | kObjNoRemains, true);
        hut->Damage = kMaxDamage;
        const int rocks = CountOfType(114), chips = CountOfType(140);
        Tick(hut, 6);
        EXPECT_EQ(CountOfType(114) - rocks, 1) << level;
        EXPECT_EQ(CountOfType(140) - chips, level == 3 ? 4 : 2) << level;
    }
}

// ---- inherited statistics ----

TEST_F(StaticUpdateTest, InheritedStatisticsTendTowardTheTypesBase)
{
    auto* parent = Make<AnimateObject>(kMan, 1, HexPos(30, 30, 0));
    ASSERT_NE(parent, nullptr);
    // Cases decided without a draw.
    EXPECT_EQ(parent->InheritStat(3, 3, 9), 4);
    EXPECT_EQ(parent->InheritStat(0, 1, 5), 1);
    EXPECT_EQ(parent->InheritStat(7, 9, 1), 1);
    EXPECT_EQ(parent->InheritStat(20, 20, 10), 19);

    // For each gap d = mid - base: the bounds of c = GameRandom(1, 100) up to
    // which the child gets mid + 1, and above which it gets mid - 1.
    struct Row {
        int own, other, base;
        int upAtMost, downAbove;
    };
    const Row rows[] = {
        {10, 12, 13, 25, 101}, {10, 12, 12, 25, 90}, {10, 12, 11, 25, 75}, {10, 12, 10, 10, 75},
        {10, 12, 9, 5, 75},    {10, 12, 8, 1, 75},   {10, 12, 7, 0, 75},
    };
    for (const Row& r : rows)
        for (int skip = 0; skip < 40; ++skip) {
            const int32_t c = PeekDraws(1, 1, 100, skip)[0];
            const int32_t mid = (r.own + r.other) / 2;
            const int32_t expected = c <= r.upAtMost ? mid + 1 : (c > r.downAbove ? mid - 1 : mid);
            EXPECT_EQ(parent->InheritStat(r.own, r.other, r.base), expected) << r.base << " c " << c;
        }
}

}  // namespace

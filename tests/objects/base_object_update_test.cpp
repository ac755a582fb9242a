// The per-tick work of every object: the state derivation, the special
// steps of the update, liquid contact, the bounding box, technology levels
// and the effects level the simulation sees.
#include "object_world_fixture.h"

#include <functional>
#include <vector>

#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_item_id.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "world/session_effects.h"
#include "world/technology_table.h"

using namespace objworld;
using testtypes::kMan;

namespace {

class UpdateTest : public ObjectWorldTest {
protected:
    void TearDown() override
    {
        ReleaseSessionEffectsLevel();
        ObjectWorldTest::TearDown();
    }
};

TEST_F(UpdateTest, BuildingStateFollowsMaterialsAndDamage)
{
    types->Table().Type(kRockIdol).WoodNeeded = 0;
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(20, 20, 0));
    auto* idol = Make<StaticProbe>(kRockIdol, 1, HexPos(30, 30, 0));
    auto* temple = Make<StaticProbe>(kTemple, 1, HexPos(40, 40, 0));
    ASSERT_TRUE(hut && idol && temple);

    struct Case {
        int stone, wood, damage;
        uint8_t state;
    };
    const Case cases[] = {
        {3, 0, 0, 21},   // full stone, missing wood
        {0, 2, 0, 21},   // missing stone
        {3, 2, 0, 22},   // finished
        {3, 2, 1, 26},   // damaged
        {3, 2, 20, 27},  // damage reaches strength x 10: wrecked
    };
    for (const Case& c : cases) {
        hut->DeliveredStone = uint8_t(c.stone);
        hut->DeliveredWood = uint8_t(c.wood);
        hut->Damage = c.damage;
        EXPECT_EQ(hut->GetState(true), c.state) << c.stone << "/" << c.wood << "/" << c.damage;
    }
    idol->Damage = 1;
    EXPECT_EQ(idol->GetState(true), 22);  // a rock idol never shows damage
    temple->Damage = 5;
    EXPECT_EQ(temple->GetState(true), 22);
    // A structure with an action shows the action.
    hut->CurrentAction = 12;
    EXPECT_EQ(hut->GetState(true), 12);
}

TEST_F(UpdateTest, MovableStructures)
{
    ObjectType& engine = types->Table().Type(kEngine);
    engine.MovementClass = 9;
    Probe* catapult = Make(kEngine, 1, HexPos(20, 20, 0));
    ASSERT_NE(catapult, nullptr);
    EXPECT_EQ(catapult->GetState(true), 2);
    engine.MovementClass = 8;
    EXPECT_EQ(catapult->GetState(true), 0);
}

TEST_F(UpdateTest, RoadsAndTrenchesAreBuiltOnceTheGroundIsLevel)
{
    Probe* trench = Make(kTrench, 1, HexPos(40, 40, 0), true);
    Probe* road = Make(kRoad, 1, HexPos(50, 40, 0), true);
    ASSERT_TRUE(trench && road);
    for (Probe* p : {trench, road}) {
        p->SetBuildType(uint8_t(kBuilding));  // footprint 2: the site and two rings, 19 hexes
        p->BuildProgress = 30;                 // the work level
    }
    trench->SetBuildSite(40, 40);
    road->SetBuildSite(50, 40);
    EXPECT_EQ(trench->GetState(true), 22);
    EXPECT_EQ(road->GetState(true), 22);

    // The last hex of the second ring still counts; the first of the third
    // does not.
    HexPos outer = GetHexMap()->GetSpiralHex(40, 40, 0, HexesWithinRadius(2));
    Cell(outer.col, outer.row).SetHeight(40);
    EXPECT_EQ(trench->GetState(true), 22);
    outer = GetHexMap()->GetSpiralHex(40, 40, 0, HexesWithinRadius(2) - 1);
    Cell(outer.col, outer.row).SetHeight(31);
    EXPECT_EQ(trench->GetState(true), 21);  // one hex still above the level
    Cell(outer.col, outer.row).SetHeight(30);
    EXPECT_EQ(trench->GetState(true), 22);

    HexCoord ring{40, 40};
    ring.Step(1);
    Cell(ring.col, ring.row).SetHeight(31);
    EXPECT_EQ(trench->GetState(true), 21);

    ring = HexCoord{50, 40};
    ring.Step(4);
    Cell(ring.col, ring.row).SetHeight(29);
    EXPECT_EQ(road->GetState(true), 21);  // one hex still below the level
    trench->BuildProgress = 31;
    EXPECT_EQ(trench->GetState(true), 22);  // a trench only digs down

    // A site off the map is never built.
    road->SetBuildSite(-5, -5);
    EXPECT_EQ(road->GetState(true), 21);
}

TEST_F(UpdateTest, CreatureStates)
{
    ObjectType& man = types->Table().Type(kMan);
    man.ItemKinds[2].CarryPose = 1;
    Probe* unit = Make(kMan, 1, HexPos(20, 20, 0));
    Probe* foe = Make(kMan, 2, HexPos(22, 20, 0));
    ASSERT_TRUE(unit && foe);

    // Carrying a hex item shifts the walking states by one.
    unit->CarriedItem = ToUnderlying(ItemKind::WaterBucket);
    unit->CurrentAction = 1;
    EXPECT_EQ(unit->GetState(true), 2);

    // Armed at rest with a foe: 8; struck: 9.
    unit->CarriedItem = 2;
    unit->CurrentAction = 0;
    unit->SetAttackTarget(foe);
    EXPECT_EQ(unit->GetState(true), 8);
    unit->SetObjectFlag(kObjStruck, true);
    EXPECT_EQ(unit->GetState(true), 9);
    unit->SetAttackTarget(nullptr);
    EXPECT_EQ(unit->GetState(true), 0);

    // Move modes win below action state 16.
    unit->SetTurnState(4);
    EXPECT_EQ(unit->GetState(true), 4);
    unit->ActionState = 16;
    EXPECT_EQ(unit->GetState(true), 0);
    unit->ActionState = 0;
    unit->SetTurnState(0);

    // A human player's member on its way walks in state 13.
    unit->SetWaitingForRoute(true);
    gs->humanPlayer[1] = 0;
    EXPECT_EQ(unit->GetState(true), 0);  // computer controlled
    gs->humanPlayer[1] = 1;
    EXPECT_EQ(unit->GetState(true), 13);
    unit->CarriedItem = ToUnderlying(ItemKind::TarBucket);  // a bucket
    EXPECT_EQ(unit->GetState(true), 1);
    unit->CarriedItem = 2;
    Cell(20, 20).SetLiquid(LiquidType::Sea);
    Cell(20, 20).SetLiquidLevel(40);  // submerged
    EXPECT_EQ(unit->GetState(true), 0);
}

TEST_F(UpdateTest, LightningLastsOneTick)
{
    gs->tick = 5;
    Probe* bolt = Make(kLightning, -1, HexPos(20, 20, 0), true);
    ASSERT_NE(bolt, nullptr);
    bolt->SetInFlight(true);  // an effect at rest would be released instead
    gs->tick = 6;
    bolt->Update(true);
    EXPECT_FALSE(bolt->HasObjectFlag(kObjDeleted));
    gs->tick = 7;
    bolt->Update(true);
    EXPECT_TRUE(bolt->HasObjectFlag(kObjDeleted));
    EXPECT_TRUE(bolt->HasObjectFlag(kObjVanishing));
}

TEST_F(UpdateTest, DelayedLaunchWaitsForItsTick)
{
    Probe* rock = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(rock, nullptr);
    gs->tick = 10;
    rock->SetLaunchTick(12);
    rock->SetObjectFlag(kObjRemoved, true);
    EXPECT_FALSE(rock->Update(true));
    EXPECT_EQ(rock->launches, 0);
    EXPECT_TRUE(rock->HasObjectFlag(kObjRemoved));
    gs->tick = 12;
    rock->Update(true);
    EXPECT_EQ(rock->launches, 1);
    EXPECT_FALSE(rock->HasObjectFlag(kObjRemoved));
    EXPECT_EQ(rock->GetLaunchTick(), 0);
}

TEST_F(UpdateTest, WaterPutsFireOutAndWashesTarOff)
{
    Probe* man = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(man, nullptr);
    man->SetBurning(true);
    man->SetTarred(true);
    EXPECT_TRUE(man->Update(true));
    EXPECT_TRUE(man->IsBurning());  // dry ground: still burning, tar burnt off
    EXPECT_FALSE(man->IsTarred());
    EXPECT_TRUE(man->GetShowsDamage());

    Cell(20, 20).SetLiquid(LiquidType::Sea);
    Cell(20, 20).SetLiquidLevel(45);
    man->Update(true);
    EXPECT_FALSE(man->IsBurning());

    man->SetTarred(true);
    man->Update(true);
    EXPECT_FALSE(man->IsTarred());
}

TEST_F(UpdateTest, LiquidContact)
{
    ObjectType& man = types->Table().Type(kMan);
    man.BodyHeight = 10;
    Probe* unit = Make(kMan, 1, HexPos(20, 20, 0));
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(30, 30, 0));
    ASSERT_TRUE(unit && hut);

    Cell(20, 20).SetLiquid(LiquidType::Tar);
    Cell(20, 20).SetLiquidLevel(50);
    unit->UpdateLiquidContact();
    EXPECT_EQ(unit->LiquidKind, LiquidType::Tar);
    EXPECT_EQ(unit->LiquidDepth, 5);  // 20 levels deep, kept as a quarter
    EXPECT_TRUE(unit->GetTarSoaked());
    EXPECT_FALSE(unit->GetTarCoated());

    Cell(30, 30).SetLiquid(LiquidType::Tar);
    Cell(30, 30).SetLiquidLevel(70);
    hut->UpdateLiquidContact();
    EXPECT_TRUE(hut->GetTarCoated());

    // Sea over the head puts a torch out.
    unit->CarriedItem = ToUnderlying(ItemKind::Torch);
    Cell(20, 20).SetLiquid(LiquidType::Sea);
    Cell(20, 20).SetLiquidLevel(39);
    unit->UpdateLiquidContact();
    EXPECT_EQ(unit->GetItem(), 3);
    Cell(20, 20).SetLiquidLevel(40);
    unit->UpdateLiquidContact();
    EXPECT_EQ(unit->GetItem(), 0);

    // Dry again.
    Cell(20, 20).SetLiquid(LiquidType::None);
    Cell(20, 20).SetLiquidLevel(0);
    unit->UpdateLiquidContact();
    EXPECT_EQ(unit->LiquidKind, LiquidType::None);
    EXPECT_EQ(unit->LiquidDepth, 0);
}

// A walker standing on another player's magic stone, at the stone's own
// level, sets it off and the stone is spent; the stone's owner, a walker a
// level above it and a walker on the next hex leave it lying.
TEST_F(UpdateTest, AMagicStoneGoesOffUnderAnEnemyWalkerOnly)
{
    struct Case {
        const char* name;
        int owner;
        int levelAbove;
        int colsAside;
        bool goesOff;
    };
    const Case cases[] = {
        {"an enemy on the stone", 2, 0, 0, true},
        {"the stone's owner on it", 3, 0, 0, false},
        {"an enemy a level above it", 2, 1, 0, false},
        {"an enemy on the next hex", 2, 0, 2, false},
    };
    int col = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        col += 12;
        const int h = Cell(col, 40).Height();
        map.SetItem(HexPos{col, 40, h}, ToUnderlying(HexItemId::MagicStone), 3);
        ASSERT_EQ(Cell(col, 40).Item(), HexItemId::MagicStone);
        Probe* unit = Make(kMan, c.owner, HexPos(col + c.colsAside, 40, h));
        ASSERT_NE(unit, nullptr);
        unit->SetHexPosition(col + c.colsAside, 40, h + c.levelAbove);
        unit->UpdateLiquidContact();
        EXPECT_EQ(Cell(col, 40).Item() != HexItemId::MagicStone, c.goesOff);
    }
}

TEST_F(UpdateTest, FloodedCampfireGoesOut)
{
    auto* fire = Make<StaticProbe>(testtypes::kCampfire, 1, HexPos(20, 20, 0));
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->GetState(true), 22);
    fire->UpdateLiquidContact();
    EXPECT_EQ(fire->GetAction(), 23);  // lit
    EXPECT_EQ(fire->GetState(false), 23);
    Cell(20, 20).SetLiquid(LiquidType::Sea);
    Cell(20, 20).SetLiquidLevel(40);
    fire->UpdateLiquidContact();
    EXPECT_EQ(fire->GetAction(), 0);
    EXPECT_EQ(fire->GetState(false), 22);
}

TEST_F(UpdateTest, BoundingBoxWidensWithSpeed)
{
    Probe* unit = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(unit, nullptr);
    unit->UpdateBoundingBox();
    const int32_t x = unit->WorldPosition.x;
    const int32_t y = unit->WorldPosition.y;
    EXPECT_LT(unit->BoundingBox[0], x);
    EXPECT_GT(unit->BoundingBox[2], x);
    EXPECT_LT(unit->BoundingBox[1], y - unit->WorldPosition.z);
    EXPECT_GT(unit->BoundingBox[3], y / 2048 * 2048 - 30 * 2048);
    const int32_t width = unit->BoundingBox[2] - unit->BoundingBox[0];
    unit->SetVelocityX(-2048);
    unit->UpdateBoundingBox();
    EXPECT_EQ(unit->BoundingBox[2] - unit->BoundingBox[0], width + 2 * 64 * 1024);
}

TEST_F(UpdateTest, TechnologyLevelsOfTheLastOwner)
{
    Probe* engine = Make(kEngine, 3, HexPos(20, 20, 0));
    Probe* man = Make(kMan, 3, HexPos(22, 20, 0));
    ASSERT_TRUE(engine && man);
    gs->technology->state[19].level[3] = 2;
    gs->technology->state[28].level[3] = 4;
    EXPECT_EQ(engine->GetTech19Level(), 2);
    EXPECT_EQ(man->GetTech19Level(), 0);  // engines only
    EXPECT_EQ(man->GetTech28Level(), 4);
    man->SetOwner(-1);  // the last owner still counts
    EXPECT_EQ(man->GetTech28Level(), 4);

    gs->technology->state[10].level[3] = 1;
    types->Table().Type(kMan).ItemKinds[2].MaxDamage = 5;
    engine->SetOwner(3);
    man->CarriedItem = 0;
    EXPECT_EQ(man->GetTech10Level(), 0);  // carries no weapon
    man->CarriedItem = 2;
    EXPECT_EQ(man->GetTech10Level(), 1);
}

TEST_F(UpdateTest, EachRuleReadsItsOwnTechnologyOfItsOwnPlayer)
{
    // Every technology of every player at a level of its own: a read of the
    // wrong technology or the wrong player shows.
    for (int tech = 0; tech < kTechnologyCount; ++tech)
        for (int player = 0; player < kTechPlayerSlots; ++player)
            gs->technology->state[tech].level[player] = 1 + tech + 40 * player;
    const int owner = 3;
    auto level = [&](int tech) { return 1 + tech + 40 * owner; };
    Probe* engine = Make(kEngine, owner, HexPos(20, 20, 0));
    Probe* man = Make(kMan, owner, HexPos(22, 20, 0));
    ASSERT_TRUE(engine && man);
    types->Table().Type(kMan).ItemKinds[2].MaxDamage = 5;
    man->CarriedItem = 2;
    struct Case {
        const char* what;
        int tech;
        std::function<int32_t()> read;
    };
    const std::vector<Case> cases = {
        {"gathering wood", 5, [&] { return man->GetTech5Level(); }},
        {"quarrying", 7, [&] { return man->GetTech7Level(); }},
        {"weapons", 10, [&] { return man->GetTech10Level(); }},
        {"cisterns", 15, [&] { return man->GetTech15Level(); }},
        {"engines", 19, [&] { return engine->GetTech19Level(); }},
        {"breeding", 23, [&] { return man->GetTech23Level(); }},
        {"gold", 28, [&] { return man->GetTech28Level(); }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), level(c.tech)) << c.what;
}

TEST_F(UpdateTest, SimulationEffectsLevelIsFrozenForANetworkGame)
{
    EXPECT_FALSE(IsSessionEffectsLevelFrozen());
    const int32_t local = GetSimulationEffectsLevel();
    FreezeSessionEffectsLevel(1);
    EXPECT_EQ(GetSimulationEffectsLevel(), 1);
    FreezeSessionEffectsLevel(3);
    EXPECT_EQ(GetSimulationEffectsLevel(), 3);
    ReleaseSessionEffectsLevel();
    EXPECT_EQ(GetSimulationEffectsLevel(), local);
}

}  // namespace

namespace {

int CountOfType(Gamestate& gs, int type)
{
    int n = 0;
    for (BaseObject* o = gs.objectList->Next(nullptr); o; o = gs.objectList->Next(o))
        if (o->Type == type) ++n;
    return n;
}

TEST_F(UpdateTest, SpawnedEffectsStartAboveTheObject)
{
    types->Table().Type(ObjectTypeId::StoneChips140).Category = 24;
    Probe* man = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(man, nullptr);
    man->SpawnEffects(140, 5, 3, true);
    EXPECT_EQ(CountOfType(*gs, 140), 3);
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        if (o->Type != ObjectTypeId::StoneChips140) continue;
        EXPECT_EQ(o->WorldPosition.z, man->WorldPosition.z + 36 * 1024);
        EXPECT_EQ(o->GetOwner(), -1);
        EXPECT_EQ(o->Anchor, o->WorldPosition);
        EXPECT_FALSE(o->HasObjectFlag(kObjHidden));  // launched, so not refused
        EXPECT_TRUE(o->IsInFlight());
    }
    // A type that cannot be made ends the spawning at once.
    const int32_t before = gs->objectList->Count();
    man->SpawnEffects(200, 5, 3, false);
    EXPECT_EQ(gs->objectList->Count(), before);
}

TEST_F(UpdateTest, SmokeFollowsTheSessionEffectsLevel)
{
    Probe* man = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(man, nullptr);
    man->SetVelocityX(300);
    man->SetVelocityZ(-40);

    FreezeSessionEffectsLevel(1);
    man->SpawnSmoke();
    EXPECT_EQ(CountOfType(*gs, kMediumSmoke), 0);

    FreezeSessionEffectsLevel(2);
    man->SpawnSmoke();
    ASSERT_EQ(CountOfType(*gs, kMediumSmoke), 1);
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        if (o->Type != kMediumSmoke) continue;
        // Launched at once with the object's velocity, which drifts a quarter
        // of the way to the wind (still here).
        EXPECT_EQ(o->GetVelocityX(), 225);
        EXPECT_EQ(o->GetVelocityZ(), -30);
        EXPECT_EQ((o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift,
                  uint32_t((man->Id - 1) % 16 + 1));
    }
}

TEST_F(UpdateTest, TarReachingABuiltCampfireExplodesOnce)
{
    // The fires left behind float on the tar without filling a storey, and
    // the lava geyser of the burst is a plain effect, as their own types.
    ObjectType& flame = types->Table().Type(ObjectTypeId::Fire);
    flame.Category = 25;
    flame.MovementClass = 10;
    flame.FootprintRadius = 0;
    flame.HeightStoreys = 0;
    ObjectType& geyser = types->Table().Type(ObjectTypeId::LavaBurst);
    geyser.Category = 24;
    geyser.FootprintRadius = 0;
    geyser.HeightStoreys = 0;
    auto* fire = Make<StaticProbe>(testtypes::kCampfire, 1, HexPos(20, 20, 0));
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->GetState(true), 22);
    Cell(20, 20).SetLiquid(LiquidType::Tar);
    Cell(20, 20).SetLiquidLevel(40);
    fire->UpdateLiquidContact();
    EXPECT_EQ(CountOfType(*gs, 126), 6);
    EXPECT_TRUE(fire->HasObjectFlag(kObjShatters));
    EXPECT_EQ(fire->GetDamage(), kMaxDamage);
    fire->UpdateLiquidContact();
    EXPECT_EQ(CountOfType(*gs, 126), 6);
}

}  // namespace

namespace {

std::vector<int32_t> Draws(int n)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(GameRandom(0, 255));
    return v;
}

TEST_F(UpdateTest, TheTraceDrawsTwiceAndOnlyWhileItIsOn)
{
    Probe* man = Make(kMan, 1, HexPos(20, 20, 0));
    ASSERT_NE(man, nullptr);
    FreeGameRandomTable();
    BuildGameRandomTable();
    const std::vector<int32_t> reference = Draws(12);

    FreeGameRandomTable();
    BuildGameRandomTable();
    ASSERT_TRUE(man->BaseObject::Update(true));
    EXPECT_EQ(Draws(8), std::vector<int32_t>(reference.begin(), reference.begin() + 8));

    FreeGameRandomTable();
    BuildGameRandomTable();
    SyncTraceEnabled = true;
    const bool result = man->BaseObject::Update(true);
    SyncTraceEnabled = false;
    ASSERT_TRUE(result);
    // Two draws of 0..1000 take two table bytes each.
    EXPECT_EQ(Draws(8), std::vector<int32_t>(reference.begin() + 4, reference.begin() + 12));
}

// What the update makes heard of an object on screen: the hiss of a fire
// that water puts out (not of a burning corpse), and the whir of a thrown
// axe or boomerang, started once and kept while it plays.
TEST_F(UpdateTest, OnScreenSoundsOfDousedFiresAndWhirringThrows)
{
    links.display.view = DisplayView{0, 0, 448, 448, 0};
    std::vector<int32_t> voices;
    std::vector<int32_t> loops;
    links.sound.playVoice = [&](int32_t id, const BaseObject*) { voices.push_back(id); };
    links.sound.playLoopedSound = [&](int32_t id) {
        loops.push_back(id);
        return int32_t(loops.size());
    };
    auto show = [&](BaseObject* o) {
        Cell(o->HexPosition.col, o->HexPosition.row).SetLocalFog(16);
        o->LastDisplayTime = gs->animStep;
        o->ScreenRect[0] = 10, o->ScreenRect[1] = 10, o->ScreenRect[2] = 50, o->ScreenRect[3] = 50;
    };
    auto douse = [&](int col, bool onScreen, int32_t corpseAge) {
        Probe* man = Make(kMan, 1, HexPos(col, 20, 0));
        if (!man) {
            ADD_FAILURE() << "no man at column " << col;
            return std::vector<int32_t>{};
        }
        if (onScreen) show(man);
        man->SetCorpseAge(corpseAge);
        man->SetBurning(true);
        Cell(col, 20).SetLiquid(LiquidType::Sea);
        Cell(col, 20).SetLiquidLevel(Cell(col, 20).Height() + 15);
        voices.clear();
        man->BaseObject::Update(true);
        EXPECT_FALSE(man->IsBurning());
        return voices;
    };
    EXPECT_EQ(douse(20, true, 0), std::vector<int32_t>{85});
    EXPECT_EQ(douse(24, false, 0), std::vector<int32_t>{});
    EXPECT_EQ(douse(28, true, 256), std::vector<int32_t>{});

    for (int type : {110, 111}) types->Table().Type(type).Category = 24;
    struct Case {
        int type;
        bool onScreen;
        std::vector<int32_t> loops;
    };
    const Case cases[] = {{110, true, {118}}, {111, true, {118}}, {111, false, {}}, {testtypes::kSpear, true, {}}};
    int col = 40;
    for (const Case& c : cases) {
        Probe* thrown = Make(c.type, -1, HexPos(col, 40, 0), true);
        col += 4;
        ASSERT_NE(thrown, nullptr);
        if (c.onScreen) show(thrown);
        loops.clear();
        thrown->BaseObject::Update(true);
        EXPECT_EQ(loops, c.loops) << "type " << c.type;
        EXPECT_EQ(thrown->SoundHandle, c.loops.empty() ? -1 : 1) << "type " << c.type;
    }
}

}  // namespace

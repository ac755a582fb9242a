// Homing strikes (boomerangs back to their thrower, chain effects jumping
// between enemies, thrown buckets) and the javelin volleys and idol shots
// aimed ahead of moving targets.
#include <gtest/gtest.h>

#include "core/game_random.h"
#include "flight_fixture.h"
#include "map/hex_geometry.h"
#include "objects/item_kind.h"

#include <string>
#include <vector>

namespace {

using namespace flighttest;


ShotProbe* Thrown(FlightTest&, ShotProbe* p, BaseObject* from, BaseObject* target, int32_t power)
{
    p->SetWorldPosition(from->WorldPosition.x, from->WorldPosition.y, from->WorldPosition.z + 36 * 1024);
    p->LinkedObject = from;
    p->SetAttackTarget(target);
    p->SetLastOwner(from ? from->GetLastOwner() : 1);
    p->Power = power;
    return p;
}

TEST_F(FlightTest, ABoomerangStrikesAndComesBackToItsThrower)
{
    ShotProbe* thrower = Unit(0, 1, HexPos(40, 40, 0));
    ShotProbe* foe = Unit(0, 2, HexPos(45, 40, 0));
    ASSERT_TRUE(thrower && foe);
    ShotProbe* b = Projectile(kBoomerang, thrower->HexPosition);
    Thrown(*this, b, thrower, foe, 20);
    const int ticks = Home(*b);
    EXPECT_LT(ticks, 400);
    EXPECT_EQ(foe->GetDamage(), 20 - int32_t(foe->GetArmour(false)));
    // Caught: the thrower's cooldown starts and the boomerang is gone.
    EXPECT_EQ(thrower->GetAttackCooldown(), 3);
    EXPECT_EQ(b->LinkedObject, nullptr);
    EXPECT_EQ(thrower->GetDamage(), 0);
}

TEST_F(FlightTest, AChainEffectStopsWhenItsPowerRunsOut)
{
    std::vector<ShotProbe*> foes;
    for (int col : {50, 52, 54, 56}) foes.push_back(Unit(0, 2, HexPos(col, 40, 0)));
    for (ShotProbe* f : foes) ASSERT_NE(f, nullptr);
    ShotProbe* chain = Projectile(kChain, HexPos(44, 40, 0));
    chain->SetWorldPosition(chain->WorldPosition.x, chain->WorldPosition.y, foes[0]->WorldPosition.z + 20 * 1024);
    chain->SetAttackTarget(foes[0]);
    chain->SetLastOwner(1);
    chain->Power = 6;
    EXPECT_LT(Home(*chain), 400);
    // Power 6, 4 and 2: three strikes, the fourth foe spared.
    EXPECT_EQ(foes[0]->GetDamage(), 6 - int32_t(foes[0]->GetArmour(false)));
    int spared = 0;
    for (ShotProbe* f : foes) spared += f->GetDamage() == 0;
    EXPECT_EQ(spared, 1);
}

// A shot still in the air when its thrower falls strikes for the thrower's
// tribe all the same, whether it strikes once, comes back or jumps on: the
// blow is booked to that tribe and the local player hears of it.
TEST_F(FlightTest, AShotWhoseThrowerHasFallenStillStrikesForItsTribe)
{
    HearAsTribeOne();
    const struct {
        const char* what;
        int type;
    } shots[] = {{"a thrown axe", kAxe}, {"a boomerang", kBoomerang}, {"a chain of lightning", kChain}};
    int col = 30;
    for (const auto& shot : shots) {
        gs->alertActive = 0;
        heard.clear();
        col += 10;
        ShotProbe* thrower = Unit(0, 2, HexPos(col, 40, 0));
        ShotProbe* mine = Unit(0, 1, HexPos(col + 5, 40, 0));
        ASSERT_TRUE(thrower && mine) << shot.what;
        ShotProbe* p = Projectile(shot.type, thrower->HexPosition);
        Thrown(*this, p, thrower, mine, 20);
        p->LinkedObject = nullptr;  // the thrower fell while it flew
        Home(*p);
        EXPECT_GT(mine->GetDamage(), 0) << shot.what;
        EXPECT_EQ(mine->GetLastAttackerOwner(), 2) << shot.what;
        EXPECT_NE(gs->alertActive, 0) << shot.what;
        EXPECT_EQ(heard, std::vector<std::string>{"Attack!"}) << shot.what;
    }
}

TEST_F(FlightTest, AThrownBucketSpillsWhereItArrives)
{
    ShotProbe* thrower = Unit(0, 1, HexPos(40, 40, 0));
    ASSERT_NE(thrower, nullptr);
    ShotProbe* bucket = Projectile(kBucket, thrower->HexPosition);
    Thrown(*this, bucket, thrower, nullptr, 0);
    bucket->SetItem(ToUnderlying(ItemKind::WaterBucket));
    bucket->SetDestination(44, 44, Cell(44, 44).Height());
    const int droplets = CountType(165);
    Home(*bucket, 60);
    EXPECT_EQ(bucket->GetActionState(), 20);
    EXPECT_EQ(bucket->HexPosition.col, 44);
    EXPECT_GT(CountType(165), droplets);
}

TEST_F(FlightTest, AVolleyIsAimedAheadOfAMovingTargetAndScattered)
{
    ShotProbe* thrower = Unit(kJavelinThrower, 1, HexPos(40, 40, 0));
    ShotProbe* foe = Unit(0, 2, HexPos(50, 40, 0));
    ASSERT_TRUE(thrower && foe);
    thrower->SetAttackTarget(foe);
    thrower->SetAttackPending(false);  // as the strike that fires the volley leaves it
    thrower->SetStep(HexDirection::Of(1).Packed());
    auto volley = [&] {
        std::vector<ShotProbe*> shots;
        const int before = CountType(kJavelin);
        thrower->FireJavelinVolley();
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == kJavelin && o->IsInFlight() && o->LinkedObject == thrower)
                shots.push_back(static_cast<ShotProbe*>(o));
        EXPECT_EQ(CountType(kJavelin), before + 12);
        return shots;
    };
    // Standing still, the target is aimed at directly; each javelin
    // scatters at most half the distance.
    const int32_t spread = HexDistance(40, 40, 50, 40) / 2;
    for (ShotProbe* s : volley()) {
        const HexPos d = s->GetDestination();
        EXPECT_LE(HexDistance(d.col, d.row, 50, 40), spread);
        s->SetObjectFlag(kObjDeleted, true);
        s->SetInFlight(false);
    }
    // Stepping at 5000 it is led two hexes along its step.
    foe->SetStepping(true);
    foe->SetVelocityX(5000);
    foe->SetStep(HexDirection::Of(3).Packed());
    HexPos led = foe->HexPosition;
    led.Step(HexDirection::Of(3));
    led.Step(HexDirection::Of(3));
    const int32_t ledSpread = HexDistance(40, 40, led.col, led.row) / 2;
    std::vector<ShotProbe*> shots = volley();
    for (ShotProbe* s : shots) {
        const HexPos d = s->GetDestination();
        EXPECT_LE(HexDistance(d.col, d.row, led.col, led.row), ledSpread);
    }
    // They come down around the target and strike where they land.
    for (ShotProbe* s : shots) {
        Fly(*s);
        EXPECT_FALSE(s->IsInFlight());
        ASSERT_EQ(s->areas.size(), 1u);
        EXPECT_LE(HexDistance(s->areas[0].at.col, s->areas[0].at.row, led.col, led.row), ledSpread + 2);
    }
}

TEST_F(FlightTest, AVolleyLandsAroundItsTargetAndHurtsTheUnitsThere)
{
    // Plain objects this time: the area damage is the combat code's own.
    GetObjectFactoryHooks().Allocate = nullptr;
    BaseObject* thrower = Place(kJavelinThrower, 1, HexPos(40, 80, 0));
    ASSERT_NE(thrower, nullptr);
    std::vector<BaseObject*> foes;
    for (int i = 0; i < HexesWithinRadius(1); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(46, 80, 0, i);
        if (BaseObject* f = Place(0, 2, h)) foes.push_back(f);
    }
    ASSERT_EQ(foes.size(), 7u);
    thrower->SetAttackTarget(foes[0]);
    thrower->SetAttackPending(false);  // as the strike that fires the volley leaves it
    thrower->FireJavelinVolley();
    for (int t = 0; t < 200; ++t) {
        ++gs->tick;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == kJavelin && o->IsInFlight()) o->UpdateFlight(false);
    }
    int hurt = 0;
    for (BaseObject* f : foes) hurt += f->GetDamage() > 0;
    EXPECT_GT(hurt, 0);
    EXPECT_EQ(thrower->GetDamage(), 0);
}

TEST_F(FlightTest, AFreeVolleyFacingNoneAimsUpLeft)
{
    ShotProbe* thrower = Unit(kJavelinThrower, 1, HexPos(60, 60, 0));
    ASSERT_NE(thrower, nullptr);
    thrower->SetStep(HexDirection::Of(255, 0, 0).Packed());
    HexCoord ahead{60, 60};
    for (int i = 0; i < 15; ++i) ahead = NeighbourOf(ahead.col, ahead.row, 5);
    thrower->FireJavelinVolley();
    int seen = 0;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        if (o->Type != kJavelin) continue;
        ++seen;
        const HexPos d = o->GetDestination();
        EXPECT_LE(HexDistance(d.col, d.row, ahead.col, ahead.row), 7);
    }
    EXPECT_EQ(seen, 12);
}

TEST_F(FlightTest, AVolleySkipsJavelinsThatCannotBeMade)
{
    ShotProbe* thrower = Unit(kJavelinThrower, 1, HexPos(60, 60, 0));
    ASSERT_NE(thrower, nullptr);
    GetObjectFactoryHooks().Allocate = [](ObjectClass cls, int32_t type) -> BaseObject* {
        if (type == kJavelin) return nullptr;
        return cls == ObjectClass::Animate ? new ShotProbe : cls == ObjectClass::Static ? new StaticObject : new BaseObject;
    };
    thrower->FireJavelinVolley();
    EXPECT_EQ(CountType(kJavelin), 0);
}

TEST_F(FlightTest, AnIdolShootsOnlyAtAKnownTarget)
{
    ShotProbe* foe = Unit(0, 2, HexPos(50, 50, 0));
    BaseObject* idol = Place(kRockIdol, 1, HexPos(40, 50, 0));
    ASSERT_TRUE(foe && idol);
    const int shotType = types->Table().Type(kRockIdol).ProjectileTypes[0];
    const int before = CountType(shotType);
    idol->PerformIdolStrike();
    EXPECT_EQ(CountType(shotType), before);  // no target, no shot
    idol->SetAttackTarget(foe);
    idol->SetAttackPending(false);
    idol->PerformIdolStrike();
    EXPECT_EQ(CountType(shotType), before + 1);
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->Type == shotType) {
            EXPECT_TRUE(o->HasObjectFlag(kObjStrikeFlight));
            EXPECT_TRUE(o->IsInFlight());
        }
}

TEST_F(FlightTest, TheSameVolleyFliesTheSameWay)
{
    // The same volley ten rows apart, from the same point of the random
    // sequence, comes down the same way.
    auto run = [&](int row) {
        FreeGameRandomTable();
        BuildGameRandomTable();
        ShotProbe* thrower = Unit(kJavelinThrower, 1, HexPos(40, row, 0));
        ShotProbe* foe = Unit(0, 2, HexPos(52, row, 0));
        EXPECT_TRUE(thrower && foe);
        if (!thrower || !foe) return std::vector<int32_t>{};
        thrower->SetAttackTarget(foe);
        thrower->FireJavelinVolley();
        std::vector<int32_t> out;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (o->Type != kJavelin || o->LinkedObject != thrower) continue;
            Fly(*static_cast<AnimateObject*>(o));
            out.push_back(o->WorldPosition.x - thrower->WorldPosition.x);
            out.push_back(o->WorldPosition.y - thrower->WorldPosition.y);
        }
        return out;
    };
    const std::vector<int32_t> first = run(60);
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(run(70), first);
}

}  // namespace

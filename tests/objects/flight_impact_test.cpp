// Landings: the bounce off the ground, the break test, the hits on the
// objects in a projectile's place and what each kind leaves at the end of
// its flight, including the rituals carried by spell effects.
#include <gtest/gtest.h>

#include "core/game_random.h"
#include "flight_fixture.h"
#include "map/ground_type.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "world/tribe.h"

#include <string>
#include <vector>

namespace {

using namespace flighttest;


// A projectile falling onto flat ground at (col, row) with velocity v, its
// impact due at the start of the next tick.
ShotProbe* Falling(FlightTest&, ShotProbe* p, int32_t vx, int32_t vz)
{
    p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, p->WorldPosition.z + 2 * 1024);
    p->SetVelocityX(vx);
    p->SetVelocityZ(vz);
    p->FlightFlags |= kFlInFlight;
    return p;
}

TEST_F(FlightTest, ABounceOnFlatGroundReflectsAndLosesTheElasticity)
{
    const int32_t ground = Cell(40, 40).Height();
    ShotProbe* axe = Projectile(kAxe, HexPos(40, 40, ground));
    Falling(*this, axe, 400, -1000);
    axe->SetTimeToImpact(2);
    ASSERT_TRUE(axe->HitGround());
    // Elasticity 768: horizontal speed keeps three quarters; the vertical
    // turns upward, less the sink (at most 16 x gravity).
    EXPECT_EQ(axe->GetVelocityX(), 400 * 768 / 1024);
    EXPECT_GT(axe->GetVelocityZ(), 0);
    EXPECT_LT(axe->GetVelocityZ(), 1000 * 768 / 1024);
    EXPECT_GE(axe->GetVelocityZ(), 1000 * 768 / 1024 - 16 * 20 - 2);
    EXPECT_FALSE(axe->FlightFlags & kFlHoming);

    // A slow landing rolls: homing to the hex ahead (downhill first).
    Cell(41, 40).SetHeight(ground - 10);
    ShotProbe* slow = Projectile(kAxe, HexPos(60, 40, ground));
    Falling(*this, slow, 30, -60);
    slow->SetTimeToImpact(0);
    ASSERT_TRUE(slow->HitGround());
    EXPECT_TRUE(slow->FlightFlags & kFlHoming);
    EXPECT_EQ(slow->GetStation(), slow->GetDestination());

    // Elasticity 0 and no roll (the javelin): the flight ends there.
    ShotProbe* javelin = Projectile(kJavelin, HexPos(44, 44, ground));
    Falling(*this, javelin, 400, -1000);
    javelin->SetTimeToImpact(0);
    EXPECT_FALSE(javelin->HitGround());
}

TEST_F(FlightTest, BreakTests)
{
    const int32_t ground = Cell(40, 40).Height();
    struct Case {
        int type;
        int32_t threshold;    // written into the type; keep: -2
        bool burst;
        int32_t vz;
        bool breaks;
    } cases[] = {
        {kBucket, -2, false, -200, true},     // threshold 0 breaks at once
        {kRock, -2, true, -200, true},        // a catapult's rock bursts at first contact
        {kRock, -2, false, -200, false},      // too soft for 20000000
        {kRock, -2, false, -30000, true},     // a hard landing beats the draw 80..100
        {kRock, 500, false, -200, true},      // a threshold below 1024 breaks without dividing
        {kAxe, -2, false, -30000, false},     // never breaks
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        if (c.threshold != -2) types->Table().Type(c.type).StopSpeed = c.threshold;
        ShotProbe* p = Projectile(c.type, HexPos(30 + 3 * n++, 40, ground));
        Falling(*this, p, 0, c.vz);
        if (c.type == kBucket) p->SetItem(ToUnderlying(ItemKind::WaterBucket));  // a broken bucket spills
        p->SetTimeToImpact(0);
        p->SetObjectFlag(kObjStrikeFlight, c.burst);
        p->HitGround();
        const bool broke = p->HasObjectFlag(kObjVanishing) || p->GetActionState() == ObjectState::Dying;
        EXPECT_EQ(broke, c.breaks);
        types->Table().RunSetups(false, false);
    }
}

TEST_F(FlightTest, HitsOnTheObjectsInItsPlace)
{
    // A javelin striking a unit deals area damage 7..12 around the hex.
    ShotProbe* man = Unit(0, 2, HexPos(40, 40, 0));
    ASSERT_NE(man, nullptr);
    ShotProbe* javelin = Projectile(kJavelin, man->HexPosition);
    javelin->SetWorldPosition(man->WorldPosition.x, man->WorldPosition.y, man->WorldPosition.z);
    EXPECT_TRUE(javelin->HitObjects(false));
    ASSERT_EQ(javelin->areas.size(), 1u);
    EXPECT_EQ(javelin->areas[0].radius, 1);
    EXPECT_GE(javelin->areas[0].amount, 7);
    EXPECT_LE(javelin->areas[0].amount, 12);
    EXPECT_TRUE(javelin->HasObjectFlag(kObjVanishing));

    // One hex from its thrower it hurts nobody.
    ShotProbe* thrower = Unit(0, 1, HexPos(50, 40, 0));
    ShotProbe* target = Unit(0, 2, HexPos(51, 40, 0));
    ASSERT_TRUE(thrower && target);
    ShotProbe* close = Projectile(kJavelin, target->HexPosition);
    close->SetWorldPosition(target->WorldPosition.x, target->WorldPosition.y, target->WorldPosition.z);
    close->LinkedObject = thrower;
    EXPECT_FALSE(close->HitObjects(false));
    EXPECT_TRUE(close->areas.empty());

    // A plain projectile hurts by strength x 10 less armour, and dies of it.
    ShotProbe* axe = Projectile(kAxe, man->HexPosition);
    axe->SetWorldPosition(man->WorldPosition.x, man->WorldPosition.y, man->WorldPosition.z);
    const int32_t before = man->GetDamage();
    EXPECT_TRUE(axe->HitObjects(true));
    EXPECT_EQ(man->GetDamage() - before,
              int32_t(axe->GetStrength(false)) * 10 - int32_t(man->GetArmour(false)));
    EXPECT_GE(axe->GetDamage(), kMaxDamage);
}

TEST_F(FlightTest, ATrailHitsAtMostTwelveObjects)
{
    // Thirteen units within two hexes of a fire trail's hex: twelve burn.
    std::vector<ShotProbe*> units;
    const HexPos centre(60, 60, 0);
    for (int i = 0; i < 19 && units.size() < 13; ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(centre.col, centre.row, 0, i);
        if (ShotProbe* u = Unit(0, 2, h)) units.push_back(u);
    }
    ASSERT_EQ(units.size(), 13u);
    ShotProbe* fire = Projectile(kFireball, centre);
    fire->SetWorldPosition(units[0]->WorldPosition.x, units[0]->WorldPosition.y, units[0]->WorldPosition.z);
    fire->SetFlightSpell(17);
    fire->SetLastOwner(1);
    EXPECT_FALSE(fire->HitObjects(false));  // a trail counts as landed
    int burnt = 0;
    for (ShotProbe* u : units) burnt += u->GetDamage() > 0;
    EXPECT_EQ(burnt, 12);
}

TEST_F(FlightTest, WhatEachKindLeavesAtTheEndOfItsFlight)
{
    auto land = [&](int type, HexPos at, uint8_t item) {
        ShotProbe* p = Projectile(type, at);
        const int32_t ground = Cell(at.col, at.row).Height();
        p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, ground * 1024);
        p->SetItem(item);
        p->FlightFlags |= kFlInFlight;
        p->EndFlight();
        EXPECT_FALSE(p->IsInFlight());
        return p;
    };
    // A rock carrying nothing leaves a stone; one carrying wood onto a plant
    // leaves the wood on the first free neighbour.
    ShotProbe* rock = land(kRock, HexPos(40, 40, 0), 0);
    EXPECT_EQ(Cell(40, 40).Item(), 24);
    EXPECT_TRUE(rock->HasObjectFlag(kObjVanishing));
    Cell(44, 40).SetItemBits(1);
    land(kLoad, HexPos(44, 40, 0), 17);
    EXPECT_EQ(Cell(44, 40).Item(), 1);
    const HexCoord first = NeighbourOf(44, 40, 0);
    EXPECT_EQ(Cell(first.col, first.row).Item(), 17);
    // A lava rock cools into its hex item.
    land(kLavaRock, HexPos(48, 40, 0), 0);
    EXPECT_EQ(Cell(48, 40).Item(), 21);
    // A javelin strikes the hex it sticks in.
    ShotProbe* javelin = land(kJavelin, HexPos(52, 40, 0), 0);
    ASSERT_EQ(javelin->areas.size(), 1u);
    EXPECT_EQ(javelin->areas[0].at, javelin->HexPosition);
}

TEST_F(FlightTest, AThrownCreatureTakesFallDamageOrDiesWhereItCannotStand)
{
    ShotProbe* man = Unit(0, 1, HexPos(40, 40, 0));
    ASSERT_NE(man, nullptr);
    const int32_t ground = Cell(44, 40).Height();
    ASSERT_TRUE(man->LaunchAt(44, 40, ground, 45));
    Fly(*man);
    EXPECT_FALSE(man->IsInFlight());
    EXPECT_EQ(man->GetDamage(), 2 * int32_t(man->GetStrength(true)));
    // The integer arc carries a little long and a thrown body rolls on.
    EXPECT_LE(HexDistance(man->HexPosition.col, man->HexPosition.row, 44, 40), 2);

    // Onto ground nobody can stand on it dies.
    ShotProbe* other = Unit(0, 1, HexPos(60, 40, 0));
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < HexesWithinRadius(3); ++i) {
        const HexPos h = HexMap::ComputeSpiralHex(64, 40, 0, i);
        Cell(h.col, h.row).SetMoveLimit(7);
    }
    ASSERT_TRUE(other->LaunchAt(64, 40, Cell(64, 40).Height(), 45));
    Fly(*other);
    EXPECT_FALSE(other->IsInFlight());
    EXPECT_GE(other->GetDamage(), kMaxDamage);
}

TEST_F(FlightTest, ARollingRockStopsOnAHexCentre)
{
    const int32_t ground = Cell(40, 40).Height();
    ShotProbe* p = Projectile(kAxe, HexPos(40, 40, ground));
    p->SetWorldPosition(p->WorldPosition.x, p->WorldPosition.y, (ground + 20) * 1024);
    ASSERT_TRUE(p->LaunchWithAngles(30, 60, 200, nullptr));
    Fly(*p);
    ASSERT_FALSE(p->IsInFlight());
    const WorldPos centre = HexToWorld(p->HexPosition);
    EXPECT_EQ(p->WorldPosition.x, centre.x);
    EXPECT_EQ(p->WorldPosition.y, centre.y);
}

TEST_F(FlightTest, SpellCarriersApplyTheirRituals)
{
    ShotProbe* man = Unit(0, 1, HexPos(40, 40, 0));
    ShotProbe* woman = Unit(1, 1, HexPos(44, 40, 0));
    ShotProbe* foe = Unit(0, 2, HexPos(48, 40, 0));
    ASSERT_TRUE(man && woman && foe);
    auto deliver = [&](int spell, BaseObject* target, int lastOwner) { return CastOn(target, spell, lastOwner); };
    // Armour for one's own, not for a foe; the carrier is spent either way.
    ShotProbe* c = deliver(9, man, 1);
    EXPECT_TRUE(man->HasArmourBonus());
    EXPECT_TRUE(c->HasObjectFlag(kObjVanishing));
    deliver(9, foe, 1);
    EXPECT_FALSE(foe->HasArmourBonus());
    // A carrier of spell 15 makes a warrior of its own unit.
    deliver(15, woman, 1);
    EXPECT_TRUE(woman->HasStrengthBonus());
    EXPECT_EQ(woman->GetJob(), 12);
    // Petrifying turns the ground under the foe to stone.
    deliver(11, foe, 1);
    EXPECT_TRUE(foe->IsPetrified());
    EXPECT_EQ(Cell(48, 40).Ground(), 1);

    // A building is petrified too, with the ground of its footprint.
    BaseObject* hut = PlaceHut(2);
    ASSERT_NE(hut, nullptr);
    deliver(11, hut, 1);
    EXPECT_TRUE(hut->IsPetrified());
    EXPECT_EQ(Cell(60, 60).Ground(), 1);
}

// Stone belongs to the wild and never comes back to its tribe: a member or
// a building turned to stone is lost there and then. The tribe's record
// books the loss and the caster's the kill, so the members left and the
// members lost still add up to the people the tribe had; the local player
// hears of it as of an attack; and the figure broken later is no second
// loss.
TEST_F(FlightTest, WhatIsTurnedToStoneIsBookedAsLostAtOnce)
{
    HearAsTribeOne();
    auto petrify = [&](BaseObject* target, int caster) { CastOn(target, 11, caster); };
    ShotProbe* man = Unit(0, 1, HexPos(40, 40, 0));
    ShotProbe* woman = Unit(1, 1, HexPos(44, 40, 0));
    ShotProbe* foe = Unit(0, 2, HexPos(48, 44, 0));
    ASSERT_TRUE(man && woman && foe);
    Tribe* tribe = gs->GetTribe(1);
    // The members as a census counts them.
    auto members = [tribe] {
        tribe->RecountStatistics(false);
        return tribe->CountMembers();
    };
    const int32_t people = members();
    ASSERT_EQ(people, 2);
    const PlayerRecord* mine = gs->GetPlayerRecord(1);
    const PlayerRecord* theirs = gs->GetPlayerRecord(2);

    petrify(man, 2);
    ASSERT_TRUE(man->IsPetrified());
    EXPECT_EQ(members(), 1);
    EXPECT_EQ(mine->GetTotal(0), 1) << "a unit lost";
    EXPECT_EQ(members() + mine->GetTotal(0), people);
    EXPECT_EQ(theirs->GetTotal(2), 1) << "a unit destroyed by the caster";
    EXPECT_EQ(heard, std::vector<std::string>{"Attack!"});

    // Stone cannot be turned to stone again: a second spell books nothing
    // and tells nothing.
    gs->alertActive = 0;
    petrify(man, 2);
    EXPECT_EQ(mine->GetTotal(0), 1);
    EXPECT_EQ(theirs->GetTotal(2), 1);
    EXPECT_EQ(heard, std::vector<std::string>{"Attack!"});

    // Broken later, the figure is no second loss nor a second kill.
    man->TakeDamage(kMaxDamage, foe, 0, 0);
    EXPECT_EQ(mine->GetTotal(0), 1);
    EXPECT_EQ(theirs->GetTotal(2), 1);

    // A building turned to stone is a building lost.
    BaseObject* hut = PlaceHut(1);
    ASSERT_NE(hut, nullptr);
    petrify(hut, 2);
    ASSERT_TRUE(hut->IsPetrified());
    EXPECT_EQ(mine->GetTotal(1), 1) << "a building lost";
    EXPECT_EQ(theirs->GetTotal(3), 1) << "a building destroyed by the caster";
}

// A trail of fire or of plague strikes for the player who cast it (the
// carrier's last owner): the blow is booked to that player and the local
// player hears of it. A tribe's own plague reaching its own people is
// nobody's blow.
TEST_F(FlightTest, ATrailOfFireOrPlagueStrikesForItsCaster)
{
    HearAsTribeOne();
    struct Case {
        const char* what;
        int spell;
        int carrier;
        int caster;
        int bookedTo;  // the victim's last attacker afterwards, -1 none
        bool alerted;
    };
    const Case cases[] = {
        {"a rival's fire trail", 17, kFireball, 2, 2, true},
        {"a rival's plague", 20, kCrystal, 2, 2, true},
        {"the tribe's own plague", 20, kCrystal, 1, -1, false},
    };
    int col = 20;
    for (const Case& c : cases) {
        gs->alertActive = 0;
        heard.clear();
        col += 10;
        ShotProbe* victim = Unit(0, 1, HexPos(col, 60, 0));
        ASSERT_NE(victim, nullptr) << c.what;
        ShotProbe* trail = Projectile(c.carrier, victim->HexPosition);
        trail->SetWorldPosition(victim->WorldPosition.x, victim->WorldPosition.y, victim->WorldPosition.z);
        trail->SetFlightSpell(c.spell);
        trail->SetLastOwner(c.caster);
        trail->HitObjects(false);
        EXPECT_GT(victim->GetDamage(), 0) << c.what;
        EXPECT_EQ(victim->GetLastAttackerOwner(), c.bookedTo) << c.what;
        EXPECT_EQ(gs->alertActive != 0, c.alerted) << c.what;
        EXPECT_EQ(heard, c.alerted ? std::vector<std::string>{"Attack!"} : std::vector<std::string>{}) << c.what;
    }
}

// The members a tribe counts (the won box's figure) are its living people.
// One of them struck dead lies as a body that no tribe counts; raised by a
// rival's ritual it lies on until it stands up, and then it is the rival's.
TEST_F(FlightTest, ABodyARivalRaisesIsNoMemberAndStandsUpAsTheRivals)
{
    ShotProbe* man = Unit(0, 1, HexPos(40, 40, 0));
    ShotProbe* woman = Unit(1, 1, HexPos(44, 40, 0));
    ShotProbe* foe = Unit(0, 2, HexPos(48, 44, 0));
    ASSERT_TRUE(man && woman && foe);
    auto members = [this](int32_t slot) {
        Tribe* tribe = gs->GetTribe(slot);
        tribe->RecountStatistics(false);
        return tribe->CountMembers();
    };
    ASSERT_EQ(members(1), 2);
    ASSERT_EQ(members(2), 1);

    // Worn down, then a last small blow: a blow that great would shatter him.
    man->SetDamage(10 * int32_t(man->GetStrength(false)) - 1);
    man->TakeDamage(1, foe, 0, 0);
    for (int i = 0; i < 200 && man->GetCorpseAge() == 0; ++i) {
        ++gs->tick;
        man->Update(true);
        man->PerformFrameAction();
    }
    ASSERT_NE(man->GetCorpseAge(), 0) << "the man lies dead";
    EXPECT_EQ(members(1), 1);

    ASSERT_NE(CastOn(man, 19, 2), nullptr);
    ASSERT_TRUE(man->IsZombie());
    EXPECT_EQ(members(1), 1) << "a raised body lying is nobody's member";
    EXPECT_EQ(members(2), 1);

    for (int i = 0; i < 5000 && man->GetCorpseAge() != 0; ++i) {
        ++gs->tick;
        man->PerformFrameAction();
    }
    ASSERT_EQ(man->GetCorpseAge(), 0) << "the body stands up";
    EXPECT_EQ(man->GetOwner(), 2);
    EXPECT_EQ(members(1), 1);
    EXPECT_EQ(members(2), 2);
}

TEST_F(FlightTest, RaisingAndDispellingNeverWrap)
{
    // A raised zombie doubles its strength up to 255 and keeps a speed of 1.
    ShotProbe* body = Unit(0, 1, HexPos(40, 40, 0));
    ASSERT_NE(body, nullptr);
    body->SetStrength(200);
    body->SetSpeed(1);
    body->SetCorpseAge(3);
    ASSERT_TRUE(body->CanBeRaised());
    ShotProbe* c = CastOn(body, 19, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(body->IsZombie());
    EXPECT_EQ(body->GetStrength(true), 255);
    EXPECT_EQ(body->GetSpeed(), 1);
    EXPECT_EQ(body->GetLastOwner(), 2);
    EXPECT_FALSE(c->HasObjectFlag(kObjVanishing));  // stays with its zombie
    EXPECT_NE(c->GetLaunchTick(), 0);

    // Dispelling a hero whose spirit exceeds his strength leaves 0, not a wrap.
    ShotProbe* hero = Unit(0, 1, HexPos(50, 40, 0));
    ASSERT_NE(hero, nullptr);
    hero->SetItem(ToUnderlying(ItemKind::AxeAndShield));
    hero->SetStrength(3);
    hero->SetSpirit(40);
    hero->SetArmour(1);
    ShotProbe* d = Projectile(kCrystal, hero->HexPosition);
    d->SetFlightSpell(3);
    d->SetAttackTarget(hero);
    d->FlightFlags |= kFlInFlight;
    d->EndFlight();
    EXPECT_NE(hero->GetItem(), 9);  // the shield weapon is gone
    EXPECT_EQ(hero->GetStrength(true), 0);
    EXPECT_EQ(hero->GetArmour(true), 0);
}

TEST_F(FlightTest, ACraterCarrierBurnsAndLowersTheGroundWithARim)
{
    const HexPos at(40, 40, 0);
    const int32_t ground = Cell(at.col, at.row).Height();
    ShotProbe* p = Projectile(kAxe, HexPos(at.col, at.row, ground));
    p->SetFlightSpell(24);
    p->Shatter();
    EXPECT_EQ(Cell(at.col, at.row).Ground(), GroundType::Burnt);
    EXPECT_LT(Cell(at.col, at.row).Height(), ground);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(at.col, at.row, dir);
        EXPECT_EQ(Cell(n.col, n.row).Ground(), GroundType::Burnt) << dir;
        EXPECT_GT(Cell(n.col, n.row).Height(), Cell(at.col, at.row).Height()) << dir;
        const HexCoord m = NeighbourOf(n.col, n.row, dir);
        EXPECT_EQ(Cell(m.col, m.row).Ground(), GroundType::Burnt) << dir;
    }
    // On dry ground the crater and its rim fill with lava.
    EXPECT_EQ(Cell(at.col, at.row).Liquid(), LiquidType::Lava);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(at.col, at.row, dir);
        EXPECT_EQ(Cell(n.col, n.row).Liquid(), LiquidType::Lava) << dir;
    }
    // Water two hexes away keeps it dry; lava beside it does not.
    struct Case {
        LiquidType liquid;
        bool fills;
    };
    const Case cases[] = {{LiquidType::Sea, false}, {LiquidType::Lava, true}};
    int col = 60;
    for (const Case& c : cases) {
        const HexPos hex(col, 40, 0);
        col += 20;
        HexCoord near = NeighbourOf(hex.col, hex.row, 2);
        near = NeighbourOf(near.col, near.row, 2);
        Cell(near.col, near.row).SetLiquid(c.liquid);
        Cell(near.col, near.row).SetLiquidLevel(Cell(near.col, near.row).Height() + 5);
        const int32_t before = Cell(hex.col, hex.row).Height();
        ShotProbe* q = Projectile(kAxe, HexPos(hex.col, hex.row, before));
        q->SetFlightSpell(24);
        q->Shatter();
        EXPECT_EQ(Cell(hex.col, hex.row).Liquid() == LiquidType::Lava, c.fills) << IdIndex(c.liquid);
        EXPECT_LT(Cell(hex.col, hex.row).Height(), before) << "lowered all the same";
    }
}

}  // namespace

// The attack activity and the start of a strike on a small world: how far
// guards, sentries and raft crews chase, who falls back from a dangerous foe
// and who strikes where it stands, standing still to strike, turning
// before the first blow, the cooldown, the catapult's loading (also when its
// shot cannot be made) and the pterodactyl's seizure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_random.h"
#include "object_world_fixture.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/object_factory.h"

using namespace objworld;
using testtypes::kMan;

namespace {

constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kCatapult = ToUnderlying(ObjectTypeId::Catapult);
constexpr int kExplodingRock = ToUnderlying(ObjectTypeId::ExplodingRock);
constexpr uint8_t kClub = ToUnderlying(ItemKind::Club);
constexpr uint8_t kBow = ToUnderlying(ItemKind::Bow);
constexpr uint8_t kWood = ToUnderlying(ItemKind::BambooWood);
constexpr uint8_t kSpear = ToUnderlying(ItemKind::SpearAndShield);

class AttackTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        ObjectType& man = types->Table().Type(kMan);
        man.ItemKinds[kClub].MinDamage = 5;
        man.ItemKinds[kClub].MaxDamage = 5;
        man.ItemKinds[kBow].Ranged = true;
        man.ItemKinds[kBow].MinDamage = 3;
        man.ItemKinds[kBow].MaxDamage = 3;
        man.ItemKinds[kSpear].MinDamage = 4;
        man.ItemKinds[kSpear].MaxDamage = 4;
        ObjectType& catapult = types->Table().Type(kCatapult);
        catapult.Category = 9;
        catapult.TypeName[0] = 'C';
        catapult.ItemKinds[0].Ranged = true;
        catapult.ItemKinds[0].MaxDamage = 20;
        types->Table().Type(kExplodingRock).Category = 24;
        types->Table().Type(kExplodingRock).TypeName[0] = 'R';
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void TearDown() override
    {
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ObjectWorldTest::TearDown();
    }
    AnimateObject* Unit(HexPos at, int owner = 1, uint8_t item = kClub, int type = kMan)
    {
        auto* u = Make<AnimateObject>(type, owner, at);
        EXPECT_NE(u, nullptr);
        if (u) {
            u->CarriedItem = item;
            u->Strength = 10;
        }
        return u;
    }
    // Gives the attacker its target and puts it into the attack activity.
    static void Attack(AnimateObject* attacker, BaseObject* target)
    {
        attacker->SetAttackTarget(target);
        attacker->Activity = ToUnderlying(ActivityId::Attack);
    }
};

TEST_F(AttackTest, GuardsSentriesAndRaftCrewsChaseOnlyAsFarAsTheirPostsAllow)
{
    struct Case {
        const char* what;
        int job;
        TaskCodeId taskCode;
        uint8_t item;
        int distance;  // hexes from the attacker, which stands on its post
        bool raftCrew;
        bool chases;
    };
    const std::vector<Case> cases = {
        {"a melee guard chases a foe 4 hexes away", 14, TaskCodeId::None, kClub, 4, false, true},
        {"but not one 5 hexes away", 14, TaskCodeId::None, kClub, 5, false, false},
        {"unless it was sent after it", 14, TaskCodeId::Attack, kClub, 5, false, true},
        {"a guard with a bow never leaves its post", 14, TaskCodeId::None, kBow, 25, false, false},
        {"a sentry chases 30 hexes from its post", 11, TaskCodeId::None, kClub, 30, false, true},
        {"but not 31", 11, TaskCodeId::None, kClub, 31, false, false},
        {"any other fighter chases anywhere", 12, TaskCodeId::None, kClub, 31, false, true},
        {"raft crew without its raft stays", 12, TaskCodeId::None, kClub, 8, true, false},
    };
    int column = 10;
    for (const Case& c : cases) {
        column += 6;
        AnimateObject* attacker = Unit(HexPos(column, 10, 0), 1, c.item);
        AnimateObject* foe = Unit(HexPos(column, 10 + c.distance, 0), 2);
        ASSERT_TRUE(attacker && foe) << c.what;
        ASSERT_EQ(attacker->DistanceTo(foe), c.distance) << c.what;
        attacker->Job = c.job;
        attacker->TaskCode = ToUnderlying(c.taskCode);
        attacker->SetPostPosition(column, 10, 0);
        attacker->SetRaftCrew(c.raftCrew);
        attacker->Destination = attacker->HexPosition;
        Attack(attacker, foe);
        attacker->ActAttack();
        EXPECT_EQ(attacker->Destination == foe->HexPosition, c.chases) << c.what;
        EXPECT_EQ(attacker->Activity, ToUnderlying(ActivityId::Attack)) << c.what << ": a held chase stays in the attack";
    }
}

// A fighter armed for distance that is faster than a foe able to hurt it
// falls back a hex before it strikes; one that will not take that step
// (raft crew away from its raft, a guard holding its post) strikes from
// where it stands rather than waiting for a step it never takes.
TEST_F(AttackTest, WhoFallsBackFromADangerousFoeAndWhoStrikesWhereItStands)
{
    struct Case {
        const char* what;
        JobId job;
        bool raftCrew;
        bool fallsBack;
    };
    const std::vector<Case> cases = {
        {"a hunter falls back first", JobId::Hunt, false, true},
        {"raft crew without its raft strikes where it stands", JobId::RaftFetching, true, false},
        {"a hunting raft crew without its raft strikes where it stands", JobId::Hunt, true, false},
        {"a guard at its post strikes where it stands", JobId::Guard, false, false},
    };
    int column = 10;
    for (const Case& c : cases) {
        column += 6;
        const HexPos stand(column, 20, Cell(column, 20).Height());
        AnimateObject* archer = Unit(stand, 1, kBow);
        AnimateObject* foe = Unit(HexPos(column, 22, 0), 2, kClub);
        ASSERT_TRUE(archer && foe) << c.what;
        // A bow reaching 5 hexes against a club, and the quicker feet.
        archer->Smarts = 2;
        archer->UpdateCombatRatings();
        archer->Speed = 5;
        foe->Speed = 3;
        archer->Job = ToUnderlying(c.job);
        archer->SetPostPosition(stand.col, stand.row, stand.level);
        archer->SetRaftCrew(c.raftCrew);
        archer->StepRecord = HexDirection::Of(3, 0, 1);  // facing the foe
        archer->Destination = stand;
        const HexPos back = archer->GetRetreatPosition(foe);
        ASSERT_NE(back, NoPosition()) << c.what << ": a foe to fall back from, with room behind";
        Attack(archer, foe);

        // The strike starts (the type has no attack animation, so its mark
        // is the strike pause), or waits for the step back.
        archer->ActAttack();
        EXPECT_EQ(archer->GetAttackCooldown() != 0, !c.fallsBack) << c.what;
        // The movement upkeep takes the step back, or keeps it where it is.
        archer->DecideMovement(1);
        EXPECT_EQ(archer->Destination, c.fallsBack ? back : stand) << c.what;
        EXPECT_EQ(archer->HexPosition, stand) << c.what;
    }
}

TEST_F(AttackTest, AnAttackerInReachStandsStillStrikesAndItsBlowLandsAtTheKeyFrame)
{
    ObjectType& man = types->Table().Type(kMan);
    man.Animations[8].Frames = 4;
    man.Animations[8].Duration = 6;
    man.ItemKinds[kClub].HitTime = 3;
    AnimateObject* fighter = Unit(HexPos(30, 30, 0));
    AnimateObject* foe = Unit(HexPos(30, 31, 0), 2);
    ASSERT_TRUE(fighter && foe);
    fighter->StepRecord = HexDirection::Of(3, 0, 1);  // facing the foe
    fighter->Destination = HexPos(40, 40, 0);          // a route elsewhere
    Attack(fighter, foe);
    EXPECT_TRUE(fighter->IsAttackPending()) << "a new target is marked";

    fighter->ActAttack();
    EXPECT_EQ(fighter->Destination, fighter->HexPosition);
    EXPECT_FALSE(fighter->IsAttackPending());
    EXPECT_EQ(fighter->GetActionState(), 8);
    EXPECT_EQ(fighter->GetAttackCooldown(), 6 + 5);
    for (int tick = 0; tick < 3; ++tick) fighter->PerformFrameAction();
    EXPECT_EQ(foe->Damage, 5) << "the blow lands at the hit time";

    // Further calls while the cooldown runs start nothing new.
    fighter->SetActionState(0);
    fighter->SetAction(0);
    fighter->ActAttack();
    EXPECT_EQ(fighter->GetActionState(), 0);
    // Retargeting marks the new foe until the next strike clears it, so a
    // blow begun for the old one never lands on it.
    AnimateObject* other = Unit(HexPos(31, 30, 0), 2);
    ASSERT_NE(other, nullptr);
    fighter->SetAttackTarget(other);
    EXPECT_TRUE(fighter->IsAttackPending());
}

TEST_F(AttackTest, TheStrikeTurnsFirstAndTheCooldownFollowsTheWeapon)
{
    struct Case {
        const char* what;
        uint8_t item;
        int facing;          // step direction before the first call
        bool turnsInstantly;
        int callsBeforeAttack;
        uint8_t cooldown;
    };
    // The foe lies straight down (direction 3); no attack animation, so the
    // cooldown is the strike pause.
    const std::vector<Case> cases = {
        {"already facing: at once", kClub, 3, false, 0, 3},
        {"two sixths off: two turning calls", kClub, 1, false, 2, 3},
        {"a type that faces at once", kClub, 0, true, 0, 3},
        {"a ranged weapon pauses longer", kBow, 3, false, 0, 6},
    };
    int column = 10;
    for (const Case& c : cases) {
        column += 4;
        types->Table().Type(kMan).TypeFlags.TurnsInstantly = c.turnsInstantly;
        AnimateObject* fighter = Unit(HexPos(column, 30, 0), 1, c.item);
        AnimateObject* foe = Unit(HexPos(column, 31, 0), 2);
        ASSERT_TRUE(fighter && foe);
        fighter->StepRecord = HexDirection::Of(c.facing, 0, 1);
        fighter->AttackTarget = foe;
        map.UnexploreHex(column, 30, 2);
        ASSERT_EQ(map.IsExploredBy(column, 30, 2), 0) << c.what;
        int calls = 0;
        while (fighter->GetAttackCooldown() == 0 && calls < 5) {
            fighter->Strike();
            ++calls;
        }
        EXPECT_EQ(calls - 1, c.callsBeforeAttack) << c.what;
        EXPECT_EQ(fighter->GetStep().Dir(), 3) << c.what;
        EXPECT_EQ(fighter->GetAttackCooldown(), c.cooldown) << c.what;
        // The ground round the attacker is shown to the foe's owner.
        EXPECT_NE(map.IsExploredBy(column, 30, 2), 0) << c.what;
    }

    // A carried material starts no attack; the magic stone starts action 12
    // when the type has that animation.
    types->Table().Type(kMan).Animations[12].Frames = 3;
    AnimateObject* carrier = Unit(HexPos(40, 30, 0), 1, kWood);
    AnimateObject* foe = Unit(HexPos(40, 31, 0), 2);
    ASSERT_TRUE(carrier && foe);
    carrier->StepRecord = HexDirection::Of(3, 0, 1);
    carrier->AttackTarget = foe;
    carrier->Strike();
    EXPECT_EQ(carrier->GetAttackCooldown(), 0);
    EXPECT_NE(carrier->GetActionState(), 8);
    carrier->CarriedItem = ToUnderlying(ItemKind::MagicStone);
    carrier->Strike();
    EXPECT_EQ(carrier->GetActionState(), 8);
    EXPECT_EQ(carrier->GetAction(), 12);
}

TEST_F(AttackTest, ACatapultLoadsItsShotAndStaysLoadedWhenTheShotCannotBeMade)
{
    AnimateObject* catapult = Unit(HexPos(30, 30, 0), 1, 0, kCatapult);
    AnimateObject* foe = Unit(HexPos(30, 40, 0), 2);
    ASSERT_TRUE(catapult && foe);
    catapult->AttackTarget = foe;

    // Unloaded: it is sent to load, every call, and fires nothing.
    for (int i = 0; i < 2; ++i) {
        catapult->TaskCode = ToUnderlying(TaskCodeId::None);
        catapult->Strike();
        EXPECT_EQ(catapult->TaskCode, ToUnderlying(TaskCodeId::ArmCatapult));
        EXPECT_EQ(catapult->GetAttackCooldown(), 0);
    }

    // Loaded, at the loading animation's key frame, but the shot cannot be
    // made: it stays loaded with the key-frame mark kept.
    catapult->SetActionState(ToUnderlying(ObjectState::CatapultArming));
    catapult->SetStrikeFrameFlag(true);
    catapult->CarriedItem = 0;
    GetObjectFactoryHooks().Allocate = [](ObjectClass, int32_t type) -> BaseObject* {
        return type == kExplodingRock ? nullptr : new AnimateObject();
    };
    catapult->Strike();
    EXPECT_EQ(catapult->GetActionState(), 19);
    EXPECT_TRUE(catapult->GetStrikeFrameFlag());
    EXPECT_EQ(catapult->GetAttackCooldown(), 0);

    // Its next strike makes the shot and fires.
    GetObjectFactoryHooks() = ObjectFactoryHooks{};
    catapult->Strike();
    EXPECT_EQ(catapult->GetActionState(), 8);
    EXPECT_FALSE(catapult->GetStrikeFrameFlag());
    EXPECT_EQ(catapult->GetAttackCooldown(), 20);
    EXPECT_EQ(catapult->GetStep().Dir(), 3);
    BaseObject* shot = nullptr;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->Type == kExplodingRock) shot = o;
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->LinkedObject, catapult);
    EXPECT_TRUE(shot->IsCarried());
    EXPECT_TRUE(shot->HasObjectFlag(kObjStrikeFlight));
    EXPECT_EQ(shot->GetLastOwner(), 1);
}

TEST_F(AttackTest, APterodactylSeizesATribeMemberWhoDropsMaterialsButKeepsWeapons)
{
    ObjectType& ptero = types->Table().Type(kPterodactyl);
    ptero.Category = 6;
    ptero.MovementClass = 16;
    ptero.TypeName[0] = 'P';
    struct Case {
        const char* what;
        uint8_t item;
        uint8_t keeps;
        int pteroDamage;  // damage before the victim strikes back
        bool carried;
    };
    const std::vector<Case> cases = {
        {"wood falls to the ground", kWood, 0, 0, true},
        {"a spear stays in hand", kSpear, kSpear, 0, true},
        {"the strike-back kills it: nobody is carried", kSpear, kSpear, 97, false},
    };
    int column = 10;
    for (const Case& c : cases) {
        column += 6;
        AnimateObject* victim = Unit(HexPos(column, 40, 0), 2, c.item);
        AnimateObject* flyer = Unit(HexPos(column, 44, 0), 0, 0, kPterodactyl);
        ASSERT_TRUE(victim && flyer) << c.what;
        victim->SetKeepsPickaxe(false);
        flyer->Damage = c.pteroDamage;
        flyer->Strength = 10;
        Attack(flyer, victim);
        flyer->ActAttack();
        EXPECT_EQ(flyer->Destination.col, column) << c.what << ": it flies to the victim first";
        EXPECT_EQ(flyer->Destination.row, 40) << c.what;
        // Arrived above the victim's head.
        flyer->SetHexPosition(column, 40, victim->HexPosition.level + kStoreyHeight);
        flyer->ActAttack();
        EXPECT_EQ(flyer->LinkedObject == victim, c.carried) << c.what;
        EXPECT_EQ(victim->GetVehicle() == flyer, c.carried) << c.what;
        EXPECT_EQ(flyer->TaskCode, ToUnderlying(TaskCodeId::Move)) << c.what << ": it moves on either way";
        EXPECT_EQ(flyer->GetAttackTarget(), nullptr) << c.what;
        if (c.carried) {
            EXPECT_EQ(victim->CarriedItem, c.keeps) << c.what;
            EXPECT_TRUE(victim->IsInside()) << c.what;
        } else {
            EXPECT_EQ(victim->CarriedItem, c.item) << c.what;
        }
        if (c.item == kWood) {
            EXPECT_EQ(Cell(column, 40).Item(), kWood) << c.what;
        }
    }
}

}  // namespace

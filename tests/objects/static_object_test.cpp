// StaticObject: reset values and the accessors with behaviour of their own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_object_test_types.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_state.h"
#include "objects/work_kind_id.h"
#include "map/terrain_type_table.h"
#include "map/map_hooks.h"
#include "map/hex_map.h"
#include "world/gamestate.h"
#include "world/technology_table.h"

using namespace testtypes;

namespace {

// The type tables live for the whole suite, so a test that edits them, as the item animation test
// does with an item mask, leaves the change in place for tests that run after it.
class StaticObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { types_ = new TestTypes(); }
    static void TearDownTestSuite()
    {
        delete types_;
        types_ = nullptr;
    }
    static TestTypes* types_;
};
TestTypes* StaticObjectTest::types_ = nullptr;

TEST_F(StaticObjectTest, FreshObjectHoldsTheResetValues)
{
    StaticObject obj;
    EXPECT_FALSE(obj.IsBaseObject());
    EXPECT_TRUE(obj.IsStaticObject());
    EXPECT_FALSE(obj.IsAnimateObject());
    EXPECT_EQ(obj.GetOwner(), -1);
    EXPECT_EQ(obj.GetLastOwner(), -1);
    EXPECT_EQ(obj.GetFacing(), -1);
    EXPECT_EQ(obj.GetStep(), HexDirection::Of(3, 0, 1));
    EXPECT_EQ(obj.GetAuxDirection(), NoStepDirection());
    EXPECT_EQ(obj.GetTargetValue(), 156);
    EXPECT_EQ(obj.GetIdleCountdown(), 1);
    // The status flags do not start at zero: the reset mark is set. Later tests therefore add
    // their flags with |= or compare against this mark.
    EXPECT_EQ(obj.StatusFlags, uint32_t(kStResetMark));
    EXPECT_EQ(obj.GetOverlayCursor(), 0);
    // An unused overlay slot holds 255 in its age, side and kind alike; out-of-range reads give
    // the same value, so a caller sees both as empty.
    for (int i = 0; i < kOverlaySlots; ++i) {
        EXPECT_EQ(obj.GetOverlayAge(i), 255);
        EXPECT_EQ(obj.GetOverlaySide(i), 255);
        EXPECT_EQ(obj.GetOverlayKind(i), 255);
    }
    EXPECT_EQ(obj.GetAttackTarget(), nullptr);
    EXPECT_EQ(obj.GetTarget(), nullptr);
    EXPECT_EQ(obj.GetSecondTarget(), nullptr);
    EXPECT_EQ(obj.GetMakeWayObject(), nullptr);
    EXPECT_EQ(obj.NextOccupant(nullptr), nullptr);
    EXPECT_EQ(obj.GetObjectListNext(), nullptr);
    EXPECT_FALSE(obj.IsInObjectList());
    EXPECT_EQ(obj.SoundHandle, -1);
    EXPECT_EQ(obj.StatusCode, 255);
}

// Starting from all bits set shows exactly which object flags outlive a reset: the mirrored flag
// and the top five bits, 27 to 31 (0xf8000000). A new flag placed in those five bits would survive
// as well.
TEST_F(StaticObjectTest, ResetKeepsOnlyThePersistentObjectFlags)
{
    StaticObject obj;
    obj.ObjectFlags = 0xffffffffu;
    obj.Damage = 40;
    obj.Owner = 3;
    // The base part is reset first and the static part second, each by an explicit call; the
    // qualified name is needed to reach the base version past the override or hiding name in
    // StaticObject.
    obj.BaseObject::ResetFields();
    obj.ResetFields();
    EXPECT_EQ(obj.ObjectFlags, kObjMirrored | 0xf8000000u);
    EXPECT_EQ(obj.Damage, 0);
    EXPECT_EQ(obj.Owner, -1);
}

// Directions 0 to 11 are kept and other values become "none", read back as -1. The value 12 is the
// first one refused, and 255 gives the same answer as -1 because both stand for none.
TEST_F(StaticObjectTest, FacingKeepsOnlyTwelveDirections)
{
    const std::vector<std::pair<int32_t, int8_t>> cases = {{0, 0}, {11, 11}, {12, -1}, {-1, -1}, {255, -1}};
    for (auto [set, expected] : cases) {
        StaticObject obj;
        obj.SetFacing(set);
        EXPECT_EQ(obj.GetFacing(), expected) << "SetFacing(" << set << ")";
        // Compared as unsigned bytes, so that -1 and 255 are the same bit pattern whatever the
        // signedness of the field.
        EXPECT_EQ(uint8_t(obj.Facing), uint8_t(expected)) << "stored as 255 when none";
    }
}

// The change is a callable so that one table can drive setting, adding and healing through the
// same checks.
struct DamageCase {
    const char* what;
    int32_t start;
    std::function<void(StaticObject&)> change;
    int32_t damage;
    bool showsDamage;
};

// Damage stays within 0 to 2560: 2555 + 10 would be 2565 and is cut to 2560, and healing 10 from 4
// gives 0, not -6. Reaching 0 by either healing or setting also drops the shows-damage flag, while
// 10 healed by 3 leaves 7 and the flag stays.
TEST_F(StaticObjectTest, DamageIsCappedAndHealingClearsTheDamagedLook)
{
    const std::vector<DamageCase> cases = {
        {"set above the cap", 0, [](StaticObject& o) { o.SetDamage(5000); }, 2560, true},
        {"add up to the cap", 2555, [](StaticObject& o) { o.AddDamage(10); }, 2560, true},
        {"add a huge blow", 0, [](StaticObject& o) { o.AddDamage(2600); }, 2560, true},
        {"add a little", 10, [](StaticObject& o) { o.AddDamage(5); }, 15, true},
        {"heal past zero", 4, [](StaticObject& o) { o.HealDamage(10); }, 0, false},
        {"heal a little", 10, [](StaticObject& o) { o.HealDamage(3); }, 7, true},
        {"set to zero", 30, [](StaticObject& o) { o.SetDamage(0); }, 0, false},
    };
    for (const auto& c : cases) {
        StaticObject obj;
        obj.Damage = c.start;
        // Raised beforehand, so a row that expects false proves that the call lowered it. The
        // image index 5 is likewise a value that only a redraw turns into -1.
        obj.SetStatusFlag(kStShowsDamage, true);
        obj.Images[0] = 5;
        c.change(obj);
        EXPECT_EQ(obj.GetDamage(), c.damage) << c.what;
        EXPECT_EQ(obj.GetShowsDamage(), c.showsDamage) << c.what;
        if (!c.showsDamage) {
            EXPECT_EQ(obj.Images[0], -1) << c.what << ": the look is redrawn";
        }
    }
}

// Players 0 to 8 read back as given; 9, -1 and 100 read back as -1, meaning no attacker. The value
// shares the status word with other flags, so the setter must replace its own four bits and
// nothing else.
TEST_F(StaticObjectTest, AttackerPlayerIsStoredPlusOne)
{
    const std::vector<std::pair<int32_t, int8_t>> cases = {{3, 3}, {0, 0}, {8, 8}, {9, -1}, {-1, -1}, {100, -1}};
    for (auto [player, expected] : cases) {
        StaticObject obj;
        // A valid player is stored first, so an out-of-range one has to wipe it; a setter that
        // merely ignored bad input would still answer 5.
        obj.SetLastAttackerOwner(5);
        obj.SetLastAttackerOwner(player);
        EXPECT_EQ(obj.GetLastAttackerOwner(), expected) << player;
        EXPECT_EQ(obj.StatusFlags & ~uint32_t(kStAttackerMask), uint32_t(kStResetMark)) << "only bits 12..15 change";
    }
}

// Passing true asks for the stored statistic, and false for the one with effects applied. With
// these values the blessing takes armour from 5 to 9, strength from 10 to 19 and smarts from 4 to
// 13, while the stored fields stay unchanged.
TEST_F(StaticObjectTest, BlessingsAndTheSpellHoldRaiseTheStatistics)
{
    AnimateObject obj;
    obj.Armour = 5;
    obj.Spirit = 9;
    obj.Strength = 10;
    obj.Smarts = 4;
    EXPECT_EQ(obj.GetArmour(false), 5);
    obj.EffectFlags |= kEfArmourBonus;
    EXPECT_EQ(obj.GetArmour(false), 9);
    EXPECT_EQ(obj.GetArmour(true), 5);
    // The armour blessing is still set at this point, so the 15 is measured with both effects
    // active.
    obj.SetStatusFlag(kStPetrified, true);
    EXPECT_EQ(obj.GetArmour(false), 15) << "the spell hold wins over the blessing";
    obj.EffectFlags |= kEfStrengthBonus | kEfSmartsBonus;
    EXPECT_EQ(obj.GetStrength(false), 19);
    EXPECT_EQ(obj.GetStrength(true), 10);
    EXPECT_EQ(obj.GetSmarts(false), 13);
    EXPECT_EQ(obj.GetSmarts(true), 4);
    obj.Strength = 250;
    // 250 + 9 = 259 does not fit the 8-bit result and comes back as 259 - 256 = 3, so a very
    // strong member can read as a weak one.
    EXPECT_EQ(obj.GetStrength(false), uint8_t(259)) << "the sum keeps its low 8 bits";
}

struct PoisonCase {
    const char* what;
    uint8_t start;
    std::function<void(StaticObject&)> change;
    uint8_t level;
    bool plague;
};

// The level stays within 0 to 64: 60 + 5 = 65 is cut to 64, and curing 5 from 3 gives 0. Adding 0
// is not a no-op but a full cure: it takes 20 to 0 and ends the plague. Curing at level 0 does
// nothing at all, so a plague flag that was set without a level remains set.
TEST_F(StaticObjectTest, PoisonIsCappedAndCuringItEndsThePlague)
{
    const std::vector<PoisonCase> cases = {
        {"add none clears", 20, [](StaticObject& o) { o.AddPoison(0); }, 0, false},
        {"add above the cap", 0, [](StaticObject& o) { o.AddPoison(70); }, 64, true},
        {"add up to the cap", 60, [](StaticObject& o) { o.AddPoison(5); }, 64, true},
        {"add some", 3, [](StaticObject& o) { o.AddPoison(2); }, 5, true},
        {"cure past zero", 3, [](StaticObject& o) { o.CurePoison(5); }, 0, false},
        {"cure some", 10, [](StaticObject& o) { o.CurePoison(4); }, 6, true},
        {"cure when clean does nothing", 0, [](StaticObject& o) { o.CurePoison(4); }, 0, true},
    };
    for (const auto& c : cases) {
        AnimateObject obj;
        obj.PoisonLevel = c.start;
        // Set before the change, so the rows that expect no plague show that the call itself
        // cleared the flag.
        obj.EffectFlags |= kEfPoisoned;
        c.change(obj);
        EXPECT_EQ(obj.GetPoisonLevel(), c.level) << c.what;
        EXPECT_EQ(obj.IsPoisoned(), c.plague) << c.what;
    }
}

// Conditions 1 to 3 are gated when they are set, by flight and for condition 1 also by movement
// class, and a refused set leaves the condition off without an error. Each accepted set shown here
// puts the timer back to 0.
TEST_F(StaticObjectTest, ConditionFlagsFollowMovementClassAndFlight)
{
    AnimateObject obj;
    obj.Type = kMan;
    obj.ConditionTimer = 9;
    obj.SetCondition1(true);
    EXPECT_TRUE(obj.HasCondition1());
    EXPECT_EQ(obj.GetConditionTimer(), 0) << "setting a condition restarts its timer";
    obj.ConditionTimer = 9;
    // Conditions 2 and 3 are set with the timer at 9 again, so the 0 checked next does not come
    // from condition 1.
    obj.SetCondition2(true);
    obj.SetCondition3(true);
    EXPECT_EQ(obj.GetConditionTimer(), 0);
    obj.SetCondition4(true);
    EXPECT_TRUE(obj.HasCondition());
    // Clearing condition 4 clears the other three with it, which makes this call the way to end
    // every condition at once.
    obj.SetCondition4(false);
    EXPECT_FALSE(obj.HasCondition1());
    EXPECT_FALSE(obj.HasCondition2());
    EXPECT_FALSE(obj.HasCondition3());
    EXPECT_FALSE(obj.HasCondition());

    obj.SetInFlight(true);
    obj.SetCondition1(true);
    EXPECT_FALSE(obj.HasCondition1()) << "an object in flight keeps bit 8 clear";
    obj.SetCondition3(true);
    EXPECT_FALSE(obj.HasCondition3());

    AnimateObject flyer;
    flyer.Type = kFlyer;
    flyer.SetCondition1(true);
    EXPECT_FALSE(flyer.HasCondition1()) << "movement class above 11";
    AnimateObject torch;
    torch.Type = kMan;
    // The man alone accepted condition 1 above, so the refusal comes from the torch. Condition 3
    // is still accepted below: the class that blocks condition 1 does not block it.
    torch.CarriedItem = ToUnderlying(ItemKind::Torch);
    torch.SetCondition1(true);
    EXPECT_FALSE(torch.HasCondition1()) << "a torch bearer counts as class 12";
    torch.SetCondition3(true);
    EXPECT_TRUE(torch.HasCondition3());
}

// The hut holds three. Adding one already inside succeeds without raising the count, so the third
// newcomer still fits; adding null or a fourth fails. NextOccupant walks the slots: null starts
// the walk, and null comes back after the last one or for an object that is not held, so a walk
// ends cleanly in both cases.
TEST_F(StaticObjectTest, HeldObjectsFillTheTypesSlots)
{
    StaticObject hut;
    hut.Type = kHut;
    AnimateObject a, b, c, d;
    EXPECT_FALSE(hut.AddOccupant(nullptr));
    EXPECT_TRUE(hut.AddOccupant(&a));
    EXPECT_TRUE(hut.AddOccupant(&b));
    EXPECT_TRUE(hut.AddOccupant(&a)) << "already held";
    EXPECT_TRUE(hut.AddOccupant(&c));
    EXPECT_EQ(hut.GetOccupantCount(), 3);
    EXPECT_FALSE(hut.AddOccupant(&d)) << "capacity 3";

    EXPECT_EQ(hut.NextOccupant(nullptr), &a);
    EXPECT_EQ(hut.NextOccupant(&a), &b);
    EXPECT_EQ(hut.NextOccupant(&c), nullptr);
    EXPECT_EQ(hut.NextOccupant(&d), nullptr) << "not held";

    EXPECT_TRUE(hut.RemoveOccupant(&a));
    EXPECT_FALSE(hut.RemoveOccupant(&a));
    EXPECT_EQ(hut.GetOccupantCount(), 2);
    EXPECT_EQ(hut.NextOccupant(nullptr), &b);
    // The first removal left slot 0 empty, and the newcomer takes it. The walk follows slot order
    // and not order of entry, so d now comes before b and c.
    EXPECT_TRUE(hut.AddOccupant(&d));
    EXPECT_EQ(hut.Occupants[0], &d) << "the first empty slot";

    StaticObject rock;  // capacity 0
    // The man's type has no room for occupants, which makes the object refuse from the start.
    rock.Type = kMan;
    EXPECT_FALSE(rock.AddOccupant(&a));
}

// The count measures the room taken and not the number of passengers: one mammoth makes it 7, and
// leaving gives back the same 7. Two small passengers make it 2, and that is enough to keep a
// mammoth out.
TEST_F(StaticObjectTest, ALargePassengerFillsTheRaftAlone)
{
    StaticObject raft;
    raft.Type = kRaft;
    AnimateObject mammoth, man, woman;
    mammoth.Type = kMammoth;
    man.Type = kMan;
    woman.Type = kWoman;

    EXPECT_TRUE(raft.AddOccupant(&mammoth));
    EXPECT_EQ(raft.GetOccupantCount(), 7);
    EXPECT_FALSE(raft.AddOccupant(&man));
    EXPECT_TRUE(raft.RemoveOccupant(&mammoth));
    EXPECT_EQ(raft.GetOccupantCount(), 0);

    EXPECT_TRUE(raft.AddOccupant(&man));
    EXPECT_TRUE(raft.AddOccupant(&woman));
    EXPECT_EQ(raft.GetOccupantCount(), 2);
    EXPECT_FALSE(raft.AddOccupant(&mammoth)) << "others are aboard";
}

// A count that disagrees with the slots (a record that left an occupant out
// or counted a large passenger as one, a passenger that changed type aboard)
// never runs below none as they leave: what is left is what the slots still
// hold, and the holder empties to 0, not to 255 and full for good.
TEST_F(StaticObjectTest, OccupantsLeavingACountThatDisagreesWithTheSlotsEmptyTheHolder)
{
    struct Case {
        const char* what;
        int holderType;
        int heldType;
        std::vector<int> counted;   // slots filled by AddOccupant, in this order
        std::vector<int> uncounted; // slots filled with the count left as it was
        int countAfterAdding;       // the count is then set to this (-1: left)
        int turnsInto;              // the held objects' type changes to this aboard (-1: none)
    };
    // Plain subtraction would go wrong here in different ways. With two counted and a third left
    // out, the first to leave would take 2 to 1 although two remain. A mammoth counted as one
    // would give 1 - 7, which wraps to 250 in a byte. A mammoth that turned into a man would give
    // 7 - 1 = 6 with nobody aboard.
    const std::vector<Case> cases = {
        {"one in a used slot, left out", kHut, kMan, {}, {0}, -1, -1},
        {"one past the capacity, left out", kHut, kMan, {}, {11}, -1, -1},
        {"two counted and one left out", kHut, kMan, {0, 1}, {2}, -1, -1},
        {"a large passenger counted as one", kRaft, kMammoth, {0}, {}, 1, -1},
        {"a large passenger that became small aboard", kRaft, kMammoth, {0}, {}, -1, kMan},
    };
    for (const Case& c : cases) {
        StaticObject holder;
        holder.Type = uint8_t(c.holderType);
        // Held through unique_ptr so that the objects keep their addresses when the vector grows,
        // because the holder's slots point at them.
        std::vector<std::unique_ptr<AnimateObject>> held;
        for (size_t i = 0; i < c.counted.size() + c.uncounted.size(); ++i) {
            held.push_back(std::make_unique<AnimateObject>());
            held.back()->Type = uint8_t(c.heldType);
        }
        // Runs on through both loops, so the counted objects come first in held and the uncounted
        // ones last.
        size_t next = 0;
        for (int slot : c.counted) {
            // Asserted and not merely expected: if the set-up put an object into another slot, the
            // checks that follow would test a different situation.
            ASSERT_TRUE(holder.AddOccupant(held[next].get())) << c.what;
            ASSERT_EQ(holder.Occupants[slot], held[next].get()) << c.what;
            ++next;
        }
        for (int slot : c.uncounted) holder.Occupants[slot] = held[next++].get();
        if (c.countAfterAdding >= 0) holder.OccupantCount = uint8_t(c.countAfterAdding);
        // Changed only after the objects have entered, so that they were counted by the old type
        // and leave by the new one.
        if (c.turnsInto >= 0)
            for (auto& h : held) h->Type = uint8_t(c.turnsInto);
        // The one left out or changed leaves first, then the others.
        for (size_t i = held.size(); i-- > 0;) {
            EXPECT_TRUE(holder.RemoveOccupant(held[i].get())) << c.what;
            // The loop counts down, so after held[i] leaves exactly i objects remain: with three
            // held the expected counts are 2, 1 and 0.
            EXPECT_EQ(holder.GetOccupantCount(), i) << c.what << ": " << i << " still held";
        }
        EXPECT_EQ(holder.GetOccupantCount(), 0) << c.what;
        EXPECT_EQ(holder.NextOccupant(nullptr), nullptr) << c.what;
        // Emptied, it takes newcomers again.
        AnimateObject newcomer;
        newcomer.Type = kMan;
        EXPECT_TRUE(holder.AddOccupant(&newcomer)) << c.what;
        EXPECT_EQ(holder.GetOccupantCount(), 1) << c.what;
        // Taken out again before the scope ends, because the newcomer is destroyed before the
        // holder.
        EXPECT_TRUE(holder.RemoveOccupant(&newcomer)) << c.what;
    }
}

// An object that leaves is cleared from every slot that names it, used or
// past the capacity, and one held past the capacity that enters again moves
// into a used slot rather than being held twice.
TEST_F(StaticObjectTest, AnOccupantIsHeldInOneSlotAndLeavesThemAll)
{
    StaticObject hut;
    hut.Type = kHut;
    AnimateObject man, other;
    man.Type = kMan;
    other.Type = kMan;
    // Writing the slots directly bypasses the count, so RecountOccupants has to run before the
    // count means anything. It counts filled slots up to the last one: 0, 2, 5 and 11 make 4,
    // although only two different objects are held and the hut's capacity is 3.
    hut.Occupants[0] = &man;
    hut.Occupants[2] = &other;
    hut.Occupants[5] = &man;
    hut.Occupants[11] = &man;
    hut.RecountOccupants();
    ASSERT_EQ(hut.GetOccupantCount(), 4);
    EXPECT_TRUE(hut.RemoveOccupant(&man));
    // One removal empties slots 0, 5 and 11 and leaves the neighbour in slot 2 untouched; a second
    // removal finds nothing and returns false.
    for (int slot = 0; slot < kOccupantSlots; ++slot)
        EXPECT_EQ(hut.Occupants[slot].get(), slot == 2 ? &other : nullptr) << "slot " << slot;
    EXPECT_EQ(hut.GetOccupantCount(), 1);
    EXPECT_FALSE(hut.RemoveOccupant(&man));

    hut.Occupants[11] = &man;  // past the hut's capacity
    hut.RecountOccupants();
    // Slots 2 and 11 are filled, so the count is 2 already. Entering moves the man from slot 11 to
    // slot 0, the first free one, and the count stays 2 because nobody new came in.
    EXPECT_TRUE(hut.AddOccupant(&man));
    EXPECT_EQ(hut.Occupants[0].get(), &man);
    EXPECT_EQ(hut.Occupants[11].get(), nullptr);
    EXPECT_EQ(hut.GetOccupantCount(), 2);
    EXPECT_EQ(hut.NextOccupant(nullptr), &man);
    EXPECT_TRUE(hut.RemoveOccupant(&man));
    EXPECT_TRUE(hut.RemoveOccupant(&other));
    EXPECT_EQ(hut.GetOccupantCount(), 0);
}

// The creation type decides what the object may turn into; the shown type is what it looks like
// before the call and is overwritten.
struct GrowthCase {
    const char* what;
    int creationType;
    int shownType;
    uint8_t item;
    int32_t growth;
    int expectedType;
};

// The bands are 0 to 63 alive, 64 to 255 corpse and 256 upwards skeleton, and the rows sit on both
// sides of each limit. The type is worked out afresh from the creation type, so a decaying woman
// set back to 0 is a woman again. A type without remains keeps its own form at 300, though the age
// is stored all the same.
TEST_F(StaticObjectTest, GrowthSelectsTheRemainsOfTheCreationType)
{
    const std::vector<GrowthCase> cases = {
        {"alive", kWoman, kWoman, 0, 0, kWoman},
        {"just below the corpse", kWoman, kWoman, 0, 63, kWoman},
        {"corpse", kWoman, kWoman, 0, 64, kDecaying},
        {"still a corpse", kWoman, kWoman, 0, 255, kDecaying},
        {"skeleton", kWoman, kWoman, 0, 256, kSkeleton},
        {"back from the corpse", kWoman, kDecaying, 0, 0, kWoman},
        {"with the Fetish", kWoman, kWoman, 12, 0, kShaman},
        {"no remains for the type", kMan, kMan, 0, 300, kMan},
        {"a structure takes its creation type back", kHut, kCampfire, 0, 300, kHut},
    };
    for (const auto& c : cases) {
        AnimateObject obj;
        obj.CreationType = uint8_t(c.creationType);
        obj.Type = uint8_t(c.shownType);
        obj.CarriedItem = c.item;
        obj.SetCorpseAge(c.growth);
        EXPECT_EQ(obj.GetCorpseAge(), c.growth) << c.what;
        EXPECT_EQ(obj.Type, c.expectedType) << c.what;
    }
}

// The state change releases the object through its task target, so the target must still name the
// holder at that moment. Here the worker is removed from the hut by moving on to walking, without
// any call to RemoveOccupant.
TEST_F(StaticObjectTest, LeavingActionState13LetsGoOfTheTaskTarget)
{
    StaticObject hut;
    hut.Type = kHut;
    AnimateObject worker;
    worker.TaskTarget = &hut;
    ASSERT_TRUE(hut.AddOccupant(&worker));
    worker.SetActionState(ToUnderlying(ObjectState::Staying));
    worker.StepCount = 7;
    worker.SetActionState(ToUnderlying(ObjectState::Walking));
    EXPECT_EQ(hut.NextOccupant(nullptr), nullptr);
    EXPECT_EQ(worker.StepCount, 7) << "states 0, 2, 3 and 6 keep the walk count";
    // Turning is not among the states that keep the walk count, so the 7 becomes -1.
    worker.SetActionState(ToUnderlying(ObjectState::TurningNegative));
    EXPECT_EQ(worker.StepCount, -1);
    EXPECT_EQ(worker.GetActionState(), 5);
}

TEST_F(StaticObjectTest, ItemAnimationIndexCountsTheItemMask)
{
    // The man's state 8 animation has item sets 0b1011, state 9 0b0101.
    types_->Table().Type(kMan).Animations[9].ItemMask = 0b0101;
    struct Case {
        const char* what;
        uint8_t state, item;
        bool attackTarget, buildSite;
        int32_t expected;
    };
    // The rows fit counting the mask bits from 0 up to the item and taking one off. For 0b1011,
    // item 3 covers three set bits and gives 2; item 2 covers two and gives 1, the set of the
    // nearest lower item. Without a mask the result is 0, not -1. The pickaxe gives 0 in 0b0101
    // unless there is work, when the second set, index 1, is used.
    const std::vector<Case> cases = {
        {"item 3", 8, 3, false, false, 2},
        {"item 2", 8, 2, false, false, 1},
        {"no item", 8, 0, false, false, 0},
        {"no mask", 7, 3, false, false, 0},
        {"item above 31 is clamped", 8, 30, false, false, 2},
        {"pickaxe without work", 9, 1, false, false, 0},
        {"pickaxe fighting", 9, 1, true, false, 0},
        {"pickaxe at a build site", 9, 1, false, true, 1},
    };
    StaticObject enemy;
    for (const auto& c : cases) {
        AnimateObject obj;
        obj.Type = kMan;
        obj.State = c.state;
        obj.CarriedItem = c.item;
        if (c.attackTarget) obj.AttackTarget = &enemy;
        // The site's position does not matter to the index; having one is what marks the man as
        // working. Quarrying, checked after the loop, reaches the same set through the work kind,
        // with no build site.
        if (c.buildSite) obj.BuildSite = HexCoord{4, 5};
        EXPECT_EQ(obj.GetItemAnimationIndex(), c.expected) << c.what;
    }
    AnimateObject quarry;
    quarry.Type = kMan;
    quarry.State = 9;
    quarry.CarriedItem = ToUnderlying(ItemKind::Pickaxe);
    quarry.WorkKind = ToUnderlying(WorkKindId::Quarry);
    EXPECT_EQ(quarry.GetItemAnimationIndex(), 1) << "quarrying shows the work set";
    BaseObject plain;
    EXPECT_EQ(plain.GetItemAnimationIndex(), 0);
}

TEST_F(StaticObjectTest, StatusCodeTakesTheFirstMarkThatApplies)
{
    struct Case {
        uint32_t creature;
        uint32_t status;
        uint8_t poison;
        uint8_t expected;
    };
    // The rows climb in priority, and most carry the mark of the row before along with a stronger
    // one, which proves the order pair by pair. From weakest to strongest the codes are 9, 8, 7, 6
    // and 1, then 3 for a poison level, 5 for the plague flag and 4 when kStFlag7 joins it. With
    // no mark the stored code, 42, is returned.
    const std::vector<Case> cases = {
        {0, 0, 0, 42},
        {kEfSmartsBonus, 0, 0, 9},
        {kEfZombie | kEfSmartsBonus, 0, 0, 8},
        {kEfWaterWalking | kEfZombie, 0, 0, 7},
        {kEfArmourBonus | kEfWaterWalking, 0, 0, 6},
        {kEfStrengthBonus | kEfArmourBonus, 0, 0, 1},
        {kEfStrengthBonus, 0, 5, 3},
        {kEfPoisoned, 0, 5, 5},
        {kEfPoisoned, kStFlag7, 5, 4},
    };
    for (const auto& c : cases) {
        AnimateObject obj;
        obj.StatusCode = 42;
        obj.EffectFlags |= c.creature;
        obj.StatusFlags |= c.status;
        obj.PoisonLevel = c.poison;
        EXPECT_EQ(obj.GetStatusCode(), c.expected);
    }
    BaseObject plain;
    plain.Images[0] = 3;
    plain.SetStatusCode(7);
    EXPECT_EQ(plain.GetStatusCode(), 7);
    EXPECT_EQ(plain.Images[0], 3) << "a plain object has no sprite frame to reset";
}

// Setters of shown attributes recompute the state; plain bookkeeping does not.
TEST_F(StaticObjectTest, ShownAttributesRecomputeTheState)
{
    StaticObject other;
    // The setters have to recompute even when the value hardly changes: healing an undamaged
    // object and setting a corpse age of 0 are both in the list.
    const std::vector<std::pair<const char*, std::function<void(AnimateObject&)>>> recompute = {
        {"SetInnateStrength", [](AnimateObject& o) { o.SetInnateStrength(3); }},
        {"SetInnateSpeed", [](AnimateObject& o) { o.SetInnateSpeed(3); }},
        {"SetInnateSmarts", [](AnimateObject& o) { o.SetInnateSmarts(3); }},
        {"SetInnateSpirit", [](AnimateObject& o) { o.SetInnateSpirit(3); }},
        {"SetStrength", [](AnimateObject& o) { o.SetStrength(3); }},
        {"SetSpeed", [](AnimateObject& o) { o.SetSpeed(3); }},
        {"SetSmarts", [](AnimateObject& o) { o.SetSmarts(3); }},
        {"SetSpirit", [](AnimateObject& o) { o.SetSpirit(3); }},
        {"SetDamage", [](AnimateObject& o) { o.SetDamage(3); }},
        {"AddDamage", [](AnimateObject& o) { o.AddDamage(3); }},
        {"HealDamage", [](AnimateObject& o) { o.HealDamage(3); }},
        {"SetLastOwner", [](AnimateObject& o) { o.SetLastOwner(2); }},
        {"SetDeliveredBone", [](AnimateObject& o) { o.SetDeliveredBone(2); }},
        {"SetDeliveredStone", [](AnimateObject& o) { o.SetDeliveredStone(2); }},
        {"SetDeliveredWood", [](AnimateObject& o) { o.SetDeliveredWood(2); }},
        {"SetSecondTarget", [&](AnimateObject& o) { o.SetSecondTarget(&other); }},
        {"SetActionState", [](AnimateObject& o) { o.SetActionState(ToUnderlying(ObjectState::TurningPositive)); }},
        {"SetCorpseAge", [](AnimateObject& o) { o.SetCorpseAge(0); }},
        {"SetTurnState", [](AnimateObject& o) { o.SetTurnState(3); }},
        {"SetGarrisoned", [](AnimateObject& o) { o.SetGarrisoned(true); }},
        {"SetConcealed", [](AnimateObject& o) { o.SetConcealed(true); }},
        {"SetWaitingForRoute", [](AnimateObject& o) { o.SetWaitingForRoute(true); }},
        {"SetRouteRequestPending", [](AnimateObject& o) { o.SetRouteRequestPending(true); }},
        {"SetWorkCountdown", [](AnimateObject& o) { o.SetWorkCountdown(2); }},
        {"SetPractising", [](AnimateObject& o) { o.SetPractising(true); }},
        {"SetArmourBonus", [](AnimateObject& o) { o.SetArmourBonus(true); }},
        {"SetStrengthBonus", [](AnimateObject& o) { o.SetStrengthBonus(true); }},
        {"SetWaterWalking", [](AnimateObject& o) { o.SetWaterWalking(true); }},
        {"SetSmartsBonus", [](AnimateObject& o) { o.SetSmartsBonus(true); }},
    };
    for (const auto& [name, set] : recompute) {
        AnimateObject obj;
        obj.Type = kMan;
        // Needed for the SetCorpseAge row, which rebuilds the type from the creation type.
        obj.CreationType = kMan;
        obj.CurrentAction = 7;  // what the state will follow once recomputed
        set(obj);
        // A fresh object reports state 0, as the second loop shows, so 7 can come only from a
        // recomputation during the setter.
        EXPECT_EQ(obj.GetState(false), 7) << name;
    }
    const std::vector<std::pair<const char*, std::function<void(AnimateObject&)>>> bookkeeping = {
        {"SetArmour", [](AnimateObject& o) { o.SetArmour(3); }},
        {"SetAge", [](AnimateObject& o) { o.SetAge(3); }},
        {"SetIdleCountdown", [](AnimateObject& o) { o.SetIdleCountdown(3); }},
        {"SetMakeWayKind", [](AnimateObject& o) { o.SetMakeWayKind(ToUnderlying(MakeWayKindId::Noted)); }},
        {"SetMakeWayObject", [&](AnimateObject& o) { o.SetMakeWayObject(&other); }},
        {"SetCarried", [](AnimateObject& o) { o.SetCarried(true); }},
    };
    // The current action is 7 here too, so a setter in this list that began to recompute would
    // turn the 0 into 7 and fail.
    for (const auto& [name, set] : bookkeeping) {
        AnimateObject obj;
        obj.CurrentAction = 7;
        set(obj);
        EXPECT_EQ(obj.GetState(false), 0) << name;
    }
}

// The setters drop the cached image by writing -1 over the 5; without that a changed mark would
// not force the frame to be chosen again.
TEST_F(StaticObjectTest, ShownMarksResetTheSpriteFrame)
{
    const std::vector<std::pair<const char*, std::function<void(AnimateObject&)>>> cases = {
        {"SetShowsDamage", [](AnimateObject& o) { o.SetShowsDamage(true); }},
        {"SetControlGroup", [](AnimateObject& o) { o.SetControlGroup(2); }},
        {"SetStatusCode", [](AnimateObject& o) { o.SetStatusCode(2); }},
        {"AddPoison", [](AnimateObject& o) { o.AddPoison(2); }},
        {"SetPoisoned", [](AnimateObject& o) { o.SetPoisoned(true); }},
        {"SetEnraged", [](AnimateObject& o) { o.SetEnraged(true); }},
        {"SetZombie", [](AnimateObject& o) { o.SetZombie(true); }},
        {"SetMarked", [](AnimateObject& o) { o.SetMarked(true); }},
        {"ResetSpriteFrame", [](AnimateObject& o) { o.ResetSpriteFrame(); }},
    };
    for (const auto& [name, set] : cases) {
        AnimateObject obj;
        obj.Images[0] = 5;
        set(obj);
        EXPECT_EQ(obj.Images[0], -1) << name;
    }
}

// The answers are 0 for not burning, 1 for ordinary and 2 for tarred, whether the tar is on the
// object or in its bucket. Sea wins over tar, but only where its level is above the ground: 1
// above is enough and 0 is not. The raft still burns at sea, and swamp liquid protects nobody.
TEST_F(StaticObjectTest, FlammabilityFollowsTypeLiquidAndTar)
{
    SetHexMapHooks(HexMapHooks{});
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    HexCell& cell = *map.GetCell(10, 10);
    const int32_t ground = cell.Height();
    struct Case {
        const char* what;
        int type;
        int32_t liquid, aboveGround;  // the cell's liquid and its level over the ground
        uint32_t status;
        uint8_t item;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"plain", kHut, 0, 0, 0, 0, 1},
        {"tarred", kHut, 0, 0, kStTarCoated, 0, 2},
        {"tar bucket", kMan, 0, 0, 0, 16, 2},
        {"never burns", kSpear, 0, 0, kStTarred, 0, 0},
        {"in the sea", kMan, 4, 12, kStTarred, 0, 0},
        {"in the shallowest sea", kMan, 4, 1, 0, 0, 0},
        {"sea no higher than the ground", kMan, 4, 0, 0, 0, 1},
        {"the raft in the sea", kRaft, 4, 12, 0, 0, 1},
        {"in a swamp", kMan, 3, 12, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // The cell is shared by the cases, so its liquid and level are both written on each pass;
        // otherwise the sea of one row would carry over into the next.
        cell.SetLiquid(LiquidType(c.liquid));
        cell.SetLiquidLevel(ground + c.aboveGround);
        StaticObject obj;
        obj.Type = uint8_t(c.type);
        obj.HexPosition = HexPos(10, 10, ground);
        obj.StatusFlags |= c.status;
        obj.CarriedItem = c.item;
        EXPECT_EQ(obj.GetFlammability(), c.expected) << c.what;
    }
    delete GetTerrainTypeTable();
}

TEST_F(StaticObjectTest, AgeGroupsFoodHurtAndHive)
{
    StaticObject man, woman, mammoth;
    man.Type = kMan;
    man.AgeStage = 5;
    woman.Type = kWoman;
    woman.AgeStage = 2;
    mammoth.Type = kMammoth;
    // Stage 5 puts the man in group 3 and stage 2 the woman in group 2. The combined index keeps
    // the man's 3 and gives the woman 6, which is her group plus 4. A mammoth has neither and
    // answers -1.
    EXPECT_EQ(man.GetAgeGroup(), 3);
    EXPECT_EQ(man.GetAgeSexIndex(), 3);
    EXPECT_EQ(woman.GetAgeGroup(), 2);
    EXPECT_EQ(woman.GetAgeSexIndex(), 6);
    EXPECT_EQ(mammoth.GetAgeGroup(), -1);
    EXPECT_EQ(mammoth.GetAgeSexIndex(), -1);

    AnimateObject eater;
    eater.Type = kMan;
    EXPECT_EQ(eater.GetFoodNeeded(), 3);
    eater.EffectFlags |= kEfZombie;
    EXPECT_EQ(eater.GetFoodNeeded(), 0);

    StaticObject field;
    EXPECT_EQ(field.GetFoodProduced(), 0);
    field.SetFoodOutput(4);
    EXPECT_EQ(field.GetFoodProduced(), 4);

    Gamestate state;
    state.technology = std::make_unique<TechnologyTable>();
    // The first index names the technology and the second the player, so the level 2 set here
    // belongs to player 2, the wheat field's last owner.
    state.technology->state[3].level[2] = 2;
    SetGamestate(&state);
    StaticObject wheat;
    wheat.Type = 53;
    wheat.LastOwner = 2;
    // The farming level is not added to an output of 0, so an empty field yields nothing; with an
    // output of 4 it gives 4 + 2 = 6. Without a last owner there is no level to look up, and the
    // plain 4 remains.
    EXPECT_EQ(wheat.GetFoodProduced(), 0);
    wheat.SetFoodOutput(4);
    EXPECT_EQ(wheat.GetFoodProduced(), 6) << "a wheat field adds its owner's farming level";
    wheat.LastOwner = -1;
    EXPECT_EQ(wheat.GetFoodProduced(), 4);
    field.LastOwner = 2;
    EXPECT_EQ(field.GetFoodProduced(), 4) << "only the wheat field";
    // The global pointer refers to a local object and must be cleared before that object goes out
    // of scope.
    SetGamestate(nullptr);

    StaticObject fighter;
    fighter.Strength = 10;
    EXPECT_EQ(fighter.GetHurtLevel(), 0);
    fighter.Damage = 49;
    // For a strength of 10 the limit between levels 1 and 2 lies at 50 damage: 49 is still 1. No
    // damage at all is level 0.
    EXPECT_EQ(fighter.GetHurtLevel(), 1);
    fighter.Damage = 50;
    EXPECT_EQ(fighter.GetHurtLevel(), 2);

    StaticObject hive;
    // Readiness takes two things together, state 22 and no linked object; the checks break one at
    // a time.
    hive.State = 22;
    EXPECT_TRUE(hive.IsHiveReady());
    hive.LinkedObject = &fighter;  // its swarm is out
    EXPECT_FALSE(hive.IsHiveReady());
    hive.LinkedObject = nullptr;
    hive.State = 21;
    EXPECT_FALSE(hive.IsHiveReady());
}

TEST_F(StaticObjectTest, OverlayAndDisplayIndexesStayInsideTheirArrays)
{
    StaticObject obj;
    obj.SetOverlayAge(2, 17);
    obj.SetOverlaySide(2, 4);
    // 258 is 0x102, whose low byte is 2, so this writes the same slot as the two lines above.
    obj.SetOverlayKind(256 + 2, 9);  // the low byte names the slot
    EXPECT_EQ(obj.GetOverlayAge(2), 17);
    EXPECT_EQ(obj.GetOverlaySide(2), 4);
    EXPECT_EQ(obj.GetOverlayKind(2), 9);
    // 10 lies just past the last slot, and -1 becomes 255 as a byte. Writes to these are dropped
    // and reads give 255, so the 5 written here is never seen again.
    for (int32_t bad : {10, 255, -1}) {
        obj.SetOverlayAge(bad, 5);
        obj.SetOverlaySide(bad, 5);
        obj.SetOverlayKind(bad, 5);
        EXPECT_EQ(obj.GetOverlayAge(bad), 255) << bad;
        EXPECT_EQ(obj.GetOverlaySide(bad), 255) << bad;
        EXPECT_EQ(obj.GetOverlayKind(bad), 255) << bad;
    }
    obj.DisplayValues[1] = 77;
    EXPECT_EQ(obj.GetDisplayValue(1), 77);
    EXPECT_EQ(obj.GetDisplayValue(2), 0);
}

TEST_F(StaticObjectTest, SpecialStatesAndSelectionMarks)
{
    struct Case {
        const char* what;
        uint8_t item;
        uint32_t creature, status, move;
        bool expected;
    };
    // One mark is enough to make the state special, and a garrison overrides them: the last row
    // has both the Fetish and the plague and still answers false. Item 6 counts while item 4 does
    // not.
    const std::vector<Case> cases = {
        {"nothing", 0, 0, 0, 0, false},
        {"Fetish", 12, 0, 0, 0, true},
        {"weapon with shield", 6, 0, 0, 0, true},
        {"plain weapon", 4, 0, 0, 0, false},
        {"plague", 0, kEfPoisoned, 0, 0, true},
        {"aflame", 0, kEfEnraged, 0, 0, true},
        {"spell held", 0, 0, kStPetrified, 0, true},
        {"garrisoned hides it", 12, kEfPoisoned, 0, kMvGarrisoned, false},
    };
    for (const auto& c : cases) {
        AnimateObject obj;
        obj.CarriedItem = c.item;
        obj.EffectFlags |= c.creature;
        obj.StatusFlags |= c.status;
        obj.MobileFlags |= c.move;
        EXPECT_EQ(obj.HasSpecialState(), c.expected) << c.what;
    }
    StaticObject obj;
    obj.SetSelectedFlag(true);
    EXPECT_TRUE(obj.GetSelectedFlag());
    // Selecting raises the highlighted object flag too, so code that tests that flag also finds
    // selected objects.
    EXPECT_TRUE(obj.HasObjectFlag(kObjHighlighted));
    obj.SetHighlightMark(true);
    EXPECT_TRUE(obj.GetHighlightMark());
    EXPECT_TRUE(obj.StaticAnswer(0, 0, 0));
    obj.StatusFlags |= kStLost;
    EXPECT_TRUE(obj.IsLost(true));
}

}  // namespace

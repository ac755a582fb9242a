// Which mobile objects may receive which timed effect, and what clearing
// effects leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "object_world_fixture.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"

using namespace objworld;

namespace {

// Kept as plain int because they serve both as type table indices and as values in the int lists
// and fields below.
constexpr int kPterodactyl = ToUnderlying(ObjectTypeId::Pterodactyl);
constexpr int kTornado = ToUnderlying(ObjectTypeId::Tornado);
constexpr int kTRex = ToUnderlying(ObjectTypeId::TRex);

class EffectQueriesTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the lines after it write into the type table the fixture
        // holds.
        ObjectWorldTest::SetUp();
        for (int t : {kPterodactyl, kTRex}) {
            types->Table().Type(t).Category = 6;
            types->Table().Type(t).TypeName[0] = 'A';
        }
        types->Table().Type(kTornado).Category = 7;
        types->Table().Type(kTornado).TypeName[0] = 'T';
    }
};

// Each row makes a fresh object, changes it through its setup, then compares seven answers at
// once. Rows differ in few inputs on purpose: a man of owner 1 gets six yeses, the same man with
// owner -1 gets none.
TEST_F(EffectQueriesTest, EligibilityFollowsTheFixedTests)
{
    using Setup = std::function<void(AnimateObject&)>;
    struct Case {
        const char* what;
        int type;
        int owner;
        Setup setup;
        // armour, poison, strength, enrage, water, raise, smarts
        std::vector<bool> answers;
    };
    // A callable that does nothing, since calling an empty std::function would throw.
    const Setup none = [](AnimateObject&) {};
    const std::vector<Case> cases = {
        {"own man", testtypes::kMan, 1, none, {true, true, true, true, true, false, true}},
        {"ownerless animal", testtypes::kMammoth, -1, none, {false, true, false, true, false, false, false}},
        {"ownerless man", testtypes::kMan, -1, none, {false, false, false, false, false, false, false}},
        {"archer on top of a tower", testtypes::kMan, 1,
         [](AnimateObject& o) {
             o.SetGarrisoned(true);
             // This flag makes the difference: garrisoned alone answers no to everything, as the
             // next row shows, while both together give back armour, poison, water and smarts but
             // not strength or enrage.
             o.SetOnStructure(true);
         },
         {true, true, false, false, true, false, true}},
        {"garrisoned inside", testtypes::kMan, 1, [](AnimateObject& o) { o.SetGarrisoned(true); },
         {false, false, false, false, false, false, false}},
        {"pterodactyl", kPterodactyl, 1, none, {false, true, false, false, false, false, false}},
        {"tornado", kTornado, -1, none, {false, false, false, true, false, false, false}},
        {"with the Fetish", testtypes::kMan, 1, [](AnimateObject& o) { o.CarriedItem = ToUnderlying(ItemKind::Fetish); },
         {false, false, false, true, true, false, false}},
        {"zombie", testtypes::kMan, 1, [](AnimateObject& o) { o.SetZombie(true); },
         {false, false, false, false, false, false, false}},
        {"T-Rex corpse", kTRex, 1, [](AnimateObject& o) { o.CorpseAge = 5; },
         {false, false, false, false, false, true, false}},
        {"corpse created as type 18", kTRex, 1,
         [](AnimateObject& o) {
             o.CorpseAge = 5;
             // The corpse age equals that of the row before, so the creation type alone turns the
             // raise answer from true to false.
             o.CreationType = 18;
         },
         {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimateObject* o = Make<AnimateObject>(c.type, c.owner, HexPos(30, 30, 0), true);
        ASSERT_NE(o, nullptr);
        c.setup(*o);
        // The calls must stay in the order listed at the answers field, because the vectors are
        // compared by position.
        const std::vector<bool> got = {o->CanReceiveArmourBonus(), o->CanBePoisoned(),  o->CanReceiveStrengthBonus(),
                                       o->CanBeEnraged(),          o->CanWalkOnWater(), o->CanBeRaised(),
                                       o->CanReceiveSmartsBonus()};
        EXPECT_EQ(got, c.answers);
    }
}

TEST_F(EffectQueriesTest, ClearEffectsKeepsRageZombieAndTheSmartsOfAFetishCarrier)
{
    // Runs once with no item and once with item 12, the only difference that may change what is
    // kept.
    for (uint8_t item : {uint8_t(0), uint8_t(12)}) {
        AnimateObject* o = Make<AnimateObject>(testtypes::kMan, 1, HexPos(30, 30, 0), true);
        ASSERT_NE(o, nullptr);
        o->CarriedItem = item;
        o->EffectFlags |= kEfSmartsBonus | kEfPoisoned | kEfStrengthBonus | kEfWaterWalking | kEfArmourBonus |
                          kEfEnraged | kEfZombie | kEfAgeless | kEfMarked;
        o->ClearEffects();
        // Poison, strength, water walking and armour must go in both runs; smarts survives only
        // when the item is not zero.
        const uint32_t kept = kEfEnraged | kEfZombie | kEfAgeless | kEfMarked | (item ? kEfSmartsBonus : 0u);
        // Bits in kEffectFlagsReset are masked out, so their state after clearing is not checked.
        // The cast prints the item as a number, not a character.
        EXPECT_EQ(o->EffectFlags & ~kEffectFlagsReset, kept) << int(item);
    }
}

TEST_F(EffectQueriesTest, OnlyTheFemaleOfARaceTakesTheFetish)
{
    struct Case {
        int type;
        int category;
        bool marked;   // expected
        bool carries;  // expected: an animal is marked but carries no item
    };
    // Types 1 and 0 share category 1, and 4 and 3 share category 2, so within each pair the type
    // decides. Type 15 shows that being marked does not imply carrying.
    for (const Case& c : std::vector<Case>{
             {1, 1, true, true}, {0, 1, false, false}, {4, 2, true, true}, {3, 2, false, false}, {15, 6, true, false}}) {
        types->Table().Type(c.type).Category = uint8_t(c.category);
        types->Table().Type(c.type).TypeName[0] = 'X';
        AnimateObject* o = Make<AnimateObject>(c.type, 1, HexPos(30, 30, 0), true);
        ASSERT_NE(o, nullptr);
        o->GiveFetishToFemale();
        EXPECT_EQ(o->IsMarked(), c.marked) << c.type;
        // Any item other than 12 counts as not carrying.
        EXPECT_EQ(o->GetItem() == 12, c.carries) << c.type;
    }
}

}  // namespace

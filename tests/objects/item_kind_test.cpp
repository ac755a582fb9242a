/*
 * Pins down the item-kind predicates by listing, for each one, the full set of numbers it accepts.
 * One table-driven test hands every row to a helper that compares predicate and set value by
 * value.
 */
#include "objects/item_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct PredicateCase {
    const char* name;
    bool (*predicate)(int32_t);
    std::set<int32_t> trueFor;
};

// Checks every value from -5 to 200 against the set that defines the
// predicate, so that both missing and extra members show.
void ExpectExactly(const PredicateCase& c)
{
    // Starting below zero shows that negative kinds are rejected: IsNoItem(0) must be true and
    // IsNoItem(-1) false.
    for (int32_t v = -5; v <= 200; ++v)
        EXPECT_EQ(c.predicate(v), c.trueFor.count(v) == 1) << c.name << "(" << v << ")";
}

}  // namespace

TEST(ItemKinds, FixedSetsOfKinds)
{
    // The material row is the union of the wood, stone and gold-or-bone rows. The counted and
    // stored rows share no member, and 22 and 59 are in neither.
    const std::vector<PredicateCase> cases = {
        {"IsNoItem", IsNoItem, {0}},
        {"IsToolItem", IsToolItem, {1, 2}},
        {"IsTorchItem", IsTorchItem, {3}},
        {"IsNonWeaponItem", IsNonWeaponItem, {0, 1, 2, 3}},
        {"IsRangedWeaponItem", IsRangedWeaponItem, {4, 5, 7, 8, 10}},
        {"IsShieldWeaponItem", IsShieldWeaponItem, {6, 9, 11}},
        {"IsFetishItem", IsFetishItem, {12}},
        {"IsStrikingItem", IsStrikingItem, {1, 3, 5, 6, 8, 9, 11}},
        {"IsWoodItem", IsWoodItem, {17, 18, 19}},
        {"IsStoneItem", IsStoneItem, {20, 21, 24, 59}},
        {"IsGoldOrBoneItem", IsGoldOrBoneItem, {22, 25, 26}},
        {"IsMaterialItem", IsMaterialItem, {17, 18, 19, 20, 21, 24, 59, 22, 25, 26}},
        {"IsCountedMaterialItem", IsCountedMaterialItem, {17, 18, 20, 21, 25}},
        {"IsBucketItem", IsBucketItem, {13, 14, 15, 16}},
        {"IsEggItem", IsEggItem, {27, 28, 29, 30}},
        {"IsStoredMaterialItem", IsStoredMaterialItem, {19, 24, 26}},
    };
    for (const auto& c : cases) ExpectExactly(c);
}

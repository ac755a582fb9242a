#include "objects/object_type_id.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct TypeSetCase {
    const char* name;
    bool (*predicate)(int32_t);
    std::set<int32_t> trueFor;
};

// Checks every value from -5 to 300 against the set that defines the
// predicate, so that both missing and extra members show, and a number that
// would read as a member once narrowed to a byte does not.
void ExpectExactly(const TypeSetCase& c)
{
    for (int32_t v = -5; v <= 300; ++v)
        EXPECT_EQ(c.predicate(v), c.trueFor.count(v) == 1) << c.name << "(" << v << ")";
}

}  // namespace

TEST(ObjectTypeId, UnitAndObjectTypeSets)
{
    const std::set<int32_t> tribe = {0, 1, 2, 3, 4, 5, 10, 11};
    const std::set<int32_t> workers = {0, 1, 3, 4, 10};
    const std::vector<TypeSetCase> cases = {
        {"IsTribeMemberType", IsTribeMemberType, tribe},
        {"IsWorkerType", IsWorkerType, workers},
        {"IsMaleTargetType", IsMaleTargetType, {0, 3, 10}},
        {"IsFemaleTargetType", IsFemaleTargetType, {1, 4, 10}},
        {"CanUseHut", CanUseHut, {0, 1, 3, 4}},
        {"CanUseNest", CanUseNest, {10, 15, 16, 17}},
        {"CanUseCampfire", CanUseCampfire, workers},
        {"CanUseCarver", CanUseCarver, {0, 1, 3, 4, 10, 31, 32}},
        {"CanUseArmory", CanUseArmory, workers},
        {"CanUseCistern", CanUseCistern, tribe},
        {"CanBoardRaft", CanBoardRaft, {0, 1, 2, 3, 4, 5, 10, 11, 15, 17, 31, 32, 82}},
        {"CanManTower", CanManTower, tribe},
        {"CanOperateSiegeEngine", CanOperateSiegeEngine, workers},
        {"CanUseTotem", CanUseTotem, tribe},
        {"CanUseAltar", CanUseAltar, workers},
        {"CanUseTemple", CanUseTemple, {2, 5, 11}},
        {"CanUseRockShrine", CanUseRockShrine, {0, 1}},
        {"IsSpecialStructureType", IsSpecialStructureType, {18, 30, 61, 62, 63, 65, 66, 67, 69, 70, 71, 102, 103}},
        {"IsSmokeEffectType", IsSmokeEffectType, {146, 156, 157, 158, 164}},
        {"IsTotemPoleType", IsTotemPoleType, {61, 62, 63}},
        {"IsAltarType", IsAltarType, {65, 66, 67}},
        {"IsTempleType", IsTempleType, {69, 70, 71}},
        {"IsHutOrNestType", IsHutOrNestType, {40, 41, 42}},
        {"IsCarverType", IsCarverType, {43, 44, 45}},
        {"IsSiegeEngineType", IsSiegeEngineType, {31, 32}},
    };
    for (const auto& c : cases) ExpectExactly(c);
}

// A type compares with the stored byte, a 32-bit number and an unsigned one
// by value; a wider number that only matches once cut to a byte does not.
TEST(ObjectTypeId, ComparesWithNumbersAtTheirOwnWidth)
{
    const uint8_t stored = 30;
    EXPECT_TRUE(stored == ObjectTypeId::Raft);
    EXPECT_TRUE(ObjectTypeId::Raft == int32_t{30});
    EXPECT_TRUE(uint32_t{30} == ObjectTypeId::Raft);
    EXPECT_FALSE(int32_t{30 + 256} == ObjectTypeId::Raft);
    EXPECT_FALSE(int32_t{-226} == ObjectTypeId::Raft);
    EXPECT_TRUE(int32_t{-1} < ObjectTypeId::NeanderthalMale);
    EXPECT_TRUE(uint32_t{0xFFFFFFFFu} > ObjectTypeId::SaurianParts179);
    EXPECT_EQ(IdIndex(ObjectTypeId::SaurianParts179), 179);
}

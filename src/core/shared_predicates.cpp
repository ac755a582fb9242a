#include "core/shared_predicates.h"

#include <initializer_list>

namespace {

bool OneOf(int32_t value, std::initializer_list<int32_t> set)
{
    for (int32_t v : set)
        if (v == value) return true;
    return false;
}

bool Within(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Every tribe member: the six people of the two races, the Saurian and its
// shaman.
bool IsTribeMember(int32_t unitType)
{
    return Within(unitType, 0, 5) || unitType == 10 || unitType == 11;
}

// The males and females of both races and the Saurian.
bool IsWorkerUnit(int32_t unitType)
{
    return OneOf(unitType, {0, 1, 3, 4, 10});
}

}  // namespace

bool IsNoItem(int32_t kind) { return kind == 0; }
bool IsToolItem(int32_t kind) { return kind == 1 || kind == 2; }
bool IsTorchItem(int32_t kind) { return kind == 3; }
bool IsNonWeaponItem(int32_t kind) { return Within(kind, 0, 3); }
bool IsRangedWeaponItem(int32_t kind) { return OneOf(kind, {4, 5, 7, 8, 10}); }
bool IsShieldWeaponItem(int32_t kind) { return OneOf(kind, {6, 9, 11}); }
bool IsFetishItem(int32_t kind) { return kind == 12; }
bool IsStrikingItem(int32_t kind) { return OneOf(kind, {1, 3, 5, 6, 8, 9, 11}); }
bool IsWoodItem(int32_t kind) { return Within(kind, 17, 19); }
bool IsStoneItem(int32_t kind) { return OneOf(kind, {20, 21, 24, 59}); }
bool IsGoldOrBoneItem(int32_t kind) { return OneOf(kind, {22, 25, 26}); }
bool IsMaterialItem(int32_t kind) { return IsWoodItem(kind) || IsStoneItem(kind) || IsGoldOrBoneItem(kind); }
bool IsCountedMaterialItem(int32_t kind) { return OneOf(kind, {17, 18, 20, 21, 25}); }
bool IsBucketItem(int32_t kind) { return Within(kind, 13, 16); }
bool IsEggItem(int32_t kind) { return Within(kind, 27, 30); }

bool CanUseHut(int32_t unitType) { return OneOf(unitType, {0, 1, 3, 4}); }
bool CanUseNest(int32_t unitType) { return OneOf(unitType, {10, 15, 16, 17}); }
bool CanUseCampfire(int32_t unitType) { return IsWorkerUnit(unitType); }
bool CanUseCarver(int32_t unitType) { return IsWorkerUnit(unitType) || unitType == 31 || unitType == 32; }
bool CanUseArmory(int32_t unitType) { return IsWorkerUnit(unitType); }
bool CanUseCistern(int32_t unitType) { return IsTribeMember(unitType); }
bool CanBoardRaft(int32_t unitType)
{
    return IsTribeMember(unitType) || OneOf(unitType, {15, 17, 31, 32, 82});
}
bool CanManTower(int32_t unitType) { return IsTribeMember(unitType); }
bool CanOperateSiegeEngine(int32_t unitType) { return IsWorkerUnit(unitType); }
bool CanUseTotem(int32_t unitType) { return IsTribeMember(unitType); }
bool CanUseAltar(int32_t unitType) { return IsWorkerUnit(unitType); }
bool CanUseTemple(int32_t unitType) { return OneOf(unitType, {2, 5, 11}); }
bool CanUseRockShrine(int32_t unitType) { return unitType == 0 || unitType == 1; }

bool IsSpecialStructureType(int32_t objectType)
{
    return OneOf(objectType, {18, 30, 102, 103}) || IsTotemPoleType(objectType) || IsAltarType(objectType) ||
           IsTempleType(objectType);
}
bool IsSmokeEffectType(int32_t objectType) { return OneOf(objectType, {146, 156, 157, 158, 164}); }
bool IsTotemPoleType(int32_t objectType) { return Within(objectType, 61, 63); }
bool IsAltarType(int32_t objectType) { return Within(objectType, 65, 67); }
bool IsTempleType(int32_t objectType) { return Within(objectType, 69, 71); }

uint8_t GetMovementLimit(uint32_t movementClass)
{
    switch (movementClass) {
    case 0: case 1: case 7: case 8: case 10: case 11: case 12:
        return 5;
    case 9:
        return 3;
    case 13: case 14: case 15: case 16:
        return 255;
    default:  // the placement classes 2..6 and anything above 16
        return 0;
    }
}

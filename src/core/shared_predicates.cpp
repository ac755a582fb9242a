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

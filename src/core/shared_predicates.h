// Classification of item kinds by fixed value sets, and the highest cell
// obstruction each movement class may enter. The sets of object types live
// with their names in objects/object_type_id.h.
// Every predicate is a pure function of its argument.
#pragma once

#include <cstdint>

// Item kinds a unit carries (0 nothing, 1 pickaxe, 3 torch, 4..11 weapons,
// 12 fetish, 13..30 the hex items of the same numbers).
bool IsNoItem(int32_t kind);
bool IsToolItem(int32_t kind);
bool IsTorchItem(int32_t kind);
bool IsNonWeaponItem(int32_t kind);
bool IsRangedWeaponItem(int32_t kind);
bool IsShieldWeaponItem(int32_t kind);
bool IsFetishItem(int32_t kind);
bool IsStrikingItem(int32_t kind);
bool IsWoodItem(int32_t kind);
bool IsStoneItem(int32_t kind);
bool IsGoldOrBoneItem(int32_t kind);
bool IsMaterialItem(int32_t kind);
// Material loads whose carried amount counts when delivered.
bool IsCountedMaterialItem(int32_t kind);
bool IsBucketItem(int32_t kind);
bool IsEggItem(int32_t kind);

// The highest 3-bit cell obstruction (the cell's movement limit) that the
// movement class may enter; 255 for classes no obstruction stops, 0 for
// placement classes and unknown classes.
uint8_t GetMovementLimit(uint32_t movementClass);

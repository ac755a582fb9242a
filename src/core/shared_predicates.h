// Classification of item kinds, unit types and object types by fixed value
// sets, and the highest cell obstruction each movement class may enter.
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

// Which unit types (object type numbers) may use a structure.
bool CanUseHut(int32_t unitType);
bool CanUseNest(int32_t unitType);
bool CanUseCampfire(int32_t unitType);
bool CanUseCarver(int32_t unitType);
bool CanUseArmory(int32_t unitType);
bool CanUseCistern(int32_t unitType);
bool CanBoardRaft(int32_t unitType);
bool CanManTower(int32_t unitType);
bool CanOperateSiegeEngine(int32_t unitType);
bool CanUseTotem(int32_t unitType);
bool CanUseAltar(int32_t unitType);
bool CanUseTemple(int32_t unitType);
bool CanUseRockShrine(int32_t unitType);

// Object type classes.
bool IsSpecialStructureType(int32_t objectType);
bool IsSmokeEffectType(int32_t objectType);
bool IsTotemPoleType(int32_t objectType);
bool IsAltarType(int32_t objectType);
bool IsTempleType(int32_t objectType);

// The highest 3-bit cell obstruction (the cell's movement limit) that the
// movement class may enter; 255 for classes no obstruction stops, 0 for
// placement classes and unknown classes.
uint8_t GetMovementLimit(uint32_t movementClass);

// The item kinds a unit carries (StaticObject::CarriedItem, a byte) or wants
// (AnimateObject::WantedItem): tools, weapons and the Fetish, and under 13..30
// the hex items of the same numbers. The fields, the commands and the
// type-table rows stay numbers, and an ItemKind compares with them by exact
// value. Kind 2 is a tool no rule names; any kind above 30 is no item.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ItemKind : uint8_t {
    None = 0,
    Pickaxe = 1,
    Torch = 3,
    Boomerang = 4,
    Bow = 5,
    SpearAndShield = 6,
    ThrownAxe = 7,
    Club = 8,
    AxeAndShield = 9,
    Javelin = 10,
    SwordAndShield = 11,
    Fetish = 12,
    // The hex items units carry (see HexItemId for what each one is).
    WaterBucket = 13,
    MedicineBucket = 14,
    PoisonBucket = 15,
    TarBucket = 16,
    Wood = 17,
    BambooWood = 18,
    StoreWood = 19,
    Stone = 20,
    LavaStone = 21,
    Gold = 22,
    MagicStone = 23,
    StoreStone = 24,
    Bone = 25,
    StoreBone = 26,
    SaurianEgg = 27,
    PteroEgg = 28,
    RaptorEgg = 29,
    TRexEgg = 30,
    // Not carried: what the item line names for a unit with nothing in hand,
    // by the kind of unit.
    NoItemSaurian = 200,
    NoItemPerson = 201,  // a male or female of either race
    NoItemAnimal = 202,  // a raptor, pterodactyl, T-rex or shark
};

// A stored or passed item kind compares with a kind as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ItemKind> = true;

// The highest kind that is an item; kinds above it read as no item.
inline constexpr ItemKind kLastItemKind = ItemKind::TRexEgg;

// Carried item kinds are 0..30 (30 is the T-rex egg), so every per-item array
// of the type table has 31 entries. Kind 30 is never written by a set-up and
// keeps the plain defaults; the definitions file and the tribes' per-item
// counts cover kinds 0..29 only.
inline constexpr int kItemKindCount = IdIndex(kLastItemKind) + 1;
inline constexpr int kDefinedItemKindCount = IdIndex(ItemKind::RaptorEgg) + 1;

// The fixed sets of kinds the rules ask about. Each is a pure function of
// the number, so a hex item number may be asked too.
constexpr bool IsNoItem(int32_t kind) { return kind == ItemKind::None; }
constexpr bool IsToolItem(int32_t kind) { return kind == ItemKind::Pickaxe || kind == 2; }
constexpr bool IsTorchItem(int32_t kind) { return kind == ItemKind::Torch; }
// Nothing, a tool or the Torch.
constexpr bool IsNonWeaponItem(int32_t kind) { return kind >= ItemKind::None && kind <= ItemKind::Torch; }
constexpr bool IsRangedWeaponItem(int32_t kind)
{
    using enum ItemKind;
    return kind == Boomerang || kind == Bow || kind == ThrownAxe || kind == Club || kind == Javelin;
}
constexpr bool IsShieldWeaponItem(int32_t kind)
{
    using enum ItemKind;
    return kind == SpearAndShield || kind == AxeAndShield || kind == SwordAndShield;
}
constexpr bool IsFetishItem(int32_t kind) { return kind == ItemKind::Fetish; }
constexpr bool IsStrikingItem(int32_t kind)
{
    using enum ItemKind;
    return kind == Pickaxe || kind == Torch || kind == Bow || kind == SpearAndShield || kind == Club ||
           kind == AxeAndShield || kind == SwordAndShield;
}
constexpr bool IsWoodItem(int32_t kind) { return kind >= ItemKind::Wood && kind <= ItemKind::StoreWood; }
// Hex item 59 counts as stone too, though no unit carries it.
constexpr bool IsStoneItem(int32_t kind)
{
    using enum ItemKind;
    return kind == Stone || kind == LavaStone || kind == StoreStone || kind == 59;
}
constexpr bool IsGoldOrBoneItem(int32_t kind)
{
    using enum ItemKind;
    return kind == Gold || kind == Bone || kind == StoreBone;
}
constexpr bool IsMaterialItem(int32_t kind) { return IsWoodItem(kind) || IsStoneItem(kind) || IsGoldOrBoneItem(kind); }
// Material loads whose carried amount counts when delivered.
constexpr bool IsCountedMaterialItem(int32_t kind)
{
    using enum ItemKind;
    return kind == Wood || kind == BambooWood || kind == Stone || kind == LavaStone || kind == Bone;
}
constexpr bool IsBucketItem(int32_t kind) { return kind >= ItemKind::WaterBucket && kind <= ItemKind::TarBucket; }
constexpr bool IsEggItem(int32_t kind) { return kind >= ItemKind::SaurianEgg && kind <= ItemKind::TRexEgg; }
// Material taken out of the tribe store.
constexpr bool IsStoredMaterialItem(int32_t kind)
{
    using enum ItemKind;
    return kind == StoreWood || kind == StoreStone || kind == StoreBone;
}

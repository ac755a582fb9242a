// The hex items: what a map cell holds in its 7-bit item field (HexCell::Item),
// which also indexes the 77 hex-item records of the object-type table. Items
// 13..30 are the same things units carry, under the same numbers. A
// structure's footprint writes its category + 52 into its cells, so items
// 60..75 mark structures; those the rules ask about are named. Cells, calls
// and records keep the number, and a HexItemId compares with a stored or
// passed number by exact value. Records that name nothing the rules ask
// about have no name.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class HexItemId : int32_t {
    None = 0,
    // Buckets.
    WaterBucket = 13,
    MedicineBucket = 14,
    PoisonBucket = 15,
    TarBucket = 16,
    // Materials. Wood, stone and bone each come lying on the map and as
    // loads taken out of the tribe's store.
    Wood = 17,          // what a felled tree leaves
    BambooWood = 18,    // what bamboo gives
    StoreWood = 19,
    Stone = 20,
    LavaStone = 21,     // what a lava rock leaves where it lands
    Gold = 22,
    MagicStone = 23,    // also the trap a tribe lays
    StoreStone = 24,    // also what a spent rock leaves
    Bone = 25,
    StoreBone = 26,     // bones as carried; a carried bone becomes this
    // Eggs.
    SaurianEgg = 27,
    PteroEgg = 28,
    RaptorEgg = 29,
    TRexEgg = 30,
    // Plants; the trees among them are felled over several strokes.
    SwampTree = 35,
    Lilies = 37,
    Lucombeana = 39,
    Bamboo = 40,
    PalmTree = 41,
    ElephantEar = 42,
    CenturyPlant = 43,
    Bromeliad = 44,
    GiantLilyPads = 45,
    DouglasFir = 46,
    SpikyBush = 47,
    PepperPlant = 48,
    Cattails = 49,
    Fern = 50,
    Savannah = 51,
    Stunted = 52,
    TallerSpikyBush = 53,
    ReddishSpikyBush = 54,
    GreenSpikyBush = 55,
    OrangeSpikyBush = 56,
    Skeleton = 57,
    Wall = 58,
    // Structure footprints (category + 52).
    RaftFootprint = 60,      // the first of them
    CampfireFootprint = 62,  // the first of those that protect the ground under them
    TempleFootprint = 71,
    AltarFootprint = 72,
    TotemFootprint = 73,
    TowerFootprint = 74,     // units on a tower stand on these hexes
    Blocker = 76,            // marks the hex of an object held by a spell
};

// A stored or passed item number compares with an item as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<HexItemId> = true;

// The highest hex item; the table has a record for each of 0..76.
inline constexpr HexItemId kLastHexItem = HexItemId::Blocker;
// The plants run from the swamp tree to the last spiky bush.
inline constexpr HexItemId kFirstPlantItem = HexItemId::SwampTree;
inline constexpr HexItemId kLastPlantItem = HexItemId::OrangeSpikyBush;

// The items units also carry, as item kinds of the same numbers.
constexpr bool IsCarriableItem(int32_t item)
{
    return item >= HexItemId::WaterBucket && item <= HexItemId::TRexEgg;
}

// Any plant, tree or not: items 35..56.
constexpr bool IsPlantItem(int32_t item) { return item >= kFirstPlantItem && item <= kLastPlantItem; }

// The trees: the plants felled over several strokes, which give wood.
constexpr bool IsTreeItem(int32_t item)
{
    using enum HexItemId;
    return item == SwampTree || item == Lucombeana || item == Bamboo || item == PalmTree || item == DouglasFir ||
           item == Savannah || item == Stunted;
}

// The plants that are not trees: they regrow but give no wood.
constexpr bool IsNonTreePlantItem(int32_t item)
{
    using enum HexItemId;
    return item == Lilies || (item >= ElephantEar && item <= GiantLilyPads) ||
           (item >= SpikyBush && item <= Fern) || (item >= TallerSpikyBush && item <= OrangeSpikyBush);
}

// The footprints of temples, altars and totem poles: holy ground that keeps
// volcanoes away and that no lava, crater or height change touches.
constexpr bool IsVolcanoItem(int32_t item)
{
    return item >= HexItemId::TempleFootprint && item <= HexItemId::TotemFootprint;
}

// The footprints that protect the ground under them from a protected height
// change: those of the campfire up to the tower.
constexpr bool IsProtectingItem(int32_t item)
{
    return item >= HexItemId::CampfireFootprint && item <= HexItemId::TowerFootprint;
}

// The items whose cells remember an owner: a tribe's walls and its laid
// magic stones.
constexpr bool IsOwnedItem(int32_t item) { return item == HexItemId::Wall || item == HexItemId::MagicStone; }

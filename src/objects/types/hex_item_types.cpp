// Hex items: the things that live inside map cells (buckets, wood, stone,
// gold, bone, eggs, plants, the skeleton and the wall). Items 13..30 are also
// the item kinds that units carry. One path serves both art sets; some plants
// have a second path for snow maps.
#include "objects/types/type_definition_rows.h"

namespace typedefs {
namespace {

// Carried materials, buckets and eggs: footprint of one hex, three sink images.
#define CARRIED(item, name, path, cls, flam, useA, useB, useC, useAmount, frames) \
    {item, name, path, nullptr, cls, 0, 1, 0, 0, flam, false, useA, useB, useC, useAmount, 0, \
     {0, 1, 4, 0, 0, 0}, -1, frames, 1}

// Rows in the order the set-ups fill them. The columns after the paths:
// class, toughness, radius, storeys, spread, flammability, choppable,
// use flags A, B, C, use amount, full amount, figures, variant, frames, mark.
constexpr HexItemRow kRows[] = {
    CARRIED(13, "Water Bucket", "Art//HexItems//bucket.sprt", 3, 0, 0, 0, 0, 0, 3),
    CARRIED(14, "Medicine Bucket", "Art//HexItems//bucket.sprt", 3, 1, 0, 0, 0, 0, 3),
    CARRIED(15, "Poison Bucket", "Art//HexItems//bucket.sprt", 3, 1, 0, 0, 0, 0, 3),
    CARRIED(16, "Tar Bucket", "Art//HexItems//bucket.sprt", 3, 3, 0, 0, 0, 0, 3),
    CARRIED(17, "Wood", "Art//HexItems//wood.sprt", 2, 1, 1, 0, 0, 0, 3),
    CARRIED(18, "Wood", "Art//HexItems//wood.sprt", 2, 1, 1, 0, 0, 0, 3),
    CARRIED(19, "Wood", "Art//HexItems//wood.sprt", 2, 1, 1, 0, 0, 0, 3),
    CARRIED(20, "Stone", "Art//HexItems//stone.sprt", 2, 0, 0, 1, 0, 0, 3),
    CARRIED(21, "Stone", "Art//HexItems//stone.sprt", 2, 0, 0, 1, 0, 0, 3),
    CARRIED(22, "Gold", "Art//HexItems//stone.sprt", 2, 0, 0, 0, 1, 0, 3),
    CARRIED(23, "Magic Stone", "Art//HexItems//stone.sprt", 2, 0, 0, 0, 0, 0, 3),
    CARRIED(24, "Stone", "Art//HexItems//stone.sprt", 2, 0, 0, 1, 0, 0, 3),
    CARRIED(25, "Bone", "Art//HexItems//bone.sprt", 2, 0, 0, 0, 1, 0, 2),
    CARRIED(26, "Bone", "Art//HexItems//bone.sprt", 2, 0, 0, 0, 1, 0, 2),
    // An egg's use amount is the type that hatches from it.
    CARRIED(27, "Saurian Egg", "Art//HexItems//egg.sprt", 4, 0, 0, 0, 0, 10, 3),
    CARRIED(28, "Ptero Egg", "Art//HexItems//egg.sprt", 4, 0, 0, 0, 0, 16, 3),
    CARRIED(29, "Raptor Egg", "Art//HexItems//egg.sprt", 4, 0, 0, 0, 0, 15, 3),
    CARRIED(30, "TRex Egg", "Art//HexItems//egg.sprt", 4, 0, 0, 0, 0, 17, 3),
    {35, "Swamp Tree", "Art//HexItems//LiveOak.sprt", "Art//HexItems//SnowLiveOak.sprt",
     5, 2, 2, 3, 2, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 5, 18, 1},
    {37, "Lilies", "Art//HexItems//Lilies.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 0, {0, 1, 4, 0, 0, 0}, -1, 5, 1},
    {39, "Lucombeana", "Art//HexItems//Lucombeana.sprt", "Art//HexItems//SnowLucombeana.sprt",
     5, 2, 2, 3, 1, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 7, 15, 1},
    {40, "Bamboo", "Art//HexItems//Bamboo.sprt", "Art//HexItems//SnowBamboo.sprt",
     5, 1, 1, 3, 0, 2, true, 1, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 7, 11, 1},
    {41, "Palm Tree", "Art//HexItems//Palm.sprt", "Art//HexItems//SnowPalm.sprt",
     5, 2, 2, 3, 2, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 5, 17, 1},
    {42, "ElephantEar", "Art//HexItems//ElephantEar.sprt", "Art//HexItems//SnowElephantEar.sprt",
     5, 1, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 1, 6, 1},
    {43, "Century Plant", "Art//HexItems//CenturyPlant.sprt", nullptr,
     5, 2, 1, 2, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 11, 1},
    {44, "Bromeliad", "Art//HexItems//Bromeliads.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 4, {1, 1, 4, 0, 0, 1}, -1, 2, 1},
    {45, "Giant Lily Pads", "Art//HexItems//GiantLillyPads.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 2, 1},
    {46, "Douglas Fir", "Art//HexItems//DouglasFir.sprt", "Art//HexItems//SnowDouglasFir.sprt",
     5, 2, 1, 2, 0, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 2, 10, 1},
    {47, "Spiky Bush", "Art//HexItems//SpikyBush.sprt", "Art//HexItems//SnowSpikyBush.sprt",
     5, 1, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 1, 6, 1},
    {48, "Pepper Plant", "Art//HexItems//PepperPlant.sprt", "Art//HexItems//SnowPepperPlant.sprt",
     5, 1, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 1, 4, 1},
    {49, "Cattails", "Art//HexItems//Cattail.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 10, 1},
    {50, "Fern", "Art//HexItems//Fern.sprt", "Art//HexItems//SnowFern.sprt",
     5, 1, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 1, 1}, 1, 4, 1},
    {51, "Savannah", "Art//HexItems//savannah.sprt", "Art//HexItems//SnowSavannah.sprt",
     5, 2, 2, 3, 2, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 7, 16, 1},
    {52, "Stunted", "Art//HexItems//Stunted.sprt", "Art//HexItems//SnowStunted.sprt",
     5, 2, 2, 2, 0, 2, true, 6, 0, 0, 0, 4, {4, 1, 4, 0, 1, 1}, 3, 14, 1},
    // Four colourings of one bush, all named "Spiky Bush".
    {53, "Spiky Bush", "Art//HexItems//TallerSpikyBush.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 7, 1},
    {55, "Spiky Bush", "Art//HexItems//GreenSpikyBush.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 7, 1},
    {54, "Spiky Bush", "Art//HexItems//ReddishSpikyBush.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 9, 1},
    {56, "Spiky Bush", "Art//HexItems//OrangeSpikyBush.sprt", nullptr,
     5, 2, 1, 0, 0, 2, false, 0, 0, 0, 0, 2, {4, 1, 4, 0, 0, 1}, -1, 5, 1},
    // The skeleton and item 76 have no art, hence no sink images.
    {57, "Skeleton", nullptr, nullptr,
     2, 1, 2, 3, 0, 0, false, 0, 0, 1, 0, 0, {0, 0, 0, 0, 0, 0}, -1, 0, 0},
    {58, "Wall", "Art//HexItems//Wall.sprt", nullptr,
     2, 5, 1, 2, 0, 2, false, 1, 0, 0, 0, 0, {4, 3, 4, 0, 0, 0}, -1, 11, 1},
    {76, nullptr, nullptr, nullptr,
     5, 2, 1, 0, 0, 0, false, 0, 1, 0, 0, 0, {0, 0, 0, 0, 0, 0}, -1, 0, 0},
};

#undef CARRIED

}  // namespace

std::span<const HexItemRow> HexItemRows() { return kRows; }

}  // namespace typedefs

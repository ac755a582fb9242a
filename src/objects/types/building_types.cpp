// Structures that tribes build (huts, carvers, nest, armories, campfire, corral,
// hive, field, cisterns, tower), the wall, road and trench, and the markers of
// planned sites. Huts, carvers, armories, nest, corral, hive, field and tower
// have art of their own on a snow map.
#include "objects/types/type_definition_rows.h"

#include "world/sound_id.h"

namespace typedefs {
namespace {

using F = Field;

// Under construction (21), finished (22), damaged (26) and wrecked (27).
constexpr AnimList kHutAnims = {{21, 4, 1, 0, 0}, {22, 2, 1, 4, 0}, {26, 4, 1, 0, 0}, {27, 2, 1, 0, 0}};
// Shared by the bee hive and the dinosaur nest, so both sprites have to follow this layout. It
// differs from the hut's list in two places: one image instead of two when finished, and two
// instead of four when damaged.
constexpr AnimList kNestAnims = {{21, 4, 1, 0, 0}, {22, 1, 1, 4, 0}, {26, 2, 1, 0, 0}, {27, 2, 1, 0, 0}};
// Shared by the three armories. States 21, 22, 26 and 27 have the same entries as in kHutAnims; 0,
// 24 and 25 are added. The sixth value is given only for states 0 and 24, and the other entries
// leave it at its default. The tower repeats the entry for 24 in its own row, so a change to it
// here does not reach the tower.
constexpr AnimList kArmoryAnims = {{0, 0, 6, 0, 0, -7}, {21, 4, 1, 0, 0}, {22, 2, 1, 4, 0},
                               {24, 1, 1, 0, 0, 15}, {25, 4, 7, 8, 0}, {26, 4, 1, 0, 0},
                               {27, 2, 1, 0, 0}};
// Used by all four cisterns together with kCisternArt, so the counts must fit that one sprite
// pair. The finished state has eight images, while damaged and wrecked have one each.
constexpr AnimList kCisternAnims = {{21, 4, 1, 0, 0}, {22, 8, 1, 4, 0}, {26, 1, 1, 0, 0}, {27, 1, 1, 0, 0}};
// Only state 0 is listed, because the two signposts that use it are never built up from materials:
// their rows name no wood or stone, and so have no construction or damage states to show.
constexpr AnimList kSignpostAnims = {{0, 2, 1, 0, 0}};

// The strides belong to the paths by position: 2 for the first and 4 for the second, so a replaced
// sprite needs its own number changed with it. The cistern rows give no snow art, so this is the
// only art they name.
constexpr ArtRow kCisternArt = {"Art8//Building//cmpCauldron.sprt", "Art16//Building//Cauldron.sprt", 2, 4, 8, kArt};
// Used by the named marker post (103) and by the nameless signpost (102). The strides 5 and 9 go
// with the first and second path in that order.
constexpr ArtRow kSignpostArt = {"Art8//Object//cmpSignpost.sprt", "Art16//Object//Signpost.sprt", 5, 9, 8, kArt};
// For the wall, trench, road and wood field. The flags are 0 instead of kArt, to match the null
// paths, and the rows that use it also leave their animation list empty. Giving one of them a
// sprite means changing paths, strides, flags and animations together.
constexpr ArtRow kNoArt = {nullptr, nullptr, 1, 1, 4, 0};

// Used where a building needs more stone than wood, such as the Neanderthal hut with 10 stone
// against 6 wood. An initializer_list does not own its values; at namespace scope they last as
// long as the program, whereas a list made inside a function would leave the rows pointing at dead
// storage.
constexpr std::initializer_list<SoundSlot> kStoneSounds = {{kSoundDeath, SoundId::StoneCollapse},
                                                           {kSoundSelect, SoundId::BuildingSelect}};
// Used where wood is at least equal to stone, such as the Saurian carver with 4 of each. The hive,
// field and corral write out their own lists because each has its own selection sound, so a change
// here does not reach them.
constexpr std::initializer_list<SoundSlot> kWoodSounds = {{kSoundDeath, SoundId::WoodCollapse},
                                                          {kSoundSelect, SoundId::BuildingSelect}};

// The first statistic after the category equals the wood plus the stone needed in each row that
// needs material, except the wall and the road: a Neanderthal hut has 6 + 10 = 16, a tower 5 + 25
// = 30. Change the cost and that number together to keep the match. A field left out of a row's
// list keeps its default, so the campfire has a Capacity but sets no entrance. In the campfire,
// state 23 uses kPrevious and so must stay directly after state 22.
constexpr TypeRow kRows[] = {
    {52, "Bee Hive", 13, 4, 0, 0, 0, 1, 2, 1, 1, 3, true, false, -1, true, true,
     {"Art8//Building//cmpBeeHive.sprt", "Art16//Building//BeeHive.sprt", 2, 6, 8, kArt},
     {{F::SiteIconFrame, 9}, {F::EntranceDirection, 3}, {F::EntranceDistance, 1}, {F::WoodNeeded, 4},
      {F::FoodProduced, 2}},
     {}, {{kSoundDeath, SoundId::WoodCollapse}, {kSoundSelect, SoundId::BeehiveSelect}}, kNestAnims,
     {"Art8//BuildingSnow//cmpSnowBeeHive.sprt", "Art16//BuildingSnow//BeeHive.sprt", 2}},
    {42, "Dinosaur Nest", 14, 16, 0, 2, 0, 4, 3, 2, 1, 2, true, false, -1, false, true,
     {"Art8//Building//cmpDinoNest.sprt", "Art16//Building//DinoNest.sprt", 4, 10, 8, kArt},
     {{F::Capacity, 2}, {F::SiteIconFrame, 21}, {F::EntranceDirection, 3}, {F::EntranceDistance, 2},
      {F::WoodNeeded, 8}, {F::StoneNeeded, 8}},
     {}, kWoodSounds, kNestAnims,
     {"Art8//BuildingSnow//cmpSnowDinoNest.sprt", "Art16//BuildingSnow//DinoNest.sprt", 4}},
    {50, "Campfire", 10, 8, 0, 2, 0, 2, 3, 2, 1, 0, true, false, -1, false, true,
     {"Art//Building//CampFire.sprt", nullptr, 3, 3, 4, kArt},
     {{F::Capacity, 12}, {F::SiteIconFrame, 2}, {F::LoopStartFrame, 0}, {F::LoopLength, 8},
      {F::WoodNeeded, 4}, {F::StoneNeeded, 4}},
     {}, kWoodSounds,
     {{21, 1, 1, 0, 0}, {22, 1, 1, 4, 0}, {23, kPrevious, 1, 4, 4}, {27, 1, 1, 0, 0}}},
    {53, "Wheat Field", 13, 8, 0, 2, 0, 2, 3, 2, 1, 2, true, false, -1, false, true,
     {"Art8//Building//cmpField.sprt", "Art16//Building//Field.sprt", 3, 7, 8, kArt},
     {{F::SiteIconFrame, 10}, {F::WoodNeeded, 8}, {F::FoodProduced, 4}},
     {}, {{kSoundDeath, SoundId::WoodCollapse}, {kSoundSelect, SoundId::WheatfieldSelect}},
     {{21, 4, 1, 0, 0}, {22, 5, 1, 32, 3}, {26, 2, 1, 0, 0}, {27, 2, 1, 0, 0}},
     {"Art8//BuildingSnow//cmpSnowField.sprt", "Art16//BuildingSnow//Field.sprt", 3}},
    {51, "Yak Corral", 13, 8, 0, 2, 0, 2, 3, 2, 1, 1, true, false, -1, false, true,
     {"Art8//Building//cmpCorral.sprt", "Art16//Building//Corral.sprt", 2, 6, 8, kArt},
     {{F::SiteIconFrame, 7}, {F::WoodNeeded, 8}, {F::FoodProduced, 4}},
     {}, {{kSoundDeath, SoundId::YakDeath}, {kSoundSelect, SoundId::CorralSelect}},
     {{21, 4, 1, 0, 0}, {22, 5, 1, 256, 4}, {26, 4, 1, 0, 0}, {27, 2, 1, 0, 0}},
     {"Art8//BuildingSnow//cmpSnowCorral.sprt", "Art16//BuildingSnow//Corral.sprt", 3}},
    {43, "Neanderthal Carver", 12, 8, 1, 2, 0, 2, 3, 2, 2, 1, true, false, -1, false, true,
     {"Art8//Building//cmpNCarveHut.sprt", "Art16//Building//NCarveHut.sprt", 4, 11, 8, kArt},
     {{F::SiteIconFrame, 3}, {F::WoodNeeded, 3}, {F::StoneNeeded, 5}},
     {}, kStoneSounds, kHutAnims,
     {"Art8//BuildingSnow//cmpSnowNCarveHut.sprt", "Art16//BuildingSnow//NCarveHut.sprt", 4}},
    {44, "CroMagnon Carver", 12, 8, 1, 2, 0, 2, 3, 2, 2, 2, true, false, -1, false, true,
     {"Art8//Building//cmpCCarveHut.sprt", "Art16//Building//CCarveHut.sprt", 4, 11, 8, kArt},
     {{F::SiteIconFrame, 3}, {F::WoodNeeded, 5}, {F::StoneNeeded, 3}},
     {}, kWoodSounds, kHutAnims,
     {"Art8//BuildingSnow//cmpSnowCCarveHut.sprt", "Art16//BuildingSnow//CCarveHut.sprt", 4}},
    {45, "Saurian Carver", 12, 8, 1, 2, 0, 2, 3, 2, 2, 1, true, false, -1, false, true,
     {"Art8//Building//cmpSCarveHut.sprt", "Art16//Building//SCarveHut.sprt", 4, 11, 8, kArt},
     {{F::SiteIconFrame, 3}, {F::WoodNeeded, 4}, {F::StoneNeeded, 4}},
     {}, kWoodSounds, kHutAnims,
     {"Art8//BuildingSnow//cmpSnowSCarveHut.sprt", "Art16//BuildingSnow//SCarveHut.sprt", 4}},
    {40, "Neanderthal Hut", 11, 16, 0, 2, 0, 6, 3, 2, 2, 1, true, false, -1, true, true,
     {"Art8//Building//cmpNHut.sprt", "Art16//Building//NHut.sprt", 6, 17, 8, kArt},
     {{F::Capacity, 3}, {F::SiteIconFrame, 4}, {F::EntranceDirection, 3}, {F::EntranceDistance, 2},
      {F::WoodNeeded, 6}, {F::StoneNeeded, 10}},
     {}, kStoneSounds, kHutAnims,
     {"Art8//BuildingSnow//cmpSnowNHut.sprt", "Art16//BuildingSnow//NHut.sprt", 6}},
    {41, "CroMagnon Hut", 11, 16, 0, 2, 0, 4, 3, 2, 2, 2, true, false, -1, true, true,
     {"Art8//Building//cmpCHut.sprt", "Art16//Building//CHut.sprt", 4, 11, 8, kArt},
     {{F::Capacity, 3}, {F::SiteIconFrame, 4}, {F::EntranceDirection, 3}, {F::EntranceDistance, 2},
      {F::WoodNeeded, 10}, {F::StoneNeeded, 6}},
     {}, kWoodSounds, kHutAnims,
     {"Art8//BuildingSnow//cmpSnowCHut.sprt", "Art16//BuildingSnow//CHut.sprt", 4}},
    {46, "Neanderthal Armory", 15, 30, 0, 2, 0, 10, 4, 3, 2, 1, true, false, -1, true, true,
     {"Art8//Building//cmpNSmith.sprt", "Art16//Building//NSmith.sprt", 7, 20, 8, kArt},
     {{F::Capacity, 12}, {F::SiteIconFrame, 11}, {F::EntranceDirection, 2}, {F::EntranceDistance, 3},
      {F::WoodNeeded, 10}, {F::StoneNeeded, 20}},
     {}, kStoneSounds, kArmoryAnims,
     {"Art8//BuildingSnow//cmpSnowNSmith.sprt", "Art16//BuildingSnow//NSmith.sprt", 7}},
    // The Cromagnon armory's art is shared by both art sets, on snow as well.
    {47, "CroMagnon Armory", 15, 30, 0, 2, 0, 8, 4, 3, 2, 2, true, false, -1, true, true,
     {"Art//Building//CSmith.sprt", nullptr, 17, 17, 4, kArt},
     {{F::Capacity, 12}, {F::SiteIconFrame, 11}, {F::EntranceDirection, 2}, {F::EntranceDistance, 3},
      {F::WoodNeeded, 20}, {F::StoneNeeded, 10}},
     {}, kWoodSounds, kArmoryAnims,
     {"Art//BuildingSnow//CSmith.sprt", nullptr, 17}},
    {48, "Saurian Armory", 15, 30, 0, 2, 0, 8, 4, 3, 2, 2, true, false, -1, true, true,
     {"Art8//Building//cmpSSmith.sprt", "Art16//Building//SSmith.sprt", 7, 19, 8, kArt},
     {{F::Capacity, 12}, {F::SiteIconFrame, 11}, {F::EntranceDirection, 2}, {F::EntranceDistance, 3},
      {F::WoodNeeded, 15}, {F::StoneNeeded, 15}},
     {}, kWoodSounds, kArmoryAnims,
     {"Art8//BuildingSnow//cmpSnowSSmith.sprt", "Art16//BuildingSnow//SSmith.sprt", 7}},
    // The four cisterns differ only in name, site icon and (tar) flammability.
    {54, "Water Cistern", 16, 10, 0, 2, 0, 4, 3, 1, 1, 1, true, false, -1, false, true, kCisternArt,
     {{F::SiteIconFrame, 24}, {F::WoodNeeded, 2}, {F::StoneNeeded, 8}}, {}, kStoneSounds, kCisternAnims},
    {55, "Poison Cistern", 16, 10, 0, 2, 0, 4, 3, 1, 1, 1, true, false, -1, false, true, kCisternArt,
     {{F::SiteIconFrame, 25}, {F::WoodNeeded, 2}, {F::StoneNeeded, 8}}, {}, kStoneSounds, kCisternAnims},
    {56, "Medicine Cistern", 16, 10, 0, 2, 0, 4, 3, 1, 1, 1, true, false, -1, false, true, kCisternArt,
     {{F::SiteIconFrame, 26}, {F::WoodNeeded, 2}, {F::StoneNeeded, 8}}, {}, kStoneSounds, kCisternAnims},
    {57, "Tar Cistern", 16, 10, 0, 2, 0, 4, 3, 1, 1, 3, true, false, -1, false, true, kCisternArt,
     {{F::SiteIconFrame, 27}, {F::WoodNeeded, 2}, {F::StoneNeeded, 8}}, {}, kStoneSounds, kCisternAnims},
    // The wall has neither art nor animation and is not finalised.
    {34, "Wall", 23, 0, 0, 0, 0, 0, 1, 1, 2, 2, true, false, -1, false, true, kNoArt,
     {{F::SiteIconFrame, 6}, {F::WoodNeeded, 1}}, {}, {}, {}, {}, nullptr, false},
    {33, "Tower", 22, 30, 0, 2, 0, 12, 3, 2, 2, 1, true, false, -1, true, true,
     {"Art8//Building//cmpTower.sprt", "Art16//Building//Tower.sprt", 7, 20, 8, kArt},
     {{F::Capacity, 6}, {F::SiteIconFrame, 16}, {F::EntranceDirection, 2}, {F::EntranceDistance, 2},
      {F::WoodNeeded, 5}, {F::StoneNeeded, 25}},
     {}, kStoneSounds,
     {{21, 4, 1, 0, 0}, {22, 2, 1, 4, 0}, {24, 1, 1, 0, 0, 15}, {26, 4, 1, 0, 0}, {27, 2, 1, 0, 0}},
     {"Art8//BuildingSnow//cmpSnowTower.sprt", "Art16//BuildingSnow//Tower.sprt", 7}},
    {101, "Trench", 23, 1, 0, 2, 0, 0, 1, 2, 1, 0, true, false, -1, false, true, kNoArt,
     {{F::SiteIconFrame, 5}}, {}, {}, {}},
    {100, "Road", 23, 1, 2, 2, 0, 0, 9, 2, 0, 0, true, false, -1, false, true, kNoArt,
     {{F::SiteIconFrame, 20}, {F::StoneNeeded, 250}}, {}, {}, {}},
    {103, "Marker Post", 25, 1, 1, 0, 0, 0, 1, 1, 0, 0, false, false, -1, false, true, kSignpostArt,
     {}, {}, {}, kSignpostAnims},
    {104, "Wood Field", 25, 1, 0, 2, 0, 0, 1, 1, 0, 0, false, false, -1, false, true, kNoArt,
     {{F::SiteIconFrame, 1}}, {}, {}, {}},
    // The signpost of a planned site: the marker post without a name.
    {102, nullptr, 25, 1, 1, 0, 0, 0, 1, 1, 0, 0, false, false, -1, false, true, kSignpostArt,
     {}, {}, {}, kSignpostAnims},
};

}  // namespace

// The rows are not sorted by type: the list starts with 52 and ends with 102, so a type must be
// found by the number in its row and not by its position. The last row has a null name, which a
// caller that reads names has to expect. The span refers to constant storage and stays valid for
// the whole run.
std::span<const TypeRow> BuildingRows() { return kRows; }

}  // namespace typedefs

// The conversions a scenario goes through on loading: the objects of a slot
// follow the race and religion of the player who takes it, and the numbers
// of older versions (hex items, liquids, type names) become today's.
#pragma once

#include <cstdint>
#include <string>

#include "map/liquid_type.h"

// The type an object of `type` becomes for a slot of `race` (1 Neanderthal,
// 2 Cromagnon, 3 Saurian, -1 unused slot, anything else no conversion), or
// -1 when the object is left out. `category` is the type's category.
// `genderToggle` alternates the sex of converted Saurians over one load.
int32_t ConvertTypeForRace(int32_t race, int32_t type, int32_t category, int32_t& genderToggle);
// Religious buildings follow the slot's religion (0 Earth, 1 Death, 2 Sky);
// religion -1 leaves them out (-1), other negative values keep the type.
int32_t ConvertTypeForReligion(int32_t religion, int32_t type);
// The weapon a converted member of `type` carries for a ranged `item`.
int32_t WeaponForType(int32_t type, int32_t item);
// Hex item numbers of versions 1.26 and older (cells and carried items).
int32_t ConvertOldHexItem(int32_t item);
// Liquid numbers of versions 1.25 and older.
LiquidType ConvertOldLiquid(int32_t liquid);
// Old type names: "Manosaur..." is "Saurian...", "...Armoury..." is
// "...Armory" (what followed the old word is dropped). Unchanged otherwise.
std::string ModernTypeName(const std::string& name);
// The campaign mission a scenario file name gives for a campaign race
// ("neander05.scn" -> 5 for race 1); -1 when the name matches none.
int32_t CampaignMissionFromName(const std::string& fileName, int32_t race);

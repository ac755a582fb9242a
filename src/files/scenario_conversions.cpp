#include "files/scenario_conversions.h"
#include "objects/item_kind.h"

#include <cstdio>

#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/religion_id.h"

namespace {

// Leading number after `prefix` at the start of `name` (sscanf-like: 0 when
// no digits follow).
int32_t NumberAfter(const std::string& name, const char* prefix)
{
    int value = 0;
    const std::string format = std::string(prefix) + "%d";
    if (std::sscanf(name.c_str(), format.c_str(), &value) != 1) return 0;
    return value;
}

}  // namespace

int32_t ConvertTypeForRace(int32_t race, int32_t type, int32_t category, int32_t& toggle)
{
    auto saurianToOther = [&](int32_t male, int32_t female) {
        const int32_t result = toggle == 0 ? male : female;
        toggle = toggle ? 0 : 1;
        return result;
    };
    switch (race) {
    case ToUnderlying(RaceId::Neanderthal):
        switch (type) {
        case 3: return 0;
        case 4: return 1;
        case 5: return 2;
        case 10: return saurianToOther(0, 1);
        case 11: return 2;
        case 41: case 42: return 40;
        case 44: case 45: return 43;
        case 47: case 48: return 46;
        case 31: case 32: case 33: return -1;
        default: return type;
        }
    case ToUnderlying(RaceId::Cromagnon):
        switch (type) {
        case 0: return 3;
        case 1: return 4;
        case 2: return 5;
        case 10: return saurianToOther(3, 4);
        case 11: return 5;
        case 40: case 42: return 41;
        case 43: case 45: return 44;
        case 46: case 48: return 47;
        case 80: case 81: case 82: return -1;
        default: return type;
        }
    case ToUnderlying(RaceId::Saurian):
        switch (type) {
        case 0: case 1: case 3: case 4: return 10;
        case 2: case 5: return 11;
        case 40: case 41: return 42;
        case 43: case 44: return 45;
        case 46: case 47: return 48;
        case 31: case 32: case 33: case 80: case 81: case 82: return -1;
        default: return type;
        }
    case -1:
        return IsTribeMemberCategory(category) || IsStructureCategory(category) ? -1 : type;
    default:
        return type;
    }
}

int32_t ConvertTypeForReligion(int32_t religion, int32_t type)
{
    int32_t base = -1;
    if (IsTotemPoleType(type)) base = ToUnderlying(ObjectTypeId::EarthTotemPole);
    else if (IsAltarType(type)) base = ToUnderlying(ObjectTypeId::EarthAltar);
    else if (IsTempleType(type)) base = ToUnderlying(ObjectTypeId::EarthTemple);
    if (base < 0) return type;
    if (religion == -1) return -1;
    if (religion < ReligionId::Earth) return type;
    // Earth, Death, Sky in type order.
    return religion <= ReligionId::Sky ? base + religion : type;
}

int32_t WeaponForType(int32_t type, int32_t item)
{
    if (!IsRangedWeaponItem(item)) return item;
    switch (type) {
    case 0: return ToUnderlying(ItemKind::Club);
    case 1: return ToUnderlying(ItemKind::ThrownAxe);
    case 3: return ToUnderlying(ItemKind::Bow);
    case 4: return ToUnderlying(ItemKind::Boomerang);
    case 10: return ToUnderlying(ItemKind::Javelin);
    default: return item;
    }
}

int32_t ConvertOldHexItem(int32_t item)
{
    switch (item) {
    case 17: case 18: return 13;
    case 19: return 17;
    case 20: return 18;
    case 21: return 19;
    case 22: return 20;
    case 23: return 21;
    case 24: case 25: return 22;
    case 26: return 23;
    case 27: return 24;
    case 28: return 25;
    case 29: return 26;
    case 30: return 27;
    case 31: return 28;
    case 32: case 33: return 29;
    case 34: return 30;
    default: return item;
    }
}

LiquidType ConvertOldLiquid(int32_t liquid)
{
    using enum LiquidType;
    static constexpr LiquidType kTable[16] = {None,     Sea,      Sea,  Sea,      Tar,  Lava, Swamp, Sea,
                                              WhiteFog, WhiteFog, Lava, WhiteFog, None, None, None,  None};
    return liquid >= 0 && liquid < 16 ? kTable[liquid] : None;
}

std::string ModernTypeName(const std::string& name)
{
    std::string result = name;
    if (result.find("Manosaur") != std::string::npos && result.size() >= 8)
        result = "Saurian" + result.substr(8);
    if (const size_t at = result.find("Armoury"); at != std::string::npos) result = result.substr(0, at) + "Armory";
    return result;
}

int32_t CampaignMissionFromName(const std::string& fileName, int32_t race)
{
    const char* prefix = race == RaceId::Neanderthal ? "neander" : race == RaceId::Saurian ? "saurian" : "cromag";
    int32_t mission = NumberAfter(fileName, prefix);
    if (mission < 1) mission = NumberAfter(fileName, (std::string(prefix) + "0").c_str());
    return mission >= 1 ? mission : -1;
}

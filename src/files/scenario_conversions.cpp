/*
 * Turns the type, item, liquid and name values found in a scenario into those the game uses. The
 * functions are plain lookups without state of their own; what one call hands the next is the
 * toggle its caller keeps. For an object the caller finds the type by name, then applies race,
 * religion and weapon in that order, since the weapon depends on the final type. A type of -1
 * tells the caller to leave the object out, and numbers outside a conversion's range mostly come
 * back unchanged.
 */
#include "files/scenario_conversions.h"
#include "objects/item_kind.h"

#include <cstdio>

#include "map/hex_item_id.h"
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
    // The prefix becomes part of the format, so it must hold no percent sign. Since %d reads
    // decimal digits, leading zeros do no harm: "cromag08.scn" with prefix "cromag" gives 8.
    const std::string format = std::string(prefix) + "%d";
    if (std::sscanf(name.c_str(), format.c_str(), &value) != 1) return 0;
    return value;
}

}  // namespace

int32_t ConvertTypeForRace(int32_t race, int32_t type, int32_t category, int32_t& toggle)
{
    // Saurians are one type for both sexes, so the sexes are dealt out in turn: with the toggle at
    // 0, three Saurians in a row become male, female, male. The toggle must live as long as the
    // load for this to hold.
    auto saurianToOther = [&](int32_t male, int32_t female) {
        const int32_t result = toggle == 0 ? male : female;
        toggle = toggle ? 0 : 1;
        return result;
    };
    using enum ObjectTypeId;
    constexpr auto Id = [](ObjectTypeId type) { return int32_t(ToUnderlying(type)); };
    switch (race) {
    case ToUnderlying(RaceId::Neanderthal):
        switch (type) {
        case Id(CromagnonMale): return Id(NeanderthalMale);
        case Id(CromagnonFemale): return Id(NeanderthalFemale);
        case Id(CromagnonShaman): return Id(NeanderthalShaman);
        case Id(Saurian): return saurianToOther(Id(NeanderthalMale), Id(NeanderthalFemale));
        case Id(SaurianShaman): return Id(NeanderthalShaman);
        case Id(CroMagnonHut): case Id(DinosaurNest): return Id(NeanderthalHut);
        case Id(CroMagnonCarver): case Id(SaurianCarver): return Id(NeanderthalCarver);
        case Id(CroMagnonArmory): case Id(SaurianArmory): return Id(NeanderthalArmory);
        case Id(JavelinThrower): case Id(Catapult): case Id(Tower): return -1;
        default: return type;
        }
    case ToUnderlying(RaceId::Cromagnon):
        switch (type) {
        case Id(NeanderthalMale): return Id(CromagnonMale);
        case Id(NeanderthalFemale): return Id(CromagnonFemale);
        case Id(NeanderthalShaman): return Id(CromagnonShaman);
        case Id(Saurian): return saurianToOther(Id(CromagnonMale), Id(CromagnonFemale));
        case Id(SaurianShaman): return Id(CromagnonShaman);
        case Id(NeanderthalHut): case Id(DinosaurNest): return Id(CroMagnonHut);
        case Id(NeanderthalCarver): case Id(SaurianCarver): return Id(CroMagnonCarver);
        case Id(NeanderthalArmory): case Id(SaurianArmory): return Id(CroMagnonArmory);
        case Id(RockShrine): case Id(RockIdol): case Id(Golem): return -1;
        default: return type;
        }
    case ToUnderlying(RaceId::Saurian):
        switch (type) {
        // Both sexes fall together into one type here, and the toggle is left alone.
        case Id(NeanderthalMale): case Id(NeanderthalFemale): case Id(CromagnonMale): case Id(CromagnonFemale): return Id(Saurian);
        case Id(NeanderthalShaman): case Id(CromagnonShaman): return Id(SaurianShaman);
        case Id(NeanderthalHut): case Id(CroMagnonHut): return Id(DinosaurNest);
        case Id(NeanderthalCarver): case Id(CroMagnonCarver): return Id(SaurianCarver);
        case Id(NeanderthalArmory): case Id(CroMagnonArmory): return Id(SaurianArmory);
        case Id(JavelinThrower): case Id(Catapult): case Id(Tower): case Id(RockShrine): case Id(RockIdol): case Id(Golem): return -1;
        default: return type;
        }
    // An unused slot loses its tribe members and structures; objects of other categories keep
    // their type.
    case -1:
        return IsTribeMemberCategory(category) || IsStructureCategory(category) ? -1 : type;
    default:
        return type;
    }
}

int32_t ConvertTypeForReligion(int32_t religion, int32_t type)
{
    int32_t base = -1;
    // Whatever the religion of the building, its kind is first reduced to the Earth type, and the
    // religion number is added at the end. A Sky temple for religion 1 becomes EarthTemple + 1,
    // the Death temple.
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
    // Items that are not ranged weapons pass through, and so does a ranged weapon when the new
    // type has none of its own.
    if (!IsRangedWeaponItem(item)) return item;
    const ItemKind own = ArmoryWeaponFor(type);
    return own == ItemKind::None ? item : ToUnderlying(own);
}

int32_t ConvertOldHexItem(int32_t item)
{
    // Numbers 17 to 34 are renumbered; 17 and 18, 24 and 25, and 32 and 33 fall together, so the
    // old number cannot be recovered.
    switch (item) {
    case 17: case 18: return ToUnderlying(HexItemId::WaterBucket);
    case 19: return ToUnderlying(HexItemId::Wood);
    case 20: return ToUnderlying(HexItemId::BambooWood);
    case 21: return ToUnderlying(HexItemId::StoreWood);
    case 22: return ToUnderlying(HexItemId::Stone);
    case 23: return ToUnderlying(HexItemId::LavaStone);
    case 24: case 25: return ToUnderlying(HexItemId::Gold);
    case 26: return ToUnderlying(HexItemId::MagicStone);
    case 27: return ToUnderlying(HexItemId::StoreStone);
    case 28: return ToUnderlying(HexItemId::Bone);
    case 29: return ToUnderlying(HexItemId::StoreBone);
    case 30: return ToUnderlying(HexItemId::SaurianEgg);
    case 31: return ToUnderlying(HexItemId::PteroEgg);
    case 32: case 33: return ToUnderlying(HexItemId::RaptorEgg);
    case 34: return ToUnderlying(HexItemId::TRexEgg);
    default: return item;
    }
}

LiquidType ConvertOldLiquid(int32_t liquid)
{
    using enum LiquidType;
    // Indexed by the old number: 4 gives Tar, 10 gives Lava. Numbers outside 0..15 give None.
    static constexpr LiquidType kTable[16] = {None,     Sea,      Sea,  Sea,      Tar,  Lava, Swamp, Sea,
                                              WhiteFog, WhiteFog, Lava, WhiteFog, None, None, None,  None};
    return liquid >= 0 && liquid < 16 ? kTable[liquid] : None;
}

std::string ModernTypeName(const std::string& name)
{
    std::string result = name;
    // "Manosaur" has eight letters, so the cut at 8 keeps what follows it: "Manosaur Armoury"
    // becomes "Saurian Armoury" here and "Saurian Armory" in the next step.
    if (result.find("Manosaur") != std::string::npos && result.size() >= 8)
        result = "Saurian" + result.substr(8);
    if (const size_t at = result.find("Armoury"); at != std::string::npos) result = result.substr(0, at) + "Armory";
    return result;
}

int32_t CampaignMissionFromName(const std::string& fileName, int32_t race)
{
    // A race other than 1 or 3 searches for "cromag", also when no campaign race is known.
    const char* prefix = race == RaceId::Neanderthal ? "neander" : race == RaceId::Saurian ? "saurian" : "cromag";
    int32_t mission = NumberAfter(fileName, prefix);
    if (mission < 1) mission = NumberAfter(fileName, (std::string(prefix) + "0").c_str());
    return mission >= 1 ? mission : -1;
}

// The object types: one name for each filled record of the object-type table
// (types 0..179) and the fixed sets of types the rules ask about. Objects
// store their type as a byte (BaseObject::Type), commands and calls pass it as
// a 32-bit number; both stay numbers, and an ObjectTypeId compares with them
// by value at the number's own width, so no stored value is ever narrowed.
// Records the table leaves at their defaults have no name.
#pragma once

#include <cstdint>

#include "core/id_enum.h"
#include "objects/item_kind.h"
#include "world/race_id.h"
#include "world/religion_id.h"

enum class ObjectTypeId : uint8_t {
    // Tribe members.
    NeanderthalMale = 0,
    NeanderthalFemale = 1,
    NeanderthalShaman = 2,
    CromagnonMale = 3,
    CromagnonFemale = 4,
    CromagnonShaman = 5,
    Saurian = 10,
    SaurianShaman = 11,
    // Animals and creatures.
    Raptor = 15,
    Pterodactyl = 16,
    TRex = 17,
    BeeSwarm = 18,
    Shark = 20,
    Tornado = 21,
    // Engines and defences.
    Raft = 30,
    JavelinThrower = 31,
    Catapult = 32,
    Tower = 33,
    Wall = 34,
    // Buildings.
    NeanderthalHut = 40,
    CroMagnonHut = 41,
    DinosaurNest = 42,
    NeanderthalCarver = 43,
    CroMagnonCarver = 44,
    SaurianCarver = 45,
    NeanderthalArmory = 46,
    CroMagnonArmory = 47,
    SaurianArmory = 48,
    Campfire = 50,
    YakCorral = 51,
    BeeHive = 52,
    WheatField = 53,
    WaterCistern = 54,
    PoisonCistern = 55,
    MedicineCistern = 56,
    TarCistern = 57,
    // Religious structures.
    EarthTotemPole = 61,
    DeathTotemPole = 62,
    SkyTotemPole = 63,
    EarthAltar = 65,
    DeathAltar = 66,
    SkyAltar = 67,
    EarthTemple = 69,
    DeathTemple = 70,
    SkyTemple = 71,
    RockShrine = 80,
    RockIdol = 81,
    Golem = 82,
    // Ground works and markers.
    Road = 100,
    Trench = 101,
    Signpost = 102,      // also the planned site of a building
    MarkerPost = 103,
    WoodField = 104,
    // Projectiles.
    ThrownAxe = 110,
    Boomerang = 111,
    Arrow = 112,
    Javelin = 113,
    ExplodingRock = 114,
    ThrownBucket = 115,
    ArtlessProjectile = 116,  // a thrown carried item, drawn with the item's art
    // Companions: the two drawn parts a holder carries, and the armory's
    // invisible stat-bearing companion, which reads as removed once asked.
    FirstCompanion = 120,
    SecondCompanion = 121,
    ArmoryCompanion = 122,
    LyingItem = 125,
    Fire = 126,
    // Remains.
    Decaying = 130,
    Skeleton = 131,
    DecayingSaurian = 132,
    SaurianSkeleton = 133,
    DecayingRaptor = 136,
    RaptorSkeleton = 137,
    DecayingTRex = 138,
    TRexSkeleton = 139,
    // Effects.
    StoneChips140 = 140,
    StoneChips141 = 141,
    StoneChips142 = 142,
    LargeEmbers = 143,
    LavaRock = 144,
    Crystal = 145,
    MediumSmoke = 146,
    Crystal147 = 147,    // the spell carrier of showers, domes and rings
    Sawdust = 148,
    SmallSmoke = 149,
    // Two records whose set-ups only finalize the default record: no name,
    // no art, and no flames drawn on them.
    FinalizedOnly151 = 151,
    FinalizedOnly152 = 152,
    Fireball = 153,
    Lightning = 154,
    BallLightning = 155, // the chain effect
    SmallPuff = 156,
    MediumPuff = 157,
    BigPuff = 158,
    Sparks = 159,
    Geyser = 160,
    Splash = 161,
    Explosion = 162,
    LavaGeyser = 163,
    DustPuff = 164,
    WaterDroplet = 165,
    SmallSmoke166 = 166,
    LavaBurst = 167,
    CromagnonParts170 = 170,
    CromagnonParts171 = 171,
    CromagnonParts172 = 172,
    NeanderthalParts173 = 173,
    NeanderthalParts174 = 174,
    NeanderthalParts175 = 175,
    SaurianParts176 = 176,
    SaurianParts177 = 177,
    SaurianParts178 = 178,
    SaurianParts179 = 179,
};

// Types 0..179: the size of the object-type table and of every per-type table.
inline constexpr int kObjectTypeCount = IdIndex(ObjectTypeId::SaurianParts179) + 1;

// A stored or passed type number compares with a type as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ObjectTypeId> = true;

namespace object_type_id_detail {
template <typename... Ids>
constexpr bool OneOf(int32_t type, Ids... ids)
{
    return ((type == ids) || ...);
}
}  // namespace object_type_id_detail

// Every tribe member: the six people of the two races, the Saurian and its
// shaman.
constexpr bool IsTribeMemberType(int32_t type)
{
    return (type >= ObjectTypeId::NeanderthalMale && type <= ObjectTypeId::CromagnonShaman) ||
           type == ObjectTypeId::Saurian || type == ObjectTypeId::SaurianShaman;
}

// The males and females of both races and the Saurian.
constexpr bool IsWorkerType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, NeanderthalMale, NeanderthalFemale, CromagnonMale, CromagnonFemale,
                                        Saurian);
}

// The types a ritual aimed at males or at females may take; the Saurian is
// both.
constexpr bool IsMaleTargetType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, NeanderthalMale, CromagnonMale, Saurian);
}
constexpr bool IsFemaleTargetType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, NeanderthalFemale, CromagnonFemale, Saurian);
}

// Which unit types may use a structure.
constexpr bool CanUseHut(int32_t unitType)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(unitType, NeanderthalMale, NeanderthalFemale, CromagnonMale,
                                        CromagnonFemale);
}
constexpr bool CanUseNest(int32_t unitType)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(unitType, Saurian, Raptor, Pterodactyl, TRex);
}
constexpr bool CanUseCampfire(int32_t unitType) { return IsWorkerType(unitType); }
constexpr bool CanUseCarver(int32_t unitType)
{
    return IsWorkerType(unitType) || unitType == ObjectTypeId::JavelinThrower || unitType == ObjectTypeId::Catapult;
}
constexpr bool CanUseArmory(int32_t unitType) { return IsWorkerType(unitType); }
// The weapon an armory hands a unit type; None for a type that takes none.
constexpr ItemKind ArmoryWeaponFor(int32_t unitType)
{
    switch (unitType) {
    case ToUnderlying(ObjectTypeId::NeanderthalMale): return ItemKind::Club;
    case ToUnderlying(ObjectTypeId::NeanderthalFemale): return ItemKind::ThrownAxe;
    case ToUnderlying(ObjectTypeId::CromagnonMale): return ItemKind::Bow;
    case ToUnderlying(ObjectTypeId::CromagnonFemale): return ItemKind::Boomerang;
    case ToUnderlying(ObjectTypeId::Saurian): return ItemKind::Javelin;
    default: return ItemKind::None;
    }
}
constexpr bool CanUseCistern(int32_t unitType) { return IsTribeMemberType(unitType); }
constexpr bool CanBoardRaft(int32_t unitType)
{
    using enum ObjectTypeId;
    return IsTribeMemberType(unitType) || object_type_id_detail::OneOf(unitType, Raptor, TRex, JavelinThrower,
                                                                      Catapult, Golem);
}
constexpr bool CanManTower(int32_t unitType) { return IsTribeMemberType(unitType); }
constexpr bool CanOperateSiegeEngine(int32_t unitType) { return IsWorkerType(unitType); }
constexpr bool CanUseTotem(int32_t unitType) { return IsTribeMemberType(unitType); }
constexpr bool CanUseAltar(int32_t unitType) { return IsWorkerType(unitType); }
constexpr bool CanUseTemple(int32_t unitType)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(unitType, NeanderthalShaman, CromagnonShaman, SaurianShaman);
}
constexpr bool CanUseRockShrine(int32_t unitType)
{
    return unitType == ObjectTypeId::NeanderthalMale || unitType == ObjectTypeId::NeanderthalFemale;
}

// Type classes.
constexpr bool IsTotemPoleType(int32_t type)
{
    return type >= ObjectTypeId::EarthTotemPole && type <= ObjectTypeId::SkyTotemPole;
}
constexpr bool IsAltarType(int32_t type) { return type >= ObjectTypeId::EarthAltar && type <= ObjectTypeId::SkyAltar; }
constexpr bool IsTempleType(int32_t type)
{
    return type >= ObjectTypeId::EarthTemple && type <= ObjectTypeId::SkyTemple;
}
constexpr bool IsSpecialStructureType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, BeeSwarm, Raft, Signpost, MarkerPost) || IsTotemPoleType(type) ||
           IsAltarType(type) || IsTempleType(type);
}
constexpr bool IsSmokeEffectType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, MediumSmoke, SmallPuff, MediumPuff, BigPuff, DustPuff);
}
constexpr bool IsHutOrNestType(int32_t type)
{
    using enum ObjectTypeId;
    return object_type_id_detail::OneOf(type, NeanderthalHut, CroMagnonHut, DinosaurNest);
}
constexpr bool IsCarverType(int32_t type)
{
    return type >= ObjectTypeId::NeanderthalCarver && type <= ObjectTypeId::SaurianCarver;
}
// Each race's hut, carver and armory lie in runs of three in race order
// (Neanderthal, Cromagnon, Saurian), and each religion's totem pole, altar
// and temple in runs of three in religion order (Earth, Death, Sky): the type
// of a race or religion number is its place in the run.
constexpr int32_t RaceHutType(int32_t race)
{
    return ToUnderlying(ObjectTypeId::NeanderthalHut) + (race - ToUnderlying(RaceId::Neanderthal));
}
constexpr int32_t RaceCarverType(int32_t race)
{
    return ToUnderlying(ObjectTypeId::NeanderthalCarver) + (race - ToUnderlying(RaceId::Neanderthal));
}
constexpr int32_t RaceArmoryType(int32_t race)
{
    return ToUnderlying(ObjectTypeId::NeanderthalArmory) + (race - ToUnderlying(RaceId::Neanderthal));
}
constexpr int32_t ReligionTotemPoleType(int32_t religion)
{
    return ToUnderlying(ObjectTypeId::EarthTotemPole) + (religion - ToUnderlying(ReligionId::Earth));
}
constexpr int32_t ReligionAltarType(int32_t religion)
{
    return ToUnderlying(ObjectTypeId::EarthAltar) + (religion - ToUnderlying(ReligionId::Earth));
}
constexpr int32_t ReligionTempleType(int32_t religion)
{
    return ToUnderlying(ObjectTypeId::EarthTemple) + (religion - ToUnderlying(ReligionId::Earth));
}

// The javelin thrower and the catapult.
constexpr bool IsSiegeEngineType(int32_t type)
{
    return type == ObjectTypeId::JavelinThrower || type == ObjectTypeId::Catapult;
}

// Row shapes of the built-in type tables: one row per object type or hex item,
// holding only what differs from the record defaults. The set-up code applies
// a row over the defaults, finalises the record and runs the row's fix-up.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "objects/sound_role.h"
#include "world/sound_id.h"

class ObjectTypeTable;
struct ObjectType;

namespace typedefs {

// Animation frames written as "as the previous record", resolved when the
// record is finalised.
inline constexpr uint8_t kPrevious = 255;

// One animation record: state, frames x facings, step time, step mode, offset.
struct AnimRow {
    uint8_t state;
    uint8_t frames;
    uint8_t facings;
    uint16_t stepTime;
    uint8_t stepMode;
    int16_t offset = 0;
};

struct SoundSlot {
    SoundRole slot;
    SoundId id;
};

// One carried item kind: both words rebuilt from these fields, everything not
// named is clear.
struct ItemRow {
    uint8_t kind;
    bool ranged;
    bool addStrength;
    uint8_t minDamage;
    uint8_t maxDamage;
    uint8_t structureRule;
    uint8_t carryPose;
    uint8_t hitFraction;
    uint8_t projectile;
    int32_t launchDistance;  // 0: no launch offsets written
    int32_t launchHeight;
};

// Scalar fields that only some types change.
enum class Field : uint8_t {
    CorpseType,
    SkeletonType,
    EggItem,
    StepSpeed,
    FootstepFrame0,
    FootstepFrame1,
    FoodNeeded,
    FlightStoreys,
    Gravity,
    BounceFactor,
    ContactFlag,
    FlightMode,
    TerrainBounce,
    StopSpeed,
    Capacity,
    Ageing,
    SiteIconFrame,
    LoopStartFrame,
    LoopLength,
    EntranceDirection,
    EntranceDistance,
    WoodNeeded,
    StoneNeeded,
    BoneNeeded,
    FoodProduced,
};

struct FieldValue {
    Field field;
    int32_t value;
};

// ArtFlags bits written by the set-ups.
inline constexpr uint32_t kHasExtraSet = 1u << 1;
inline constexpr uint32_t kNeedsFinalize = 1u << 4;
inline constexpr uint32_t kMirrorFacings = 1u << 5;
inline constexpr uint32_t kArt = kHasExtraSet | kNeedsFinalize;  // the usual pair

// Art of one type. path16 null: the 8-bit path serves both sets. ticks8 is
// FrameTicks in the 8-bit set (the 16-bit set keeps 4). mirror8 adds
// MirrorFacings in the 8-bit set.
struct ArtRow {
    const char* path8;
    const char* path16;
    uint8_t stride8;
    uint8_t stride16;
    uint8_t ticks8;
    uint32_t artFlags;
    bool mirror8 = false;
};

// Art of a building on a snow map (path8 null: none); the 16-bit stride is the
// one without snow.
struct SnowArtRow {
    const char* path8 = nullptr;
    const char* path16 = nullptr;
    uint8_t stride8 = 0;
};

using AnimList = std::initializer_list<AnimRow>;

// Post-finalise change of a record (copies of finalised animation records and
// the like).
using FixUp = void (*)(ObjectTypeTable& table, ObjectType& t);

struct TypeRow {
    uint8_t type;
    const char* name;  // null: the type has no name
    // Category, strength, speed, smarts, spirit, armour, movement class,
    // footprint radius, height in storeys.
    uint8_t category, strength, speed, smarts, spirit, armor, movement, footprint, height;
    // Flammability, IsConstruction, LeavesCorpse, ColourSet, HasDoor, TurnsInstantly.
    uint8_t flammability;
    bool construction;
    bool corpse;
    int8_t colourSet;
    bool door;
    bool turnsInstantly;
    ArtRow art;
    std::initializer_list<FieldValue> values;
    std::initializer_list<ItemRow> items;
    std::initializer_list<SoundSlot> sounds;
    AnimList anims;
    SnowArtRow snowArt = {};
    FixUp fixUp = nullptr;
    bool finalize = true;
};

struct HexItemRow {
    uint8_t item;
    const char* name;  // null: no name
    const char* path;  // null: no art
    const char* snowPath;
    uint8_t itemClass, toughness, radius, storeys, spread;
    uint8_t flammability;
    bool choppable;
    uint8_t useA, useB, useC, useAmount;
    uint8_t fullAmount;
    uint8_t figures[6];
    int8_t variant;
    uint8_t frames;
    uint8_t mark;
};

// Writes one type row over the defaults, finalises the record (when the row
// says so) and runs the row's fix-up.
void ApplyTypeRow(ObjectTypeTable& table, const TypeRow& row, bool art8, bool snow);
void ApplyHexItemRow(ObjectTypeTable& table, const HexItemRow& row);

// The rows of each group, each in the order its set-ups run.
std::span<const TypeRow> AnimalRows();
std::span<const TypeRow> AnimalRemainsRows();
std::span<const TypeRow> BuildingRows();
std::span<const TypeRow> ReligiousAndEngineRows();
std::span<const TypeRow> EffectRows();
std::span<const TypeRow> ProjectileRows();
std::span<const HexItemRow> HexItemRows();

// The row of a type in any group, or null.
const TypeRow* FindTypeRow(uint8_t type);
const HexItemRow* FindHexItemRow(uint8_t item);

}  // namespace typedefs

// The records of the object-type table: what every kind of game object is
// (ObjectType), what every hex item is (HexItemRecord) and what every ritual
// is (RitualRecord). Plain data with typed fields; the defaults given by the
// member initialisers are those SetDefaults stores. The records live only in
// memory and are never stored or compared as raw bytes.
#pragma once

#include <cstdint>

#include "map/hex_types.h"
#include "objects/item_kind.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "objects/sound_role.h"

// Sizes of the table.
constexpr int kHexItemCount = 77;
constexpr int kAnimationCount = kObjectStateCount;  // one record per object state
constexpr int kFacingCount = 6;

// Animation frames value meaning "the same as the previous record that has
// frames"; resolved by ObjectTypeTable::FinalizeType.
constexpr uint8_t kFramesAsPrevious = 255;

// Damage, range and hit timing of one carried item kind.
struct ItemKindRecord {
    bool Ranged = false;         // attacks from range; adds 2 to the combat rating
    bool AddStrength = false;    // the wielder's strength is added to the damage
    uint8_t MinDamage = 0;
    uint8_t MaxDamage = 0;       // non-zero: the item is a weapon
    bool Flag18 = false;         // read by the key-frame action and the vehicle code
    bool Flag22 = false;         // read by the key-frame action
    uint8_t ArmourRule = 0;      // 0..3; 1 and 2 select armour and target rules
    uint8_t StructureRule = 0;   // 0 none, 1 normal, 2 destroys at once
    uint8_t CarryPose = 0;       // 0..15, pose for the state derivation and display
    uint8_t HitFraction = 0;     // 0..15, moment of the hit in sixteenths of the attack
    uint8_t HitTime = 0;         // computed by FinalizeType

    bool operator==(const ItemKindRecord&) const = default;
};

// One animation per object state.
struct AnimationRecord {
    uint32_t FirstImage = 0;     // 20 bits; computed by FinalizeType
    uint8_t Frames = 0;          // 0 no animation; kFramesAsPrevious
    uint8_t Facings = 0;         // 0/1 none, 6 hex directions, 7 wind, 12 twelve facings
    uint16_t StepTime = 0;       // display-clock units per step (16 per tick); 0 holds
    uint16_t Duration = 0;       // game ticks; computed by FinalizeType
    uint32_t ItemMask = 0;       // bit k: own image set for carried item kind k (bits 0..30)
    uint8_t StepMode = 0;        // 0..7
    uint8_t ExtraMode = 0;       // 1 one more image set, 2 one more step
    uint8_t SetCount = 1;        // set bits of ItemMask, at least 1; computed by FinalizeType
    int16_t Offset = 0;          // vertical offset used by the draw order

    bool operator==(const AnimationRecord&) const = default;
};

// Behaviour switches of a type.
struct TypeFlagBits {
    uint8_t Flammability = 1;    // 0 never burns; 1, 2 catch fire
    bool IsConstruction = false; // built from materials
    bool LeavesCorpse = false;   // dies into CorpseType, later SkeletonType
    uint8_t Sex = 0;             // 0 none, 1 male, 2 female
    int8_t ColourSet = -1;       // -8..7; -1 none
    bool HasDoor = false;
    bool TurnsInstantly = true;

    bool operator==(const TypeFlagBits&) const = default;
};

// Art switches of a type.
struct ArtFlagBits {
    bool HasExtraSet = false;    // every animation step has one more image
    bool Flag3 = false;          // read by the display when it picks the facing image
    bool NeedsFinalize = false;  // FinalizeType works on the record only when set
    bool MirrorFacings = false;  // facings 4, 5 drawn as mirrored 2, 1

    bool operator==(const ArtFlagBits&) const = default;
};

// What one kind of game object is. Defaults are those of an unfilled type.
struct ObjectType {
    char SpritePath[80] = {};    // empty: no art
    char TypeName[30] = {};      // empty: no set-up fills the type
    uint8_t Category = 0;
    uint8_t BaseStrength = 2;    // hit points are strength x 10
    uint8_t BaseSpeed = 2;       // non-zero: created as a mobile object
    uint8_t BaseSmarts = 2;
    uint8_t BaseSpirit = 0;
    uint8_t BaseArmor = 0;
    uint8_t MovementClass = 7;
    uint8_t FlightStoreys = 2;
    uint8_t FootprintRadius = 1;
    uint8_t HeightStoreys = 1;
    int32_t BodyHeight = -1;     // -1: derived by FinalizeType
    uint8_t Capacity = 0;
    uint8_t Ageing = 0;
    int32_t ResidenceTicks = 100;
    uint8_t CorpseType = 130;
    uint8_t SkeletonType = 131;
    uint8_t EggItem = 0;
    int32_t Gravity = 20;
    int32_t BounceFactor = 768;
    uint8_t ContactFlag = 1;
    uint8_t FlightMode = 3;
    uint8_t TerrainBounce = 0;
    int32_t StopSpeed = -1;
    int8_t SiteIconFrame = -1;
    uint8_t LoopStartFrame = 255;
    uint8_t LoopLength = 0;
    TypeFlagBits TypeFlags;
    ItemKindRecord ItemKinds[kItemKindCount];             // per-kind defaults: SetDefaults
    int32_t LaunchOffsetX[kItemKindCount][kFacingCount] = {};
    int32_t LaunchOffsetY[kItemKindCount][kFacingCount] = {};
    int32_t LaunchOffsetZ[kItemKindCount][kFacingCount] = {};
    uint8_t ProjectileTypes[kItemKindCount] = {};         // per-kind defaults: SetDefaults
    uint8_t PracticeTime[kItemKindCount] = {};
    uint8_t WoodNeeded = 0;
    uint8_t StoneNeeded = 0;
    uint8_t BoneNeeded = 0;
    uint8_t FoodNeeded = 0;
    uint8_t FoodProduced = 0;
    int32_t DrawOffsetX = 0;
    int32_t DrawOffsetY = 0;
    int32_t StepSpeed = 1500;
    uint8_t FrameStride = 1;
    uint8_t FrameTicks = 4;
    ArtFlagBits ArtFlags;
    AnimationRecord Animations[kAnimationCount];          // per-state defaults: SetDefaults
    int32_t SoundIds[kSoundRoleCount] = {};               // -2 each: SetDefaults
    int8_t FootstepFrames[2] = {-1, -1};
    HexDirection EntranceDirection = HexDirection::Of(0);  // structure centre to its entrance
    int32_t EntranceDistance = 0;

    bool operator==(const ObjectType&) const = default;

    // Stores the defaults of an unfilled type into every field.
    void SetDefaults();
};

// The item class of the plants (HexItemRecord::ItemClass), the ones fire may
// leave standing and units reach from further away.
inline constexpr uint8_t kPlantClass = 5;

// What one hex item (an object living inside a map cell) is.
struct HexItemRecord {
    char SpritePath[80] = {};
    char SnowSpritePath[80] = {}; // empty: SpritePath on snow maps too
    char ItemName[30] = {};       // also the name of carried item kinds 13..30
    uint8_t ItemClass = 0;        // 2 material, 3 bucket, 4 egg, 5 plant
    uint8_t Toughness = 0;
    uint8_t ItemRadius = 0;
    uint8_t ItemStoreys = 0;
    uint8_t ItemSpread = 0;
    uint32_t ItemFlags = 0;       // bits 0-1 flammability class, bit 2 choppable
    uint8_t UseFlagA = 0;
    uint8_t UseFlagB = 0;
    uint8_t UseFlagC = 0;
    uint8_t UseAmount = 0;
    int32_t ItemDrawX = 0;
    int32_t ItemDrawY = 0;
    uint8_t FullAmount = 0;
    uint8_t ItemFigures[6] = {};
    int8_t ItemVariant = -1;
    uint8_t ItemFrames = 0;
    uint8_t ItemFrameTicks = 4;
    uint8_t ItemMark = 0;

    bool operator==(const HexItemRecord&) const = default;
};

constexpr uint32_t kHexItemFlammabilityMask = 0x3;
constexpr uint32_t kHexItemChoppable = 0x4;

// Target bits of RitualRecord::TargetType.
enum RitualTargetBits : int16_t {
    kTargetOwnedByCaster = 0x01,
    kTargetOwnedByOther = 0x02,
    kTargetMaleType = 0x04,      // type 0, 3 or 10
    kTargetFemaleType = 0x08,    // type 1, 4 or 10
    kTargetNotStructure = 0x10,
    kTargetStructure = 0x20,
    kTargetWreckAccepted = 0x40,
    kTargetCapability = 0x80,
};

// What one ritual is.
struct RitualRecord {
    uint8_t Religion = 0;        // 0 Earth, 1 Death, 2 Sky, 3 all
    int32_t Cost = -1;           // mana; -1 unset
    int32_t RitualValueA = 0;    // button: interface sprite 305 + A, frame B
    int32_t RitualValueB = 0;
    int32_t CastSound = -1;
    uint8_t RitualFlagA = 0;     // cast at once without a target
    uint8_t TargetFlagA = 0;     // needs two target points
    uint8_t TargetFlagB = 0;     // a point on an object becomes its hex
    int16_t TargetType = 0;      // RitualTargetBits
    uint8_t NeedsTarget = 0;

    bool operator==(const RitualRecord&) const = default;
};

// The records of the program's object-type table (null while there is none),
// kept beside the table itself so that every object reads its type record
// inline: the most frequent look-up of the game.
namespace object_type_table_detail {
extern const ObjectType* currentTypes;
}

// The sounds: one name for each of the 162 records of the sound table
// (0..161), named after their sections in SoundLevel.ini. Voice prefixes:
// Cf/Cm Cromagnon female/male, Nf/Nm Neanderthal, Sf Saurian, Pte
// pterodactyl, Rap raptor, Rex T-rex; Cmf/Nmf the pair's love call. The play
// calls, the object-type table's per-role sounds and a ritual's cast sound
// carry the id as a 32-bit number; those stay numbers, and a SoundId compares
// with them by exact value. The ids live here, beside the link the simulation
// plays them through, so that the simulation and the sound table share them.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class SoundId : int32_t {
    NotSet = -2,   // a role the type record leaves without a sound
    None = -1,     // nothing to play
    // Voices.
    CfAlert = 0,
    CfDeath = 1,
    CfNo = 2,
    CfOuch = 3,
    CfYes = 4,
    CmDeath = 6,
    CmNo = 7,
    CmOuch = 8,
    CmYes = 9,
    CmfLove = 10,
    NmDeath = 12,
    NmNo = 13,
    NmOuch = 14,
    NmYes = 15,
    NfDeath = 17,
    NfNo = 18,
    NfOuch = 19,
    NfYes = 20,
    NmfLove = 21,
    SfDeath = 23,
    SfNo = 24,
    SfOuch = 25,
    SfLove = 26,
    SfYes = 27,
    ZombieDeath = 29,
    ZombieNo = 30,
    ZombieOuch = 31,
    ZombieYes = 32,
    PteDeath = 34,
    PteNo = 35,
    PteOuch = 36,
    PteYes = 37,
    RapDeath = 39,
    RapNo = 40,
    RapOuch = 41,
    RapYes = 42,
    RexDeath = 44,
    RexNo = 45,
    RexOuch = 46,
    RexYes = 47,
    // Structures and engines, selected and ordered.
    BuildingSelect = 48,
    CorralSelect = 49,
    BeehiveSelect = 50,
    WheatfieldSelect = 51,
    TempleSelect = 52,
    AltarTotemSelect = 53,
    IdolSelect = 54,
    IdolYes = 55,
    RaftSelect = 56,
    RaftYes = 57,
    RaftSink = 58,       // no section of its own
    HeavyWeaponSelect = 59,
    HeavyWeaponYes = 60,
    GolemSelect = 61,
    GolemYes = 62,
    // Effects.
    BeeSwing = 63,
    BigFleshyBoom = 64,
    BucketShatter = 65,
    BurningMan = 66,
    BurningWood = 67,
    CatFire = 68,
    DamageChopFlesh = 69,
    DamageChopWood = 70,
    DamageChopStone = 72,
    DamageHardFlesh = 74,
    DamageHardWood = 76,
    DamageBite = 79,
    EggHatch = 83,
    Explosion = 84,
    Extinguish = 85,
    Flap = 86,
    FleshyBoom = 87,
    JavelinWhoosh = 88,
    LargeGlop = 89,
    LargeSplash = 90,
    LargeThump = 91,
    MagicRising = 93,
    ManaDamage = 94,
    MediumGlop = 95,
    MediumSplash = 96,
    MediumThump = 97,
    MeteorImpact = 99,
    PluckYew = 101,
    PoisonSwing = 102,
    RexEating = 104,
    SmallGlop = 105,
    SmallSplash = 106,
    SmallThump = 107,
    SqueakyWheel = 108,
    StoneCollapse = 109,
    TarBubble = 110,
    TarSuck = 111,
    TorchSwing = 112,
    Transformation = 113,
    TreeFall = 114,
    Wave = 117,
    WhufWhuf = 118,
    WoodCollapse = 119,
    YakDeath = 120,
    Zap = 121,
    // Interface and building.
    TabChange = 136,
    PutSignpost = 137,
    BuildFinish = 138,
    MagicBuildFinish = 139,
    SpellActive = 140,
    SpellDisenchant = 141,
    ButtonPress1 = 142,
    ButtonPress2 = 143,
    // Rituals.
    RitualStoneskin = 144,
    RitualHealLand = 145,
    RitualPetrify = 146,
    RitualLandBridge = 147,
    RitualEarthquake = 148,
    RitualVolcano = 149,
    RitualEnrage = 150,
    RitualImmolate = 151,
    RitualInferno = 152,
    RitualTarpit = 153,
    RitualRaiseDead = 154,
    RitualPlague = 155,
    RitualEagleSight = 156,
    RitualWaterWalking = 157,
    RitualLightningBolt = 158,
    RitualMeteor = 159,
    RitualGeyser = 160,
    RitualTornado = 161,
};

// A stored or passed sound number compares with a sound as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<SoundId> = true;

// The sound table's records 0..161.
inline constexpr int32_t kSoundCount = ToUnderlying(SoundId::RitualTornado) + 1;

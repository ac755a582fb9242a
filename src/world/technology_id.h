// The technologies: the 29 records 0..28 of the technology table, 0 meaning
// none (always owned). Each research category holds one run of them; 24
// exists but belongs to no category and has no research-file key. A
// technology is stored and passed as a 32-bit number (the tribe's current
// research and per-technology progress, the table's queries and saved
// records, the research settings); those stay numbers, and a TechnologyId
// compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class TechnologyId : int32_t {
    None = 0,
    // Category 0.
    Beehive = 1,
    WheatField = 2,
    WheatFieldFood = 3,
    // Category 1.
    Raft = 4,
    WoodCarving = 5,
    // Category 2.
    Roads = 6,
    StoneCarving = 7,
    // Category 3.
    Wall = 8,
    Armory = 9,
    WeaponDamage = 10,
    // Category 4.
    WaterCistern = 11,
    PoisonCistern = 12,
    MedicineCistern = 13,
    TarCistern = 14,
    RefillRate = 15,
    // Category 5, Cromagnon only.
    Tower = 16,
    JavelinThrower = 17,
    Catapult = 18,
    HeavyWeaponImprovement = 19,
    // Category 6, Saurian only.
    RaptorBreeding = 20,
    PterodactylBreeding = 21,
    TRexBreeding = 22,
    GeneticsBonus = 23,
    Uncategorised = 24,
    // Category 7, Neanderthal only.
    RockShrine = 25,
    RockIdol = 26,
    RockGolem = 27,
    MagicBonus = 28,
};

// Technologies 0..28: the size of every per-technology table.
inline constexpr int kTechnologyCount = IdIndex(TechnologyId::MagicBonus) + 1;

// A stored or passed technology number compares with a technology as exact
// values.
template <>
inline constexpr bool kIdComparesWithNumbers<TechnologyId> = true;

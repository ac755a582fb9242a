// The rituals: the 26 records 1..26 of the object-type table's ritual table,
// 0 meaning none. Rituals 1..8 are open to every religion; each religion has
// six of its own in rising cost (Earth 9..14, Death 15..20, Sky 21..26). A
// ritual travels and is stored as a 32-bit number (the cast command, a spell
// carrier's flight spell, the tribe's per-ritual tables); those stay numbers,
// and a RitualId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class RitualId : int32_t {
    None = 0,
    // Open to every religion.
    Shaman = 1,          // a female becomes a shaman
    Hero = 2,            // a male becomes a hero
    Dispel = 3,          // a crystal dome that ends every spell on its target
    Offering = 4,        // a creature of the caster offered for mana
    Refund = 5,          // a structure taken down for a quarter of its cost
    RaiseTotemPole = 6,
    RaiseAltar = 7,
    RaiseTemple = 8,
    // Earth.
    Stoneskin = 9,       // an armour bonus for own units
    HealLand = 10,       // the ground regrows along the crystals' paths
    Petrify = 11,
    LandBridge = 12,
    Earthquake = 13,
    Volcano = 14,
    // Death.
    Strength = 15,       // a strength bonus for own units, who turn hunters
    Rage = 16,
    Inferno = 17,        // a ring of fireballs that leave fire trails
    TarPit = 18,
    RaiseDead = 19,
    Plague = 20,         // crystals that leave poison trails
    // Sky.
    Smarts = 21,         // a smarts bonus for own units
    WaterWalking = 22,
    LightningBolt = 23,
    Meteor = 24,         // a lava rock falling from above
    Geyser = 25,
    Tornado = 26,
};

// Records 0..26 (1..26 are used): the size of the ritual table and of every
// per-ritual table.
inline constexpr int kRitualCount = IdIndex(RitualId::Tornado) + 1;

// A stored or passed ritual number compares with a ritual as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<RitualId> = true;

// Each religion has six rituals of its own, in one run from its first
// (religion 0 Earth, 1 Death, 2 Sky).
inline constexpr int32_t kReligionRitualCount = 6;
constexpr int32_t FirstReligionRitual(int32_t religion)
{
    return ToUnderlying(RitualId::Stoneskin) + kReligionRitualCount * religion;
}

// The spells whose carriers leave a trail over the hexes they pass.
constexpr bool IsTrailRitual(int32_t spell)
{
    return spell == RitualId::HealLand || spell == RitualId::Inferno || spell == RitualId::Plague;
}

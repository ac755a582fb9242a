// The object categories: the class of an object type that most rules ask
// about instead of the type itself (a tribe member of a race, an animal, a
// kind of structure, an effect). A type record stores its category as a byte
// (ObjectType::Category, read through BaseObject::GetCategory) and searches
// pass it as a 32-bit number; both stay numbers, and an ObjectCategory compares
// with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ObjectCategory : uint8_t {
    None = 0,            // no type record
    Neanderthal = 1,     // tribe members of the three races
    Cromagnon = 2,
    Saurian = 3,
    Category4 = 4,       // no type has it, but a rule names it
    SmallAnimal = 5,     // the bee swarm and the shark
    Dinosaur = 6,        // the raptor, pterodactyl and T-rex and their remains
    Tornado = 7,
    // Structures: Raft .. WallRoadTrench.
    Raft = 8,
    SiegeEngine = 9,     // the javelin thrower, the catapult and the golem
    Campfire = 10,
    Hut = 11,
    Carver = 12,
    Farm = 13,           // the yak corral, bee hive and wheat field
    Nest = 14,
    Armory = 15,
    Cistern = 16,
    RockIdol = 17,
    RockShrine = 18,
    Temple = 19,
    Altar = 20,
    TotemPole = 21,
    Tower = 22,
    WallRoadTrench = 23,
    Effect = 24,         // visual effects and projectiles
    Other = 25,          // signposts, markers, companions, lying items, fire, geysers
};

// A stored or passed category number compares with a category as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ObjectCategory> = true;

// The tribe members of the three races.
constexpr bool IsTribeMemberCategory(int32_t category)
{
    return category >= ObjectCategory::Neanderthal && category <= ObjectCategory::Saurian;
}

// The animals: small animals, dinosaurs and the tornado.
constexpr bool IsAnimalCategory(int32_t category)
{
    return category >= ObjectCategory::SmallAnimal && category <= ObjectCategory::Tornado;
}

// Everything that lives: tribe members and animals.
constexpr bool IsCreatureCategory(int32_t category)
{
    return IsTribeMemberCategory(category) || IsAnimalCategory(category);
}

// Every structure, from the raft to walls, roads and trenches.
constexpr bool IsStructureCategory(int32_t category)
{
    return category >= ObjectCategory::Raft && category <= ObjectCategory::WallRoadTrench;
}

// The structures of the three religions: temples, altars and totem poles.
constexpr bool IsShrineCategory(int32_t category)
{
    return category >= ObjectCategory::Temple && category <= ObjectCategory::TotemPole;
}

// Whether a pending ritual may be aimed at an object or at a hex, for the
// view's click and its cursor, and why not, for telling the player. Pure
// tests; window thread.
#pragma once

#include <cstdint>
#include <string>

#include "map/hex_types.h"

class BaseObject;

// Why a ritual cannot be aimed where the player clicked.
enum class RitualAimRefusal : uint8_t {
    None = 0,
    NothingThere,   // it wants an object and none is there
    CannotHold,     // the object cannot be held by a spell
    OwnOnly,        // it takes only the caster's own
    NotOwn,         // it never takes the caster's own
    ManOnly,
    WomanOnly,
    NotBuilding,
    BuildingOnly,
    NotUndead,      // it never takes a zombie
    DryOrSea,       // dry ground or the sea
    DryOrTar,       // dry ground or tar
    GroundBusy,     // too near another ritual's work, or ground it cannot change now
    Unexplored,     // ground the player has not explored
};

// The ritual's target rules (the low byte of its record's target word)
// against the object: own or not, male or female (a Saurian counts as both,
// a zombie as neither and never for ritual 16), structure or not, a wreck
// when the rules accept one, and whether the object can be held by a spell.
bool CanAimRitualAtObject(int32_t ritual, BaseObject* object);
// The first of those rules the object fails; None when it takes the ritual.
RitualAimRefusal WhyRitualMissesObject(int32_t ritual, BaseObject* object);
// Rituals 25 and 18 want dry ground or sea, resp. tar; ritual 26 dry ground
// where a tornado may be placed. Every other ritual, or a hex off the map:
// false.
bool CanAimRitualAtHex(int32_t ritual, HexPos hex);
// For rituals 25 and 18, what the ground there lacks; None where it takes
// the ritual.
RitualAimRefusal WhyRitualMissesHex(int32_t ritual, HexPos hex);

// The message line's words for a refused aim: "NAME: reason". Where the
// click found nothing to aim at, the reason says what the ritual takes.
std::string RitualRefusalMessage(int32_t ritual, RitualAimRefusal why);

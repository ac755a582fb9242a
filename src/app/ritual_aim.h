// Whether a pending ritual may be aimed at an object or at a hex, for the
// view's click and its cursor. Pure tests; window thread.
#pragma once

#include <cstdint>

#include "map/hex_types.h"

class BaseObject;

// The ritual's target rules (the low byte of its record's target word)
// against the object: own or not, male or female (a Saurian counts as both,
// a zombie as neither and never for ritual 16), structure or not, a wreck
// when the rules accept one, and whether the object can be held by a spell.
bool CanAimRitualAtObject(int32_t ritual, BaseObject* object);
// Rituals 25 and 18 want dry ground or sea, resp. tar; ritual 26 dry ground
// where a tornado may be placed. Every other ritual, or a hex off the map:
// false.
bool CanAimRitualAtHex(int32_t ritual, HexPos hex);

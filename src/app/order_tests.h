// Whether a unit of the local player can be ordered to attack, use or move
// to what lies under the pointer. The view's click asks them in a fixed order
// to choose the command, the cursor choice asks them to choose the shape.
// Each answers 1 (the order applies and is possible), -1 (it applies but is
// refused) or 0 (it does not apply: the caller asks the next test). Alt and
// Ctrl are the caller's modifier bytes; any non-zero value counts as held.
// Window thread, holding WorldLock; they change nothing but the hex the two
// hex tests are given, which may move onto a hex item under the pointer.
#pragma once

#include <cstdint>

#include "map/hex_types.h"

class BaseObject;

// Answers of the order tests.
constexpr int32_t kOrderPossible = 1;
constexpr int32_t kOrderRefused = -1;
constexpr int32_t kOrderNotApplicable = 0;

// Attack this object. Ctrl forces an attack on own and allied objects; an
// allied target is refused without Ctrl, an own target without Ctrl is no
// attack at all.
int32_t CanAttackObject(BaseObject* unit, BaseObject* target, uint8_t alt, uint8_t ctrl);
// Attack the wall segment at the hex (or the wall item under the pointer).
int32_t CanAttackHex(BaseObject* unit, HexPos& hex, uint8_t alt, uint8_t ctrl);
// Use, enter, work at, gather from or build this object, by the unit's job.
int32_t CanUseObject(BaseObject* unit, BaseObject* target, uint8_t alt, uint8_t ctrl);
// Work the ground or the hex item at the hex (or under the pointer).
int32_t CanUseHex(BaseObject* unit, HexPos& hex, uint8_t alt, uint8_t ctrl);
// Walk to the hex: refused when the unit cannot move or the hex is
// impassable for it (or for the vehicle it rides); Alt, force and a praying
// unit outside a structure always go.
int32_t CanMoveTo(BaseObject* unit, HexPos hex, uint8_t alt, uint8_t ctrl, bool force);

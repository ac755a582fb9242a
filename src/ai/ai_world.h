// What the computer players read of the world, in their own words: the unit
// facts their rules name, the objects of a player in list order, the game
// tick and the command sender they order through. Game thread only.
#pragma once

#include <cstdint>

#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/hex_types.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_state.h"

class CommandSender;
class Gamestate;
class HexMap;
class ObjectTypeTable;
class PlayerObjectList;
class TechnologyTable;

namespace ai {

Gamestate* State();
HexMap* Map();
TechnologyTable* Tech();
uint32_t Tick();
// The sender the orders go through; a stateless one when the shell has
// installed none, so the orders still reach the session.
CommandSender& Sender();
// The scenario's rule flags.
bool QuestScenario();
bool MagicOnlyScenario();

// The first object of a player's list for null, else the next one.
BaseObject* NextOwn(int32_t slot, BaseObject* after);
// The first object of the world's list for null, else the next one.
BaseObject* NextInWorld(BaseObject* after);

inline int32_t Category(BaseObject* o) { return o->GetCategory(); }
inline bool IsMember(BaseObject* o) { return IsTribeMemberCategory(o->GetCategory()); }
inline bool IsStructure(BaseObject* o) { return IsStructureCategory(o->GetCategory()); }
// A type with building costs.
bool IsBuildableType(int32_t type);
// The type's movement class, footprint radius and base strength (neutral
// values for a type outside the table).
int32_t TypeFootprint(int32_t type);
int32_t TypeBaseStrength(int32_t type);

// Unit facts. The hut-visit flag: the unit rests inside its home.
inline bool InHut(BaseObject* o) { return o->IsGarrisoned(); }
inline bool ActivityFlag16(BaseObject* o) { return o->GetFlagBit16(); }
// Out of play (handed to player 0 while it sleeps).
inline bool IsDisabled(BaseObject* o) { return o->IsLost(false); }
// A unit that may only hunt.
inline bool IsHuntForced(BaseObject* o) { return o->IsZombie(); }
inline int32_t WorkCountdown(BaseObject* o) { return o->GetWorkCountdown(); }
inline int32_t AttackRating(BaseObject* o) { return int8_t(o->GetAttackRating()); }
inline int32_t SecondCombatRating(BaseObject* o) { return o->GetTargetValue(); }
inline int32_t OccupantCount(BaseObject* o) { return o->GetOccupantCount(); }
inline int32_t Job(BaseObject* o) { return o->GetJob(); }
inline int32_t Item(BaseObject* o) { return o->GetItem(); }
inline bool IsShield(int32_t kind) { return IsShieldWeaponItem(kind); }
inline bool IsFetish(int32_t kind) { return IsFetishItem(kind); }
inline bool UnderConstruction(BaseObject* o) { return o->GetState(false) == ObjectState::UnderConstruction; }
// Dead once its damage reaches ten times its strength.
inline bool IsDead(BaseObject* o) { return o->GetDamage() >= 10 * int32_t(o->GetStrength(false)); }
// Ticks since the object was made (unsigned, as the tick counter wraps).
uint32_t AgeOf(BaseObject* o);
// A signpost placed as an inner hex of a road or wall line.
inline bool HasLineMark(BaseObject* o) { return o->Frame == 1; }
inline HexPos WorkPosition(BaseObject* o) { return o->GetPostPosition(); }
inline bool HoldsObject(BaseObject* o) { return o->NextOccupant(nullptr) != nullptr; }
// A unit that can be turned into a shaman or warrior.
bool IsConvertible(BaseObject* o);

// Hex helpers.
inline HexCoord HexOf(BaseObject* o) { return HexCoord{o->HexPosition.col, o->HexPosition.row}; }
inline int32_t Distance(const HexCoord& a, const HexCoord& b) { return HexDistance(a.col, a.row, b.col, b.row); }
inline int32_t Distance(BaseObject* a, BaseObject* b) { return Distance(HexOf(a), HexOf(b)); }
// The direction 0..5 between the centres of two hexes, -1 when they coincide.
int32_t DirectionBetween(const HexCoord& from, const HexCoord& to);
// Whether the player has explored the hex; a slot outside 1..8 sees all.
bool Explored(int32_t col, int32_t row, int32_t player);
// The same on a given map, for walks over many objects.
inline bool ExploredOn(const HexMap& map, int32_t col, int32_t row, int32_t player)
{
    if (player < 1 || player > 8) return true;
    const HexCell* cell = map.GetCell(col, row);
    return cell && ((cell->ExploredMask() >> (player - 1)) & 1u) != 0;
}
inline bool IsPosition(const HexCoord& c) { return c.col >= 0 && c.row >= 0; }

}  // namespace ai

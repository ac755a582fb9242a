// The steps of the stat-bearing objects' per-tick update and the shared
// rules they use: cadences, the neighbourhood walk, the hex centre, the
// tribe of a player slot. Only the update files of the stat-bearing objects
// include this header. Game thread only; every random draw is GameRandom.
#pragma once

#include <cstdint>

#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/sector_reach.h"
#include "map/sector_walk.h"
#include "objects/static_object.h"

class Tribe;

namespace ststep {

// Category 8..23 of the object's type.
bool IsStructure(BaseObject& o);
// GetDamage() < GetStrength(false) x 10.
bool IsAlive(BaseObject& o);
// The object's turn every n ticks (n a power of two): (Id + tick) AND (n - 1)
// is 0 on unsigned values.
bool EveryTicks(const BaseObject& o, uint32_t n);
// The cell of the object's hex, or null off the map or without a map.
HexCell* CellOf(BaseObject& o);
// The world position of a hex centre at a level.
WorldPos HexCentre(int32_t col, int32_t row, int32_t level);
// The tribe of a player slot 0..8; null for any other value (a negative
// owner has no tribe) or without a game state.
Tribe* TribeOf(int32_t player);
// Whether the player slot 0..8 is flagged human; false for any other value.
bool IsHumanSlot(int32_t player);
// The frame count of the type's animation for a state (0 without a type).
uint8_t FramesOfState(const BaseObject& o, int state);
// The statistics line of the synchronisation trace (draws nothing; only
// while the trace is on).
void TraceStats(BaseObject& o);
// Whether the object shows on the local screen; only cosmetic sounds ask.
bool OnScreen(BaseObject& o);

// Calls visit(other) for every object of the 3 x 3 sectors around the
// object's sector: sector dx -1..1 outermost, dy -1..1 inside, each sector
// from its first object to its last. The order fixes the random stream of
// the walks that draw per object. With `within` 0 or more, the sectors with
// no hex within that many steps of the object's hex are passed over. The
// sectors' arrays, then the positions of their objects, are asked for from
// memory first.
template <class Visit>
void ForEachNearby(BaseObject& o, Visit visit, int32_t within = -1)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    ForEachInSectorsAround(*map, o.HexPosition.col, o.HexPosition.row, 1, within, visit);
}

// Calls visit(col, row, k) for the cells of the hex rings k = first..last
// around a cell (first >= 0): ring 0 is the cell itself; ring k starts k
// steps from the centre in direction 4 and is walked as six runs of k steps
// in directions 0..5, each step's cell visited (the last lands on the start).
// `last` is read again before each ring when it is a callable.
template <class Visit>
void ForEachRingCell(int32_t col, int32_t row, int32_t first, int32_t last, Visit visit)
{
    for (int32_t k = first; k <= last; ++k) {
        if (k == 0) {
            visit(col, row, 0);
            continue;
        }
        HexCoord at{col, row};
        for (int32_t i = 0; i < k; ++i) at = NeighbourOf(at.col, at.row, 4);
        for (int dir = 0; dir < 6; ++dir)
            for (int32_t i = 0; i < k; ++i) {
                at = NeighbourOf(at.col, at.row, dir);
                visit(at.col, at.row, k);
            }
    }
}

// ---- Sinking, emerging, tar and swamp (static_object_sinking.cpp)
void Sink(StaticObject& o);
void Emerge(StaticObject& o);
void TarAndSwampCounters(StaticObject& o);

// ---- Status effects (static_object_afflictions.cpp)
void TarFire(StaticObject& o);
void SpellHold(StaticObject& o);
void Burn(StaticObject& o);
void Aflame(StaticObject& o);
void Plague(StaticObject& o);
void Poison(StaticObject& o);
void Medicine(StaticObject& o);
void CatchFire(StaticObject& o);

// ---- Special objects (static_object_specials.cpp)
void Shark(StaticObject& o);
void Tornado(StaticObject& o);
void BeeSwarm(StaticObject& o);
void WakeDormant(StaticObject& o);
void Garrison(StaticObject& o);
void FireBurst(StaticObject& o);
void TimedEnd(StaticObject& o);

// ---- Structure upkeep (static_object_structures.cpp)
bool IsWreckWithStock(StaticObject& o);
void Flooding(StaticObject& o);
void RockShrine(StaticObject& o);
void Shrine(StaticObject& o);
void Cistern(StaticObject& o);
void PlannedSite(StaticObject& o);
void Carver(StaticObject& o);

// ---- Key-frame work (static_object_frame_actions.cpp)
// The hex in front of the object: one step along its step record, a storey
// up or down for a level step; its own hex without a valid direction.
HexPos HexInFront(BaseObject& o);
// The first spell-held object at the hex (within 1, or on it for types of
// footprint radius 0 or 1) is destroyed and shatters.
void SmashBlocker(BaseObject& o, int32_t col, int32_t row);
// A dust puff over a hex whose liquid lies below its ground.
void DustPuff(int32_t col, int32_t row);

// ---- Destruction and debris (static_object_destruction.cpp, static_object_debris.cpp)
// The destruction sequence; its result is the update's.
bool Destroy(StaticObject& o);
void ShatterDebris(StaticObject& o);
void StructureDebris(StaticObject& o);

}  // namespace ststep

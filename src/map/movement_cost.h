// Movement cost and passability: whether a mover of a movement class may stand
// on a hex, at which level, and what a step onto it costs. Every route search,
// unit step, placement test and the cursor's feedback ask these questions.
//
// All functions only read the map, the terrain-type table and the object-type
// table; they keep nothing between calls and never log. They run on the game
// thread, on the path worker thread during its slice, and on the window thread
// while it holds WorldLock.
//
// Movement classes: 0..6 placement classes, 7 walkers, 8 large walkers,
// 9 siege engines and roads, 10 fire on tar, 11 flyers and water walkers,
// 12 torch bearers, 13 rafts, 14 sharks, 15 bee swarms, 16 pterodactyls,
// 17 walker-or-raft (route searches only).
#pragma once

#include <cstdint>

#include "map/hex_types.h"

class HexMap;

// The cost of a hex that may not be entered. Callers compare with this exact
// value.
inline constexpr int32_t IMPASSABLE = 1000000000;

// The movement class of plain walkers (people and most creatures on foot).
inline constexpr int32_t kWalkerClass = 7;

// Cost 1, 2, 4 or 5, or IMPASSABLE, of a mover of type `type` standing with its
// whole footprint centred on `to`. `from` is the mover's position (no position:
// no storey test). `planning` snaps `to` to the stand level and ignores
// transient occupants more than 10 hexes from `from`. `player` 1..8 closes
// hexes that player has not explored, for placement tests and the special
// structure types only. `onTower` allows only tower hexes.
int32_t GetMoveCost(const HexMap& map, HexPos to, int32_t moveClass, int32_t type, HexPos from, bool planning,
                    bool avoidRafts, int32_t player, bool placing, bool onTower, bool ignoreOccupancy);

// The same question for one hex. `raftSurface` is 0 or a level given by
// GetRaftSurfaceBeside.
int32_t GetCellMoveCost(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, HexPos from, bool planning,
                        bool avoidRafts, bool placing, bool onTower, bool ignoreOccupancy, int32_t raftSurface);

// The level at which a mover of the class stands on the hex of `at` (its level
// only has to be valid), or no position. `type` -1: no type.
HexPos GetStandLevel(const HexMap& map, HexPos at, int32_t moveClass, bool onTower, int32_t type, HexPos from,
                     int32_t raftSurface);

// The liquid level of a raft hex flanking the step from `centre` to its
// neighbour `ringHex`, or 0.
int32_t GetRaftSurfaceBeside(const HexMap& map, HexPos centre, HexPos ringHex);

// Roughness grade 0..3 of one hex for a mover (0 below cost 2, 1 at 2, 2 at 3
// or 4, 3 above).
int32_t GetCostGrade(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, int32_t raftSurface);

// The worst grade over the mover's centre hex and its first ring (only the
// centre for a one-hex footprint); 0 when `ignore` is set.
int32_t GetStepCostDetail(const HexMap& map, HexPos at, int32_t moveClass, int32_t type, bool ignore);

// 3 when a road of object type `type` may be laid straight from `from` to
// `to`, else 0. The High form is the trench test.
uint8_t TestStraightPath(const HexMap& map, HexPos from, HexPos to, int32_t type, int32_t player);
uint8_t TestStraightPathHigh(const HexMap& map, HexPos from, HexPos to, int32_t type, int32_t player);

// Whether the hex lies under more than 7 units of liquid; false outside.
bool IsSubmerged(const HexMap& map, int32_t col, int32_t row);

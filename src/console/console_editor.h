// Map operations behind the console's terrain editing commands that other
// commands, tests and benchmarks reach directly. Game thread, or the console
// holding WorldLock.
#pragma once

#include <cstdint>

#include "map/liquid_type.h"

class BaseObject;
class HexMap;

// The sea level: every cell (columns outer, rows inner) loses liquid that
// does not fit the new sea and is flooded with the liquid kind up to the
// level where its ground lies below it. Level or kind 0 drains every cell.
void SetSeaLevel(HexMap& map, int32_t level, LiquidType kind);
// Tars a structure (its building's coat).
void SetStructureTarred(BaseObject& object);

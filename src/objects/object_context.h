// What the object code reads of the world around it, in one place: the game
// state and its clocks, the map, the type records and the terrain editor.
// Each answers a neutral value when the world part does not exist (tests,
// tools). Game thread only.
#pragma once

#include <cstdint>

#include "map/hex_map.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/shell_link.h"

namespace objctx {

inline uint32_t GameTick()
{
    const Gamestate* state = GetGamestate();
    return state ? state->tick : 0;
}

// The display clock (animation time) of the game state.
inline uint32_t DisplayClock()
{
    const Gamestate* state = GetGamestate();
    return state ? state->animStep : 0;
}

inline bool TerrainEditorOn()
{
    return GetShellLink().TerrainEditMode();
}

// The record of a type 0..179, or null (no table, type out of range).
inline const ObjectType* TypeOf(int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(type)) return nullptr;
    return &table->Type(type);
}

}  // namespace objctx

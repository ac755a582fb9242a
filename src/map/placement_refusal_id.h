// Why HexMap::CanPlaceObject refused a site: the first of its tests that
// failed, for telling the player. The rules only refuse; the reason is read
// by the interface alone and never changes the game.
#pragma once

#include <cstdint>

enum class PlacementRefusalId : uint8_t {
    None = 0,        // not refused
    Other,           // no type, no map or no tables to test with
    MapEdge,         // the site reaches too near the edge of the map
    Unexplored,      // part of the site has not been explored
    Blocked,         // the ground under the site is too steep or already taken
    Ground,          // ground that cannot be built on (quarry, lava, snow, ...)
    FieldGround,     // a field wants grass or dirt
    Steep,           // the ground round the site rises or falls too far
    Liquid,          // water, swamp, tar or lava under the site
    Trees,           // a wall over trees
    Wall,            // a wall stands on the site
    NearBuilding,    // another building or building site too near
    InTheWay,        // a creature, remains or a held object in the way
    AlreadyPlanned,  // the tribe has already planned a building on this hex
    OpenWater,       // a computer player's raft wants open water
    NoShore,         // a raft no tribe member could board
};

inline constexpr int32_t kPlacementRefusalCount = 16;

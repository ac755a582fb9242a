// What the map's per-block counts of explored hexes tell about a whole block
// of 8 x 8 hexes (block (bc, br) holds columns 8 * bc .. 8 * bc + 7 and rows
// 8 * br .. 8 * br + 7), so that a walk over many objects can pass over the
// blocks where a player has seen nothing without reading their hexes.
#pragma once

#include <cstddef>
#include <cstdint>

class HexMap;

// One player's counts, read in place: valid while the map neither changes
// size nor counts its blocks afresh with another size. Game thread.
class PlayerExploredBlocks {
public:
    PlayerExploredBlocks(const HexMap& map, int32_t player);

    // False only when the player has explored no hex of the block: none of
    // its hexes on the map is marked (a block wholly off the map has none).
    // True for a player outside 1..8, who sees every hex, and while the map
    // keeps no counts.
    bool MayHaveExplored(int32_t blockCol, int32_t blockRow) const
    {
        if (everyBlock_) return true;
        if (uint32_t(blockCol) >= uint32_t(columns_) || uint32_t(blockRow) >= uint32_t(rows_)) return false;
        return counts_[(size_t(blockCol) + size_t(blockRow) * size_t(columns_)) * 8] != 0;
    }

private:
    const uint8_t* counts_ = nullptr;  // the player's count of block 0; 8 bytes a block
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    bool everyBlock_ = true;
};

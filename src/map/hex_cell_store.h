// Where maps get their cell arrays. The array of the last map taken down is
// kept for the next map of the same size: loading one map after another
// (a scenario after the front end's, a saved game after a lost one, the
// editor's reloads) then writes memory the process already holds instead
// of faulting a fresh block in page by page. Only the map code calls these.
#pragma once

#include "map/hex_cell.h"

#include <cstddef>
#include <memory>

// An array of `count` cells with no value given (the caller writes every
// one), or null when memory runs out.
std::unique_ptr<HexCell[]> TakeCellArray(size_t count);

// Hands back the array of a map being taken down, of `count` cells.
void KeepCellArray(std::unique_ptr<HexCell[]> cells, size_t count);

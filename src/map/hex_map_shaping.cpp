// Terrain shaping beyond single height changes: levelling under a new
// structure, the rim test of a building site, capping cliffs, re-rolling the
// ground variants, settling liquid levels and rebuilding all occupancy.
#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <cstdlib>
#include <memory>
#include <vector>

bool HexMap::LevelFootprint(HexPos pos, int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(type)) return true;
    const uint8_t category = table->Type(type).Category;
    if (category < ObjectCategory::Campfire || category > ObjectCategory::Tower) return true;
    if (CanPlaceObject(pos.col, pos.row, pos.level, type, 0, false, false) == PlacementResultId::Refused) return false;
    const int32_t r = table->Type(type).FootprintRadius + 1;
    // A ring hex beyond the map adds nothing; the sum is still shared by
    // the whole ring.
    int64_t sum = 0;
    for (int32_t i = HexesWithinRadius(r - 1); i < HexesWithinRadius(r); ++i) {
        const HexPos h = GetSpiralHex(pos.col, pos.row, 0, i);
        if (const HexCell* c = GetCell(h.col, h.row)) sum += c->Height();
    }
    const int32_t average = int32_t(double(sum) / double(6 * r));
    for (int32_t i = 0; i < HexesWithinRadius(r - 1); ++i) {
        const HexPos h = GetSpiralHex(pos.col, pos.row, 0, i);
        SetGroundHeight(h.col, h.row, average, false, true, false, false);
    }
    return true;
}

bool HexMap::CheckFootprintRim(int32_t col, int32_t row, int32_t level, int32_t radius, bool wholeDisc) const
{
    const int32_t n = radius <= 0 ? 1 : HexesWithinRadius(radius);
    const int32_t first = wholeDisc || radius - 1 < 0 ? 0 : HexesWithinRadius(radius - 1);
    const int32_t limit = GetMovementLimit(7);
    for (int32_t i = first; i < n; ++i) {
        const HexPos p = GetSpiralHex(col, row, 0, i);
        if (!GetCell(p.col, p.row)) return false;
        const int32_t dp = HexDistance(col, row, p.col, p.row);
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord nb = NeighbourOf(p.col, p.row, dir);
            if (HexDistance(col, row, nb.col, nb.row) <= dp) continue;
            const HexCell* c = GetCell(nb.col, nb.row);
            if (!c || (std::abs(level - c->Height()) >> 3) > limit) return false;
        }
    }
    return true;
}

void HexMap::SmoothHeights()
{
    if (!cells) return;
    // The heights left are the highest that keep the rule without raising
    // any hex: each hex ends at the least, over all hexes, of that hex's
    // height plus 50 a step between them (a hex beside the map's edge
    // counting as no higher than 50). That is a spread of shortest paths
    // with equal steps, so each hex is settled once, lowest first: the
    // heights in sorted order merged with the hexes lowered so far, which
    // come in order too since every step adds the same 50.
    constexpr int32_t kStep = 50;
    constexpr int32_t kHeights = 1024;
    struct Entry {
        int32_t index;
        int32_t height;
    };
    // Only the outermost columns and rows have a neighbour beyond the map.
    auto onEdge = [&](int32_t c, int32_t r) { return c == 0 || r == 0 || c == width - 1 || r == height - 1; };
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            HexCell& self = cells[size_t(c) + (size_t(r) << columnShift)];
            if (self.Height() > kStep && onEdge(c, r)) self.SetHeight(kStep);
        }
    }
    // When no two neighbours differ by more than a step, every hex already
    // lies at most a step a hex above every other (and the edge's hexes at
    // most a step above what lies beyond), so nothing is lowered: a map that
    // keeps the rule, as every map saved after its load does, is only read.
    // Directions 0 to 2 meet each pair of neighbours once.
    const auto smooth = [&] {
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = 0; c < width; ++c) {
                const int32_t h = cells[size_t(c) + (size_t(r) << columnShift)].Height();
                for (int dir = 0; dir < 3; ++dir) {
                    const HexCoord nb = NeighbourOf(c, r, dir);
                    if (!ContainsCoord(nb.col, nb.row)) continue;
                    const int32_t d = h - cells[size_t(nb.col) + (size_t(nb.row) << columnShift)].Height();
                    if (d > kStep || d < -kStep) return false;
                }
            }
        }
        return true;
    };
    if (smooth()) return;
    std::vector<int32_t> count(kHeights + 1, 0);
    for (int32_t i = 0; i < hexCount; ++i) ++count[size_t(cells[size_t(i)].Height()) + 1];
    for (int32_t h = 0; h < kHeights; ++h) count[size_t(h) + 1] += count[size_t(h)];
    // Every entry is written by the sort below.
    const std::unique_ptr<Entry[]> start(new Entry[size_t(hexCount)]);
    for (int32_t i = 0; i < hexCount; ++i) {
        const int32_t h = cells[size_t(i)].Height();
        start[size_t(count[size_t(h)]++)] = Entry{i, h};
    }

    std::vector<Entry> lowered;
    lowered.reserve(size_t(hexCount));
    size_t nextStart = 0, nextLowered = 0;
    const size_t starts = size_t(hexCount);
    while (nextStart < starts || nextLowered < lowered.size()) {
        const bool takeLowered = nextLowered < lowered.size() &&
                                 (nextStart == starts || lowered[nextLowered].height <= start[nextStart].height);
        const Entry e = takeLowered ? lowered[nextLowered++] : start[nextStart++];
        // A hex lowered after this entry was made is settled by a later one.
        if (cells[size_t(e.index)].Height() != e.height) continue;
        const int32_t c = e.index & (width - 1), r = e.index >> columnShift;
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord nb = NeighbourOf(c, r, dir);
            if (!ContainsCoord(nb.col, nb.row)) continue;
            const int32_t index = nb.col + (nb.row << columnShift);
            HexCell& n = cells[size_t(index)];
            if (n.Height() <= e.height + kStep) continue;
            n.SetHeight(e.height + kStep);
            lowered.push_back(Entry{index, e.height + kStep});
        }
    }
}

void HexMap::ShuffleGroundVariants(int32_t groundType)
{
    for (int32_t i = 0; i < hexCount; ++i) {
        HexCell& cell = cells[size_t(i)];
        if (groundType >= 0 && cell.Ground() != groundType) continue;
        const int32_t draw = GameRandom(1, 12);
        cell.SetGroundVariant(draw <= 4 ? 0 : draw <= 6 ? 1 : draw <= 8 ? 2 : 3);
    }
}

bool HexMap::SettleLiquids(bool throughSetter)
{
    if (!cells) return false;
    bool changed = true;
    while (changed) {
        changed = false;
        for (int32_t c = 0; c < width; ++c) {
            for (int32_t r = 0; r < height; ++r) {
                HexCell* self = GetCell(c, r);
                if (self->Liquid() == LiquidType::None && self->LiquidLevel() != 0) {
                    self->SetLiquidLevel(0);
                    changed = true;
                    continue;
                }
                if (self->Liquid() != LiquidType::None && self->LiquidLevel() == 0) {
                    self->SetLiquid(LiquidType::None);
                    changed = true;
                    continue;
                }
                const bool spreads = self->Liquid() == LiquidType::WhiteFog; // fog alone spreads over its surroundings
                for (int dir = 0; dir < 6; ++dir) {
                    const HexCoord nb = NeighbourOf(c, r, dir);
                    const HexCell* n = GetCell(nb.col, nb.row);
                    if (!n) continue;
                    const int32_t surface =
                        (n->Liquid() != LiquidType::None && n->LiquidLevel() > n->Height()) ? n->LiquidLevel() : n->Height();
                    const int32_t cap = spreads ? surface + 10 : surface;
                    if (cap >= self->LiquidLevel()) continue;
                    if (throughSetter) SetLiquidLevel(c, r, cap);
                    else self->SetLiquidLevel(cap);
                    changed = true;
                }
            }
        }
    }
    return changed;
}

BaseObject* HexMap::RebuildOccupancy()
{
    if (!cells) return nullptr;
    for (int32_t i = hexCount - 1; i >= 0; --i) {
        HexCell& cell = cells[size_t(i)];
        cell.SetFootprintStoreys(false);
        cell.SetStoreys(0);
        cell.SetTerrainDirty(true);
        cell.SetNeedsRedraw(false);
        cell.SetDisplayMark(false);
    }
    FixUpAfterLoad();
    for (int32_t c = 0; c < width; ++c)
        for (int32_t r = 0; r < height; ++r) RestampItem(HexPos{c, r, 0});
    const Gamestate* state = GetGamestate();
    BaseObject* last = nullptr;
    if (!state || !state->objectList) return last;
    for (BaseObject* o = state->objectList->First(); o; o = state->objectList->Next(o)) {
        last = o;
        const uint8_t moveClass = o->GetMovementClass();
        if (moveClass > 6 || o->HasObjectFlag(kObjNoRemains)) continue;
        if (ObjectTooSteep(*o, o->GetFootprintRadius() - 1, false)) {
            BringDown(*o, true);
            continue;
        }
        const HexPos at = o->HexPosition;
        const HexCell* own = GetCell(at.col, at.row);
        o->SetHexPosition(at.col, at.row, own ? own->Height() : at.level);
        o->PlaceFootprint(1, 0);
    }
    return last;
}

// Small geometric operations of stat-bearing objects: turning toward a point,
// throw range, where a walker leaves or enters a building, where it sits at a
// campfire or totem pole, and whether a player has seen a building.
#include "objects/static_object.h"

#include <cmath>
#include <optional>

#include "map/hex_geometry.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/task_code_id.h"

namespace {

int32_t FootprintOf(BaseObject* object)
{
    const ObjectType* record = object->TypeRecord();
    return record ? record->FootprintRadius : 0;
}

// Where `other` (or any walker for null) stands at a hex.
HexPos StandAt(const HexPos& at, BaseObject* other)
{
    HexMap* map = GetHexMap();
    if (!map) return NoPosition();
    if (other)
        return objmap::GetStandLevel(*map, at.col, at.row, at.level, other->GetMovementClass(), other->Type,
                                     other->HexPosition);
    return objmap::GetStandLevel(*map, at.col, at.row, at.level, 7, -1, NoPosition());
}

// Walks the footprint of radius r around a centre ring by ring (ring 0 the
// centre; ring i from i steps down-left, then i steps in each direction 0..5)
// and returns the first hex the test accepts, if any.
template <class Test>
std::optional<HexCoord> FirstFootprintHex(const HexPos& centre, int32_t rings, Test test)
{
    if (test(HexCoord{centre.col, centre.row})) return HexCoord{centre.col, centre.row};
    for (int32_t i = 1; i < rings; ++i) {
        HexCoord at{centre.col, centre.row};
        for (int32_t s = 0; s < i; ++s) at.Step(4);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t s = 0; s < i; ++s) {
                at.Step(dir);
                if (test(at)) return at;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void StaticObject::FacingFromDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int64_t dx = int64_t(x2) - x1;
    const int64_t dy = int64_t(y2) - y1;
    if (dx == 0) {
        Facing = dy < 0 ? 0 : 6;
        return;
    }
    if (dy == 0) {
        Facing = dx < 0 ? 9 : 3;
        return;
    }
    const double a = std::fabs(double(dx));
    const double b = std::fabs(double(dy));
    // Sector 0 (nearest the vertical), 1, 2, 3 (the horizontal) of the quadrant.
    int sector = 3;
    if (a < b * 0.26795) sector = 0;
    else if (a < b) sector = 1;
    else if (a < b * 3.73205) sector = 2;
    static const int8_t kTable[4][4] = {
        {0, 1, 2, 3},    // up-right
        {6, 5, 4, 3},    // down-right
        {6, 7, 8, 9},    // down-left
        {0, 11, 10, 9},  // up-left
    };
    const int quadrant = dx > 0 ? (dy < 0 ? 0 : 1) : (dy > 0 ? 2 : 3);
    Facing = kTable[quadrant][sector];
}

uint8_t StaticObject::GetThrowRange()
{
    const ObjectType* record = TypeRecord();
    const int32_t storeys = record ? record->HeightStoreys : 0;
    int32_t range = GetSmarts(false) + 3 * storeys + int8_t(HexPosition.level / kStoreyHeight);
    if (IsOnStructure()) range += 4;
    return uint8_t(range);
}

HexPos StaticObject::GetDoorHex(BaseObject* other)
{
    const uint8_t category = GetCategory();
    if (other && IsStayingVisitTask(other->GetTaskCode()) &&
        (category == ObjectCategory::Campfire || category == ObjectCategory::TotemPole))
        return GetSeatHex(other);

    const ObjectType* record = TypeRecord();
    int32_t steps = record ? record->EntranceDistance : 0;
    int32_t dir = -1;
    if (record && record->EntranceDirection.valid) dir = record->EntranceDirection.dir;
    if (other) steps += FootprintOf(other) - 1;

    HexPos at = HexPosition;
    HexCoord c{at.col, at.row};
    const int d = NormalizeDirection(dir);
    for (int32_t i = 0; i < steps; ++i) c.Step(d);
    at.col = c.col;
    at.row = c.row;
    return StandAt(at, other);
}

HexPos StaticObject::GetSeatHex(BaseObject* other)
{
    const uint8_t category = GetCategory();
    if (category != ObjectCategory::Campfire && category != ObjectCategory::TotemPole) return HexPosition;

    const ObjectType* record = TypeRecord();
    const int32_t r = record ? record->FootprintRadius : 0;
    int32_t capacity = record ? record->Capacity : 0;
    if (capacity > kOccupantSlots) capacity = kOccupantSlots;
    HexCoord pos{HexPosition.col, HexPosition.row};
    const HexCoord own = pos;
    int32_t steps = r;

    if (other) {
        HexMap* map = GetHexMap();
        const int32_t firstIndex = r == 0 ? 0 : 1 + 3 * (r - 1) * r;
        const int32_t lastIndex = r == 0 ? 0 : 3 * r * (r + 1);
        bool found = false;
        for (int32_t index = firstIndex; index <= lastIndex; ++index) {
            const HexPos h = map ? map->GetSpiralHex(own.col, own.row, HexPosition.level, index)
                                 : ComputeSpiralHex(own.col, own.row, HexPosition.level, index);
            bool free = true;
            bool besideSeated = false;
            for (int32_t i = 0; i < capacity; ++i) {
                BaseObject* held = Occupants[i];
                if (!held) continue;
                const int32_t d = HexDistance(h.col, h.row, held->HexPosition.col, held->HexPosition.row);
                if (d == 0) free = false;
                if (d == 1) besideSeated = true;
            }
            if (!free || !besideSeated) continue;
            const HexCoord candidate{h.col, h.row};
            if (pos == own) {
                pos = candidate;
            } else {
                const HexPos from = other->HexPosition;
                if (HexDistance(from.col, from.row, candidate.col, candidate.row) <
                    HexDistance(from.col, from.row, pos.col, pos.row))
                    pos = candidate;
            }
            found = true;
        }
        if (found) steps = 0;
    }

    for (int32_t i = 0; i < steps; ++i) pos.Step(3);
    return StandAt(HexPos(pos.col, pos.row, HexPosition.level), other);
}

bool StaticObject::IsFootprintExploredByOwner(BaseObject* other)
{
    if (!other) return false;
    const int32_t player = GetOwner();
    HexMap* map = GetHexMap();
    int32_t rings = FootprintOf(other);
    if (rings < 1) rings = 1;
    const std::optional<HexCoord> hit = FirstFootprintHex(other->HexPosition, rings, [&](const HexCoord& c) {
        if (player < 1 || player > 8) return true;
        return map && objmap::IsExploredBy(*map, c.col, c.row, player);
    });
    return hit.has_value();
}

void StaticObject::RevealFootprintIfSeen(int32_t player)
{
    const int32_t rings = FootprintOf(this);
    if (rings <= 0) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    const std::optional<HexCoord> hit = FirstFootprintHex(HexPosition, rings, [&](const HexCoord& c) {
        return objmap::IsExploredBy(*map, c.col, c.row, player);
    });
    if (hit) objmap::ExploreHex(*map, hit->col, hit->row, player, true);
}

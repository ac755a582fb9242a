// Where an object is: moving it (keeping sector lists, anchor, half-hex flag
// and draw order consistent), its screen-depth key and its distances to hexes
// and other objects in hex steps.
#include "objects/base_object.h"

#include "map/hex_geometry.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "map/hex_map.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/object_list.h"

namespace {

// Footprint radius of an object's type; a planned site measures with the
// radius of what it plans.
int32_t FootprintOf(BaseObject* object)
{
    int32_t type = object->Type;
    if (type == ObjectTypeId::Signpost) type = object->GetBuildType();
    const ObjectType* record = objctx::TypeOf(type);
    return record ? record->FootprintRadius : 0;
}

int32_t StoreysAboveBase(const ObjectType* record)
{
    const int32_t storeys = record ? record->HeightStoreys : 0;
    return storeys > 0 ? storeys - 1 : 0;
}

int32_t StoreysAboveBase(BaseObject* object) { return StoreysAboveBase(object->TypeRecord()); }

// The level term of the 3D distances: how far one side lies above the
// other's top, in storeys.
int32_t LevelGap(int32_t g, int32_t h, int32_t G, int32_t H)
{
    if (g + h < G) return G - g - h;
    if (G + H < g) return g - G - H;
    return 0;
}

int32_t LowBitsCleared(int32_t y) { return int32_t(uint32_t(y) & ~1023u); }

// Key of an object drawn just in front of a carrier or building.
int32_t KeyBeside(const BaseObject* self, const BaseObject* carrier, int32_t extra)
{
    return int32_t(uint32_t(carrier->DrawKey) + uint32_t((self->WorldPosition.y - carrier->WorldPosition.y) >> 10) +
                   uint32_t(extra));
}

}  // namespace

// ---- distances ----

int32_t BaseObject::DistanceToCell(int32_t column, int32_t row)
{
    int32_t d = HexDistance(HexPosition.col, HexPosition.row, column, row);
    const int32_t f = FootprintOf(this);
    if (f != 0) d -= f - 1;
    return d < 0 ? 0 : d;
}

int32_t BaseObject::DistanceToCell3D(int32_t column, int32_t row, int32_t height)
{
    int32_t d = HexDistance(HexPosition.col, HexPosition.row, column, row);
    const ObjectType* record = TypeRecord();
    const int32_t f = record ? record->FootprintRadius : 0;
    if (f != 0) d -= f - 1;
    if (d < 0) d = 0;
    return d + LevelGap(HexPosition.level / kStoreyHeight, StoreysAboveBase(record), height / kStoreyHeight, 0);
}

int32_t BaseObject::DistanceTo(BaseObject* other)
{
    if (!other) return -1;
    int32_t d = HexDistance(HexPosition.col, HexPosition.row, other->HexPosition.col, other->HexPosition.row);
    const int32_t f = FootprintOf(this);
    if (f != 0) d -= f - 1;
    const int32_t g = FootprintOf(other);
    if (g != 0) d -= g - 1;
    return d < 0 ? 0 : d;
}

int32_t BaseObject::DistanceTo3D(BaseObject* other)
{
    if (!other) return -1;
    const int32_t d = DistanceTo(other);
    return d + LevelGap(HexPosition.level / kStoreyHeight, StoreysAboveBase(this),
                        other->HexPosition.level / kStoreyHeight, StoreysAboveBase(other));
}

// ---- moving ----

bool BaseObject::SetWorldPosition(int32_t x, int32_t y, int32_t z)
{
    const HexCoord c = WorldPoint{x, y}.ToHexCoord();
    return MoveTo(WorldPos{x, y, z}, HexPos(c.col, c.row, z >> 10));
}

bool BaseObject::SetHexPosition(int32_t column, int32_t row, int32_t level)
{
    const HexPos next(column, row, level);
    return MoveTo(HexToWorld(next), next);
}

bool BaseObject::MoveTo(const WorldPos& world, const HexPos& next)
{
    HexMap* map = GetHexMap();
    Gamestate* state = GetGamestate();
    if (state && state->drawList) state->drawList->Prefetch(this);

    // Only a change of 4 x 4 sector touches the sector lists.
    bool relink = false;
    if ((next.col >> 2) != (HexPosition.col >> 2) || (next.row >> 2) != (HexPosition.row >> 2)) {
        if (map) map->UnlinkObject(this);
        relink = true;
    }

    WorldPosition = world;
    if (next != HexPosition) UpdateMinimapPosition(HexPosition.col, HexPosition.row, next.col, next.row, false, false);
    HexPosition = next;
    // The lists' blocks of hexes are made of whole sectors, so only a change
    // of sector can change them.
    if (relink && state) {
        if (state->objectList) state->objectList->NoteMoved(this);
        if (IsInPlayerList()) {
            // An object is in one player list at most, nearly always its last
            // owner's: that list is asked first.
            const int32_t guess = GetLastOwner();
            PlayerObjectList* holder = nullptr;
            if (guess >= 0 && guess < kPlayerSlots)
                if (PlayerObjectList* list = state->GetPlayerList(guess); list && list->Holds(this)) holder = list;
            for (int32_t slot = 0; slot < kPlayerSlots && !holder; ++slot)
                if (PlayerObjectList* list = state->GetPlayerList(slot); list && slot != guess && list->Holds(this))
                    holder = list;
            if (holder) holder->NoteMoved(this);
        }
    }

    const uint8_t category = GetCategory();
    if ((IsStructureCategory(category) && GetMovementClass() <= 6) || Type == ObjectTypeId::Signpost ||
        Type == ObjectTypeId::MarkerPost)
        Anchor = WorldPosition;

    UpdateTriangleFlag();
    if (relink && map) map->LinkObject(this);

    if (!state || !state->drawList) return false;
    // The draw list computes the key of an object it holds as it places it.
    if (!state->drawList->Contains(this)) {
        DrawKey = GetDrawOrderKey();
        return false;
    }
    return state->drawList->Reposition(this);
}

void BaseObject::UpdateTriangleFlag()
{
    const int32_t X = WorldPosition.x / 1024;
    const int32_t y = WorldPosition.y;
    const int32_t r = ((X / 21) % 2 != 0) ? ((y + 12288) / 2048) % 12 : (y / 2048) % 12;
    const int32_t u = X % 21;
    const bool flag = r > 5 ? (6 * u < 126 - 21 * r) : (21 * r >= 6 * u);
    SetHalfHexFlag(flag);
}

void BaseObject::UpdateMinimapPosition(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                                       bool refresh, bool force)
{
    if (GetLastOwner() < 0 || GetCategory() >= ObjectCategory::WallRoadTrench || Type == ObjectTypeId::Signpost) return;
    InterfaceLink& ui = GetInterfaceLink();
    int32_t sx = 0, sy = 0;
    const bool minimap = ui.MinimapShifts(sx, sy);
    const int32_t a = oldColumn >> sx, b = oldRow >> sy;
    // The dots show what the local player has explored (any hex for a
    // player outside 1..8); they never reach the simulation.
    const HexMap* map = GetHexMap();
    const Gamestate* state = GetGamestate();
    const bool explored = map && map->IsExploredBy(newColumn, newRow, state ? state->localPlayer : 0);
    if (refresh && minimap) {
        ui.ClearMinimapOwner(a, b);
        if (explored) ui.MarkMinimapHexArea(newColumn, newRow);
    }
    if (!minimap || (!force && a == (newColumn >> sx) && b == (newRow >> sy))) return;
    // An object inside a building leaves the building's dot where it is.
    if (!IsInside()) ui.ClearMinimapOwner(a, b);
    if (!explored) return;
    const int32_t owner = GetOwner();
    if (owner >= 0) ui.SetMinimapOwner(newColumn >> sx, newRow >> sy, owner);
    ui.MarkMinimapHexArea(newColumn, newRow);
}

// ---- draw order ----

int32_t BaseObject::GetDrawOrderKey()
{
    const int32_t y = WorldPosition.y;
    const int32_t level = WorldPosition.z >> 10;

    if (Type == ObjectTypeId::Explosion || Type == ObjectTypeId::LavaBurst)
        return int32_t(uint32_t(LowBitsCleared(y)) + uint32_t(level) + uint32_t(ActionTicks) * 16384u + 16384u);
    if (Type == ObjectTypeId::LyingItem) return int32_t(uint32_t(LowBitsCleared(y) | 1) + uint32_t(level));
    if (Type == ObjectTypeId::FirstCompanion && LinkedObject && LinkedObject->GetCategory() == ObjectCategory::Temple)
        return int32_t(uint32_t(LinkedObject->DrawKey) + 72u);

    if (!IsBaseObject()) {
        BaseObject* target = GetTarget();
        if (target && (target->GetCategory() == ObjectCategory::Temple || target->Type == ObjectTypeId::Tower) && IsGarrisoned())
            return KeyBeside(this, target, 72);
        BaseObject* vehicle = GetVehicle();
        if (vehicle && vehicle != this && vehicle->Type != ObjectTypeId::Pterodactyl) return KeyBeside(this, vehicle, 48);
        BaseObject* nest = GetSecondTarget();
        if (nest && nest->GetCategory() == ObjectCategory::Nest && IsGarrisoned()) return KeyBeside(this, nest, 72);
    }

    const ObjectType* record = TypeRecord();
    const int32_t offset = record ? record->Animations[IdIndex(ObjectState::None)].Offset : 0;
    return int32_t(uint32_t(LowBitsCleared(y)) + uint32_t(level) + uint32_t(offset) * 2048u);
}

// Sector membership of objects: every object with an owner that is not an
// effect is listed in the 4 x 4-hex sector of the hex it stands on, so that
// searches near a hex walk a few short lists instead of every object.
#include "map/hex_map.h"

#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"

namespace {

// Effects and projectiles and objects without an owner are never listed.
// An object whose type has no record (no type table) counts as not an effect.
bool IsListed(BaseObject* object)
{
    if (!object) return false;
    const ObjectType* type = object->TypeRecord();
    if (type && type->Category == ObjectCategory::Effect) return false;
    return object->GetOwner() >= 0;
}

} // namespace

void HexMap::LinkObject(BaseObject* object)
{
    if (!IsListed(object)) return;
    const HexPos at = object->HexPosition;
    if (!ContainsCoord(at.col, at.row)) return;
    if (SectorList* list = GetSector(at.col >> 2, at.row >> 2)) list->Insert(object);
}

// The object leaves its hex's list whatever it is now: it may have changed
// type, even to an effect, since it was listed, and an object that leaves
// the world must be linked nowhere. A list that does not hold it is left
// as it is.
void HexMap::UnlinkObject(BaseObject* object)
{
    if (!object) return;
    const HexPos at = object->HexPosition;
    if (!ContainsCoord(at.col, at.row)) return;
    if (SectorList* list = GetSector(at.col >> 2, at.row >> 2)) list->Remove(object);
}

BaseObject* HexMap::NextObjectInSector(BaseObject* previous, int32_t col, int32_t row, int32_t dx, int32_t dy) const
{
    const int32_t sx = dx + (col >> 2);
    const int32_t sy = dy + (row >> 2);
    if (!sectors || sx < 0 || sy < 0 || sx * 4 >= width || sy * 4 >= height) return nullptr;
    const size_t index = size_t(sy) * size_t(width >> 2) + size_t(sx);
    if (previous) {
        // A previous object that has moved to another sector since the walk
        // began restarts the walk at the first object of this sector.
        const HexPos at = previous->HexPosition;
        const int32_t psx = at.col >> 2;
        const int32_t psy = at.row >> 2;
        if (psx < 0 || psy < 0 || psy * 4 >= height || psx * 4 >= width ||
            size_t(psy) * size_t(width >> 2) + size_t(psx) != index)
            previous = nullptr;
    }
    return sectors[index].Next(previous);
}

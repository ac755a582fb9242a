// What lies close to a stat-bearing object: tar, poison and medicine (a
// filled cistern, a friendly carrier of the bucket, or the bucket lying next
// to it), and whether fire reaches it this tick (lava, a torch or warm lava
// on a coating, a burning neighbour downwind). They only read the world,
// except that a wreck lying in lava is finished off.
#include <cstdlib>

#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/sector_reach.h"
#include "map/terrain_type_table.h"
#include "objects/footprint_bound.h"
#include "objects/item_kind.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "objects/static_object_steps.h"

using namespace ststep;

namespace {


bool WithinReach(BaseObject& o, BaseObject& other) { return o.DistanceTo3D(&other) < 2; }

// The objects of ForEachNearby's sectors, leaving out the sectors and the
// objects that cannot be WithinReach: its distance is at least the hexes'
// steps less (footprint radius - 1) of each object, so no hex farther than
// 1 + those of the object and of the widest type is within it. For visits
// that only read the world and count only objects WithinReach; the far
// objects are left out on their position alone, before any other of their
// memory is read.
template <class Visit>
void ForEachMaybeWithinReach(BaseObject& o, Visit visit)
{
    // The object's footprint as its distance measures it: a planned site's
    // is that of what it plans.
    const ObjectType* record = objctx::TypeOf(o.Type == ObjectTypeId::Signpost ? o.GetBuildType() : o.Type);
    const int32_t own = (record ? record->FootprintRadius : 0) - 1, widest = WidestFootprintRadius() - 1;
    const int32_t within = 1 + (own > 0 ? own : 0) + (widest > 0 ? widest : 0);
    const int32_t col = o.HexPosition.col, row = o.HexPosition.row;
    ForEachNearby(
        o,
        [&](BaseObject* c) {
            if (!HexBeyondReach(col, row, c->HexPosition.col, c->HexPosition.row, within)) visit(c);
        },
        within);
}

// A cistern of the type that holds something and stands finished.
bool IsServingCistern(BaseObject& c, int32_t cisternType)
{
    if (c.Type != cisternType || c.GetFillCount() == 0) return false;
    const uint8_t state = c.GetState(false);
    return state != ObjectState::UnderConstruction && state != ObjectState::Wrecked;
}

// A unit of the object's own player (a slot above 0) carrying the bucket.
bool IsFriendlyCarrier(BaseObject& o, BaseObject& c, uint8_t bucket)
{
    const int32_t owner = o.GetOwner();
    return owner > 0 && c.GetItem() == bucket && c.GetOwner() == owner;
}

// The bucket lies on the cell at about the level (less than 2 apart).
bool BucketLiesAt(const HexMap& map, int32_t col, int32_t row, int32_t level, uint8_t bucket)
{
    const HexCell* cell = map.GetCell(col, row);
    return cell && cell->Item() == bucket && std::abs(cell->Height() - level) < 2;
}

// On the object's own cell or one of its six neighbours, in direction order.
bool BucketLiesNear(BaseObject& o, uint8_t bucket)
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const HexPos at = o.HexPosition;
    if (at.level >= 0 && at.level <= kMaxLevel && BucketLiesAt(*map, at.col, at.row, at.level, bucket)) return true;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(at.col, at.row, dir);
        if (BucketLiesAt(*map, n.col, n.row, at.level, bucket)) return true;
    }
    return false;
}

// Whether some object alive may be a cistern of the type or hold the bucket:
// when none is, the walk for them finds nothing and is passed over. An
// object's item is the one in its hand (the base object holds none), so the
// census of hands covers every carrier. The reference walk of every sector
// never passes it over.
bool SupplyMayBeNear(int32_t cisternType, uint8_t bucket)
{
    return sector_reach_detail::walkEvery || TypeCensus::Holding(uint8_t(cisternType)) != 0 ||
           ItemCensus::Holding(bucket) != 0;
}

bool IsNearSupply(StaticObject& o, int32_t cisternType, uint8_t bucket)
{
    if (!SupplyMayBeNear(cisternType, bucket)) return BucketLiesNear(o, bucket);
    bool near = false;
    ForEachMaybeWithinReach(o, [&](BaseObject* c) {
        if (near || c == &o) return;
        if ((IsServingCistern(*c, cisternType) || IsFriendlyCarrier(o, *c, bucket)) && WithinReach(o, *c))
            near = true;
    });
    return near || BucketLiesNear(o, bucket);
}

}  // namespace

bool StaticObject::IsNearTar() { return IsNearSupply(*this, ToUnderlying(ObjectTypeId::TarCistern), ToUnderlying(ItemKind::TarBucket)); }

bool StaticObject::IsNearPoison() { return IsNearSupply(*this, ToUnderlying(ObjectTypeId::PoisonCistern), ToUnderlying(ItemKind::PoisonBucket)); }

int32_t StaticObject::GetMedicineNearby()
{
    if (IsEnraged()) return 0;
    constexpr int32_t cistern = ToUnderlying(ObjectTypeId::MedicineCistern);
    constexpr uint8_t bucket = ToUnderlying(ItemKind::MedicineBucket);
    if (!SupplyMayBeNear(cistern, bucket)) return BucketLiesNear(*this, bucket) ? 1 : 0;
    int32_t level = 0;
    // The object's own bucket counts: its distance to itself is 0. The level
    // is the best source in reach, whatever the order they are met in, so
    // the cheap look at what a neighbour is comes before the distance.
    ForEachMaybeWithinReach(*this, [&](BaseObject* c) {
        if (level == 2) return;
        if (IsServingCistern(*c, cistern)) {
            if (WithinReach(*this, *c)) level = 2;
        } else if (level == 0 && IsFriendlyCarrier(*this, *c, bucket) && WithinReach(*this, *c)) {
            level = 1;
        }
    });
    if (level == 0 && BucketLiesNear(*this, bucket)) level = 1;
    return level;
}

bool StaticObject::CatchesFire()
{
    if (GetFlammability() == 0) return false;
    const int32_t flammability = GetFlammability();
    HexMap* map = GetHexMap();
    const HexCell* cell = CellOf(*this);
    bool inLava = cell &&
                  ((cell->Liquid() == LiquidType::Lava && cell->LiquidLevel() > cell->Height()) ||
                   cell->Ground() == GroundType::LavaHot) &&
                  HexPosition.level == cell->Height();
    if (!inLava && IsStructure(*this)) inLava = TouchesLava();
    const bool wrecked = GetState(false) == ObjectState::Wrecked;
    if (inLava) {
        if (!wrecked) return true;
        ReportDestroyed(Owner, 0);
        SetDamage(kMaxDamage);
        SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        return false;
    }
    if (wrecked) return false;
    if (IsTarred() && (CarriedItem == ItemKind::Torch || (cell && cell->Ground() == GroundType::LavaWarm))) return true;
    if (flammability < 3 || !map) return false;

    // Flames carry downwind: look round the cell one step along the wind.
    HexPos lee = HexPosition;
    lee.Step(map->GetWind());
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* c = map->NextObjectInSector(nullptr, lee.col, lee.row, dx, dy); c;
                 c = map->NextObjectInSector(c, lee.col, lee.row, dx, dy))
                if (c->IsBurning() && WithinReach(*this, *c)) return true;
    return false;
}

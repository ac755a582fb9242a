// The carried item and the type it shows, the step record, the ground under
// the footprint, the wall a unit is sent to, a structure's occupied frame,
// keeping a resting object on the ground, and the flame and rage overlay mask.
#include <algorithm>

#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/display_link.h"
#include "world/object_list.h"
#include "world/sound_link.h"

namespace {

constexpr int32_t kOverlaySprite = 279;

// Shrines, idols and the like keep any item without further rules.
bool KeepsItemPlainly(int32_t type)
{
    switch (type) {
    case ToUnderlying(ObjectTypeId::RockShrine):
    case ToUnderlying(ObjectTypeId::ExplodingRock):
    case ToUnderlying(ObjectTypeId::ThrownBucket):
    case ToUnderlying(ObjectTypeId::ArtlessProjectile):
    case ToUnderlying(ObjectTypeId::SmallPuff):
    case ToUnderlying(ObjectTypeId::Splash):
    case ToUnderlying(ObjectTypeId::Explosion):
    case ToUnderlying(ObjectTypeId::WaterDroplet):
    case ToUnderlying(ObjectTypeId::LavaBurst): return true;
    default: return false;
    }
}

// Calls test(ring, cell) for the cells of rings 0..last around (col, row)
// in the ring-walk order: ring r starts r steps down-left (direction 4) and
// takes r steps in each direction 0..5. A cell off the map is passed as
// null. Stops at the first false and answers it.
template <class Test>
bool EveryRingCell(int32_t col, int32_t row, int32_t last, Test test)
{
    HexMap* map = GetHexMap();
    auto cellAt = [map](HexCoord c) -> const HexCell* { return map ? map->GetCell(c.col, c.row) : nullptr; };
    if (last >= 0 && !test(0, cellAt(HexCoord{col, row}))) return false;
    for (int32_t r = 1; r <= last; ++r) {
        HexCoord c{col, row};
        for (int32_t i = 0; i < r; ++i) c = NeighbourOf(c.col, c.row, 4);
        for (int d = 0; d < 6; ++d) {
            for (int32_t i = 0; i < r; ++i) {
                c = NeighbourOf(c.col, c.row, d);
                if (!test(r, cellAt(c))) return false;
            }
        }
    }
    return true;
}

}  // namespace

uint8_t StaticObject::ShownType()
{
    const ObjectType* created = objctx::TypeOf(CreationType);
    if (!created || created->Category >= ObjectCategory::Raft) return CreationType;
    uint8_t shown = CreationType;
    if (CarriedItem == ItemKind::Fetish) {
        if (shown == 4) shown = 5;
        else if (shown == 1) shown = 2;
        else if (shown == 10) shown = 11;
    }
    if (CorpseAge != 0 && created->TypeFlags.LeavesCorpse) {
        if (CorpseAge >= 256) shown = created->SkeletonType;
        else if (CorpseAge >= 64) shown = created->CorpseType;
    }
    return shown;
}

void StaticObject::SetItem(uint8_t item)
{
    if (item == ItemKind::Bone) item = ToUnderlying(ItemKind::StoreBone);  // a bone is carried as bones
    if (KeepsItemPlainly(Type)) {
        CarriedItem = item;
        Images[0] = -1;
        GetState(true);
        return;
    }
    const uint8_t category = GetCategory();
    if (!IsTribeMemberCategory(category) && Type != ObjectTypeId::Pterodactyl && Type != ObjectTypeId::Catapult && Type != ObjectTypeId::DinosaurNest && category != ObjectCategory::Altar) {
        GetState(true);
        return;
    }
    // The attack target is let go for the change, so its attacker count
    // follows the new weapon.
    BaseObject* attack = AttackTarget;
    SetAttackTarget(nullptr);
    if (item == ItemKind::None && KeepsPickaxe()) item = ToUnderlying(ItemKind::Pickaxe);
    if (item == ItemKind::Pickaxe) SetKeepsPickaxe(true);
    auto noteMaterial = [this] {
        if (!IsComputerControlled() && IsMaterialItem(CarriedItem)) SetLastMaterial(CarriedItem);
    };
    noteMaterial();
    if (LastOwner >= 0) CarriedItem = item;
    const uint8_t before = Type;
    Type = ShownType();
    if (Type != before) NotePlayerListTypeChanged(this);
    SetAttackTarget(attack);
    Images[0] = -1;
    GetState(true);
    noteMaterial();
    SetPlayerOrdered(false);
}

void StaticObject::SetStep(uint32_t packed)
{
    const HexDirection step = HexDirection::FromPacked(packed);
    const bool changed = step.valid == 0 || step.dir != StepRecord.dir || step.levelStep != StepRecord.levelStep;
    if (changed && IsOnScreen()) {
        const ObjectType* type = TypeRecord();
        if (type) {
            if (LiquidKind == LiquidType::Swamp || LiquidKind == LiquidType::Sea)
                GetSoundLink().PlaySound(type->SoundIds[kSoundStepIntoSwampOrSea]);
            else if (LiquidKind == LiquidType::Tar)
                GetSoundLink().PlaySound(type->SoundIds[kSoundStepIntoTar]);
        }
    }
    StepRecord = step;
}

bool StaticObject::TouchesLava()
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const int32_t radius = GetFootprintRadius();
    if (Type == ObjectTypeId::Raft) {
        const HexCell* own = map->GetCell(HexPosition.col, HexPosition.row);
        if (own && own->Liquid() == LiquidType::Sea) return false;
    }
    bool touches = false;
    EveryRingCell(HexPosition.col, HexPosition.row, radius, [&](int32_t r, const HexCell* cell) {
        if (!cell) return true;
        if (cell->Ground() == GroundType::LavaHot || (cell->Liquid() == LiquidType::Lava && (r < radius || r == 0))) {
            touches = true;
            return false;
        }
        return true;
    });
    return touches;
}

bool StaticObject::StandsOnSand()
{
    if (!HasStatusFlag(kStCondition1) || IsWaterWalking()) return false;
    const int32_t last = std::max<int32_t>(1, GetFootprintRadius()) - 1;
    return EveryRingCell(HexPosition.col, HexPosition.row, last,
                         [](int32_t, const HexCell* cell) { return cell && cell->Ground() == GroundType::Sand; });
}

bool StaticObject::StandsInTar()
{
    if (!HasStatusFlag(kStCondition3)) return false;
    const int32_t last = std::max<int32_t>(1, GetFootprintRadius()) - 1;
    return EveryRingCell(HexPosition.col, HexPosition.row, last,
                         [](int32_t, const HexCell* cell) { return cell && cell->Liquid() == LiquidType::Tar; });
}

void StaticObject::CheckWallsNearDestination()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexPos goal = GetDestination();
    const HexCell* at = map->GetCell(goal.col, goal.row);
    if (at && at->Item() == HexItemId::Wall) return;
    for (int32_t d = 0; d < 6; ++d) {
        const HexCoord n = NeighbourOf(goal.col, goal.row, d);
        const HexCell* cell = map->GetCell(n.col, n.row);
        if (cell && cell->Item() == HexItemId::Wall && cell->ItemOwner() != Owner) {
            SetDestination(n.col, n.row, 0);
            return;
        }
    }
    ClearTask(false, 0, true, true);
}

void StaticObject::UpdateOccupiedFrame(int32_t mode)
{
    const ObjectType* type = TypeRecord();
    const uint8_t state = GetState(false);
    if (!type || !type->TypeFlags.HasDoor || (state != ObjectState::Finished && state != ObjectState::Damaged)) return;
    int32_t count = OccupantCount;
    if (Type == ObjectTypeId::BeeHive) count = (LinkedObject || state == ObjectState::Finished) ? 1 : 0;
    Frame = uint8_t(((mode == 1 || (mode == -1 && count == 0)) ? 1 : 0) + (HasStatusFlag(kStShowsDamage) ? 2 : 0));
}

bool StaticObject::FollowGround()
{
    if (IsInFlight() || IsGarrisoned() || GetVehicle()) return false;
    const uint8_t movementClass = GetMovementClass();
    if (GetCategory() >= ObjectCategory::Effect || (movementClass >= 13 && movementClass <= 18)) return false;
    if (movementClass < 7 && Type != ObjectTypeId::Wall) return false;
    HexMap* map = GetHexMap();
    if (!map) return false;
    // A wall stands on its own hex; everything else on its station.
    const HexPos station = Type == ObjectTypeId::Wall ? HexPosition : GetStation();
    const HexCell* cell = map->GetCell(station.col, station.row);
    if (!cell) return false;
    const int32_t ground = cell->Height();
    const int32_t d = ground - station.level;
    if (d == 0) return false;
    // Water walkers on the sea and tar dwellers on tar stay on the surface.
    if (movementClass == 11 && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() > ground) return false;
    if (movementClass == 10 && cell->Liquid() == LiquidType::Tar && cell->LiquidLevel() > ground) return false;
    const bool lifted = ground / 36 != station.level / 36;
    if (lifted) PlaceFootprint(false, true);
    // A loaded station may lie any loadable distance from the ground: the
    // object rises or sinks no further than it may stand, and its anchor
    // goes with it by as much, never past the coordinates a load takes.
    const WorldPos anchor = Anchor;
    const int32_t from = WorldPosition.z;
    const WorldPos to = ClampToLoadableWorld(WorldPosition.x, WorldPosition.y, WorldPosition.z + int64_t(d) * 1024);
    SetWorldPosition(WorldPosition.x, WorldPosition.y, to.z);
    const int64_t anchorZ = int64_t(anchor.z) + (int64_t(to.z) - from);
    Anchor = WorldPos{anchor.x, anchor.y,
                      int32_t(std::clamp<int64_t>(anchorZ, -kMaxLoadedCoordinate, kMaxLoadedCoordinate))};
    const bool headingHome = GetDestination() == station;
    SetStation(station.col, station.row, ground);
    if (headingHome) SetDestination(station.col, station.row, ground);
    if (lifted) PlaceFootprint(true, false);
    return true;
}

void StaticObject::UpdateOverlayMask(bool redraw)
{
    const uint32_t old[2] = {OverlayMask[0], OverlayMask[1]};
    OverlayMask[0] = OverlayMask[1] = 0;
    int32_t sprite = Type;
    if (Type == ObjectTypeId::LyingItem) {
        const HexCell* carried = reinterpret_cast<const HexCell*>(ItemCell);
        if (carried->Item() == HexItemId::None) return;
        sprite = carried->Item() + kItemSpriteBase;
    }
    // The last attacker is forgotten on the game thread's own calls only
    // (redraw set): the display's call depends on what one machine shows
    // and must not change what every machine counts at a death.
    if (redraw && CorpseAge == 0) SetLastAttackerOwner(0);
    DisplayLink& display = GetDisplayLink();
    auto markDirty = [&](int32_t extra) {
        int32_t rect[4];
        GetSpriteRect(rect);
        int32_t flame[4] = {0, 0, 0, 0};
        display.GetSpriteBox(kOverlaySprite, flame);
        const int32_t dx = flame[2] - flame[0] + extra;
        const int32_t dy = flame[3] - flame[1] + extra;
        display.MarkDirtyRect(rect[0] - dx, rect[1] - dy, rect[2] + dx, rect[3] + dy);
    };
    if ((IsBurning() || IsEnraged()) && IsOnScreen()) {
        SampleOverlayPoints(sprite);
        if (OverlayMask[0] == old[0] && OverlayMask[1] == old[1]) return;
        markDirty(10);
    } else if (redraw) {
        markDirty(0);
    }
}

void StaticObject::SampleOverlayPoints(int32_t sprite)
{
    DisplayLink& display = GetDisplayLink();
    int32_t box[4] = {0, 0, 0, 0};
    display.GetSpriteBox(sprite, box);
    const int32_t x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    const int32_t sx = std::max<int32_t>(5, (x2 - x1) / 8);
    const int32_t sy = std::max<int32_t>(3, (y2 - y1) / 8);
    const int32_t frames[2] = {Images[0], Images[1]};
    // The 64 points, numbered from the bottom right corner.
    struct Point { int32_t x, y; };
    Point points[64];
    int32_t count = 0;
    for (int32_t y = y2 - 1; y > y1 && count < 64; y -= sy) {
        for (int32_t x = x2 - 1; x > x1 && count < 64; x -= sx) {
            const int32_t i = count;
            points[count++] = Point{x - 3 + ((y % 8) + 8) % 8, y - ((i & 1) ? sy / 2 : 0)};
        }
    }
    auto setBits = [&](auto hit) {
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t frame : frames) {
                if (frame != -1 && hit(frame, points[i])) {
                    OverlayMask[i >> 5] |= 1u << (i & 31);
                    break;
                }
            }
        }
    };
    setBits([&](int32_t frame, Point p) { return display.IsOpaqueSpritePoint(sprite, frame, p.x, p.y); });
    if (OverlayMask[0] == 0 && OverlayMask[1] == 0) {
        setBits([&](int32_t frame, Point p) {
            int32_t r[4];
            return display.GetSpriteImageRect(sprite, frame, r) && p.x >= r[0] && p.x < r[0] + r[2] &&
                   p.y >= r[1] && p.y < r[1] + r[3];
        });
    }
    if (OverlayMask[0] == 0 && OverlayMask[1] == 0) OverlayMask[0] = OverlayMask[1] = 0xffffffffu;
}

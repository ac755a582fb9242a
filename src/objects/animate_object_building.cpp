// Building: who may build, joining a construction or a planned site, the
// build step that walks a builder to its site, burns and levels the ground,
// places the construction object and supplies it, and the build, repair
// and salvage orders.
#include <algorithm>
#include <vector>

#include "core/log.h"
#include "core/game_random.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/placement_result_id.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_map_edits.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "objects/work_kind_id.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

// Height that stands for a footprint hex off the map in BuildRoadOrTrench. Any work level
// subtracted from it leaves a large surplus, so such a footprint takes the digging branch and does
// not reach placement.
constexpr int32_t kOffMap = 1000000000;

// Asks the map for its verdict on placing the type at the site for this object's owner; without a
// map the answer is Refused. A non-zero creating is passed on as the map's last argument, and
// PlaceConstruction uses it for a second check just before it creates the object.
int32_t PlaceCode(BaseObject& o, int32_t type, HexCoord site, int32_t creating = 0)
{
    HexMap* map = GetHexMap();
    if (!map) return ToUnderlying(PlacementResultId::Refused);
    const HexPos at = SitePos(site);
    return map->CanPlaceObject(at.col, at.row, at.level, type, o.GetOwner(), false, creating != 0);
}

// The first structure (category 8..23) of the 3 x 3 sectors around the hex
// that stands on it.
BaseObject* StructureOnHex(int32_t col, int32_t row)
{
    BaseObject* found = nullptr;
    ForEachNear(col, row, [&](BaseObject* o) {
        if (IsStructureCategory(o->GetCategory()) && o->HexPosition.col == col && o->HexPosition.row == row) {
            found = o;
            // Returning false ends the scan at the first match; true lets it go on to the next
            // object.
            return false;
        }
        return true;
    });
    return found;
}

// The ground heights of a footprint: the mean (truncated; a hex off the map
// counts with the height of the hex before it, the centre with 0).
int32_t MeanFootprintHeight(const HexMap& map, HexCoord site, int32_t radius)
{
    // At least one hex is counted, which keeps the division below from dividing by zero. With
    // seven hexes of heights 10, 12, off the map, 12, 11, 11 and 11, the sum is
    // 10+12+12+12+11+11+11 = 79 and the result 79 / 7 = 11.
    const int32_t n = std::max(HexesWithinRadius(radius), 1);
    int64_t sum = 0;
    int32_t previous = 0;
    for (int32_t i = 0; i < n; ++i) {
        const HexPos at = map.GetSpiralHex(site.col, site.row, 0, i);
        if (const HexCell* cell = map.GetCell(at.col, at.row)) previous = cell->Height();
        sum += previous;
    }
    return int32_t(sum / n);
}

}  // namespace

// ---- Who builds, and joining ---------------------------------------------------

bool AnimateObject::CanCarryMaterials()
{
    // The answer depends on the item in hand as well as the type, so it can change when the item
    // does. The two join methods and TakeWorkOrder do nothing for an object that fails this test.
    return CanUseCarver(Type) && Type != ObjectTypeId::JavelinThrower && Type != ObjectTypeId::Catapult && !IsShieldWeaponItem(CarriedItem) &&
           !IsRangedWeaponItem(CarriedItem);
}

// Sends the builder straight to BuildSite, which must be set beforehand. Clearing the second
// target makes a later GoToDropOff search for a building afresh. A null target means that no
// construction object stands there yet.
void AnimateObject::GoToBuildSite(BaseObject* target)
{
    GoToSite(*this, BuildSite);
    SetTarget(target);
    SetSecondTarget(nullptr);
    SetCollectSite(-1, -1);
    WorkKind = ToUnderlying(WorkKindId::None);
}

// Starts a separate fetch task from the station. WantedItem is set first and read back after
// StartTask: if it is None by then, there is nothing to fetch and the task ends.
void AnimateObject::FetchTorch()
{
    WantedItem = ToUnderlying(ItemKind::Torch);
    const HexPos station = GetStation();
    SetDestination(station.col, station.row, station.level);
    StartTask(ToUnderlying(TaskCodeId::FetchWantedItem));
    if (WantedItem == ItemKind::None) EndTask(*this);
}

// Used when what the builder holds is of no use at the site. A successful FindDropOffBuilding
// leaves its find in SecondTarget, which is why that can be dereferenced at once. Without such a
// building it tries a material source, and failing that it ends the task.
void AnimateObject::FetchForSite(BaseObject* target)
{
    if (FindDropOffBuilding()) {
        GoToBuilding(*this, *SecondTarget);
        SetTarget(target);
        SetCollectSite(-1, -1);
        WorkKind = ToUnderlying(WorkKindId::None);
    } else if (!FindMaterialSource(0, 0, 0)) {
        EndTask(*this);
    }
}

// Material counts only once the ground is ready, so a code below LevelSite gives false whatever is
// carried. For a type that needs wood but no stone, a carried stone gives false and a carried wood
// item true.
bool AnimateObject::CarriesWhatSiteNeeds(int32_t code)
{
    const ObjectType* type = TypeOf(BuildType);
    if (code < PlacementResultId::LevelSite || !type) return false;
    return (type->StoneNeeded != 0 && IsStoneItem(CarriedItem)) || (type->WoodNeeded != 0 && IsWoodItem(CarriedItem));
}

// Takes over work already begun. With fromSite the object is the construction itself; otherwise it
// is another holder of a build plan, whose type, site, work level and target are copied. What is
// in hand then decides between walking to the site and fetching something first.
void AnimateObject::JoinConstruction(BaseObject* object, bool fromSite)
{
    if (!object || !CanCarryMaterials()) return;
    // This value stands when joining from the site: the construction is already placed, so the map
    // is not asked again and the burning branch is not taken.
    int32_t code = ToUnderlying(PlacementResultId::LevelSite);
    BaseObject* target = nullptr;
    if (fromSite) {
        BuildType = object->Type;
        BuildSite = HexCoord{object->HexPosition.col, object->HexPosition.row};
        SetPostPosition(BuildSite.col, BuildSite.row, object->GetBuildProgress());
        target = object;
    } else {
        BuildType = object->GetBuildType();
        BuildSite = object->GetBuildSite();
        const HexPos work = object->GetPostPosition();
        SetPostPosition(work.col, work.row, work.level);
        code = PlaceCode(*this, BuildType, BuildSite);
        target = object->GetTarget();
    }
    StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    if (code == PlacementResultId::OverBurnable) {
        if (CarriedItem == ItemKind::Torch) GoToBuildSite(nullptr);
        else FetchTorch();
        return;
    }
    // A pickaxe is of use while the ground is not ready, and for a trench even when it is, because
    // a trench is dug down to its work level.
    if ((code < PlacementResultId::LevelSite || BuildType == ObjectTypeId::Trench) && CarriedItem == ItemKind::Pickaxe) {
        GoToBuildSite(target);
        return;
    }
    if (CarriesWhatSiteNeeds(code)) {
        GoToBuildSite(target);
        return;
    }
    FetchForSite(target);
}

// Like JoinConstruction, but for a plan marked by a signpost: the site is the signpost's own hex
// and the target stays null, since the construction object has yet to be created by the build
// step.
void AnimateObject::JoinPlannedSite(BaseObject* signpost)
{
    if (!signpost || !CanCarryMaterials()) return;
    BuildType = signpost->GetBuildType();
    BuildSite = HexCoord{signpost->HexPosition.col, signpost->HexPosition.row};
    const HexPos work = signpost->GetPostPosition();
    SetPostPosition(work.col, work.row, work.level);
    const int32_t code = PlaceCode(*this, BuildType, BuildSite);
    StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    if (code == PlacementResultId::OverBurnable) {
        if (CarriedItem == ItemKind::Torch) GoToBuildSite(nullptr);
        else FetchTorch();
        return;
    }
    if ((code < PlacementResultId::LevelSite || BuildType == ObjectTypeId::Trench || BuildType == ObjectTypeId::Road) && CarriedItem == ItemKind::Pickaxe) {
        GoToBuildSite(nullptr);
        return;
    }
    // Carver types are worth the walk with empty hands, because arriving in DoBuild is enough to
    // mark the matching signpost as pending.
    if (CarriesWhatSiteNeeds(code) || IsCarverType(BuildType)) {
        GoToBuildSite(nullptr);
        return;
    }
    FetchForSite(nullptr);
}

// ---- The build step ------------------------------------------------------------

void AnimateObject::GoToDropOff(DropOffFallback fallback, int32_t kind)
{
    // A second target that is already set is used without a new search. Only when there is none
    // and the search fails does the fallback run.
    if (!SecondTarget && !FindDropOffBuilding()) {
        switch (fallback) {
        case DropOffFallback::EndTask: EndTask(*this); break;
        case DropOffFallback::GatherWork:
            if (!FindMaterialSource(kind, 0, 0)) EndTask(*this);
            break;
        case DropOffFallback::ConstructionWork:
            if (!FindConstructionWork(-1, false)) EndTask(*this);
            break;
        }
        // Set even when the fallback found other work: it tells the caller that the builder is not
        // on its way to a store. Callers check it before setting WantedItem, so that the wish is
        // not put on a task that has ended or changed.
        lastDropOffFellBack_ = true;
        return;
    }
    lastDropOffFellBack_ = false;
    GoToBuilding(*this, *SecondTarget);
}

// One pass of the build work, meant to be called again and again: it walks to the site, then
// handles the types with rules of their own, then prepares the ground and places the object, and
// at last supplies it. Most branches do one thing and return, leaving the rest to a later call.
void AnimateObject::DoBuild()
{
    if (TaskCode != TaskCodeId::DeliverToConstruction || BuildType == 0 || GetMakeWayKind() != MakeWayKindId::None) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    const int32_t type = BuildType;
    const int32_t r = FootprintOf(type);
    const HexCoord site = BuildSite;
    const int32_t d = HexDistance(HexPosition.col, HexPosition.row, site.col, site.row);

    if (type == ObjectTypeId::Wall) {
        // A builder standing on the wall's own hex steps to a random neighbour to leave the hex
        // free; any other one is kept heading for it.
        if (HexPosition.col == site.col && HexPosition.row == site.row) {
            const HexCoord off = NeighbourOf(site.col, site.row, GameRandom(0, 5));
            const HexPos at = SitePos(off);
            SetDestination(at.col, at.row, at.level);
        } else if (Destination.col != site.col || Destination.row != site.row) {
            const HexPos at = SitePos(site);
            SetDestination(at.col, at.row, at.level);
        }
        const HexCell* cell = map->GetCell(site.col, site.row);
        // The wall is already there, so this site is finished and the builder looks for another
        // wall to build.
        if (cell && cell->Item() == HexItemId::Wall) {
            FindConstructionWork(ToUnderlying(ObjectTypeId::Wall), false);
            return;
        }
    }
    // Still outside the footprint radius. The destination is set only when it differs from the
    // site, so a walk already under way is not restarted on each call.
    if (d > r) {
        if (Destination.col != site.col || Destination.row != site.row) {
            const HexPos at = SitePos(site);
            SetDestination(at.col, at.row, at.level);
        }
        // A target that is no longer under construction needs no builder, so other work is sought
        // while still on the way.
        if (TaskTarget && StateOf(TaskTarget) != ObjectState::UnderConstruction) FindConstructionWork(-1, false);
        return;
    }
    if (IsCarverType(type)) {
        ForEachNear(HexPosition.col, HexPosition.row, [&](BaseObject* o) {
            if (o->Type == ObjectTypeId::Signpost && o->HexPosition.col == site.col && o->HexPosition.row == site.row &&
                o->GetBuildType() == type) {
                o->SetBuildPending(true);
                return false;
            }
            return true;
        });
        // With no material in hand and the ground level, there is nothing left for this builder to
        // do. In other cases it goes on below to burn, dig or supply.
        if (!IsMaterialItem(CarriedItem) && PlaceCode(*this, type, site) == PlacementResultId::LevelSite) {
            EndTask(*this);
            return;
        }
    } else if (type == ObjectTypeId::WoodField) {
        // A wood field has no construction object. As long as a wood source can be found the
        // builder goes to gather it; only when none is left are the plans nearby removed and the
        // task ended.
        if (FindMaterialSource(ToUnderlying(HexItemId::Wood), 0, 0)) return;
        const ObjectType* own = TypeRecord();
        // The comparison below is strict: an own radius of 1 gives a reach of 3, which takes in
        // plans up to 2 hexes away.
        const int32_t reach = (own ? own->FootprintRadius : 0) + 2;
        // The plans are gathered first and removed after the scan, so no object is removed while
        // the scan is still walking over them.
        std::vector<BaseObject*> plans;
        ForEachNear(HexPosition.col, HexPosition.row, [&](BaseObject* o) {
            if (o->Type == ObjectTypeId::Signpost && o->GetBuildType() == ObjectTypeId::WoodField &&
                o->DistanceToCell(HexPosition.col, HexPosition.row) < reach)
                plans.push_back(o);
            return true;
        });
        for (BaseObject* plan : plans) RemovePlanObject(*plan);
        EndTask(*this);
        return;
    } else if (type == ObjectTypeId::Road || type == ObjectTypeId::Trench) {
        BuildRoadOrTrench(*map);
        return;
    }
    if (!TaskTarget) {
        // True means that this call's work is done. False goes on to supplying, which happens
        // right after the object is created, but also for codes that allow neither digging nor
        // placing.
        if (PrepareBuildingSite(*map)) return;
    }
    SupplyConstruction();
}

// ---- Ground preparation --------------------------------------------------------

void AnimateObject::BurnFootprint(HexMap& map, int32_t radius)
{
    // Clears one hex per call. Without a torch the builder fetches one first, and the burning
    // waits until it is back at the site.
    if (CarriedItem != ItemKind::Torch) {
        FetchTorch();
        return;
    }
    HexPos candidate = NoPosition();
    for (int32_t i = 0; i < HexesWithinRadius(radius); ++i) {
        const HexPos at = map.GetSpiralHex(BuildSite.col, BuildSite.row, 0, i);
        const HexCell* cell = map.GetCell(at.col, at.row);
        // Each match replaces the one before, so the last flammable hex in spiral order is the one
        // burnt.
        if (cell && map.GetFlammability(cell) > 0) candidate = at;
    }
    if (candidate.col < 0) return;
    const int32_t item = map.GetCell(candidate.col, candidate.row)->Item();
    // An item of size class 3 and shape class 0 can be lit from 2 hexes away; a size class of 1 or
    // less, or any other shape class, needs the builder within 1.
    const int32_t reach = (SizeClass(item) <= 1 || ShapeClass(item) != 0) ? 1 : 2;
    const int32_t d = HexDistance(HexPosition.col, HexPosition.row, candidate.col, candidate.row);
    if (d > reach) {
        const HexPos at = SitePos(HexCoord{candidate.col, candidate.row});
        SetDestination(at.col, at.row, at.level);
        return;
    }
    // On the hex itself there is no direction to face.
    if (d != 0) FaceSite(*this, candidate.col, candidate.row);
    map.IgniteHex(candidate.col, candidate.row, true);
}

// True only if the pickaxe was in hand on entry. A type that keeps one takes it out now but still
// gets false, so its digging starts on a later call; others are sent to a store for it.
bool AnimateObject::HasPickaxeForDigging()
{
    if (CarriedItem == ItemKind::Pickaxe) return true;
    if (KeepsPickaxe()) {
        SetItem(ToUnderlying(ItemKind::Pickaxe));
        return false;
    }
    GoToDropOff(DropOffFallback::EndTask);
    if (!lastDropOffFellBack_) WantedItem = ToUnderlying(ItemKind::Pickaxe);
    return false;
}

// Finds the hex to lower next. Of equal heights the first in spiral order wins, and starting from
// -1 lets a height of 0 count. If the whole footprint is off the map the result has a negative
// column, which callers must test.
HexPos AnimateObject::HighestFootprintStand(HexMap& map)
{
    const int32_t r = FootprintOf(BuildType);
    HexPos highest = NoPosition();
    int32_t best = -1;
    for (int32_t i = 0; i < HexesWithinRadius(r); ++i) {
        const HexPos at = map.GetSpiralHex(BuildSite.col, BuildSite.row, 0, i);
        const HexCell* cell = map.GetCell(at.col, at.row);
        if (cell && cell->Height() > best) {
            best = cell->Height();
            highest = at;
        }
    }
    if (highest.col < 0) return highest;
    return objmap::GetStandLevel(map, highest.col, highest.row, best, GetMovementClass(), Type, HexPosition);
}

// Moves two hexes in one random direction. A stroke falls on the hex in front of the builder, so
// it cannot lower the hex it stands on.
void AnimateObject::StandOff(const HexPos& p)
{
    HexPos at = p;
    const HexDirection d = HexDirection::Of(GameRandom(0, 5));
    at.Step(d);
    at.Step(d);
    SetDestination(at.col, at.row, at.level);
}

// Expects the post position to hold the work level already: PrepareBuildingSite sets it just
// before the call, and roads and trenches keep theirs from the plan or the object.
void AnimateObject::DigStroke(HexMap& map, const HexPos& stand)
{
    const int32_t level = GetPostPosition().level;
    FaceHex(*this, stand.col, stand.row, stand.level);
    // The facing by raw column and row differences comes out one direction
    // off for some neighbours in the next column. The stroke would then fall
    // on a hex already at the work level, and the builder would walk to its
    // store and back for ever while the high hex stays: it faces the hex it
    // came to lower instead.
    HexDirection facing = GetStep();
    const HexCoord aimed = NeighbourOf(HexPosition.col, HexPosition.row, facing.dir);
    if (aimed.col != stand.col || aimed.row != stand.row) {
        // If the hex to lower is not a neighbour, as when a road builder stands 2 hexes away, no
        // direction matches and the facing stays as it was.
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = NeighbourOf(HexPosition.col, HexPosition.row, dir);
            if (n.col != stand.col || n.row != stand.row) continue;
            facing.dir = int8_t(dir);
            SetStep(facing.Packed());
            break;
        }
    }
    HexPos front = HexPosition;
    front.Step(GetStep());
    const HexCell* cell = map.GetCell(front.col, front.row);
    if (!cell) return;
    // Only ground above the work level is dug. At level 11 a front hex of height 12 gets a stroke;
    // one of height 11 does not, and low hexes are filled instead before the builder leaves for a
    // store.
    if (level >= cell->Height()) {
        const int32_t r = FootprintOf(BuildType);
        if (map.FillLowHexesNear(BuildSite.col, BuildSite.row, BuildSite.col, BuildSite.row, 5, level, r))
            map.FillLowHexesNear(BuildSite.col, BuildSite.row, BuildSite.col, BuildSite.row, 5, level, r);
        if (BuildType == ObjectTypeId::Road || BuildType == ObjectTypeId::Trench) GoToDropOff(DropOffFallback::EndTask);
        else GoToDropOff(DropOffFallback::GatherWork, 0);
        return;
    }
    StartDig(*this);
    // Stronger diggers wait less, by whole-number division: strength 3 gives 20 / 3 = 6 for slow
    // types and 10 / 3 = 3 for the others.
    SetWorkCountdown(uint8_t((SlowStrokes(Type) ? 20 : 10) / StrengthAtLeastOne(*this)));
}

// Works in a fixed order: burn what is flammable, level what is rough, then place. Each stage
// returns true while it still has work, so the next is reached only when the map's code has
// changed. Walls skip the levelling.
bool AnimateObject::PrepareBuildingSite(HexMap& map)
{
    const int32_t code = PlaceCode(*this, BuildType, BuildSite);
    const int32_t r = FootprintOf(BuildType);
    if (code == PlacementResultId::OverBurnable) {
        BurnFootprint(map, r);
        return true;
    }
    if ((code == PlacementResultId::RoughSite || code == PlacementResultId::UnevenSite) && BuildType != ObjectTypeId::Wall) {
        if (!HasPickaxeForDigging()) return true;
        const HexPos stand = HighestFootprintStand(map);
        if (stand.col < 0) return true;
        // The builder must stand right beside the hex to lower. From on top of it, it first moves
        // away; from farther off, it walks towards it.
        if (HexDistance(HexPosition.col, HexPosition.row, stand.col, stand.row) != 1) {
            if (HexPosition == stand) StandOff(stand);
            else SetDestination(stand.col, stand.row, stand.level);
            return true;
        }
        // The mean is taken again before each stroke, since the digging changes the heights it is
        // made from.
        SetPostPosition(BuildSite.col, BuildSite.row, MeanFootprintHeight(map, BuildSite, r));
        DigStroke(map, stand);
        return true;
    }
    return PlaceConstruction(map, code);
}

void AnimateObject::BuildRoadOrTrench(HexMap& map)
{
    const int32_t r = FootprintOf(BuildType);
    // Once the object exists, its build progress holds the work level and overrules the builder's
    // own, so that all who work on it dig to the same height.
    if (TaskTarget && TaskTarget->GetBuildProgress() != GetPostPosition().level)
        SetPostPosition(BuildSite.col, BuildSite.row, TaskTarget->GetBuildProgress());
    if (PlaceCode(*this, BuildType, BuildSite) == PlacementResultId::OverBurnable) {
        // Roads and trenches are cleared one hex beyond their footprint.
        BurnFootprint(map, r + 1);
        return;
    }
    int32_t highest = 0;
    int32_t lowest = 120000;
    for (int32_t i = 0; i < HexesWithinRadius(r); ++i) {
        const HexPos at = map.GetSpiralHex(BuildSite.col, BuildSite.row, 0, i);
        const HexCell* cell = map.GetCell(at.col, at.row);
        if (!cell) {
            highest = lowest = kOffMap;
            break;
        }
        highest = std::max(highest, cell->Height());
        lowest = std::min(lowest, cell->Height());
    }
    const int32_t level = GetPostPosition().level;
    // With a work level of 50 and ground from 48 to 53, above is 3 and below is 2. The digging
    // comes first; the 2 missing below matter only when above has dropped to 0, and only for a
    // road.
    const int32_t above = highest - level;
    const int32_t below = level - lowest;
    if (above >= 1) {
        if (!HasPickaxeForDigging()) return;
        const HexPos stand = HighestFootprintStand(map);
        if (stand.col < 0) return;
        if (HexPosition == stand) StandOff(stand);
        else if (HexDistance(HexPosition.col, HexPosition.row, stand.col, stand.row) >= 3)
            SetDestination(stand.col, stand.row, stand.level);
        else
            DigStroke(map, stand);
        return;
    }
    if (BuildType == ObjectTypeId::Trench) {
        // Nothing stands above the work level any more, so a trench that has its object is
        // finished: the object is destroyed without remains and the builder looks for other work.
        // Without an object, one is placed first.
        if (TaskTarget) {
            BaseObject* trench = TaskTarget;
            trench->TakeDamage(kMaxDamage, nullptr, 0, 0);
            trench->SetObjectFlag(kObjNoRemains | kObjVanishing, true);
            trench->SetReplaced(true);
            FindConstructionWork(-1, false);
        } else {
            PlaceRoadOrTrench();
        }
        return;
    }
    // A road that lies too low is raised with stone. A builder without any goes to a store for it,
    // or gathers it if there is no store.
    if (below >= 1) {
        if (IsStoneItem(CarriedItem)) {
            StartPut(*this);
            WantedItem = 0;
            if (HasSite(BuildSite)) FaceSite(*this, BuildSite.col, BuildSite.row);
        } else {
            GoToDropOff(DropOffFallback::GatherWork, ToUnderlying(ItemKind::Stone));
            if (!lastDropOffFellBack_) WantedItem = ToUnderlying(ItemKind::StoreStone);
        }
        return;
    }
    if (!TaskTarget) PlaceRoadOrTrench();
    else SupplyConstruction();
}

// ---- Placing and supplying -----------------------------------------------------

void AnimateObject::HandOverToOwnBuilding(HexCoord site)
{
    // Looks for a building of the same owner that covers the site; with a radius of 2 that means a
    // centre 0 or 1 hexes away. The site comes as an argument because callers end the task first
    // and should not rely on BuildSite afterwards.
    BaseObject* building = nullptr;
    ForEachNear(site.col, site.row, [&](BaseObject* o) {
        if (IsStructureCategory(o->GetCategory()) && o->GetOwner() == Owner &&
            HexDistance(o->HexPosition.col, o->HexPosition.row, site.col, site.row) < o->GetFootprintRadius()) {
            building = o;
            return false;
        }
        return true;
    });
    if (!building) return;
    JoinConstruction(building, true);
    if (Vehicle && Vehicle->GetCategory() == ObjectCategory::Raft) SetGoingAshore(true);
}

// Returns true when the call is used up and false when SupplyConstruction should follow, as it
// does after the object has been created.
bool AnimateObject::PlaceConstruction(HexMap& map, int32_t code)
{
    const HexCoord site = BuildSite;
    const int32_t r = FootprintOf(BuildType);
    if (code == PlacementResultId::Refused) {
        EndTask(*this);
        HandOverToOwnBuilding(site);
        return true;
    }
    if (code != PlacementResultId::LevelSite) return false;
    // A builder inside the footprint starts to walk off towards a store. If it has one to go to,
    // the placement still goes on in this same call; if not, the task has ended and nothing is
    // placed.
    if (HexDistance(HexPosition.col, HexPosition.row, site.col, site.row) < r) {
        GoToDropOff(DropOffFallback::EndTask);
        if (lastDropOffFellBack_) return true;
    }
    if (!IsMaterialItem(CarriedItem)) return true;
    // The second check, now with the creating flag, can fail where the first passed. A wall
    // builder then looks for other work; elsewhere a signpost on the site is asked to have the way
    // cleared and the builder tries again later; without a signpost the task ends.
    if (PlaceCode(*this, BuildType, site, 1) != PlacementResultId::LevelSite) {
        if (BuildType == ObjectTypeId::Wall) {
            FindConstructionWork(-1, false);
            return true;
        }
        BaseObject* signpost = nullptr;
        ForEachNear(site.col, site.row, [&](BaseObject* o) {
            if (o->Type == ObjectTypeId::Signpost && o->HexPosition.col == site.col && o->HexPosition.row == site.row) {
                signpost = o;
                return false;
            }
            return true;
        });
        if (signpost) {
            signpost->RequestMakeWay(site.col, site.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
            return true;
        }
        EndTask(*this);
        HandOverToOwnBuilding(site);
        return true;
    }
    Gamestate* state = GetGamestate();
    BaseObject* object = state ? state->CreateObject(BuildType, LastOwner, HexToWorld(HexPos(site.col, site.row, 0)),
                                                     false)
                               : nullptr;
    SetTarget(object);
    // A negative last owner has no tribe whose builders could be attached.
    if (LastOwner < 0) return true;
    if (Tribe* tribe = LastOwnerTribe(*this)) tribe->AttachBuildersToSite(object);
    if (BuildType == ObjectTypeId::Raft) {
        const HexPos station = GetStation();
        SetDestination(station.col, station.row, station.level);
    }
    (void)map;
    return false;
}

void AnimateObject::PlaceRoadOrTrench()
{
    const bool road = BuildType == ObjectTypeId::Road;
    // A road needs a stone in hand before its object is created; a trench needs nothing.
    if (road && !IsStoneItem(CarriedItem)) {
        GoToDropOff(DropOffFallback::GatherWork, 0);
        if (!lastDropOffFellBack_) WantedItem = ToUnderlying(ItemKind::StoreStone);
        return;
    }
    Gamestate* state = GetGamestate();
    BaseObject* object =
        state ? state->CreateObject(BuildType, LastOwner, HexToWorld(HexPos(BuildSite.col, BuildSite.row, 0)), false)
              : nullptr;
    if (!object) {
        if (road) EndTask(*this);
        else FindConstructionWork(-1, false);
        return;
    }
    SetTarget(object);
    if (LastOwner < 0) return;
    if (Tribe* tribe = LastOwnerTribe(*this)) tribe->AttachBuildersToSite(object);
    // Stores the work level in the object, where BuildRoadOrTrench and JoinConstruction read it
    // back.
    object->SetBuildProgress(GetPostPosition().level);
}

void AnimateObject::StartPutAtSite(uint8_t wanted, bool faceSite)
{
    StartPut(*this);
    // Set after StartPut, so that the value given by the caller is the one that stands.
    WantedItem = wanted;
    if (faceSite && HasSite(BuildSite)) FaceSite(*this, BuildSite.col, BuildSite.row);
}

// The item in hand decides what happens; with empty hands or any other item nothing does. A target
// without a type record counts as needing nothing.
void AnimateObject::SupplyConstruction()
{
    BaseObject* target = TaskTarget;
    const ObjectType* type = target ? target->TypeRecord() : nullptr;
    const int32_t item = CarriedItem;
    if (IsGoldOrBoneItem(item)) {
        if (!target) return;
        if (target->GetDeliveredBone() >= (type ? type->BoneNeeded : 0)) GoToDropOff(DropOffFallback::EndTask);
        else StartPutAtSite(0, true);
        return;
    }
    if (IsStoneItem(item)) {
        if (!target) return;
        // With 10 stones needed, the builder puts one down at 9 delivered and treats it as surplus
        // at 10. A road under construction goes on taking stone whatever the count.
        if (target->GetDeliveredStone() < (type ? type->StoneNeeded : 0) ||
            (target->Type == ObjectTypeId::Road && StateOf(target) == ObjectState::UnderConstruction)) {
            StartPutAtSite(0, true);
            return;
        }
        LaySurplusStone();
        return;
    }
    if (IsWoodItem(item)) {
        // A wall can take wood without a target object, and no delivered count is checked for it.
        if (!target && BuildType != ObjectTypeId::Wall) return;
        if (BuildType != ObjectTypeId::Wall && target && target->GetDeliveredWood() >= (type ? type->WoodNeeded : 0)) {
            GoToDropOff(DropOffFallback::ConstructionWork);
            return;
        }
        StartPutAtSite(0, true);
    }
}

// Called only with a target set, which is why TaskTarget is used here without a test. The stone is
// laid on an empty hex next to the site, and only by a builder standing on the site's own hex.
void AnimateObject::LaySurplusStone()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    if (HexPosition.col != BuildSite.col || HexPosition.row != BuildSite.row) {
        GoToDropOff(DropOffFallback::ConstructionWork);
        return;
    }
    if (TaskTarget->GetIdleCountdown() == 0) {
        GoToDropOff(DropOffFallback::ConstructionWork);
        if (lastDropOffFellBack_) return;
    }
    // A random start that wraps round tries each direction once: k = 4 gives 4, 5, 0, 1, 2, 3.
    const int32_t k = GameRandom(0, 5);
    for (int32_t i = k; i <= k + 5; ++i) {
        const int32_t dir = i % 6;
        const HexCoord n = NeighbourOf(HexPosition.col, HexPosition.row, dir);
        const HexCell* cell = map->GetCell(n.col, n.row);
        if (!cell || cell->Item() != HexItemId::None) continue;
        SetStep(HexDirection::Of(dir, 0).Packed());
        // The facing was just set towards the empty neighbour, so it must not be turned to the
        // site again.
        StartPutAtSite(ToUnderlying(ItemKind::Pickaxe), false);
        ActionTicks = 4;
        return;
    }
    GoToDropOff(DropOffFallback::ConstructionWork);
}

// ---- Orders --------------------------------------------------------------------

void AnimateObject::OrderBuildAt(int32_t type, int32_t column, int32_t row)
{
    // Orders reach here from every machine's commands: a type that cannot
    // be built or a hex off the map is refused before anything is computed.
    HexMap* map = GetHexMap();
    const ObjectType* record = TypeOf(type);
    if (!map || !record || !IsBuildOrderType(type) || !map->ContainsCoord(column, row)) {
        // Static, so the message is printed once per run for all objects together, while each bad
        // order is still refused.
        static bool logged = false;
        if (!logged) DebugPrintf("Build order refused: type %d at %d,%d cannot be built.\n", int(type), int(column),
                                 int(row));
        logged = true;
        return;
    }
    // Something already stands on the hex, so the ordered type is ignored: a signpost's plan or an
    // unfinished structure is joined as it is, and a finished structure ends the task.
    if (BaseObject* structure = StructureOnHex(column, row)) {
        if (structure->Type == ObjectTypeId::Signpost) {
            JoinPlannedSite(structure);
        } else if (StateOf(structure) != ObjectState::UnderConstruction) {
            EndTask(*this);
            return;
        } else {
            JoinConstruction(structure, true);
        }
        if (Vehicle && Vehicle->GetCategory() == ObjectCategory::Raft) SetGoingAshore(true);
        return;
    }
    BuildType = uint8_t(type);
    BuildSite = HexCoord{column, row};
    // The mean ground height becomes the work level that digging aims for.
    SetPostPosition(column, row, MeanFootprintHeight(*map, BuildSite, record->FootprintRadius));
    StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    const HexPos site = SitePos(BuildSite);
    const int32_t code = map->CanPlaceObject(site.col, site.row, site.level, type, Owner, false, false);
    if (code == PlacementResultId::OverBurnable) {
        if (CarriedItem == ItemKind::Torch) GoToBuildSite(nullptr);
        else FetchTorch();
        return;
    }
    if ((code < PlacementResultId::LevelSite || type == ObjectTypeId::Trench) && CarriedItem == ItemKind::Pickaxe) {
        GoToBuildSite(nullptr);
        return;
    }
    // Carried material helps only on ground that is already level; otherwise the builder goes on
    // to the store search below.
    if ((record->StoneNeeded != 0 && IsStoneItem(CarriedItem)) || (record->WoodNeeded != 0 && IsWoodItem(CarriedItem))) {
        if (code == PlacementResultId::LevelSite) {
            GoToBuildSite(nullptr);
            return;
        }
    }
    if (IsCarverType(type)) {
        GoToBuildSite(nullptr);
        return;
    }
    if (FindDropOffBuilding()) {
        GoToBuilding(*this, *SecondTarget);
        SetTarget(nullptr);
        SetCollectSite(-1, -1);
        WorkKind = ToUnderlying(WorkKindId::None);
    } else if (!FindMaterialSource(0, 0, 0)) {
        EndTask(*this);
    }
}

// Shared by repair and salvage. With the right item in hand the builder goes straight to the
// target; without it, it goes to a store first and keeps the target for later. It returns false,
// with no task started, if it cannot carry materials or finds no store.
bool AnimateObject::TakeWorkOrder(BaseObject* target, uint8_t work, bool hasTool)
{
    if (!target || !CanCarryMaterials()) return false;
    if (hasTool) {
        SetTarget(target);
        WorkKind = work;
        SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
        StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
        SetActivity(ToUnderlying(ActivityId::GoToConstruction));
        return true;
    }
    if (!FindDropOffBuilding()) return false;
    SetTarget(target);
    WorkKind = work;
    SetDestination(SecondTarget->HexPosition.col, SecondTarget->HexPosition.row, SecondTarget->HexPosition.level);
    StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
    SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    return true;
}

bool AnimateObject::OrderRepair(BaseObject* target)
{
    // For repair, the item that allows going straight to the target is a bucket; salvage asks for
    // a tool instead.
    return TakeWorkOrder(target, ToUnderlying(WorkKindId::Supply), IsBucketItem(CarriedItem));
}

bool AnimateObject::OrderSalvage(BaseObject* target)
{
    return TakeWorkOrder(target, ToUnderlying(WorkKindId::Salvage), IsToolItem(CarriedItem));
}

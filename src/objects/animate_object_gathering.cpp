// Gathering: which own building takes what a unit carries, what a unit can
// gather at a hex, the order that sends it to gather there, the collect step
// that walks it to its site, works the site and sends the goods home, and
// the removal of skeletons whose bones are gone.
#include "core/shared_predicates.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/terrain_type_table.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"
#include "objects/work_kind_id.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/sound_link.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

// The building category that takes what the unit carries, else what it works on.
int32_t DropOffPurpose(int32_t carried, int32_t work)
{
    // What is carried outranks the work: a unit holding bone goes to the altar even while it works
    // on an egg. When nothing matches, the Carver is the answer.
    if (IsGoldOrBoneItem(carried)) return ToUnderlying(ObjectCategory::Altar);
    if (IsMaterialItem(carried)) return ToUnderlying(ObjectCategory::Carver);
    if (IsEggItem(carried)) return ToUnderlying(ObjectCategory::Nest);
    if (IsGoldOrBoneItem(work) || work == HexItemId::Skeleton) return ToUnderlying(ObjectCategory::Altar);
    if (IsEggItem(work)) return ToUnderlying(ObjectCategory::Nest);
    return ToUnderlying(ObjectCategory::Carver);
}

// The creature each egg hatches.
int32_t HatchedBy(int32_t egg)
{
    // The numbers follow no common offset, so each egg is listed. HeadForDropOff counts a creature
    // it can't find as needing no food.
    switch (egg) {
    case 27: return 10;
    case 28: return 16;
    case 29: return 15;
    case 30: return 17;
    default: return -1;
    }
}

// A site's obstruction value; 7 off the map.
int32_t ObstructionAt(const HexMap& map, HexCoord site)
{
    const HexCell* cell = map.GetCell(site.col, site.row);
    return cell ? cell->MoveLimit() : 7;
}

// Sets the destination only when the hex differs, so repeated calls from DoCollect don't give the
// same walk order again. The level is not compared.
void HeadForSite(AnimateObject& o, HexCoord site)
{
    const HexPos goal = o.GetDestination();
    if (goal.col != site.col || goal.row != site.row) {
        const HexPos at = SitePos(site);
        o.SetDestination(at.col, at.row, at.level);
    }
}

}  // namespace

// The result is stored even when it is null, so a failed search also forgets the former building.
// SecondTarget may be used only after this returned true.
bool AnimateObject::FindDropOffBuilding()
{
    BaseObject* building = FindOwnBuilding(DropOffPurpose(CarriedItem, WorkKind));
    SetSecondTarget(building);
    return building != nullptr;
}

// Each test that fails returns before anything is stored, so an unsuitable building leaves the
// target, destination and activity as they were.
void AnimateObject::HeadForDropOff(BaseObject* building)
{
    if (!building) return;
    const int32_t item = CarriedItem;
    if (!IsMaterialItem(item) && !IsEggItem(item)) return;
    if (Type > ObjectTypeId::Saurian) return;
    switch (building->GetCategory()) {
    case ToUnderlying(ObjectCategory::Altar):
        if (!IsGoldOrBoneItem(item) || !CanUseAltar(Type)) return;
        break;
    case ToUnderlying(ObjectCategory::Carver):
        if (!(IsWoodItem(item) || IsStoneItem(item)) || !CanUseCarver(Type)) return;
        break;
    case ToUnderlying(ObjectCategory::Nest): {
        if (!IsEggItem(item) || LastOwner < 0) return;
        const Tribe* tribe = LastOwnerTribe(*this);
        const ObjectType* hatched = TypeOf(HatchedBy(item));
        if (!tribe) return;
        // The tribe's spare food must cover the hatchling: with 20 food, 17 needed and a creature
        // that needs 4, the spare 3 is too little. The unit then speaks if it is on screen and the
        // egg stays in its hands.
        if (tribe->GetFood() - tribe->GetFoodNeeded() < (hatched ? hatched->FoodNeeded : 0)) {
            const ObjectTypeTable* table = GetObjectTypeTable();
            if (table && IsOnScreen()) GetSoundLink().PlayVoice(table->GetActionSound(Type), this);
            return;
        }
        break;
    }
    default: break;
    }
    SetSecondTarget(building);
    const HexPos at = building->GetDoorHex(this);
    SetDestination(at.col, at.row, at.level);
    SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
}

// Returns the item to gather, Quarry for ground that can be dug, or 0 for nothing. Items are
// tested before the ground, and the unit's current work narrows the choice so that it doesn't mix
// classes of goods.
uint8_t AnimateObject::GetGatherItemAt(int32_t column, int32_t row)
{
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    const int32_t item = cell ? cell->Item() : 0;
    const int32_t work = WorkKind;
    // Buckets and eggs are settled on the spot: if the unit may not take one, the answer is 0 and
    // the ground below it is not considered.
    if (IsBucketItem(item)) return (work == WorkKindId::None || IsBucketItem(work)) ? uint8_t(item) : 0;
    if (IsEggItem(item)) return (Type == ObjectTypeId::Saurian && (work == WorkKindId::None || IsEggItem(work))) ? uint8_t(item) : 0;
    if (cell && GivesWood(item) && !IsGoldOrBoneItem(work)) {
        // A limited source with nothing left is passed over, but the hex may still qualify through
        // the tests below.
        if (!AmountLimited(item) || cell->ItemAmount() > 0) return uint8_t(item);
    }
    if (GivesStone(item) && !IsGoldOrBoneItem(work)) return uint8_t(item);
    if (GivesBone(item) && !IsWoodItem(work) && !IsStoneItem(work)) return uint8_t(item);
    if (!cell) return 0;
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    if (!terrain || terrain->Ground(cell->Ground()).digValue == 0) return 0;
    // Diggable ground counts only while its obstruction is under the limit or it has a drop edge.
    // DoCollect applies the same rule before it works a quarry.
    if (cell->MoveLimit() < GetMovementLimit(7) || cell->DropEdge()) return ToUnderlying(WorkKindId::Quarry);
    return 0;
}

void AnimateObject::OrderCollectAt(int32_t column, int32_t row, int32_t item)
{
    const bool gatherJob = Job == JobId::Build || Job == JobId::GatherWood || Job == JobId::GatherStone || Job == JobId::GatherBone || Job == JobId::GatherEggs || Job == JobId::Gather;
    if (!gatherJob || (Job == JobId::Build && IsComputerControlled()) || Type > ObjectTypeId::Saurian) return;
    // An item of 1 or more is taken as given; otherwise the hex is asked. The result must fit the
    // WorkKind byte, so anything above 255 is turned away.
    const int32_t k = item >= 1 ? item : GetGatherItemAt(column, row);
    if (k == 0 || k > 255) return;
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    // A hex already reserved is not shared: the unit looks for another source of the same class,
    // and this order stores no site.
    if (cell && cell->CollectReserved()) {
        const int32_t kind = IsGoldOrBoneItem(k) ? 25 : IsWoodItem(k) ? 17 : IsStoneItem(k) ? 20 : 0;
        FindMaterialSource(kind, 1, 0);
        return;
    }
    if (k == WorkKindId::Quarry && cell && cell->Ground() == GroundType::Gold) {
        const Tribe* tribe = LastOwnerTribe(*this);
        if (!tribe) return;
        // Gold is quarried only for a tribe that counts at least one object of types 65 to 67.
        const int32_t altars = tribe->lastTypeCounts[65] + tribe->lastTypeCounts[66] + tribe->lastTypeCounts[67];
        if (altars < 1) return;
    }
    if (CarriedItem == ItemKind::Torch) SetItem(0);
    // Goes straight to the site when the item can be picked up without work or the Pickaxe is
    // already in hand. Quarrying always needs the tool.
    if ((k != WorkKindId::Quarry && !NeedsWork(k)) || CarriedItem == ItemKind::Pickaxe) {
        SetCollectSite(column, row);
        WorkKind = uint8_t(k);
        SetActivity(ToUnderlying(ActivityId::GoToConstruction));
        return;
    }
    // The work needs the Pickaxe: fetch it from the building first.
    if (!FindDropOffBuilding()) return;
    // Stored only after a building was found, so a failed search leaves the former site and work
    // kind in place.
    SetCollectSite(column, row);
    WorkKind = uint8_t(k);
    GoToBuilding(*this, *SecondTarget);
}

// Runs as a chain of early returns: hands first, then the walk, then the work, and last the search
// for a new site. Each call starts from the top and takes the first stage that applies.
void AnimateObject::DoCollect()
{
    if (!HasSite(CollectSite)) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    // What the hands hold decides first.
    if (CarriedItem != ItemKind::None && CarriedItem != ItemKind::Pickaxe) {
        if (IsMaterialItem(CarriedItem)) {
            if (FindDropOffBuilding()) GoToBuilding(*this, *SecondTarget);
            return;
        }
        // A torch is dropped only when no build site is set; with one, or with any other item left
        // here, the collecting waits.
        if (CarriedItem != ItemKind::Torch || HasSite(BuildSite)) return;
        SetItem(0);
    }

    // Walking up to the site.
    const int32_t d = HexDistance(HexPosition.col, HexPosition.row, CollectSite.col, CollectSite.row);
    if (WorkKind == WorkKindId::Quarry) {
        if (d > 1) {
            HeadForSite(*this, CollectSite);
            return;
        }
        const HexCell* cell = map->GetCell(CollectSite.col, CollectSite.row);
        // The quarry has become unfit since the order was given, so another cell is sought instead
        // of walking on.
        if (ObstructionAt(*map, CollectSite) >= GetMovementLimit(7) && !(cell && cell->DropEdge())) {
            FindQuarryCell(0);
            return;
        }
    } else if (WorkKind == HexItemId::Bone) {
        if (d > 1) return;
    } else {
        if (d > SizeClass(WorkKind)) return;
        const ObjectType* own = TypeRecord();
        // A unit must stand next to an item whose shape class reaches its own height in storeys.
        // For shape class 1, a unit of 2 storeys may work from as far as the size class allows,
        // while one of 1 storey has to close in.
        if (ShapeClass(WorkKind) >= (own ? own->HeightStoreys : 0) && d > 1) {
            HeadForSite(*this, CollectSite);
            return;
        }
    }

    // Working the site.
    const int32_t g = GetGatherItemAt(CollectSite.col, CollectSite.row);
    if (g != 0 && g == WorkKind) {
        FaceSite(*this, CollectSite.col, CollectSite.row);
        // Held at 1 or more because it divides the countdowns below.
        const int32_t s = StrengthAtLeastOne(*this);
        if (g == WorkKindId::Quarry) {
            StartDig(*this);
            // Set only when the countdown has run out, so a dig under way isn't started over.
            // Strength 4 gives 50 / 4 = 12, or 25 for types with slow strokes.
            if (GetWorkCountdown() == 0) SetWorkCountdown(uint8_t((SlowStrokes(Type) ? 100 : 50) / s));
            const HexCell* cell = map->GetCell(CollectSite.col, CollectSite.row);
            WantedItem = (cell && cell->Ground() == GroundType::Gold) ? ToUnderlying(ItemKind::Gold) : ToUnderlying(ItemKind::Stone);
            return;
        }
        if (NeedsWork(g)) {
            StartDig(*this);
            const HexCell* cell = map->GetCell(CollectSite.col, CollectSite.row);
            const int32_t a = cell ? cell->ItemAmount() : 0;
            // Grows with what is left: amount 3 at strength 4 gives 4 * 20 / 4 = 20, or 40 with
            // slow strokes. The added 1 lets an item without an amount count as one round.
            SetWorkCountdown(uint8_t((a + 1) * (SlowStrokes(Type) ? 40 : 20) / s));
            if (g == HexItemId::Skeleton) WantedItem = ToUnderlying(ItemKind::Bone);
            return;
        }
        StartTake(*this);
        const bool found = FindDropOffBuilding();
        if (found && IsMaterialItem(g)) {
            GoToBuilding(*this, *SecondTarget);
        } else if (found && IsEggItem(g)) {
            // An egg is carried home only by a unit that has an owner; HeadForDropOff makes the
            // same demand.
            if (LastOwner >= 0) GoToBuilding(*this, *SecondTarget);
        } else {
            EndTask(*this);
        }
        return;
    }

    // The site is spent: a new one of the same class.
    const int32_t last = GetLastMaterial();
    int32_t kind = 0;
    if (IsStoneItem(WorkKind) || IsStoneItem(last)) kind = 20;
    else if (IsWoodItem(WorkKind) || IsWoodItem(last)) kind = 17;
    else if (IsGoldOrBoneItem(WorkKind) || IsGoldOrBoneItem(last)) kind = 25;
    // Falls back step by step: a source of the same class, then a resource already known, then
    // other goods. The known resource needs a class, so it is skipped for 0. Only when all fail is
    // the task cleared.
    bool found = FindMaterialSource(kind, 0, 0);
    if (!found && kind != 0) found = GoToKnownResource(kind);
    if (!found) found = GatherSomethingElse(kind);
    if (!found) ClearTask(false, 30, true, true);
}

// A skeleton lasts as long as one of its bone hexes still holds a bone; the raptor's has a single
// such hex. A hex off the map counts as empty.
void AnimateObject::CheckSkeletonBones()
{
    if ((Type != ObjectTypeId::Skeleton && Type != ObjectTypeId::RaptorSkeleton) || HasObjectFlag(kObjDeleted)) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    auto boneAt = [&](const HexPos& at) {
        const HexCell* cell = map->GetCell(at.col, at.row);
        return cell && cell->Item() == HexItemId::Bone;
    };
    if (Type == ObjectTypeId::RaptorSkeleton) {
        if (!boneAt(HexPosition)) SetObjectFlag(kObjDeleted, true);
        return;
    }
    // Frame holds which of the two bone hexes are empty: 1 the first, 2 the second.
    if (!boneAt(HexPosition)) {
        // Only the second hex to empty deletes the skeleton. If both are empty in one call, this
        // sets Frame to 1 and the test of the head hex below finds that 1 and deletes.
        if (Frame == 0) Frame = 1;
        else if (Frame == 2) SetObjectFlag(kObjDeleted, true);
    }
    if (HasObjectFlag(kObjDeleted)) return;
    HexPos head = HexPosition;
    // The second bone hex lies one step from the first, in the direction GetStep gives.
    head.Step(GetStep());
    if (!boneAt(head)) {
        if (Frame == 0) Frame = 2;
        else if (Frame == 1) SetObjectFlag(kObjDeleted, true);
    }
}

// Next to a building of its tribe a unit hands in what it carries or takes
// what it needs (the delivery step); the think step seats units at a totem
// pole or campfire; and the movement brain's work decisions start the take,
// put or dig animations once a unit is close enough to what it works on.
#include <algorithm>

#include "core/game_random.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "objects/work_kind_id.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

// Matches a unit's load and work to a building or target, then starts the fitting animation or
// ends the task. DoDeliver works from SecondTarget and passes construction needs on to
// SupplyFromStore, while ThinkCheck and the Start methods work from TaskTarget. A unit that is
// still too far away usually just returns with its task intact, so the same test can pass on a
// later call, whereas a target that can no longer serve ends the task. WantedItem records which
// item the started take is for.
bool HoldsMaterialOrEgg(int32_t item) { return IsMaterialItem(item) || IsEggItem(item); }

// Starts the store action: forward to take, backward to put.
void StartStoreAction(BaseObject& o, bool forward)
{
    if (forward) StartTake(o);
    else StartPut(o);
}

// Starts the store action in the direction the hands call for.
void StartStoreActionByHands(BaseObject& o) { StartStoreAction(o, !HoldsMaterialOrEgg(o.GetItem())); }

// The highest ground over a footprint around the site; 1,000,000,000 when
// a hex of it lies off the map.
int32_t HighestOverFootprint(const HexMap& map, HexCoord site, int32_t radius)
{
    // Starting from 0 means ground below level 0 still reports 0, never a negative height.
    int32_t highest = 0;
    for (int32_t i = 0; i < HexesWithinRadius(radius); ++i) {
        const HexPos at = map.GetSpiralHex(site.col, site.row, 0, i);
        const HexCell* cell = map.GetCell(at.col, at.row);
        if (!cell) return 1000000000;
        highest = std::max(highest, cell->Height());
    }
    return highest;
}

}  // namespace

void AnimateObject::DoDeliver()
{
    if (LastOwner < 0) return;
    HexMap* map = GetHexMap();
    const int32_t carried = CarriedItem;
    // With no work kind set, the carried item stands in for it, so the item checks below can test
    // either one through k.
    const int32_t k = WorkKind != WorkKindId::None ? WorkKind : carried;
    // Carver is the default. The tests run in order and a later match replaces an earlier one, so
    // a WaterCistern as SecondTarget overrides both the gold and the egg choice.
    int32_t purpose = ToUnderlying(ObjectCategory::Carver);
    // Carried gold goes to an altar whatever the work kind. Any other gold-or-bone item goes there
    // only when k is such an item too, or a Skeleton.
    if (((IsGoldOrBoneItem(k) || k == HexItemId::Skeleton) && IsGoldOrBoneItem(carried)) || carried == ItemKind::Gold)
        purpose = ToUnderlying(ObjectCategory::Altar);
    if (IsEggItem(k)) purpose = ToUnderlying(ObjectCategory::Nest);
    if (SecondTarget && SecondTarget->Type == ObjectTypeId::WaterCistern) purpose = ToUnderlying(ObjectCategory::Cistern);

    BaseObject* store = SecondTarget;
    if (!store || store->GetCategory() != purpose) return;
    const uint8_t state = StateOf(store);
    // A damaged store still serves, but one in any other unfinished state does not. The task is
    // kept, so the unit can try again once the state or distance changes.
    if ((state != ObjectState::Finished && state != ObjectState::Damaged) || DistanceTo3D(store) > 1) return;
    const HexPos storeAt = store->HexPosition;
    auto turn = [&] { FaceHex(*this, storeAt.col, storeAt.row, storeAt.level); };
    Tribe* tribe = LastOwnerTribe(*this);

    // A full store: a human player's unit waits, a computer's puts its load down.
    if (purpose == ObjectCategory::Carver && tribe) {
        // Reaching the capacity exactly already counts as full: 200 of 200 stops the delivery, 199
        // of 200 does not.
        const bool full = (IsStoneItem(carried) && tribe->GetStone() >= tribe->GetStoneCapacity()) ||
                          (IsWoodItem(carried) && tribe->GetWood() >= tribe->GetWoodCapacity());
        if (full) {
            if (!IsComputerControlled()) return;
            StartPut(*this);
            turn();
            return;
        }
    }

    // Wood work is settled before the construction and supply cases, so it never reaches
    // SupplyFromStore. Hands holding material or an egg put it down, otherwise the unit takes.
    if (BuildType == ObjectTypeId::WoodField || IsWoodItem(k)) {
        StartStoreActionByHands(*this);
        WantedItem = ToUnderlying(ItemKind::Pickaxe);
        turn();
        return;
    }

    // Building work fetches from the store only when no collect site is set and the hands hold no
    // material or egg; otherwise control falls through to the cases below.
    if (BuildType != 0 && !HasSite(CollectSite) && !HoldsMaterialOrEgg(carried)) {
        SupplyFromStore(store);
        return;
    }

    if (WorkKind == WorkKindId::Supply) {
        BaseObject* target = GetTarget();
        // Supply here means repair material, so an undamaged or vanished target leaves nothing to
        // do.
        if (!target || target->GetDamage() == 0) {
            EndTask(*this);
            return;
        }
        // With material already in hand the unit needs nothing from the store and walks on to the
        // target, unless that has become a wreck.
        if (IsMaterialItem(carried)) {
            if (StateOf(target) != ObjectState::Wrecked) {
                SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
                SetActivity(ToUnderlying(ActivityId::GoToConstruction));
            } else {
                EndTask(*this);
            }
            return;
        }
        if (!tribe || (tribe->GetStone() == 0 && tribe->GetWood() == 0 && tribe->GetSpareStock() == 0)) {
            ClearTask(true, 5, true, true);
            return;
        }
        StartStoreActionByHands(*this);
        const bool stone = tribe->GetStone() != 0;
        const bool wood = tribe->GetWood() != 0;
        // When both stocks have something, an even draw picks wood or stone, so repairs don't
        // drain one stock first.
        if (stone && wood) WantedItem = GameRandom(0, 1) != 0 ? ToUnderlying(ItemKind::StoreWood) : ToUnderlying(ItemKind::StoreStone);
        else if (wood) WantedItem = ToUnderlying(ItemKind::StoreWood);
        else if (stone) WantedItem = ToUnderlying(ItemKind::StoreStone);
        turn();
        return;
    }

    if (purpose == ObjectCategory::Cistern) {
        StartTake(*this);
        WantedItem = ToUnderlying(ItemKind::WaterBucket);
        turn();
        return;
    }

    // Handing in what the unit carries.
    if (carried != 0 && !HoldsMaterialOrEgg(carried)) {
        EndTask(*this);
        return;
    }
    // An occupied nest makes the unit wait with its egg, since returning here keeps the task.
    if (IsEggItem(carried) && store->GetOccupantCount() != 0) return;
    // The limit is raised to at least 2000 before 1 is subtracted, which also keeps the unsigned
    // subtraction from wrapping at a limit of 0. With a limit of 1500 the unit waits from 1999
    // mana upward; with 5000, from 4999.
    if (IsGoldOrBoneItem(carried) && tribe &&
        tribe->GetMana() >= std::max<uint32_t>(2000u, tribe->GetManaLimit()) - 1)
        return;
    // Only empty hands, material or an egg get this far, so a nonzero item is something to put
    // down.
    StartStoreAction(*this, carried == 0);
    WantedItem = purpose == ObjectCategory::Carver ? ToUnderlying(ItemKind::Pickaxe) : 0;
    turn();
    (void)map;
}

void AnimateObject::SupplyFromStore(BaseObject* store)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexPos storeAt = store->HexPosition;
    auto turn = [&] { FaceHex(*this, storeAt.col, storeAt.row, storeAt.level); };
    if (BuildType == ObjectTypeId::Road) {
        // Positive when some ground under the road footprint stands above the post position:
        // highest 14 against level 12 gives 2 and calls for a Pickaxe, while 12 against 12 gives 0
        // and calls for stone. A footprint reaching off the map yields a huge value and so also
        // takes the Pickaxe branch.
        const int32_t h = HighestOverFootprint(*map, BuildSite, FootprintOf(ToUnderlying(ObjectTypeId::Road))) - GetPostPosition().level;
        StartTake(*this);
        if (h > 0) {
            WantedItem = ToUnderlying(ItemKind::Pickaxe);
            turn();
        } else {
            WantedItem = ToUnderlying(ItemKind::StoreStone);
        }
        return;
    }
    BaseObject* target = GetTarget();
    // An existing target means the site was already accepted, so the placement test runs only
    // while there is none, and this starting value passes both checks below.
    int32_t code = ToUnderlying(PlacementResultId::LevelSite);
    if (!target) {
        const HexPos site = SitePos(BuildSite);
        code = map->CanPlaceObject(site.col, site.row, site.level, BuildType, 0, false, false);
    }
    if (code == PlacementResultId::Refused) {
        EndTask(*this);
        return;
    }
    if (code == PlacementResultId::RoughSite || code == PlacementResultId::UnevenSite) {
        StartTake(*this);
        WantedItem = ToUnderlying(ItemKind::Pickaxe);
        turn();
        return;
    }
    const ObjectType* type = TypeOf(BuildType);
    // An unknown type counts as needing nothing and ends in the zero-sum case below.
    int32_t b = type ? type->BoneNeeded : 0;
    int32_t s = type ? type->StoneNeeded : 0;
    int32_t w = type ? type->WoodNeeded : 0;
    if (target) {
        b -= target->GetDeliveredBone();
        s -= target->GetDeliveredStone();
        w -= target->GetDeliveredWood();
    }
    // This must come before the stock checks zero the needs, because it tells a building that
    // needs nothing more from one whose materials are out of stock. A Trench goes on with a
    // Pickaxe instead of ending.
    if (b + s + w == 0) {
        if (BuildType == ObjectTypeId::Trench) {
            StartTake(*this);
            WantedItem = ToUnderlying(ItemKind::Pickaxe);
            turn();
        } else {
            EndTask(*this);
        }
        return;
    }
    const Tribe* tribe = LastOwnerTribe(*this);
    if (!tribe || tribe->GetStone() == 0) s = 0;
    if (!tribe || tribe->GetWood() == 0) w = 0;
    if (!tribe || tribe->GetSpareStock() == 0) b = 0;
    if (b + s + w <= 0) {
        ClearTask(true, 5, true, true);
        return;
    }
    // Draws in proportion to what is still needed and in stock. With s 3, w 2 and b 1, r from 1 to
    // 3 gives stone, 4 or 5 wood and 6 bone; a material zeroed above can't be drawn.
    const int32_t r = GameRandom(1, s + w + b);
    WantedItem = r <= s ? ToUnderlying(ItemKind::StoreStone) : r <= s + w ? ToUnderlying(ItemKind::StoreWood) : ToUnderlying(ItemKind::StoreBone);
    StartTake(*this);
    turn();
}

void AnimateObject::ThinkCheck()
{
    if (!IsStayingVisitTask(TaskCode)) return;
    BaseObject* place = TaskTarget;
    if (!place) return;
    const uint8_t category = place->GetCategory();
    if (category != ObjectCategory::TotemPole && category != ObjectCategory::Campfire) return;
    const ObjectType* type = place->TypeRecord();
    const int32_t capacity = type ? type->Capacity : 0;
    // A full place turns away newcomers only. A unit already Staying is one of the occupants and
    // must not be evicted by its own count. Without a type record the capacity is 0, so newcomers
    // are turned away.
    if (ActionState != ObjectState::Staying && place->GetOccupantCount() >= capacity) {
        EndTask(*this);
        return;
    }
    const int32_t radius = type ? type->FootprintRadius : 0;
    const int32_t d = HexDistance(HexPosition.col, HexPosition.row, place->HexPosition.col, place->HexPosition.row);
    // With radius 1, a unit at distance 3 keeps walking, at 2 it is steered to its seat hex, and
    // at 1 or 0 it sits down once it stands on that hex.
    if (d > radius + 1) return;
    const HexPos spot = place->GetSeatHex(this);
    const bool destinationDiffers = Destination.col != spot.col || Destination.row != spot.row;
    if (d == radius + 1) {
        if (destinationDiffers) SetDestination(spot.col, spot.row, spot.level);
        return;
    }
    if (HexPosition.col != spot.col || HexPosition.row != spot.row) {
        if (destinationDiffers) SetDestination(spot.col, spot.row, spot.level);
        return;
    }
    // The occupant is added before the state becomes Staying, since that state is what stops later
    // calls from adding the same unit again.
    if (ActionState != ObjectState::Staying) place->AddOccupant(this);
    Frame = 0;
    SetActionState(ToUnderlying(ObjectState::Staying));
    SetAction(ToUnderlying(ObjectState::Staying));
}

void AnimateObject::StartTakeFromTarget()
{
    if (TaskCode != TaskCodeId::FetchWantedItem || (WantedItem != ItemKind::Torch && WantedItem != ItemKind::MagicStone)) return;
    BaseObject* target = TaskTarget;
    if (!target) {
        EndTask(*this);
        return;
    }
    const int32_t d = HexDistance(HexPosition.col, HexPosition.row, target->HexPosition.col, target->HexPosition.row);
    int32_t reach = target->GetFootprintRadius();
    // From 12 occupants on, a torch can be taken from one hex further out.
    if (WantedItem == ItemKind::Torch && target->GetOccupantCount() > 11) ++reach;
    if (d > reach) return;
    // A target with no item to give keeps the unit waiting rather than ending its task.
    if (WantedItem == ItemKind::MagicStone && target->GetItem() == ItemKind::None) return;
    StartTake(*this);
    SetItem(0);
    FaceWorld(*this, target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
}

void AnimateObject::StartBucketFill()
{
    if (TaskCode != TaskCodeId::FetchWantedItem || !IsBucketItem(WantedItem)) return;
    BaseObject* target = TaskTarget;
    if (target && target->GetCategory() == ObjectCategory::Cistern) {
        if (DistanceTo(target) > 1) return;
        const uint8_t state = StateOf(target);
        if (state == ObjectState::UnderConstruction || state == ObjectState::Wrecked) {
            EndTask(*this);
            return;
        }
        // An empty cistern makes the unit wait; the check also keeps the uint8_t count from
        // wrapping to 255 in the subtraction below.
        if (target->GetFillCount() == 0) return;
        target->SetFillCount(uint8_t(target->GetFillCount() - 1));
        FaceHex(*this, Destination.col, Destination.row, Destination.level);
        StartTake(*this);
        SetItem(0);
        return;
    }
    HexMap* map = GetHexMap();
    if (!map || !IsBucketItem(CarriedItem) ||
        HexDistance(HexPosition.col, HexPosition.row, Destination.col, Destination.row) >= 2)
        return;
    const HexCell* cell = map->GetCell(Destination.col, Destination.row);
    if (!cell) return;
    // Ground level with the liquid surface counts as dry: height 5 with liquid level 5 ends the
    // task, height 4 goes on.
    if (cell->Height() >= cell->LiquidLevel()) {
        EndTask(*this);
        return;
    }
    const LiquidType liquid = cell->Liquid();
    const bool match = (WantedItem == ItemKind::WaterBucket && liquid == LiquidType::Sea) ||
                       (WantedItem == ItemKind::PoisonBucket && liquid == LiquidType::Swamp) ||
                       (WantedItem == ItemKind::TarBucket && liquid == LiquidType::Tar);
    if (!match) {
        EndTask(*this);
        return;
    }
    // Open liquid uses the put animation and leaves the held bucket alone, unlike the cistern
    // branch, which takes and clears the item.
    StartPut(*this);
    FaceWorld(*this, Destination.col, Destination.row, Destination.level);
}

// Returns false on every path, including those that start a put, so the result doesn't show
// whether an animation began.
bool AnimateObject::StartSupplyTarget()
{
    BaseObject* target = TaskTarget;
    if (!target || WorkKind != WorkKindId::Supply) return false;
    const int32_t item = CarriedItem;
    const bool damaged = target->GetDamage() != 0;
    // An undamaged Catapult accepts stone or a bucket and an undamaged JavelinThrower only wood,
    // while repairs need stone or wood. Wrong loads leave the task as it is.
    if (!damaged) {
        if (target->Type == ObjectTypeId::Catapult && !IsStoneItem(item) && !IsBucketItem(item)) return false;
        if (target->Type == ObjectTypeId::JavelinThrower && !IsWoodItem(item)) return false;
    } else if (!IsStoneItem(item) && !IsWoodItem(item)) {
        return false;
    }
    if (DistanceTo3D(target) >= 2) return false;
    const HexPos at = target->HexPosition;
    if (StateOf(target) == ObjectState::Wrecked) {
        EndTask(*this);
    } else if (!damaged) {
        // Of the undamaged cases within reach, only a bucket for a Catapult is put down; the
        // others end the task.
        if (target->Type == ObjectTypeId::Catapult && IsBucketItem(item)) {
            StartPut(*this);
            WantedItem = 0;
            FaceWorld(*this, at.col, at.row, at.level);
        } else {
            EndTask(*this);
        }
    } else {
        StartPut(*this);
        WantedItem = 0;
        FaceHex(*this, at.col, at.row, at.level);
    }
    return false;
}

void AnimateObject::StartSalvage()
{
    BaseObject* target = TaskTarget;
    if (!target || WorkKind != WorkKindId::Salvage || !IsNonWeaponItem(CarriedItem)) return;
    if (DistanceTo3D(target) >= 2) return;
    if (StateOf(target) != ObjectState::Wrecked) {
        EndTask(*this);
        return;
    }
    const HexPos at = target->HexPosition;
    FaceHex(*this, at.col, at.row, at.level);
    StartDig(*this);
    // Greater strength shortens the work: strength 3 gives 13 for slow types and 6 for the rest,
    // fractions dropped. The divisor must not be zero.
    SetWorkCountdown(uint8_t((SlowStrokes(Type) ? 40 : 20) / StrengthAtLeastOne(*this)));
}

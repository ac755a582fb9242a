// The take and put actions at the key frame of the work animation: what a
// unit takes (from the tribe's store, a target, a wreck or its work cell)
// and what becomes of what it puts (a filled bucket, a hand-in at a carver,
// nest or altar, a swap, an item laid down, a pterodactyl's drop, or a
// delivery that repairs, supplies or completes a structure).
#include "core/game_random.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/placement_result_id.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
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
#include "world/object_list.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

bool OnMap(const HexMap& map, const HexPos& p) { return map.IsInside(p.col, p.row, p.level); }

// Clearing a cell means placing item 0, so it passes the same placement check as any item. Where
// that check refuses, the cell keeps what it has.
void RemoveItemAt(HexMap& map, int32_t col, int32_t row)
{
    if (objmap::CanPlaceItem(map, 0, col, row)) objmap::SetItem(map, col, row, 0, 0, -1);
}

// After taking wood or stone from the store: back to the target or the site.
void HeadBackWithMaterial(AnimateObject& o)
{
    // Supply work returns to its target, and a missing or wrecked one ends the task. Other work
    // returns to the build site; without one the unit's orders stay as they are.
    if (o.WorkKind == WorkKindId::Supply) {
        BaseObject* target = o.GetTarget();
        if (!target || StateOf(target) == ObjectState::Wrecked) {
            EndTask(o);
            return;
        }
        o.SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
        o.SetActivity(ToUnderlying(ActivityId::GoToConstruction));
    } else if (HasSite(o.BuildSite)) {
        GoToSite(o, o.BuildSite);
    }
}

// After a hand-in: back to the wreck, the collect site, or no task.
void HeadBackAfterHandIn(AnimateObject& o)
{
    // Salvage goes on for as long as the target is still a wreck. Any other work depends on the
    // collect site, and with none set the task is over.
    if (o.WorkKind == WorkKindId::Salvage) {
        BaseObject* target = o.GetTarget();
        if (target && StateOf(target) == ObjectState::Wrecked) {
            o.SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
            o.SetActivity(ToUnderlying(ActivityId::GoToConstruction));
        } else {
            EndTask(o);
        }
    } else if (!HasSite(o.CollectSite)) {
        EndTask(o);
    } else {
        GoToSite(o, o.CollectSite);
    }
}

// Going back for more: to the second target, or other work.
void GoBackForMore(AnimateObject& o)
{
    // FindDropOffBuilding is tried only when no second target is set. Its success must mean that
    // it has set one, because the last line dereferences the second target unchecked.
    if (!o.GetSecondTarget() && !o.FindDropOffBuilding()) {
        // With no building to return to, the unit looks for material elsewhere, and only if that
        // fails too does its task end.
        if (!o.FindMaterialSource(0, 0, 0)) EndTask(o);
        return;
    }
    GoToBuilding(o, *o.GetSecondTarget());
}

// Hands the item in at a store of the tribe: wood, stone and their statistics.
void HandInAtCarver(AnimateObject& o, BaseObject& carver)
{
    Gamestate* state = GetGamestate();
    // The goods go to the carver's owner, not the carrier's. An owner outside the player slots
    // leaves the tribe null, and the store is then not credited.
    const int32_t owner = carver.GetLastOwner();
    Tribe* tribe = (state && owner >= 0 && owner < kPlayerSlots) ? state->GetTribe(owner) : nullptr;
    const int32_t item = o.CarriedItem;
    // The statistics are kept for every player alike, so that every machine
    // holds the same world; the interface shows its own player's.
    PlayerRecord* record = state ? state->GetPlayerRecord(owner) : nullptr;
    if (IsWoodItem(item)) {
        // The tech bonus applies to counted materials only: at level 2 one such load counts as 3
        // wood, any other wood item as 1. Store and statistics get the same amount. Stone below
        // follows the same rule with its own tech level.
        const int32_t n = IsCountedMaterialItem(item) ? o.GetTech5Level() + 1 : 1;
        if (tribe) tribe->AddWood(n);
        if (record) record->woodGathered += n;
    } else if (IsStoneItem(item)) {
        const int32_t n = IsCountedMaterialItem(item) ? o.GetTech7Level() + 1 : 1;
        if (tribe) tribe->AddStone(n);
        if (record) record->stoneGathered += n;
    }
    // Takes up whatever the unit wanted in exchange; with nothing wanted this empties its hands.
    // WantedItem is cleared afterwards because it is read here.
    o.SetItem(o.WantedItem);
    o.WantedItem = 0;
    HeadBackAfterHandIn(o);
}

// An egg with a hatch type becomes a young occupant of the nest. Any other item skips the block
// and is simply used up at the end.
void HandInAtNest(AnimateObject& o, BaseObject& nest)
{
    const int32_t item = o.CarriedItem;
    const int32_t t = HatchType(item);
    if (t != 0) {
        // A nest takes one egg at a time. If it is occupied, or the carrier may not hatch this
        // egg, the task ends with the egg still in hand.
        if (nest.GetOccupantCount() != 0 || !o.CanHatchEgg(item)) {
            EndTask(o);
            return;
        }
        Gamestate* state = GetGamestate();
        const ObjectType* type = TypeOf(t);
        BaseObject* home = o.GetSecondTarget();
        // The young is created at the carrier's second target if there is one, otherwise at the
        // nest, although it is the nest that holds it as an occupant.
        const HexPos at = home ? home->HexPosition : nest.HexPosition;
        const WorldPos w = HexToWorld(HexPos(at.col, at.row, at.level));
        BaseObject* young = (state && type) ? state->AllocObject(t, o.GetLastOwner(), w.x, w.y, w.z, type->BaseStrength,
                                                                 type->BaseSpeed, type->BaseSmarts, type->BaseSpirit)
                                            : nullptr;
        if (young) {
            // The nest keeps the egg as its item while the young sits inside, garrisoned and
            // concealed. Both of the young's targets point to the carrier's second target, which
            // may be null.
            nest.SetItem(uint8_t(item));
            nest.AddOccupant(young);
            young->SetGarrisoned(true);
            young->SetConcealed(true);
            // MobileFlags belongs to AnimateObject, so the type is checked before the cast.
            if (young->IsAnimateObject()) static_cast<AnimateObject*>(young)->MobileFlags |= kMvInside;
            young->SetTarget(home);
            young->SetSecondTarget(home);
            young->SetActivity(ToUnderlying(ActivityId::Move));
            young->SetStayStart(int32_t(objctx::GameTick()));
        }
    }
    o.SetItem(0);
    o.WantedItem = 0;
    HeadBackAfterHandIn(o);
}

void HandInAtAltar(AnimateObject& o, BaseObject& altar)
{
    const int32_t item = o.CarriedItem;
    if (IsGoldOrBoneItem(item)) {
        const int32_t owner = altar.GetLastOwner();
        Gamestate* state = GetGamestate();
        // Without a valid owner there is no tribe to credit: the unit leaves with its item and its
        // orders unchanged.
        if (owner < 0 || owner >= kPlayerSlots || !state) return;
        // Gold grows with the tech level, so level 2 gives 3 * 2500 = 7500 mana. Bone stays at
        // 2500 whatever the level.
        if (Tribe* tribe = state->GetTribe(owner))
            tribe->AddMana(item == ItemKind::Gold ? uint32_t((o.GetTech28Level() + 1) * 2500) : 2500u);
        // The altar glows a while (its work phase counts the glow).
        altar.SetWorkPhase(7);
        altar.SetItem(uint8_t(item));
    }
    // Anything else brought to an altar is lost.
    o.SetItem(0);
    o.WantedItem = 0;
    HeadBackAfterHandIn(o);
}

}  // namespace

// ---- Take ------------------------------------------------------------------

void AnimateObject::DoTake()
{
    // WantedItem picks the case. Kinds not listed in the switch drop out of it and are tried as a
    // bucket, then as salvage, and last as a take from the work cell.
    HexMap* map = GetHexMap();
    switch (ItemKind(WantedItem)) {
    case ItemKind::StoreWood:
    case ItemKind::StoreStone: {
        if (LastOwner < 0) return;
        Tribe* tribe = LastOwnerTribe(*this);
        const bool wood = WantedItem == ItemKind::StoreWood;
        // Adding -1 withdraws one unit, and a false result means that the store could not give it.
        // The unit gets the item only after the withdrawal has succeeded, so nothing is handed out
        // for free.
        if (!tribe || !(wood ? tribe->AddWood(-1) : tribe->AddStone(-1))) {
            EndTask(*this);
            return;
        }
        SetItem(WantedItem);
        HeadBackWithMaterial(*this);
        WantedItem = 0;
        return;
    }
    case ItemKind::Stone:
    case ItemKind::Gold:
        // Quarrying: the wanted item stays for the next stroke.
        SetItem(WantedItem);
        return;
    case ItemKind::Pickaxe:
        SetItem(ToUnderlying(ItemKind::Pickaxe));
        WantedItem = 0;
        // With the pickaxe in hand the unit goes to the first that applies: the wreck it salvages,
        // its build site, its collect site. If none applies, the task ends.
        if (WorkKind == WorkKindId::Salvage) {
            BaseObject* target = GetTarget();
            if (target && StateOf(target) == ObjectState::Wrecked) {
                SetDestination(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
                SetActivity(ToUnderlying(ActivityId::GoToConstruction));
            } else {
                EndTask(*this);
            }
        } else if (HasSite(BuildSite)) {
            GoToSite(*this, BuildSite);
        } else if (!HasSite(CollectSite)) {
            EndTask(*this);
        } else {
            GoToSite(*this, CollectSite);
        }
        return;
    case ItemKind::Torch: {
        SetItem(ToUnderlying(ItemKind::Torch));
        WantedItem = 0;
        // A torch is fetched to clear a building site, so without a planned building there is
        // nothing to do with it.
        if (BuildType == 0 || !map) {
            EndTask(*this);
            return;
        }
        const HexPos site = SitePos(BuildSite);
        // The site is checked again now, since it may have changed while the unit fetched the
        // torch. The answer decides between giving up, burning the site clear and building at
        // once.
        const int32_t r = map->CanPlaceObject(site.col, site.row, site.level, BuildType, Owner, false, false);
        if (r == PlacementResultId::Refused) {
            EndTask(*this);
        } else if (r == PlacementResultId::OverBurnable) {
            StartTask(ToUnderlying(TaskCodeId::DeliverToConstruction));
            // Both targets, the collect site and the work kind go, which leaves the build site as
            // the one place to head for.
            SetTarget(nullptr);
            SetSecondTarget(nullptr);
            SetCollectSite(-1, -1);
            WorkKind = ToUnderlying(WorkKindId::None);
            GoToSite(*this, BuildSite);
        } else {
            OrderBuildAt(BuildType, BuildSite.col, BuildSite.row);
        }
        return;
    }
    case ItemKind::MagicStone: {
        BaseObject* target = GetTarget();
        const uint8_t state = StateOf(target);
        if (!target || state == ObjectState::UnderConstruction || state == ObjectState::Wrecked) {
            WantedItem = 0;
            // If the target stands but no longer holds the stone, neither branch runs and the unit
            // goes on wanting it.
            EndTask(*this);
        } else if (target->GetItem() == ItemKind::MagicStone) {
            // Taken from the target before it is given to the unit, so the stone passes from one
            // to the other.
            target->SetItem(0);
            SetItem(ToUnderlying(ItemKind::MagicStone));
            WantedItem = 0;
            EndTask(*this);
        }
        return;
    }
    default: break;
    }
    if (IsBucketItem(WantedItem)) {
        SetItem(WantedItem);
        WantedItem = 0;
        // Ending the task lets go of the attack target; a burning one of the
        // owner's own is kept so that the unit goes to douse it.
        BaseObject* fire = GetAttackTarget();
        EndTask(*this);
        if (fire && fire->IsBurning() && fire->GetOwner() == Owner) {
            SetAttackTarget(fire);
            SetDestination(fire->HexPosition.col, fire->HexPosition.row, fire->HexPosition.level);
            SetActivity(ToUnderlying(ActivityId::Attack));
        }
        return;
    }
    if (WorkKind == WorkKindId::Salvage) {
        BaseObject* wreck = GetTarget();
        if (!wreck) return;
        // Drawn before the wreck's stocks are looked at, so the draw is made even when just one
        // material is left. It decides which is tried first; the other serves if that one has run
        // out.
        const bool woodFirst = GameRandom(0, 1) != 0;
        if (woodFirst) {
            if (wreck->GetDeliveredWood() > 0) SetItem(ToUnderlying(ItemKind::StoreWood));
            else if (wreck->GetDeliveredStone() > 0) SetItem(ToUnderlying(ItemKind::StoreStone));
        } else {
            if (wreck->GetDeliveredStone() > 0) SetItem(ToUnderlying(ItemKind::StoreStone));
            else if (wreck->GetDeliveredWood() > 0) SetItem(ToUnderlying(ItemKind::StoreWood));
        }
        if (CarriedItem == ItemKind::StoreWood) {
            const int32_t w = wreck->GetDeliveredWood();
            // One carried item costs the wreck two delivered units: 5 becomes 3. Below two the
            // count stops at 0, because the cast to an unsigned byte would turn a negative number
            // into a large one.
            wreck->SetDeliveredWood(uint8_t(w < 2 ? 0 : w - 2));
        } else if (CarriedItem == ItemKind::StoreStone) {
            const int32_t s = wreck->GetDeliveredStone();
            wreck->SetDeliveredStone(uint8_t(s < 2 ? 0 : s - 2));
        }
        return;
    }
    if (map) TakeFromWorkCell(*map);
}

// Loose items are picked up whole first: magic stone, materials, eggs, buckets. What remains is a
// source such as a tree or rock, which is worked stroke by stroke and may stay on the map.
void AnimateObject::TakeFromWorkCell(HexMap& map)
{
    const bool fromSite = HasSite(CollectSite);
    HexPos at = SitePos(CollectSite);
    // Without a collect site the unit works the hex one step ahead of it.
    if (!fromSite) {
        at = HexPosition;
        at.Step(GetStep());
    }
    if (!OnMap(map, at)) return;
    HexCell* cell = map.GetCell(at.col, at.row);
    const int32_t item = cell->Item();
    if (item == HexItemId::MagicStone) {
        // Another tribe's magic stone is not taken. The cell's feature is placed for that owner
        // instead, and the unit's hands stay as they were.
        if (cell->ItemOwner() != LastOwner) {
            objmap::PlaceFeature(map, at.col, at.row, at.level, cell->ItemOwner());
            return;
        }
        SetItem(ToUnderlying(ItemKind::MagicStone));
        RemoveItemAt(map, at.col, at.row);
        return;
    }
    // Eggs are picked up by Saurians only, the type that CanHatchEgg asks for as well.
    if (IsMaterialItem(item) || (IsEggItem(item) && Type == ObjectTypeId::Saurian)) {
        SetItem(uint8_t(item));
        // Goes through RemoveTakenItem rather than RemoveItemAt, because a bone may belong to a
        // skeleton object that has to change with it.
        RemoveTakenItem(item, at.col, at.row, at.level);
        return;
    }
    if (IsBucketItem(item)) {
        SetItem(uint8_t(item));
        RemoveItemAt(map, at.col, at.row);
        return;
    }
    // From here on the item has to be worked, which takes a tool or an assigned collect site.
    if (!fromSite && !IsToolItem(CarriedItem)) {
        EndTask(*this);
        return;
    }
    if (GivesWood(item)) {
        if (item == HexItemId::Bamboo) {
            // Bamboo cut without a site or building job stays on the ground as BambooWood, to be
            // picked up later as loose material. Otherwise it goes straight into the unit's hands.
            if (!fromSite && Job != JobId::Build) {
                if (objmap::CanPlaceItem(map, ToUnderlying(HexItemId::BambooWood), at.col, at.row)) map.SetItem(at, ToUnderlying(HexItemId::BambooWood), -1);
            } else {
                SetItem(ToUnderlying(ItemKind::BambooWood));
            }
        } else if (fromSite || Job == JobId::Build) {
            SetItem(ToUnderlying(ItemKind::Wood));
        }
    } else if (GivesStone(item)) {
        SetItem(ToUnderlying(ItemKind::Stone));
    } else if (GivesBone(item)) {
        SetItem(ToUnderlying(ItemKind::StoreBone));
    }
    if (CarriedItem == ItemKind::Stone) {
        // Each stone worked from a source counts in the cell's amount.
        if (cell->Item() != HexItemId::None) {
            // The amount is kept in seven bits, so 127 plus one wraps to 0.
            cell->SetItemAmount((cell->ItemAmount() + 1) & 0x7f);
            map.InvalidateHex(cell, at.col, at.row, at.level);
        }
        return;
    }
    if (CarriedItem == ItemKind::Wood || CarriedItem == ItemKind::BambooWood) {
        // A tree with amount left that takes several strokes is chopped one stage down. At amount
        // 0, or for a single-stroke item, the cell is cleared.
        if (cell->ItemAmount() == 0 || !MultiStroke(item)) {
            RemoveItemAt(map, at.col, at.row);
        } else {
            if (IsOnScreen()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::TreeFall), nullptr);
            objmap::ChopItem(map, at.col, at.row, 0);
        }
        // The hex the unit stands on, not the worked cell, becomes the collect site.
        SetCollectSite(HexPosition.col, HexPosition.row);
        return;
    }
    // A skeleton's item stays on the cell when bone is taken from it; other bone sources are used
    // up at once.
    if (item != HexItemId::Skeleton && CarriedItem == ItemKind::StoreBone) RemoveItemAt(map, at.col, at.row);
}

// Clears the cell a loose item was taken from. For bone it first updates the skeleton lying there,
// and if a second skeleton can still give bone at this cell, the item stays.
void AnimateObject::RemoveTakenItem(int32_t item, int32_t column, int32_t row, int32_t)
{
    Gamestate* state = GetGamestate();
    HexMap* map = GetHexMap();
    if (!map) return;
    bool more = false;
    if (item == HexItemId::Bone && state && state->objectList) {
        bool used = false;
        for (BaseObject* c = state->objectList->Next(nullptr); c && !more; c = state->objectList->Next(c)) {
            // Deleted skeletons may still be in the list; counting one would keep a bone on the
            // cell that nothing backs.
            if ((c->Type != ObjectTypeId::Skeleton && c->Type != ObjectTypeId::SaurianSkeleton && c->Type != ObjectTypeId::RaptorSkeleton) || c->HasObjectFlag(kObjDeleted)) continue;
            // A skeleton covers two hexes, its own and the one a step ahead. Frame 0 has both
            // parts, 1 has lost the part on its own hex, 2 the part ahead. A RaptorSkeleton covers
            // its own hex alone.
            HexPos head = c->HexPosition;
            head.Step(c->GetStep());
            // The first skeleton that matches gives up its part. A second match changes nothing,
            // but sets more, which ends the loop and keeps the item.
            auto take = [&](auto change) {
                if (used) {
                    more = true;
                } else {
                    change();
                    used = true;
                }
            };
            // Taking the part ahead from a whole skeleton leaves frame 2. If the other part went
            // first (frame 1), nothing is left and the object is deleted.
            if (head.col == column && head.row == row && c->Type != ObjectTypeId::RaptorSkeleton) {
                if (c->Frame == 0) take([&] { c->Frame = 2; });
                else if (c->Frame == 1) take([&] { c->SetObjectFlag(kObjDeleted, true); });
            } else if (c->HexPosition.col == column && c->HexPosition.row == row) {
                // The mirror case on the skeleton's own hex: frame 0 becomes 1, and frame 2 means
                // that this was the last part. A RaptorSkeleton goes at its first bone.
                if (c->Frame == 0 && c->Type != ObjectTypeId::RaptorSkeleton) take([&] { c->Frame = 1; });
                else if (c->Frame == 2 || c->Type == ObjectTypeId::RaptorSkeleton) take([&] { c->SetObjectFlag(kObjDeleted, true); });
            }
        }
    }
    if (!more) RemoveItemAt(*map, column, row);
}

// ---- Put -------------------------------------------------------------------

bool AnimateObject::CanHatchEgg(int32_t item)
{
    // The type, egg and owner checks come before the search for a nest, so that search is made
    // only for a Saurian with a hatching egg.
    return Type == ObjectTypeId::Saurian && IsEggItem(item) && HatchType(item) != 0 && LastOwner >= 0 &&
           FindOwnBuilding(ToUnderlying(ObjectCategory::Nest)) != nullptr;
}

// Finds the structure whose footprint covers the cell, not merely one whose centre lies on it.
// Returns null when there is none, and DoPut then treats the cell as open ground.
BaseObject* AnimateObject::StructureAtWorkCell(const HexPos& at)
{
    BaseObject* found = nullptr;
    ForEachNear(at.col, at.row, [&](BaseObject* o) {
        const ObjectType* type = o->TypeRecord();
        if (type && IsStructureCategory(type->Category) &&
            HexDistance(o->HexPosition.col, o->HexPosition.row, at.col, at.row) < type->FootprintRadius) {
            found = o;
            // Returning false stops the search at the first match.
            return false;
        }
        return true;
    });
    BaseObject* target = GetTarget();
    // A road target overrides whatever was found above. Its reach is measured from the build site,
    // not from the road object's own hex.
    if (target && target->Type == ObjectTypeId::Road &&
        HexDistance(BuildSite.col, BuildSite.row, at.col, at.row) < FootprintOf(ToUnderlying(ObjectTypeId::Road)))
        found = target;
    return found;
}

// Tries its cases from special to general: filling a bucket, repair, hand-in at a carver, nest or
// altar, swap, putting on open ground, supplying. The order matters, since the later tests are
// broader and would catch the earlier cases.
void AnimateObject::DoPut()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    HexPos at = HexPosition;
    at.Step(GetStep());
    if (!OnMap(*map, at)) return;
    // At a filling place the unit puts nothing down: the full bucket it wanted replaces what it
    // holds.
    if (WantedItem == ItemKind::WaterBucket || WantedItem == ItemKind::PoisonBucket || WantedItem == ItemKind::TarBucket) {
        SetItem(WantedItem);
        WantedItem = 0;
        return;
    }
    BaseObject* s = StructureAtWorkCell(at);
    // A false result means that the item is no repair material, and the cases below then deal with
    // it.
    if (s && WorkKind == WorkKindId::Supply && RepairTarget(*s)) return;

    const uint8_t category = s ? s->GetCategory() : 0;
    const uint8_t state = StateOf(s);
    const bool standing = state == ObjectState::Finished || state == ObjectState::Damaged;
    // A carver or nest under construction is passed over here so that it can be supplied like any
    // other building site. One that is neither under construction nor standing accepts nothing,
    // and the unit keeps its item.
    if (s && category == ObjectCategory::Carver && state != ObjectState::UnderConstruction) {
        if (standing && s->GetLastOwner() >= 0) HandInAtCarver(*this, *s);
    } else if (s && category == ObjectCategory::Nest && state != ObjectState::UnderConstruction) {
        if (standing) HandInAtNest(*this, *s);
    } else if (s && category == ObjectCategory::Altar) {
        // Unlike the carver and the nest, an altar also accepts items while it is in use.
        if (standing || state == ObjectState::InUse) HandInAtAltar(*this, *s);
    } else if (s && WantedItem != ItemKind::None) {
        SwapForWanted(*map);
    } else if (!s) {
        PutDown(*map, at);
    } else {
        SupplyStructure(*map, *s, at);
    }
}

// Lays the carried item on the unit's own hex, not on the work cell, which the structure covers,
// and takes up the wanted one. If the ground refuses, the carried item is gone all the same.
void AnimateObject::SwapForWanted(HexMap& map)
{
    const int32_t item = CarriedItem;
    if (objmap::CanPlaceItem(map, item, HexPosition.col, HexPosition.row)) {
        // Magic stones and eggs keep their owner on the map; buckets and materials are laid down
        // for anyone, with owner -1.
        if (item == ItemKind::MagicStone || IsEggItem(item))
            map.SetItem(HexPos(HexPosition.col, HexPosition.row, 0), item, LastOwner);
        else if (IsBucketItem(item) || IsMaterialItem(item))
            map.SetItem(HexPos(HexPosition.col, HexPosition.row, 0), item, -1);
    }
    SetItem(0);
    SetItem(WantedItem);
    WantedItem = 0;
}

void AnimateObject::PutDown(HexMap& map, const HexPos& at)
{
    const int32_t item = CarriedItem;
    if (item == ItemKind::MagicStone || IsEggItem(item)) {
        // TakeFromWorkCell later compares this owner before it lets a unit take a magic stone.
        if (objmap::CanPlaceItem(map, item, at.col, at.row)) map.SetItem(at, item, LastOwner);
        SetItem(0);
        return;
    }
    // Must come before the general case, which would leave the stone lying on the road as a loose
    // item instead of filling the ground with it.
    if (IsStoneItem(item) && BuildType == ObjectTypeId::Road) {
        FillRoadWithStone(map);
        return;
    }
    if (Type == ObjectTypeId::Pterodactyl) {
        // A failed launch leaves the item with the pterodactyl.
        DropCarriedItemFrom(HexToWorld(HexPosition));
        return;
    }
    if ((IsBucketItem(item) || IsMaterialItem(item)) && objmap::CanPlaceItem(map, item, at.col, at.row))
        map.SetItem(at, item, -1);
    // A pickaxe swap ends with the tool already in hand; any other wanted item is dropped and the
    // hands are left empty.
    SetItem(WantedItem == ItemKind::Pickaxe ? ToUnderlying(ItemKind::Pickaxe) : 0);
    WantedItem = 0;
}

// ---- Supplying structures ---------------------------------------------------

bool AnimateObject::RepairTarget(BaseObject& s)
{
    // Someone else may have finished the repair meanwhile. The task ends with the material still
    // in hand, and true tells DoPut that the put is dealt with.
    if (s.GetDamage() == 0) {
        EndTask(*this);
        return true;
    }
    if (!IsWoodItem(CarriedItem) && !IsStoneItem(CarriedItem)) return false;
    BaseObject* target = GetTarget();
    if (!target || StateOf(target) == ObjectState::Wrecked) {
        EndTask(*this);
        return true;
    }
    // One load heals 10, whether it is wood or stone, and is used up. While damage remains the
    // unit goes back for more.
    s.HealDamage(10);
    SetItem(0);
    if (s.GetDamage() == 0) EndTask(*this);
    else GoBackForMore(*this);
    return true;
}

// Sorts by the structure's state first: a building site takes deliveries, a siege engine takes
// ammunition, and any other structure gets what the last two cases allow.
void AnimateObject::SupplyStructure(HexMap& map, BaseObject& s, const HexPos& at)
{
    const uint8_t state = StateOf(&s);
    const int32_t item = CarriedItem;
    if (state == ObjectState::UnderConstruction) {
        DeliverToConstruction(map, s);
        return;
    }
    if (WorkKind == WorkKindId::Supply && s.GetCategory() == ObjectCategory::SiegeEngine) {
        // Only an empty catapult can be loaded. The bucket put in here is what LoadShot later
        // throws as a ThrownBucket; without one the catapult throws a rock.
        if (s.Type == ObjectTypeId::Catapult && s.GetItem() == ItemKind::None && IsBucketItem(item)) {
            BaseObject* target = GetTarget();
            if (target && StateOf(target) != ObjectState::Wrecked) {
                s.SetItem(uint8_t(item));
                SetItem(0);
            }
            // Ends the task whether or not the bucket went in. If the target has gone or is a
            // wreck, the unit keeps the bucket.
            EndTask(*this);
        }
        return;
    }
    if (!IsBucketItem(item) && !IsEggItem(item)) {
        // A raft swallows the material without effect. Elsewhere the unit goes back for more, but
        // only if it has no target or this structure is its target.
        if (s.GetCategory() == ObjectCategory::Raft && s.Type == ObjectTypeId::Raft) {
            SetItem(0);
        } else if (!GetTarget() || GetTarget() == &s) {
            if (BuildType == ObjectTypeId::Road && IsStoneItem(item)) SetItem(0);
            GoBackForMore(*this);
        }
        return;
    }
    // Buckets and eggs are laid on the work cell. If the cell refuses them they are lost, since
    // the hands are emptied either way.
    if (objmap::CanPlaceItem(map, item, at.col, at.row)) map.SetItem(at, item, -1);
    SetItem(0);
}

// Books one item against the first need it fits, then either shows the progress and sends the unit
// for more or completes the building. An item the site does not need stays in the unit's hands.
void AnimateObject::DeliverToConstruction(HexMap& map, BaseObject& s)
{
    const ObjectType* type = s.TypeRecord();
    if (!type) return;
    const int32_t item = CarriedItem;
    bool delivered = true;
    bool stone = false;
    if (IsGoldOrBoneItem(item) && s.GetDeliveredBone() < type->BoneNeeded) {
        s.SetDeliveredBone(uint8_t(s.GetDeliveredBone() + 1));
    } else if (IsStoneItem(item) && s.GetDeliveredStone() < type->StoneNeeded) {
        s.SetDeliveredStone(uint8_t(s.GetDeliveredStone() + 1));
        stone = true;
    } else if (IsWoodItem(item) && s.GetDeliveredWood() < type->WoodNeeded) {
        s.SetDeliveredWood(uint8_t(s.GetDeliveredWood() + 1));
    } else {
        delivered = false;
        BaseObject* target = GetTarget();
        // A trench that takes nothing from the unit has its ground worked instead. Once
        // LevelGroundNear reports false, the plan object is removed.
        if (BuildType == ObjectTypeId::Trench && target && StateOf(target) == ObjectState::UnderConstruction &&
            !objmap::LevelGroundNear(map, BuildSite.col, BuildSite.row, 10, target->GetBuildProgress(), 2))
            RemovePlanObject(*target);
    }
    if (delivered) {
        // Worked out after the delivered count has gone up, so the damage reflects the new stock.
        s.SetDamage(s.GetConstructionDamage());
        SetItem(0);
    }
    if (stone) {
        BaseObject* target = GetTarget();
        if (BuildType == ObjectTypeId::Road && target && StateOf(target) == ObjectState::UnderConstruction) {
            // One stone on a road site gives two passes of levelling. The second is skipped if the
            // first reports false, and a false from either removes the plan.
            bool r = objmap::LevelGroundNear(map, BuildSite.col, BuildSite.row, 10, target->GetBuildProgress(), 2);
            if (r) r = objmap::LevelGroundNear(map, BuildSite.col, BuildSite.row, 10, target->GetBuildProgress(), 2);
            if (!r) RemovePlanObject(*target);
        }
    }
    const int32_t stoneHave = s.GetDeliveredStone();
    const int32_t woodHave = s.GetDeliveredWood();
    // Wood and stone alone decide whether the building is complete; the bone count is not asked
    // for.
    if (stoneHave < type->StoneNeeded || woodHave < type->WoodNeeded) {
        const int32_t frames = type->Animations[IdIndex(ObjectState::UnderConstruction)].Frames;
        // Shows progress as a share of the frames: 8 frames with 3 of 6 items delivered give 8 * 3
        // / 6 = 4. The divisor cannot be zero, because at least one need is still above its count.
        s.Frame = uint8_t(frames * (stoneHave + woodHave) / (type->StoneNeeded + type->WoodNeeded));
        GoBackForMore(*this);
        return;
    }
    CompleteConstruction(s, *type);
}

// Takes the structure out of its building state, settles the tribe's food and sends the builder on
// to its next work.
void AnimateObject::CompleteConstruction(BaseObject& s, const ObjectType& type)
{
    s.SetActionState(ToUnderlying(ObjectState::None));
    s.SetAction(ToUnderlying(ObjectState::None));
    s.Frame = 0;
    if (type.Category == ObjectCategory::Raft) {
        // The footprint is first handled with zero counts and then placed with full ones, so the
        // counts have to change between the two calls, in this order.
        s.SetDeliveredWood(0);
        s.SetDeliveredStone(0);
        s.PlaceFootprint(false, true);
        s.SetDeliveredWood(type.WoodNeeded);
        s.SetDeliveredStone(type.StoneNeeded);
        s.PlaceFootprint(true, false);
    }
    // A builder without a tribe stops here: no food is booked, its task is not ended and it looks
    // for no new work.
    if (LastOwner < 0) return;
    if (Tribe* tribe = LastOwnerTribe(*this)) {
        // Takes off the old contribution before the output changes, then adds the new one. Going
        // from 5 to 20 raises the tribe's food by 15; without the first step it would rise by 20.
        tribe->AddFood(-int32_t(s.GetFoodProduced()));
        s.SetFoodOutput(type.FoodProduced);
        tribe->AddFood(int32_t(s.GetFoodProduced()));
    }
    EndTask(*this);
    // Comes after EndTask, which would otherwise end the new work along with the old.
    FindConstructionWork(-1, 0);
    const Gamestate* state = GetGamestate();
    // All machines complete the building, but the sound is played only for the player whose unit
    // built it.
    if (state && LastOwner == state->localPlayer) GetSoundLink().PlaySound(ToUnderlying(SoundId::BuildFinish));
}

// Spends one stone on levelling the ground round the build site towards the level of the post
// position. When nothing is left to level, the road's markers are removed and the task ends.
void AnimateObject::FillRoadWithStone(HexMap& map)
{
    const HexPos work = GetPostPosition();
    // A negative level skips both the levelling and the clean-up, yet the stone is still spent.
    if (work.level >= 0 && !objmap::LevelGroundNear(map, BuildSite.col, BuildSite.row, 20, work.level, 2)) {
        // The road lies level: its plan markers go.
        const int32_t reach = FootprintOf(ToUnderlying(ObjectTypeId::Road)) > 2 ? 2 : 1;
        // Sectors are four hexes wide, so column 13 lies in sector 3.
        const int32_t sx = BuildSite.col >> 2;
        const int32_t sy = BuildSite.row >> 2;
        for (int32_t dx = -reach; dx <= reach; ++dx)
            for (int32_t dy = -reach; dy <= reach; ++dy) {
                SectorList* list = map.GetSector(sx + dx, sy + dy);
                BaseObject* next = nullptr;
                for (BaseObject* p = list ? list->first : nullptr; p; p = next) {
                    // Fetched before the body runs, because RemovePlanObject may take the object
                    // out of this list.
                    next = p->GetSectorNext();
                    // The sectors around hold markers of other sites too, so only posts standing
                    // exactly on the build site go.
                    if ((p->Type != ObjectTypeId::Signpost && p->Type != ObjectTypeId::MarkerPost) || p->HexPosition.col != BuildSite.col ||
                        p->HexPosition.row != BuildSite.row)
                        continue;
                    RemovePlanObject(*p);
                    p->SetReplaced(true);
                }
            }
        EndTask(*this);
    }
    // The stone is used up by this stroke whether or not the road is finished.
    SetItem(0);
}

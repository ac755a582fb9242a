// Selection, whether a unit may be selected or ordered, which units may use a
// structure, and the make-way requests by which a structure being placed or
// a moving object asks others to leave its footprint.
#include <cstddef>

#include "map/hex_geometry.h"
#include "map/sector_reach.h"
#include "map/sector_walk.h"
#include "objects/activity_id.h"
#include "objects/footprint_bound.h"
#include "objects/item_kind.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "objects/task_code_id.h"
#include "world/interface_link.h"

namespace {

// A make-way chain longer than this is treated as a cycle and ends there.
constexpr int kMakeWayChainLimit = 64;

bool IsTempleOrTower(BaseObject* obj)
{
    return obj && (obj->GetCategory() == ObjectCategory::Temple || obj->Type == ObjectTypeId::Tower);
}

// Neither a shield weapon, nor a Fetish, nor a ranged weapon.
bool PlainHanded(int32_t item)
{
    return !IsShieldWeaponItem(item) && !IsFetishItem(item) && !IsRangedWeaponItem(item);
}

// The last object of a make-way chain starting at `first` (first itself when
// it asks no one), bounded so that a cycle cannot hang the game.
BaseObject* ChainEnd(BaseObject* first)
{
    BaseObject* last = first;
    for (int hops = 0; last && hops < kMakeWayChainLimit; ++hops) {
        BaseObject* next = last->GetMakeWayObject();
        if (!next || next == first) break;
        last = next;
    }
    return last;
}

// The right-of-way rank: the first rule that applies.
int32_t RightOfWayRank(BaseObject& obj)
{
    if (obj.IsGarrisoned()) return 15;
    if (obj.IsMating()) return obj.GetActivity() == ActivityId::UseSecondTarget ? 13 : 12;
    if (obj.Type == ObjectTypeId::Signpost || obj.Type == ObjectTypeId::MarkerPost) return 11;
    if (obj.IsBaseObject()) return 0;
    const int32_t item = obj.GetItem();
    if (item == ItemKind::None || item == ItemKind::Pickaxe) return 8;
    if (item == ItemKind::Torch || item == ItemKind::Fetish) return 5;
    if (item >= ItemKind::Wood) return 10;
    const ObjectType* type = obj.TypeRecord();
    return (type && type->ItemKinds[item].Ranged) ? 3 : 6;
}

}  // namespace

void StaticObject::SetSelected(bool selected, bool quiet)
{
    if (IsSelected() == selected) return;
    SetSelectedFlag(selected);
    if (quiet) return;
    InterfaceLink& ui = GetInterfaceLink();
    if (selected)
        ui.SetSelectionCount(ui.SelectionCount() + 1, this, true);
    else
        ui.SetSelectionCount(ui.SelectionCount() - 1, nullptr, false);
}

void StaticObject::SetSecondSelectionByte(uint8_t value) { SecondSelection = value; }

void StaticObject::Deselect()
{
    // The second selection byte is the world's (set by a player command and
    // read by the movement decisions), so it is cleared on every machine;
    // the selection itself is this machine's own.
    SecondSelection = 0;
    if (IsSelected()) SetSelected(false, false);
}

bool StaticObject::IsSelected() { return Selected != 0; }

bool StaticObject::CanBeSelected(bool requireOnScreen, bool strict)
{
    const bool editing = objctx::TerrainEditorOn();
    if (HasStatusFlag(kStLost) && !editing && !GetInterfaceLink().SelectMode()) return false;
    if (requireOnScreen && !IsOnScreen()) return false;
    if (Owner < 0) return false;
    if (BaseObject* vehicle = GetVehicle(); vehicle && vehicle->Type == ObjectTypeId::Pterodactyl) return false;
    if (strict && GetState(false) == ObjectState::Wrecked && !editing) return false;
    if (IsGarrisoned() && !IsTempleOrTower(TaskTarget)) return false;
    // What this machine's display has taken off its screen is not picked.
    if (IsOffScreen()) return false;
    if (strict && Type == ObjectTypeId::BeeSwarm) return false;
    if (Type == ObjectTypeId::Tornado) return false;
    if (strict && HasStatusFlag(kStPetrified)) return false;
    if (Type == ObjectTypeId::Signpost) return ActionState != ObjectState::DeathAnimation;
    const uint8_t category = GetCategory();
    if (category == ObjectCategory::Effect || category == ObjectCategory::Other) return false;
    return ActionState != ObjectState::DeathAnimation;
}

bool StaticObject::CanTakeOrders(bool requireOnScreen)
{
    // Outside select mode only the local player's objects take orders. Asked
    // first, as every other answer is then no: the tribes count every object
    // each tick, and the other tests read fields the count does not need.
    const bool selectMode = GetInterfaceLink().SelectMode();
    const Gamestate* state = GetGamestate();
    if (!selectMode && (!state || LastOwner != state->localPlayer)) return false;
    if (!CanBeSelected(requireOnScreen, false)) return false;
    if (Type == ObjectTypeId::Signpost || Type == ObjectTypeId::BeeSwarm) return false;
    if (selectMode) return true;
    if (IsGarrisoned() && !IsOnStructure() && !(TaskTarget && TaskTarget->GetCategory() == ObjectCategory::Temple))
        return false;
    if (IsStructureCategory(GetCategory()) && GetMovementClass() < 7 && Type != ObjectTypeId::RockIdol) return false;
    if (Type == ObjectTypeId::Raft && OccupantCount != 0) return false;
    return true;
}

bool StaticObject::CanBeUsedBy(int32_t unitType, int32_t owner, int32_t item)
{
    if (owner != Owner) return false;
    switch (GetCategory()) {
    case ToUnderlying(ObjectCategory::SiegeEngine): return CanOperateSiegeEngine(unitType) && PlainHanded(item);
    case ToUnderlying(ObjectCategory::Campfire): return CanUseCampfire(unitType);
    case ToUnderlying(ObjectCategory::Hut): return CanUseHut(unitType) && !IsFetishItem(item) && !IsShieldWeaponItem(item);
    case ToUnderlying(ObjectCategory::Carver): return CanUseCarver(unitType) && PlainHanded(item);
    case ToUnderlying(ObjectCategory::Nest): return (CanUseNest(unitType) && !IsFetishItem(item) && !IsShieldWeaponItem(item)) || IsEggItem(item);
    case ToUnderlying(ObjectCategory::Armory): return CanUseArmory(unitType) && PlainHanded(item);
    case ToUnderlying(ObjectCategory::Cistern): return CanUseCistern(unitType);
    case ToUnderlying(ObjectCategory::Temple): return CanUseTemple(unitType);
    case ToUnderlying(ObjectCategory::Altar): return CanUseAltar(unitType) && PlainHanded(item);
    case ToUnderlying(ObjectCategory::TotemPole): return CanUseTotem(unitType);
    default: break;
    }
    switch (Type) {
    case ToUnderlying(ObjectTypeId::Raft): return CanBoardRaft(unitType);
    case ToUnderlying(ObjectTypeId::Tower): return CanManTower(unitType);
    case ToUnderlying(ObjectTypeId::Signpost): return CanUseCarver(unitType) && PlainHanded(item) && unitType != ObjectTypeId::JavelinThrower && unitType != ObjectTypeId::Catapult;
    default: return false;
    }
}

BaseObject* StaticObject::RequestMakeWay(int32_t column, int32_t row, int32_t kind, int32_t extraRadius)
{
    if (GetVehicle()) return nullptr;
    HexMap* map = GetHexMap();
    if (!map) return nullptr;
    int32_t extra = extraRadius;
    if (Type == ObjectTypeId::Signpost) {
        const ObjectType* planned = objctx::TypeOf(GetBuildType());
        extra = planned ? planned->FootprintRadius : 0;
    }
    const int32_t reach = (int32_t(GetFootprintRadius()) - 1) + extra;
    // Only objects fewer steps away than reach + their footprint radius are
    // asked, so a sector with no hex nearer than reach + the widest radius
    // holds none of them.
    const int32_t within = reach + WidestFootprintRadius() - 1;
    BaseObject* accepted = nullptr;
    ForEachInSectorsAround(*map, column, row, 1, within, [&](BaseObject* o) {
        // Only movers close enough are asked; the distance is the cheaper
        // test, so it comes before the movement class.
        if (o == this || o->Type == ObjectTypeId::Signpost || o->Type == ObjectTypeId::MarkerPost) return;
        const int32_t distance = HexDistance(column, row, o->HexPosition.col, o->HexPosition.row);
        if (distance >= reach + int32_t(o->GetFootprintRadius()) || o->GetMovementClass() <= 6) return;
        if (AskToMakeWay(o, kind, this)) accepted = o;
    });
    return accepted;
}

bool StaticObject::AskToMakeWay(BaseObject* other, int32_t kind, BaseObject* requester)
{
    if (!other || other == this || other->IsBaseObject() || other->GetOwner() < 0 || other->IsConcealed() ||
        other->IsGarrisoned())
        return false;
    if (kind != MakeWayKindId::Scared && other->GetOwner() != Owner) return false;
    if (other->GetTarget() == requester) {
        if (!requester) return false;
        const HexCoord site = other->GetBuildSite();
        if (kind != MakeWayKindId::MakeWay || other->GetTaskCode() != TaskCodeId::DeliverToConstruction || other->GetBuildType() == 0 ||
            site.col != requester->HexPosition.col || site.row != requester->HexPosition.row)
            return false;
    }
    if (requester && requester->GetActionState() == ObjectState::Staying) return false;
    if (other->IsInside()) {
        BaseObject* target = other->GetTarget();
        if (target && target->GetCategory() != ObjectCategory::Temple) return false;
    }
    if (kind == MakeWayKindId::MakeWay || kind == MakeWayKindId::MakeWayAlike) {
        if (!other->IsAnimateObject() || !requester) return false;
        if (requester->GetVehicle() == other) return false;
        if ((other->GetCategory() == ObjectCategory::Raft) != (requester->GetCategory() == ObjectCategory::Raft)) return false;
        if (IsMating() && Activity == ActivityId::ActOnTarget && TaskTarget == other) return false;
        // The head of other's own make-way chain, if it makes way already.
        BaseObject* head = nullptr;
        const uint8_t otherKind = other->GetMakeWayKind();
        if (otherKind == MakeWayKindId::MakeWay || otherKind == MakeWayKindId::MakeWayAlike) {
            head = ChainEnd(other->GetMakeWayObject());
            if (head == requester) head = nullptr;
        }
        bool accept;
        if (MakeWayKind == MakeWayKindId::MakeWay || MakeWayKind == MakeWayKindId::MakeWayAlike) {
            if (!head) head = other;
            BaseObject* mine = ChainEnd(MakeWayObject);
            accept = mine && mine->HasRightOfWay(head);
        } else {
            const HexPos at = other->HexPosition;
            const HexPos goal = other->GetDestination();
            if (!other->GetAttackTarget() && at.col == goal.col && at.row == goal.row && at.level == goal.level) {
                accept = !head || requester->HasRightOfWay(head);
            } else {
                if (!head) head = other;
                accept = requester->HasRightOfWay(head);
            }
        }
        if (!accept) return false;
        other->SetMakeWayKind(uint8_t(kind));
        other->SetMakeWayObject(requester);
        other->SetObjectFlag(kObjReconsider, true);
        other->SetIdleCountdown(0);
        return true;
    }
    if (kind == MakeWayKindId::Noted) {
        if (MakeWayKind == MakeWayKindId::MakeWay || MakeWayKind == MakeWayKindId::MakeWayAlike) return false;
        other->SetMakeWayKind(ToUnderlying(MakeWayKindId::Noted));
        other->SetMakeWayObject(requester);
        return true;
    }
    return false;
}

bool StaticObject::HasRightOfWay(BaseObject* other)
{
    if (!other) return true;
    if (other == this) return false;
    const int32_t mine = RightOfWayRank(*this);
    const int32_t theirs = RightOfWayRank(*other);
    if (theirs != mine) return theirs < mine;
    return other->Id < Id;
}

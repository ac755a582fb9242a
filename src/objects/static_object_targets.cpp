// The targets of a stat-bearing object: the attack target, which weighs on
// its target's attacker load (2 for a melee attacker, 1 for a ranged one),
// and the task target.
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"

namespace {

// Where a shark may hunt: in open sea deep enough, not riding anything.
bool SharkCanReach(BaseObject* target)
{
    if (target->GetVehicle()) return false;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(target->HexPosition.col, target->HexPosition.row) : nullptr;
    return cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() - cell->Height() >= kSharkDepth;
}

}  // namespace

void StaticObject::SetAttackTarget(BaseObject* obj)
{
    // A lost object takes no new target, but always lets one go, so that
    // nothing keeps pointing at an object that leaves the world.
    if (obj && IsLost(false)) return;
    if (obj && Type == ObjectTypeId::Shark && !SharkCanReach(obj)) return;
    // A new foe makes the object think again at once; letting one go is
    // left to the caller (a quiet ClearTask stays quiet).
    if (obj && obj != AttackTarget) {
        SetObjectFlag(kObjReconsider, true);
        IdleCountdown = 0;
    }
    const uint8_t category = GetCategory();
    const ObjectType* type = TypeRecord();
    if ((category < ObjectCategory::Raft || category == ObjectCategory::SiegeEngine || category == ObjectCategory::RockIdol) && CarriedItem < ItemKind::Wood && type) {
        const int32_t weight = type->ItemKinds[CarriedItem].Ranged ? 1 : 2;
        if (AttackTarget) AttackTarget->SetAttackerLoad(AttackTarget->GetAttackerLoad() - weight);
        if (obj) obj->SetAttackerLoad(obj->GetAttackerLoad() + weight);
    }
    AttackTarget = obj;
    // The hit of an attack started for an earlier target does not land on
    // the new one: the attack activity clears the mark when it strikes.
    SetAttackPending(true);
    if (!obj) SetPlayerOrdered(false);
    GetState(true);
}

void StaticObject::SetTarget(BaseObject* obj)
{
    TaskTarget = obj;
    GetState(true);
}

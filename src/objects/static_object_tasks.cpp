// Starting a task: the task code chooses the activity that runs it and, for
// the fetching and visiting tasks, the own building to go to.
#include "objects/activity_id.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "objects/static_object.h"
#include "objects/task_code_id.h"

// Fetch the wanted item: from where depends on the kind. False when the
// place to fetch it from does not exist.
static bool BeginFetch(StaticObject& obj)
{
    const uint8_t wanted = obj.GetWantedItem();
    BaseObject* found = nullptr;
    using enum ItemKind;
    switch (ItemKind(wanted)) {
    case Boomerang: case Bow: case ThrownAxe: case Club: case Javelin:  // the ranged weapons
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Armory));
        if (found) obj.SetTarget(found);
        break;
    case Torch:
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire));
        if (found) obj.SetTarget(found);
        break;
    case Fetish:
        obj.SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        return true;
    case WaterBucket: case MedicineBucket: case PoisonBucket: case TarBucket: {  // each from its own well
        static constexpr ObjectTypeId kSourceType[] = {ObjectTypeId::WaterCistern, ObjectTypeId::MedicineCistern,
                                                       ObjectTypeId::PoisonCistern, ObjectTypeId::TarCistern};
        found = obj.FindNearestOwnOfType(ToUnderlying(kSourceType[wanted - ToUnderlying(WaterBucket)]), 0);
        if (found) obj.SetTarget(found);
        break;
    }
    case Pickaxe: case Wood: case BambooWood: case StoreWood: case Stone: case LavaStone: case StoreStone: case Bone:
    case StoreBone:  // the pickaxe and materials
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Carver));
        if (found) {
            obj.SetSecondTarget(found);
            obj.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        }
        return found || (obj.SetWantedItem(0), false);
    case SaurianEgg: case PteroEgg: case RaptorEgg: case TRexEgg:
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Nest));
        if (found) {
            obj.SetSecondTarget(found);
            obj.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        }
        return found || (obj.SetWantedItem(0), false);
    default:
        return true;  // nothing to fetch from; the task code is still taken
    }
    if (!found) {
        obj.SetWantedItem(0);
        return false;
    }
    obj.SetActivity(ToUnderlying(ActivityId::ActOnTarget));
    return true;
}

void StaticObject::StartTask(uint8_t code)
{
    switch (TaskCodeId(code)) {
    case TaskCodeId::Move: SetActivity(ToUnderlying(ActivityId::Move)); break;
    case TaskCodeId::Attack: SetActivity(ToUnderlying(ActivityId::Attack)); break;
    case TaskCodeId::ArmCatapult: break;
    case TaskCodeId::DeliverToConstruction: SetActivity(ToUnderlying(ActivityId::GoToConstruction)); break;
    case TaskCodeId::ActOnTarget: SetActivity(ToUnderlying(ActivityId::ActOnTarget)); break;
    case TaskCodeId::GoToCarver: {
        BaseObject* carver = FindOwnBuilding(ToUnderlying(ObjectCategory::Carver));
        if (!carver) return;
        SetSecondTarget(carver);
        SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        break;
    }
    case TaskCodeId::FetchWantedItem:
        if (!IsGarrisoned() && !::BeginFetch(*this)) return;
        break;
    case TaskCodeId::GoToCampfire:
        if (!IsGarrisoned()) {
            BaseObject* campfire = FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire));
            if (!campfire) {
                SetTaskArgument(0);
                ClearTask(false, 0, true, true);
                return;
            }
            SetTarget(campfire);
            SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        }
        break;
    case TaskCodeId::GoToTempleOrTotemPole:
        if (!IsGarrisoned()) {
            BaseObject* temple = CarriedItem == ItemKind::Fetish ? FindOwnBuilding(ToUnderlying(ObjectCategory::Temple)) : nullptr;
            BaseObject* place = temple ? temple : FindOwnBuilding(ToUnderlying(ObjectCategory::TotemPole));
            if (!place) return;
            SetTarget(place);
            SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        }
        break;
    default: SetActivity(ToUnderlying(ActivityId::None)); break;
    }
    TaskCode = code;
}

void StaticObject::SetActivity(uint8_t activity)
{
    Activity = activity;
    // A new activity plans its movement afresh.
    SetReplanFlag(1);
    SetSideStepCount(1);
    GetState(true);
}

// Starting a task: the task code chooses the activity that runs it and, for
// the fetching and visiting tasks, the own building to go to.
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"

namespace {

constexpr uint8_t kFetish = 12;

// Activities.
constexpr uint8_t kIdle = 0;
constexpr uint8_t kMove = 1;
constexpr uint8_t kActOnTarget = 2;
constexpr uint8_t kUseSecondTarget = 3;
constexpr uint8_t kGoToConstruction = 5;
constexpr uint8_t kAttack = 8;

}  // namespace

// Fetch the wanted item: from where depends on the kind. False when the
// place to fetch it from does not exist.
static bool BeginFetch(StaticObject& obj)
{
    const uint8_t wanted = obj.GetWantedItem();
    BaseObject* found = nullptr;
    switch (wanted) {
    case 4: case 5: case 7: case 8: case 10:  // the ranged weapons
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Armory));
        if (found) obj.SetTarget(found);
        break;
    case 3:  // Torch
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire));
        if (found) obj.SetTarget(found);
        break;
    case kFetish:
        obj.SetActivity(kActOnTarget);
        return true;
    case 13: case 14: case 15: case 16: {  // the buckets, each from its own well
        static constexpr ObjectTypeId kSourceType[] = {ObjectTypeId::WaterCistern, ObjectTypeId::MedicineCistern,
                                                       ObjectTypeId::PoisonCistern, ObjectTypeId::TarCistern};
        found = obj.FindNearestOwnOfType(ToUnderlying(kSourceType[wanted - 13]), 0);
        if (found) obj.SetTarget(found);
        break;
    }
    case 1: case 17: case 18: case 19: case 20: case 21: case 24: case 25: case 26:  // Pickaxe and materials
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Carver));
        if (found) {
            obj.SetSecondTarget(found);
            obj.SetActivity(kUseSecondTarget);
        }
        return found || (obj.SetWantedItem(0), false);
    case 27: case 28: case 29: case 30:  // eggs
        found = obj.FindOwnBuilding(ToUnderlying(ObjectCategory::Nest));
        if (found) {
            obj.SetSecondTarget(found);
            obj.SetActivity(kUseSecondTarget);
        }
        return found || (obj.SetWantedItem(0), false);
    default:
        return true;  // nothing to fetch from; the task code is still taken
    }
    if (!found) {
        obj.SetWantedItem(0);
        return false;
    }
    obj.SetActivity(kActOnTarget);
    return true;
}

void StaticObject::StartTask(uint8_t code)
{
    switch (code) {
    case 1: SetActivity(kMove); break;
    case 2: SetActivity(kAttack); break;
    case 3: break;
    case 7: SetActivity(kGoToConstruction); break;
    case 10: SetActivity(kActOnTarget); break;
    case 15: {
        BaseObject* carver = FindOwnBuilding(ToUnderlying(ObjectCategory::Carver));
        if (!carver) return;
        SetSecondTarget(carver);
        SetActivity(kUseSecondTarget);
        break;
    }
    case 11:
        if (!IsGarrisoned() && !::BeginFetch(*this)) return;
        break;
    case 32:
        if (!IsGarrisoned()) {
            BaseObject* campfire = FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire));
            if (!campfire) {
                SetTaskArgument(0);
                ClearTask(false, 0, true, true);
                return;
            }
            SetTarget(campfire);
            SetActivity(kActOnTarget);
        }
        break;
    case 12:
        if (!IsGarrisoned()) {
            BaseObject* temple = CarriedItem == kFetish ? FindOwnBuilding(ToUnderlying(ObjectCategory::Temple)) : nullptr;
            BaseObject* place = temple ? temple : FindOwnBuilding(ToUnderlying(ObjectCategory::TotemPole));
            if (!place) return;
            SetTarget(place);
            SetActivity(kActOnTarget);
        }
        break;
    default: SetActivity(kIdle); break;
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

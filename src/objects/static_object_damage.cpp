// The least damage and fire behaviour the per-tick rules need: damage is
// added and destroys at 2560, a dose of poison is given, fire is set and put
// out, and a carver's construction damage follows its deliveries.
#include "objects/static_object.h"

#include "objects/object_type.h"
#include "world/sound_link.h"

// Not built yet: the hit overlays, the responses to an attack and the alerts
// that follow a hit. What is here adds the damage and the dose.
void StaticObject::TakeDamage(int32_t amount, BaseObject*, int32_t, int32_t dose)
{
    if (HasObjectFlag(kObjDeleted) || GetActionState() == 15) return;
    SetStatusFlag(kStFlag6, true);
    SetObjectFlag(kObjReconsider, true);
    if (amount > 0) AddDamage(amount);
    if (dose != 0) AddPoison(dose);
}

// Not built yet: setting fire to a lying Tar Bucket spills its tar.
void StaticObject::SetBurning(bool on)
{
    Burning = on ? 1 : 0;
    if (!on && SoundHandle != -1) {
        GetSoundLink().StopSound(SoundHandle);
        SoundHandle = -1;
    }
}

int32_t StaticObject::GetConstructionDamage()
{
    const ObjectType* type = TypeRecord();
    const int32_t needed = type ? int32_t(type->StoneNeeded) + int32_t(type->WoodNeeded) : 0;
    if (needed == 0) return 0;
    const int32_t full = int32_t(Strength) * 10;
    return full - full * (int32_t(DeliveredStone) + int32_t(DeliveredWood)) / needed;
}

// Not built yet: boarding and leaving a vehicle (seats, raft passengers). The
// stand-in stores the vehicle so that unlinking a vehicle leaves no rider
// pointing at it.
#include "objects/animate_object.h"

void AnimateObject::SetVehicle(BaseObject* vehicle, int32_t) { Vehicle = vehicle; }

// Neutral defaults: what any game object answers when its class does not
// take the operation over. Launch, flight and impact.
#include "objects/base_object.h"

void BaseObject::ReleaseProjectile() { }
void BaseObject::PlayItemSound() { }
bool BaseObject::ReleaseCarried() { return false; }
bool BaseObject::LaunchAt(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::LaunchWithAngles(int32_t, int32_t, int32_t, BaseObject*) { return false; }
bool BaseObject::DropAt(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::DropOn(BaseObject*, int32_t) { return false; }
bool BaseObject::LaunchToward(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::LaunchAtObject(BaseObject*, int32_t) { return false; }
void BaseObject::AimAtAttackTarget() { }
void BaseObject::AimAtAttackTargetB() { }
void BaseObject::Launch() { }
void BaseObject::UpdateFlight(int32_t) { }
int32_t BaseObject::PredictImpactTime() { return 0; }
bool BaseObject::FlightStep() { return false; }
void BaseObject::Impact() { }
void BaseObject::ApplyImpact(int32_t) { }
void BaseObject::ImpactEffect() { }
WorldPos BaseObject::GetLaunchStart() { return NoWorldPosition(); }
void BaseObject::SetLaunchStart(int32_t, int32_t, int32_t) { }
int32_t BaseObject::GetFlightValue1() { return 0; }
void BaseObject::SetFlightValue1(int32_t) { }
int32_t BaseObject::GetFlightValue2() { return 0; }
void BaseObject::SetFlightValue2(int32_t) { }
int32_t BaseObject::GetFlightValue3() { return 0; }
void BaseObject::SetFlightValue3(int32_t) { }
int32_t BaseObject::GetFlightValue4() { return 0; }
void BaseObject::SetFlightValue4(int32_t) { }
int32_t BaseObject::GetFlightValue5() { return 0; }
void BaseObject::SetFlightValue5(int32_t) { }
bool BaseObject::GetFlightFlag4() { return false; }
void BaseObject::SetFlightFlag4(bool) { }
bool BaseObject::GetFlightFlag5() { return false; }
void BaseObject::SetFlightFlag5(bool) { }
bool BaseObject::GetFlightFlag6() { return false; }
void BaseObject::SetFlightFlag6(bool) { }
bool BaseObject::GetFlightFlag7() { return false; }
void BaseObject::SetFlightFlag7(bool) { }
bool BaseObject::IsArmed() { return false; }
void BaseObject::SetArmed(bool) { }
bool BaseObject::GetFlightFlag0() { return false; }
void BaseObject::SetFlightFlag0(bool) { }
bool BaseObject::IsInFlight() { return false; }
void BaseObject::SetInFlight(bool) { }

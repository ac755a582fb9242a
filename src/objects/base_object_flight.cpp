// Neutral defaults: what any game object answers when its class does not
// take the operation over. Launch, flight and impact.
#include "objects/base_object.h"

// Makes flight a set of operations without effect: launches, drops, glides and hit tests return
// false, the step and update calls do nothing, and the flight values read as zero. The setters
// discard their arguments, so no sequence of calls here can put an object in flight. The one
// answer that is neither zero nor false is the launch start, which uses the no-position marker.
void BaseObject::HomeOnTarget() { }
void BaseObject::SpillCarriedItem() { }
bool BaseObject::StrikeAndChain() { return false; }
bool BaseObject::LaunchAt(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::LaunchWithAngles(int32_t, int32_t, int32_t, BaseObject*) { return false; }
bool BaseObject::DropAt(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::DropOn(BaseObject*, int32_t) { return false; }
bool BaseObject::GlideTo(int32_t, int32_t, int32_t, int32_t) { return false; }
bool BaseObject::GlideOn(BaseObject*, int32_t) { return false; }
void BaseObject::StepGuidedFall() { }
void BaseObject::StepGlide() { }
void BaseObject::Launch() { }
void BaseObject::UpdateFlight(int32_t) { }
int32_t BaseObject::EstimateImpact() { return 0; }
bool BaseObject::HitGround() { return false; }
void BaseObject::EndFlight() { }
bool BaseObject::HitObjects(int32_t) { return false; }
void BaseObject::Shatter() { }
// Init hands SetLaunchStart the object's world position, but the default setter drops it, so this
// still answers NoWorldPosition() and not the creation point.
WorldPos BaseObject::GetLaunchStart() { return NoWorldPosition(); }
void BaseObject::SetLaunchStart(int32_t, int32_t, int32_t) { }
int32_t BaseObject::GetFlightScratch() { return 0; }
void BaseObject::SetFlightScratch(int32_t) { }
int32_t BaseObject::GetGravity() { return 0; }
// Init calls this with the record's Gravity, or 0 without a record, before it knows whether the
// class keeps the value; here GetGravity stays 0.
void BaseObject::SetGravity(int32_t) { }
int32_t BaseObject::GetFlightDeadline() { return 0; }
void BaseObject::SetFlightDeadline(int32_t) { }
int32_t BaseObject::GetLaunchTick() { return 0; }
void BaseObject::SetLaunchTick(int32_t) { }
int32_t BaseObject::GetFlightSpell() { return 0; }
void BaseObject::SetFlightSpell(int32_t) { }
bool BaseObject::IsGuidedFall() { return false; }
void BaseObject::SetGuidedFall(bool) { }
bool BaseObject::IsGliding() { return false; }
void BaseObject::SetGliding(bool) { }
// DropReferencesOf clears a matching builder's task only while this is false, so the default lets
// that happen.
bool BaseObject::IsReplaced() { return false; }
void BaseObject::SetReplaced(bool) { }
bool BaseObject::IsHarmless() { return false; }
void BaseObject::SetHarmless(bool) { }
bool BaseObject::GetStrikeFrameFlag() { return false; }
void BaseObject::SetStrikeFrameFlag(bool) { }
bool BaseObject::IsLandingPending() { return false; }
void BaseObject::SetLandingPending(bool) { }
bool BaseObject::IsInFlight() { return false; }
void BaseObject::SetInFlight(bool) { }

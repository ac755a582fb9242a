// AnimateObject flight values and flight flags.
#include "objects/animate_object.h"

// Keeps an object's launch and flight values as plain fields, and its flight conditions as bits
// read through HasFlightFlag and written through SetFlightFlag. The setters store what they are
// given without checking it. UpdateFlight picks the flight mode from these bits, testing homing
// first, then guided fall, then gliding, so an object with both the guided fall and the glide bit
// flies the guided fall.
WorldPos AnimateObject::GetLaunchStart() { return LaunchStart; }
void AnimateObject::SetLaunchStart(int32_t x, int32_t y, int32_t z) { LaunchStart = WorldPos{x, y, z}; }
int32_t AnimateObject::GetFlightScratch() { return FlightScratch; }
void AnimateObject::SetFlightScratch(int32_t v) { FlightScratch = v; }
int32_t AnimateObject::GetGravity() { return Gravity; }
void AnimateObject::SetGravity(int32_t v) { Gravity = v; }
// 0 means no deadline. Otherwise UpdateFlight starts the landing on the first step whose tick is
// greater: a deadline of 500 does nothing at tick 500 and takes effect at 501.
int32_t AnimateObject::GetFlightDeadline() { return FlightDeadline; }
void AnimateObject::SetFlightDeadline(int32_t v) { FlightDeadline = v; }
int32_t AnimateObject::GetLaunchTick() { return LaunchTick; }
void AnimateObject::SetLaunchTick(int32_t v) { LaunchTick = v; }
int32_t AnimateObject::GetFlightSpell() { return FlightSpell; }
void AnimateObject::SetFlightSpell(int32_t v) { FlightSpell = v; }
bool AnimateObject::IsGuidedFall() { return HasFlightFlag(kFlGuidedFall); }
void AnimateObject::SetGuidedFall(bool on) { SetFlightFlag(kFlGuidedFall, on); }
bool AnimateObject::IsGliding() { return HasFlightFlag(kFlGliding); }
void AnimateObject::SetGliding(bool on) { SetFlightFlag(kFlGliding, on); }
bool AnimateObject::IsReplaced() { return HasFlightFlag(kFlReplaced); }
void AnimateObject::SetReplaced(bool on) { SetFlightFlag(kFlReplaced, on); }
bool AnimateObject::IsHarmless() { return HasFlightFlag(kFlHarmless); }
void AnimateObject::SetHarmless(bool on) { SetFlightFlag(kFlHarmless, on); }
bool AnimateObject::GetStrikeFrameFlag() { return HasFlightFlag(kFlStrikeFrame); }
void AnimateObject::SetStrikeFrameFlag(bool on) { SetFlightFlag(kFlStrikeFrame, on); }
bool AnimateObject::IsLandingPending() { return HasFlightFlag(kFlLandingPending); }
void AnimateObject::SetLandingPending(bool on) { SetFlightFlag(kFlLandingPending, on); }
void AnimateObject::SetInFlight(bool on) { SetFlightFlag(kFlInFlight, on); }
bool AnimateObject::IsSteeredByRider() { return HasFlightFlag(kFlSteeredByRider); }
void AnimateObject::SetSteeredByRider(bool on) { SetFlightFlag(kFlSteeredByRider, on); }

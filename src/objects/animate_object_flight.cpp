// AnimateObject flight values and flight flags.
#include "objects/animate_object.h"

WorldPos AnimateObject::GetLaunchStart() { return LaunchStart; }
void AnimateObject::SetLaunchStart(int32_t x, int32_t y, int32_t z) { LaunchStart = WorldPos{x, y, z}; }
int32_t AnimateObject::GetFlightValue1() { return FlightValue1; }
void AnimateObject::SetFlightValue1(int32_t v) { FlightValue1 = v; }
int32_t AnimateObject::GetFlightValue2() { return FlightValue2; }
void AnimateObject::SetFlightValue2(int32_t v) { FlightValue2 = v; }
int32_t AnimateObject::GetFlightValue3() { return FlightValue3; }
void AnimateObject::SetFlightValue3(int32_t v) { FlightValue3 = v; }
int32_t AnimateObject::GetFlightValue4() { return FlightValue4; }
void AnimateObject::SetFlightValue4(int32_t v) { FlightValue4 = v; }
int32_t AnimateObject::GetFlightValue5() { return FlightValue5; }
void AnimateObject::SetFlightValue5(int32_t v) { FlightValue5 = v; }
bool AnimateObject::GetFlightFlag4() { return HasFlightFlag(kFlFlag4); }
void AnimateObject::SetFlightFlag4(bool on) { SetFlightFlag(kFlFlag4, on); }
bool AnimateObject::GetFlightFlag5() { return HasFlightFlag(kFlFlag5); }
void AnimateObject::SetFlightFlag5(bool on) { SetFlightFlag(kFlFlag5, on); }
bool AnimateObject::GetFlightFlag6() { return HasFlightFlag(kFlFlag6); }
void AnimateObject::SetFlightFlag6(bool on) { SetFlightFlag(kFlFlag6, on); }
bool AnimateObject::GetFlightFlag7() { return HasFlightFlag(kFlFlag7); }
void AnimateObject::SetFlightFlag7(bool on) { SetFlightFlag(kFlFlag7, on); }
bool AnimateObject::IsArmed() { return HasFlightFlag(kFlArmed); }
void AnimateObject::SetArmed(bool on) { SetFlightFlag(kFlArmed, on); }
bool AnimateObject::GetFlightFlag0() { return HasFlightFlag(kFlFlag0); }
void AnimateObject::SetFlightFlag0(bool on) { SetFlightFlag(kFlFlag0, on); }
bool AnimateObject::IsInFlight() { return HasFlightFlag(kFlInFlight); }
void AnimateObject::SetInFlight(bool on) { SetFlightFlag(kFlInFlight, on); }
bool AnimateObject::GetFlightFlag9() { return HasFlightFlag(kFlFlag9); }
void AnimateObject::SetFlightFlag9(bool on) { SetFlightFlag(kFlFlag9, on); }

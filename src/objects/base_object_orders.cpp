// Neutral defaults: what any game object answers when its class does not
// take the operation over. Tasks, activity, targets, actions, selection and player orders.
#include "objects/base_object.h"
#include "objects/order_code_id.h"

// Orders, targets and selection can be addressed to any object, and one that has no use for them
// accepts the call and changes nothing. State getters answer 0, false or null, and the setters
// forget their argument. The order methods that return a code answer OrderResultId::Done, so that
// code alone does not prove that anything was started. Yes-or-no questions such as selection and
// right of way are answered with no.
uint8_t BaseObject::GetTaskCode() { return 0; }
void BaseObject::StartTask(uint8_t) { }
uint8_t BaseObject::GetActivity() { return 0; }
void BaseObject::SetActivity(uint8_t) { }
// ComputeState() tests this pointer before asking for the target's category, and other callers
// need the same test.
BaseObject*BaseObject::GetTarget() { return nullptr; }
void BaseObject::SetTarget(BaseObject*) { }
BaseObject*BaseObject::GetSecondTarget() { return nullptr; }
void BaseObject::SetSecondTarget(BaseObject*) { }
uint8_t BaseObject::GetMakeWayKind() { return 0; }
void BaseObject::SetMakeWayKind(uint8_t) { }
BaseObject*BaseObject::GetMakeWayObject() { return nullptr; }
void BaseObject::SetMakeWayObject(BaseObject*) { }
uint8_t BaseObject::GetActionState() { return 0; }
void BaseObject::SetActionState(uint8_t) { }
uint8_t BaseObject::GetAction() { return 0; }
void BaseObject::SetAction(uint8_t) { }
uint8_t BaseObject::GetControlGroup() { return 0; }
void BaseObject::SetControlGroup(uint8_t) { }
void BaseObject::SetJob(int32_t) { }
int32_t BaseObject::GetJob() { return 0; }
bool BaseObject::GetSelectedFlag() { return false; }
void BaseObject::SetSelectedFlag(bool) { }
bool BaseObject::GetHighlightMark() { return false; }
void BaseObject::SetHighlightMark(bool) { }
void BaseObject::SetSelected(bool, bool) { }
void BaseObject::SetSecondSelectionByte(uint8_t) { }
// Update() calls this first when an object has left the map, whether or not it was selected, so an
// override must cope with an object that is not.
void BaseObject::Deselect() { }
bool BaseObject::IsSelected() { return false; }
bool BaseObject::CanBeSelected(bool, bool) { return false; }
bool BaseObject::CanTakeOrders(bool) { return false; }
bool BaseObject::CanBeUsedBy(int32_t, int32_t, int32_t) { return false; }
BaseObject* BaseObject::RequestMakeWay(int32_t, int32_t, int32_t, int32_t) { return nullptr; }
bool BaseObject::AskToMakeWay(BaseObject*, int32_t, BaseObject*) { return false; }
bool BaseObject::HasRightOfWay(BaseObject*) { return false; }
// Update() calls this as its last step for an object that left the map, after the object has been
// unlinked and has lost its owner.
void BaseObject::ClearTask(bool, uint8_t, bool, bool) { }
uint8_t BaseObject::OrderMoveTo(HexPos, int32_t, bool) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderMoveToAlt(HexPos, int32_t, bool) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderActOn(BaseObject*, int32_t, bool) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderActOnSelf() { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderFromGarrison(BaseObject*, int32_t) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderResearchAt(BaseObject*, int32_t) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderPrayAt(BaseObject*, int32_t) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderBreedWith(BaseObject*, bool) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderActOnRaft(BaseObject*, int32_t) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderGatherAt(BaseObject*) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::OrderBuildAtObject(BaseObject*) { return ToUnderlying(OrderResultId::Done); }
void BaseObject::OrderDouse(BaseObject*) { }
// Unlike the order methods around it, this one reports with a bool, and false says that no order
// was given.
bool BaseObject::TryOrderAtWreck(int32_t, int32_t, int32_t) { return false; }
uint8_t BaseObject::OrderAt(int32_t, int32_t, int32_t) { return ToUnderlying(OrderResultId::Done); }
uint8_t BaseObject::GetOrderReadiness() { return ToUnderlying(OrderResultId::Done); }
// False makes Update() count the object for GetOwner(); a lost object is counted for
// GetLastOwner() instead.
bool BaseObject::IsLost(bool) { return false; }
void BaseObject::SetLost(bool) { }
// Update() reads 0 as no tick set, so the default never ends a lost state by time.
int32_t BaseObject::GetScenarioTag() { return 0; }
void BaseObject::SetScenarioTag(int32_t) { }

// StaticObject tasks, targets, actions, control group and selection marks.
#include "objects/static_object.h"

#include "objects/object_state.h"
#include "world/shell_link.h"

// Accessors for what an object is doing and to whom, plus its selection marks. Setting the second
// target, the action or the action state ends with GetState(true), called once the new value is
// stored; keep that order when adding a setter. The other setters mostly store and return.
uint8_t StaticObject::GetActivity() { return Activity; }
BaseObject* StaticObject::GetTarget() { return TaskTarget; }
BaseObject* StaticObject::GetSecondTarget() { return SecondTarget; }
void StaticObject::SetSecondTarget(BaseObject* obj) { SecondTarget = obj; GetState(true); }
uint8_t StaticObject::GetMakeWayKind() { return MakeWayKind; }
void StaticObject::SetMakeWayKind(uint8_t v) { MakeWayKind = v; }
BaseObject* StaticObject::GetMakeWayObject() { return MakeWayObject; }
void StaticObject::SetMakeWayObject(BaseObject* obj) { MakeWayObject = obj; }

void StaticObject::SetActionState(uint8_t s)
{
    // Leaving action state 13 lets go of the task target it was held by.
    if (s != ObjectState::Staying && ActionState == ObjectState::Staying && TaskTarget) TaskTarget->RemoveOccupant(this);
    ActionState = s;
    GetState(true);
    // States 0, 2, 3 and 6 keep the running step count; entering another one resets it to -1.
    if (s != 0 && s != 2 && s != 3 && s != 6) StepCount = -1;
}

uint8_t StaticObject::GetAction() { return CurrentAction; }
void StaticObject::SetAction(uint8_t action) { CurrentAction = action; GetState(true); }
uint8_t StaticObject::GetControlGroup() { return ControlGroup; }
void StaticObject::SetControlGroup(uint8_t n) { ControlGroup = n; ResetSpriteFrame(); }
int32_t StaticObject::GetJob() { return Job; }
bool StaticObject::GetSelectedFlag() { return Selected != 0; }

void StaticObject::SetSelectedFlag(bool on)
{
    // The flag is normalised to 0 or 1, and GetSelectedFlag reads any nonzero value as selected.
    Selected = on ? 1 : 0;
    SetObjectFlag(kObjHighlighted, true);
}

bool StaticObject::GetHighlightMark() { return SecondSelection != 0; }
void StaticObject::SetHighlightMark(bool on) { SecondSelection = on ? 1 : 0; }

bool StaticObject::IsLost(bool raw)
{
    if (!HasStatusFlag(kStLost)) return false;
    // A raw query reports the stored flag and skips the editor test below.
    if (raw) return true;
    // While the terrain editor is on, dormant objects answer awake.
    return !GetShellLink().TerrainEditMode();
}

int32_t StaticObject::GetScenarioTag() { return ScenarioTag; }
void StaticObject::SetScenarioTag(int32_t v) { ScenarioTag = v; }

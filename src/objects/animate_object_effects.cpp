// AnimateObject effect values, the effect flags and the two lists of what a
// route search failed to reach (cells and objects).
#include "objects/animate_object.h"

#include "objects/job_id.h"
#include "world/gamestate.h"

// Stores movement timing values and effect flags for a mobile object, and remembers what its route
// searches failed to reach. The timing accessors only read and write fields, while most flag
// setters write the flag first and then refresh what depends on it. The two unreachable lists are
// fixed in size and use zero entries as free slots; when no slot is free, the whole list is wiped
// and the new entry starts it again.
int32_t AnimateObject::GetLegTime() { return LegTime; }
void AnimateObject::SetLegTime(int32_t v) { LegTime = v; }
int32_t AnimateObject::GetTimeToImpact() { return TimeToImpact; }
void AnimateObject::SetTimeToImpact(int32_t v) { TimeToImpact = v; }
int32_t AnimateObject::GetLegStart() { return LegStart; }
void AnimateObject::SetLegStart(int32_t v) { LegStart = v; }
int32_t AnimateObject::GetWalkRate() { return WalkRate; }
void AnimateObject::SetWalkRate(int32_t v) { WalkRate = v; }
int32_t AnimateObject::GetWalkPeriod() { return WalkPeriod; }
void AnimateObject::SetWalkPeriod(int32_t v) { WalkPeriod = v; }
uint8_t AnimateObject::GetWalkCycleFlag() { return WalkCycleFlag; }
void AnimateObject::SetWalkCycleFlag(uint8_t v) { WalkCycleFlag = v; }
uint8_t AnimateObject::GetSpareByte() { return SpareByte; }
void AnimateObject::SetSpareByte(uint8_t v) { SpareByte = v; }
int32_t AnimateObject::GetSpareWord() { return SpareWord; }
void AnimateObject::SetSpareWord(int32_t v) { SpareWord = v; }
bool AnimateObject::IsAgeless() { return HasEffectFlag(kEfAgeless); }
// Changes the flag alone; unlike the condition setters below, it leaves the sprite frame as it is.
void AnimateObject::SetAgeless(bool on) { SetEffectFlag(kEfAgeless, on); }
uint8_t AnimateObject::GetLoadCount() { return 10; }
int32_t AnimateObject::GetEffectStart() { return EffectStart; }
void AnimateObject::SetEffectStart(int32_t v) { EffectStart = v; }

// Every condition setter ends by resetting the sprite frame, so the display
// redraws the object with or without its mark.
bool AnimateObject::HasArmourBonus() { return HasEffectFlag(kEfArmourBonus); }

void AnimateObject::SetArmourBonus(bool on)
{
    SetEffectFlag(kEfArmourBonus, on);
    // The return value is dropped, as the call is made for its effect; it comes after the flag is
    // written so that it works with the new value.
    GetState(true);
    ResetSpriteFrame();
}


void AnimateObject::SetPoisoned(bool on)
{
    SetEffectFlag(kEfPoisoned, on);
    // Each call with true adds one more, even if the object is already poisoned; clearing the flag
    // takes nothing off here.
    if (on) AddPoison(1);
    ResetSpriteFrame();
}


void AnimateObject::SetStrengthBonus(bool on)
{
    SetEffectFlag(kEfStrengthBonus, on);
    GetState(true);
    ResetSpriteFrame();
}


void AnimateObject::SetEnraged(bool on)
{
    SetEffectFlag(kEfEnraged, on);
    UpdateOverlayMask(true);
    ResetSpriteFrame();
}


void AnimateObject::SetWaterWalking(bool on)
{
    SetEffectFlag(kEfWaterWalking, on);
    GetState(true);
    ResetSpriteFrame();
}


void AnimateObject::SetZombie(bool on)
{
    SetEffectFlag(kEfZombie, on);
    SetJob(ToUnderlying(JobId::Hunt));
    ResetSpriteFrame();
}

bool AnimateObject::HasSmartsBonus() { return HasEffectFlag(kEfSmartsBonus); }

void AnimateObject::SetSmartsBonus(bool on)
{
    SetEffectFlag(kEfSmartsBonus, on);
    GetState(true);
    // Exploring happens only when the bonus is given, not when it is removed.
    if (on) ExploreAround(false);
    ResetSpriteFrame();
}


bool AnimateObject::IsMarked() { return HasEffectFlag(kEfMarked); }

void AnimateObject::SetMarked(bool on)
{
    SetEffectFlag(kEfMarked, on);
    ResetSpriteFrame();
}

void AnimateObject::ClearUnreachableCells()
{
    for (auto& h : UnreachableCells) h = HexCoord{0, 0};
}

bool AnimateObject::IsUnreachableCell(int32_t column, int32_t row)
{
    // (0, 0) marks a free entry, so that cell can never be recorded.
    if (column == 0 && row == 0) return false;
    for (const auto& h : UnreachableCells) {
        if (h.col == column && h.row == row) return true;
    }
    return false;
}

// Doesn't look for duplicates, so recording the same cell twice uses two slots; callers can ask
// IsUnreachableCell first.
void AnimateObject::AddUnreachableCell(int32_t column, int32_t row)
{
    for (auto& h : UnreachableCells) {
        if (h.col == 0 && h.row == 0) {
            h = HexCoord{column, row};
            return;
        }
    }
    // Wiping a full list forgets the older cells, so searches may try them again.
    ClearUnreachableCells();
    UnreachableCells[0] = HexCoord{column, row};
}

void AnimateObject::ClearUnreachableObjects()
{
    for (auto& id : UnreachableObjects) id = 0;
}

bool AnimateObject::IsUnreachableObject(BaseObject* obj)
{
    // Id 0 marks a free slot, so without this test an object with that id would match any unused
    // entry.
    if (!obj || obj->Id == 0) return false;
    for (int32_t id : UnreachableObjects) {
        if (id == obj->Id) return true;
    }
    return false;
}

void AnimateObject::AddUnreachableObject(BaseObject* obj)
{
    if (!obj) return;
    // An entry naming an object that no longer exists is free too.
    const Gamestate* state = GetGamestate();
    // Reusing slots of vanished objects delays the full wipe below. Without a game state no lookup
    // is possible, and only id 0 counts as free.
    for (auto& id : UnreachableObjects) {
        if (id == 0 || (state && !state->FindObject(id))) {
            id = obj->Id;
            return;
        }
    }
    ClearUnreachableObjects();
    UnreachableObjects[0] = obj->Id;
}

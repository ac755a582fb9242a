// AnimateObject effect values, creature conditions and the two short
// memories (recently visited hexes, recently met objects).
#include "objects/animate_object.h"

#include "world/gamestate.h"

int32_t AnimateObject::GetSeat() { return Seat; }
void AnimateObject::SetSeat(int32_t v) { Seat = v; }
int32_t AnimateObject::GetEffectValue2() { return EffectValue2; }
void AnimateObject::SetEffectValue2(int32_t v) { EffectValue2 = v; }
int32_t AnimateObject::GetEffectValue3() { return EffectValue3; }
void AnimateObject::SetEffectValue3(int32_t v) { EffectValue3 = v; }
int32_t AnimateObject::GetEffectValue4() { return EffectValue4; }
void AnimateObject::SetEffectValue4(int32_t v) { EffectValue4 = v; }
int32_t AnimateObject::GetEffectValue5() { return EffectValue5; }
void AnimateObject::SetEffectValue5(int32_t v) { EffectValue5 = v; }
uint8_t AnimateObject::GetEffectByte1() { return EffectByte1; }
void AnimateObject::SetEffectByte1(uint8_t v) { EffectByte1 = v; }
uint8_t AnimateObject::GetEffectByte2() { return EffectByte2; }
void AnimateObject::SetEffectByte2(uint8_t v) { EffectByte2 = v; }
int32_t AnimateObject::GetEffectValue6() { return EffectValue6; }
void AnimateObject::SetEffectValue6(int32_t v) { EffectValue6 = v; }
bool AnimateObject::IsAgeless() { return HasCreatureFlag(kCrAgeless); }
void AnimateObject::SetAgeless(bool on) { SetCreatureFlag(kCrAgeless, on); }
uint8_t AnimateObject::GetBaseCapacity() { return 10; }
int32_t AnimateObject::GetEffectTick() { return EffectTick; }
void AnimateObject::SetEffectTick(int32_t v) { EffectTick = v; }

// Every condition setter ends by resetting the sprite frame, so the display
// redraws the object with or without its mark.
bool AnimateObject::IsArmourBlessed() { return HasCreatureFlag(kCrArmourBlessed); }

void AnimateObject::SetArmourBlessed(bool on)
{
    SetCreatureFlag(kCrArmourBlessed, on);
    GetState(true);
    ResetSpriteFrame();
}

bool AnimateObject::HasPlague() { return HasCreatureFlag(kCrPlague); }

void AnimateObject::SetPlague(bool on)
{
    SetCreatureFlag(kCrPlague, on);
    if (on) AddPoison(1);
    ResetSpriteFrame();
}

bool AnimateObject::IsStrengthBlessed() { return HasCreatureFlag(kCrStrengthBlessed); }

void AnimateObject::SetStrengthBlessed(bool on)
{
    SetCreatureFlag(kCrStrengthBlessed, on);
    GetState(true);
    ResetSpriteFrame();
}

bool AnimateObject::IsAflame() { return HasCreatureFlag(kCrAflame); }

void AnimateObject::SetAflame(bool on)
{
    SetCreatureFlag(kCrAflame, on);
    UpdateBurningState(true);
    ResetSpriteFrame();
}

bool AnimateObject::IsFlying() { return HasCreatureFlag(kCrFlying); }

void AnimateObject::SetFlying(bool on)
{
    SetCreatureFlag(kCrFlying, on);
    GetState(true);
    ResetSpriteFrame();
}

bool AnimateObject::IsZombie() { return HasCreatureFlag(kCrZombie); }

void AnimateObject::SetZombie(bool on)
{
    SetCreatureFlag(kCrZombie, on);
    SetJob(12);
    ResetSpriteFrame();
}

bool AnimateObject::IsSmartsBlessed() { return HasCreatureFlag(kCrSmartsBlessed); }

void AnimateObject::SetSmartsBlessed(bool on)
{
    SetCreatureFlag(kCrSmartsBlessed, on);
    GetState(true);
    if (on) ExploreAround(false);
    ResetSpriteFrame();
}

bool AnimateObject::IsActiveTribeMember()
{
    uint8_t category = GetCategory();
    return Owner >= 0 && category >= 1 && category <= 3 && !IsZombie() && !IsSpellHeld() && !IsGarrisoned() &&
           Growth == 0;
}

bool AnimateObject::GetCreatureFlag18() { return HasCreatureFlag(kCrFlag18); }

void AnimateObject::SetCreatureFlag18(bool on)
{
    SetCreatureFlag(kCrFlag18, on);
    ResetSpriteFrame();
}

void AnimateObject::ClearVisitedHexes()
{
    for (auto& h : VisitedHexes) h = HexCoord{0, 0};
}

bool AnimateObject::IsVisitedHex(int32_t column, int32_t row)
{
    // (0, 0) marks a free entry, so that hex is never counted as visited.
    if (column == 0 && row == 0) return false;
    for (const auto& h : VisitedHexes) {
        if (h.col == column && h.row == row) return true;
    }
    return false;
}

void AnimateObject::AddVisitedHex(int32_t column, int32_t row)
{
    for (auto& h : VisitedHexes) {
        if (h.col == 0 && h.row == 0) {
            h = HexCoord{column, row};
            return;
        }
    }
    ClearVisitedHexes();
    VisitedHexes[0] = HexCoord{column, row};
}

void AnimateObject::ClearKnownObjects()
{
    for (auto& id : KnownObjects) id = 0;
}

bool AnimateObject::IsKnownObject(BaseObject* obj)
{
    if (!obj || obj->Id == 0) return false;
    for (int32_t id : KnownObjects) {
        if (id == obj->Id) return true;
    }
    return false;
}

void AnimateObject::AddKnownObject(BaseObject* obj)
{
    if (!obj) return;
    // An entry naming an object that no longer exists is free too.
    const Gamestate* state = GetGamestate();
    for (auto& id : KnownObjects) {
        if (id == 0 || (state && !state->FindObject(id))) {
            id = obj->Id;
            return;
        }
    }
    ClearKnownObjects();
    KnownObjects[0] = obj->Id;
}

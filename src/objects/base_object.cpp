// BaseObject construction, reset, state and the shared operations that no
// class takes over (status code and the plain ObjectFlags bits).
#include "objects/base_object.h"

#include "map/hex_map.h"
#include "objects/object_pool.h"
#include "objects/object_type_id.h"
#include "world/sound_link.h"

#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/technology_id.h"
#include "world/technology_table.h"

// Gives every game object its storage, its start values and its bookkeeping of who refers to whom.
// ObjectRef::Set enters the owner of a reference in the target's Referrers list and takes it out
// again, and the destructor goes through that list so that no referrer later tries to leave the
// list of a freed object. ResetFields serves both construction and destruction, so it must cope
// with an object that was never placed. The remaining members answer status, level and flag
// queries from the object's fields.
void* BaseObject::operator new(size_t bytes) { return object_pool::Allocate(bytes); }
void BaseObject::operator delete(void* object, size_t bytes) { object_pool::Free(object, bytes); }

BaseObject::BaseObject()
{
    // ResetFields stops the sound of any handle other than -1, so the handle must hold -1 before
    // the first reset.
    SoundHandle = -1;
    ResetFields();
}

BaseObject::~BaseObject()
{
    // Every way out of the world unlinks the object first; should one not,
    // no sector list keeps what is freed here.
    if (HexMap* map = GetHexMap()) map->UnlinkObject(this);
    // Whatever still points here keeps its pointer, but no longer lists
    // itself with an object that is gone.
    for (BaseObject* referrer : Referrers)
        if (referrer != this) referrer->ForgetReferencesTo(this);
    // The loop skips an object that refers to itself; clearing the list removes that entry as
    // well.
    Referrers.clear();
    ResetFields();
}

void BaseObject::AddReferrer(BaseObject* referrer)
{
    Referrers.push_back(referrer);
    ++ReferrersAdded;
}

// Removes a single entry, because a referrer with two references here is listed twice. The last
// entry fills the gap, so the order changes: dropping the first of A, B, C leaves C, B. An absent
// referrer changes nothing.
void BaseObject::DropReferrer(BaseObject* referrer)
{
    for (size_t i = Referrers.size(); i-- > 0;)
        if (Referrers[i] == referrer) {
            Referrers[i] = Referrers.back();
            Referrers.pop_back();
            return;
        }
}

// Covers the two links declared in this class; a derived class with further ObjectRef fields has
// to override it and forget those too.
void BaseObject::ForgetReferencesTo(const BaseObject* target)
{
    LinkedObject.Forget(target);
    SecondLink.Forget(target);
}

void ObjectRef::Set(BaseObject* target)
{
    // An unchanged target is passed on when it is not tracked, so that it gets listed after all.
    if (target == target_ && (tracked_ || !target)) return;
    // Leaving the old target's list before target_ changes keeps one entry per tracked reference.
    // Without an owner the pointer is stored but stays untracked.
    if (target_ && tracked_) target_->DropReferrer(owner_);
    target_ = target;
    tracked_ = false;
    if (target_ && owner_) {
        target_->AddReferrer(owner_);
        tracked_ = true;
    }
}

void BaseObject::ResetFields()
{
    // The sound must be stopped while the handle is still known, or a looped sound would play on
    // with nothing left to stop it.
    if (SoundHandle != -1) GetSoundLink().StopSound(SoundHandle);
    SoundHandle = -1;

    for (auto& v : ScreenRect) v = 0;
    for (auto& v : ExtraSetRect) v = 0;
    CreationType = 0;
    LinkedObject = nullptr;
    SecondLink = nullptr;
    Type = 0;
    Id = 0;
    DrawKey = 0;
    WorldPosition = WorldPos{-1, -1, -1};
    HexPosition = HexPos(-1, -1, -1);
    Anchor = WorldPos{-1, -1, -1};
    State = 0;
    ActionRepeats = 0;
    ActionTicks = 0;
    FrameTimer = 0;
    Frame = 0;
    FrameStep = 1;
    LastUpdateClock = 0;
    AnimationStart = 0;
    StepCount = -1;
    LastDisplayTime = 0;
    LastShiftTime = 0;
    Power = 0;
    CreationTick = 0;
    LiquidDepth = 0;
    LiquidKind = LiquidType::None;
    for (auto& v : ItemCell) v = 0;
    SequenceOffsetX = 0;
    SequenceOffset = 0;
    SequenceFrame = -1;
    SequenceLength = -1;
    StatusCode = 255;
    CreationClock = 0;
    // Bits 20 (mirrored) and 27..31 survive a reset.
    ObjectFlags &= kObjMirrored | 0xf8000000u;
    RefCount = 0;
    DrawNext = nullptr;
    DrawPrev = nullptr;
    for (auto& v : PrevScreenPos) v = 0;
    for (auto& v : ScreenPos) v = 0;
    for (auto& v : PrevImages) v = -1;
    for (auto& v : Images) v = -1;
    for (auto& v : SpriteBox) v = 0;
    SeenScrollPass = 0;
    // Unresolved saved ids are dropped too, so HasPendingIds answers false after a reset.
    pendingIds_.reset();
}

int32_t BaseObject::GetTech3Level()
{
    if (Type != ObjectTypeId::WheatField) return 0;
    const Gamestate* state = GetGamestate();
    if (!state || !state->technology) return 0;
    int32_t level = state->technology->GetLevel(ToUnderlying(TechnologyId::WheatFieldFood), GetLastOwner());
    return level < 0 ? 0 : level;
}

// Calling this creates the record and so makes HasPendingIds true; a mere test should use
// HasPendingIds.
BaseObject::SavedIds& BaseObject::PendingIds()
{
    if (!pendingIds_) pendingIds_ = std::make_unique<SavedIds>();
    return *pendingIds_;
}

// The order of the tests is the order of precedence: a poisoned unit with a strength bonus reports
// 5, not 1. The stored code shows when none of the conditions holds.
uint8_t BaseObject::GetStatusCode()
{
    if (GetFlagBit7()) return 4;
    if (IsPoisoned()) return 5;
    if (GetPoisonLevel() != 0) return 3;
    if (HasStrengthBonus()) return 1;
    if (HasArmourBonus()) return 6;
    if (IsWaterWalking()) return 7;
    if (IsZombie()) return 8;
    if (HasSmartsBonus()) return 9;
    return StatusCode;
}

// The new code may stay hidden behind a condition that GetStatusCode tests first, but the sprite
// frame is reset in either case.
void BaseObject::SetStatusCode(uint8_t v)
{
    StatusCode = v;
    ResetSpriteFrame();
}

bool BaseObject::GetFlagBit15() { return HasObjectFlag(kObjFlag15); }
void BaseObject::SetFlagBit15(bool on) { SetObjectFlag(kObjFlag15, on); }
bool BaseObject::GetFlagBit16() { return HasObjectFlag(kObjFlag16); }
void BaseObject::SetFlagBit16(bool on) { SetObjectFlag(kObjFlag16, on); }
bool BaseObject::GetHalfHexFlag() { return HasObjectFlag(kObjHalfHex); }
void BaseObject::SetHalfHexFlag(bool on) { SetObjectFlag(kObjHalfHex, on); }
bool BaseObject::GetFlagBit20() { return HasObjectFlag(kObjMirrored); }

// StaticObject status marks, combat ratings, hit overlays, poison, task flags
// and growth.
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"

#include "map/hex_map.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "world/object_list.h"

namespace {

// Holds the marks and counters that describe an object's condition and derives a few answers from
// them, such as how easily it burns and which type its remains take. Many members just read or
// write one flag or field. The ones with rules clamp their input, drop the cached look through
// ResetSpriteFrame, or keep two fields in step, as poison level and poisoned mark. SetCorpseAge
// reaches furthest: it rebuilds Type from CreationType on each call and reports a change to the
// player lists.
constexpr uint8_t kMaxPoison = 64;

// An overlay index is the argument's low byte; slots past the arrays answer
// and take nothing.
int OverlayIndex(int32_t i)
{
    // Only the low byte counts, so 256 means slot 0 and -1 becomes 255.
    int index = i & 0xff;
    return index < kOverlaySlots ? index : -1;
}

}  // namespace

void StaticObject::ResetSpriteFrame() { Images[0] = -1; }

// Asks about the three tar marks together, while GetTarred asks about the first alone.
bool StaticObject::IsTarred() { return HasStatusFlag(kStTarred | kStTarSoaked | kStTarCoated); }
bool StaticObject::GetTarred() { return HasStatusFlag(kStTarred); }
void StaticObject::SetTarred(bool on) { SetStatusFlag(kStTarred, on); }
bool StaticObject::GetTarSoaked() { return HasStatusFlag(kStTarSoaked); }
void StaticObject::SetTarSoaked(bool on) { SetStatusFlag(kStTarSoaked, on); }
bool StaticObject::GetTarCoated() { return HasStatusFlag(kStTarCoated); }
void StaticObject::SetTarCoated(bool on) { SetStatusFlag(kStTarCoated, on); }
int32_t StaticObject::GetAssigneeCount() { return AssigneeCount; }
void StaticObject::SetAssigneeCount(int32_t v) { AssigneeCount = v; }
bool StaticObject::GetFlagBit6() { return HasStatusFlag(kStFlag6); }

// The answer is settled in order: a type of class 0 does not burn even when tarred, standing in
// sea gives 0 before tar is looked at, and tar on the body or in a carried bucket gives 2 in place
// of the type's class.
int32_t StaticObject::GetFlammability()
{
    const ObjectType* type = TypeRecord();
    int32_t fireClass = type ? type->TypeFlags.Flammability : 0;
    if (fireClass == 0) return 0;
    // Standing where the sea lies above the ground.
    if (Type != ObjectTypeId::Raft) {
        const HexMap* map = GetHexMap();
        const HexCell* cell = map ? map->GetCell(HexPosition.col, HexPosition.row) : nullptr;
        // The sea must lie strictly above the ground; level with it does not protect. A raft skips
        // this test, and off the map or without a map there is no cell and the test fails.
        if (cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() > cell->Height()) return 0;
    }
    if (IsTarred() || CarriedItem == ItemKind::TarBucket) return 2;
    return fireClass;
}

bool StaticObject::GetShowsDamage() { return HasStatusFlag(kStShowsDamage); }

// The sprite is reset even when the flag already had this value.
void StaticObject::SetShowsDamage(bool on)
{
    SetStatusFlag(kStShowsDamage, on);
    ResetSpriteFrame();
}

bool StaticObject::GetFlagBit7() { return HasStatusFlag(kStFlag7); }
void StaticObject::SetWorkPhase(int32_t v) { WorkPhase = v; }
int32_t StaticObject::GetWorkPhase() { return WorkPhase; }
void StaticObject::SetScenarioFlag20(bool on) { SetStatusFlag(kStScenarioFlag20, on); }
bool StaticObject::GetScenarioFlag20() { return HasStatusFlag(kStScenarioFlag20); }
void StaticObject::SetBuildPending(bool on) { SetStatusFlag(kStBuildPending, on); }
bool StaticObject::IsBuildPending() { return HasStatusFlag(kStBuildPending); }
void StaticObject::SetEmerging(bool on) { SetStatusFlag(kStEmerging, on); }
HexDirection StaticObject::GetAuxDirection() { return AuxDirection; }
void StaticObject::SetAuxDirection(uint32_t packed) { AuxDirection = HexDirection::FromPacked(packed); }
int32_t StaticObject::GetAuxCounter() { return AuxCounter; }
void StaticObject::SetAuxCounter(int32_t v) { AuxCounter = v; }
void StaticObject::SetAttackRating(uint8_t v) { AttackRating = v; }
void StaticObject::SetTargetValue(uint8_t v) { TargetValue = v; }
void StaticObject::SetAttackerLoad(int32_t v) { AttackerLoad = v; }
void StaticObject::SetAttackCooldown(uint8_t v) { AttackCooldown = v; }

uint8_t StaticObject::GetOverlayAge(int32_t i)
{
    int index = OverlayIndex(i);
    // 255 answers for a slot that does not exist, but an age stored as -1 reads as 255 too, so the
    // value alone does not tell the two apart.
    return index < 0 ? 255 : uint8_t(OverlayAge[index]);
}

void StaticObject::SetOverlayAge(int32_t i, int32_t v)
{
    int index = OverlayIndex(i);
    if (index >= 0) OverlayAge[index] = int8_t(v);
}

uint8_t StaticObject::GetOverlaySide(int32_t i)
{
    int index = OverlayIndex(i);
    return index < 0 ? 255 : OverlaySide[index];
}

void StaticObject::SetOverlaySide(int32_t i, uint8_t v)
{
    int index = OverlayIndex(i);
    if (index >= 0) OverlaySide[index] = v;
}

uint8_t StaticObject::GetOverlayKind(int32_t i)
{
    int index = OverlayIndex(i);
    return index < 0 ? 255 : OverlayKind[index];
}

void StaticObject::SetOverlayKind(int32_t i, uint8_t v)
{
    int index = OverlayIndex(i);
    if (index >= 0) OverlayKind[index] = v;
}

uint8_t StaticObject::GetOverlayCursor() { return OverlayCursor; }
void StaticObject::SetOverlayCursor(uint8_t v) { OverlayCursor = v; }
uint8_t StaticObject::GetStrikeMark() { return StrikeMark; }
void StaticObject::SetStrikeMark(uint8_t v) { StrikeMark = v; }
bool StaticObject::IsAttackPending() { return HasStatusFlag(kStAttackPending); }
void StaticObject::SetAttackPending(bool on) { SetStatusFlag(kStAttackPending, on); }

int32_t StaticObject::GetDisplayValue(int32_t i)
{
    int index = i & 0xff;
    // There are two display values; a low byte of 2 or more reads as 0.
    return index < 2 ? DisplayValues[index] : 0;
}

uint8_t StaticObject::GetPoisonLevel() { return PoisonLevel; }

// Zero does not mean "add nothing" here: it clears the poison. Any other n is added and the level
// held within 0..64, so 60 plus 10 gives 64 and 3 plus -5 gives 0.
void StaticObject::AddPoison(int32_t n)
{
    if (n == 0) {
        PoisonLevel = 0;
    } else {
        int32_t sum = int32_t(PoisonLevel) + n;
        PoisonLevel = uint8_t(sum >= kMaxPoison ? kMaxPoison : (sum < 0 ? 0 : sum));
    }
    ResetSpriteFrame();
    // The mark is dropped together with the last of the poison. Raising the level does not set it
    // here.
    if (PoisonLevel == 0) SetPoisoned(false);
}

void StaticObject::CurePoison(int32_t n)
{
    // Without poison nothing happens, so a negative n cannot start a poisoning, though it can
    // raise an existing one up to 64.
    if (PoisonLevel == 0) return;
    int32_t rest = int32_t(PoisonLevel) - n;
    PoisonLevel = uint8_t(rest < 0 ? 0 : (rest > kMaxPoison ? kMaxPoison : rest));
    ResetSpriteFrame();
    if (PoisonLevel == 0) SetPoisoned(false);
}

bool StaticObject::IsPlayerOrdered() { return HasStatusFlag(kStPlayerOrdered); }
void StaticObject::SetPlayerOrdered(bool on) { SetStatusFlag(kStPlayerOrdered, on); }
bool StaticObject::NeedsNewTask() { return HasStatusFlag(kStNeedsNewTask); }
void StaticObject::SetNeedsNewTask(bool on) { SetStatusFlag(kStNeedsNewTask, on); }
bool StaticObject::GetTaskFlag28() { return HasStatusFlag(kStTaskFlag28); }
void StaticObject::SetTaskFlag28(bool on) { SetStatusFlag(kStTaskFlag28, on); }
int32_t StaticObject::GetCorpseAge() { return CorpseAge; }

// Type is worked out afresh from CreationType, which stays unchanged. Setting the age back to 0
// therefore turns remains into the living type again. Without a type table or with an invalid
// CreationType, only the age is stored and Type stays as it was.
void StaticObject::SetCorpseAge(int32_t v)
{
    CorpseAge = v;
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (table && ObjectTypeTable::IsValidType(CreationType)) {
        const ObjectType& created = table->Type(CreationType);
        // Kept because Type may be written twice below; only the net change counts at the end.
        const uint8_t before = Type;
        uint8_t t = CreationType;
        if (GetCategory() < ObjectCategory::Raft) {
            // A creature: a woman with the Fetish is a shaman, remains take the
            // corpse and then the skeleton type of what was created.
            if (IsFetishItem(CarriedItem)) {
                if (t == ObjectTypeId::NeanderthalFemale) t = ToUnderlying(ObjectTypeId::NeanderthalShaman);
                else if (t == ObjectTypeId::CromagnonFemale) t = ToUnderlying(ObjectTypeId::CromagnonShaman);
                else if (t == ObjectTypeId::Saurian) t = ToUnderlying(ObjectTypeId::SaurianShaman);
            }
            // The living type goes in first and stands for ages 0 to 63.
            Type = t;
            if (CorpseAge != 0 && table->Type(t).TypeFlags.LeavesCorpse && CorpseAge > 63) {
                // Ages 64 to 255 show the corpse and 256 onwards the skeleton. Both come from the
                // created type, so a shaman leaves the remains of the type it was created as,
                // although the LeavesCorpse test reads the shaman's own type.
                Type = CorpseAge > 255 ? created.SkeletonType : created.CorpseType;
            }
        } else {
            // From category Raft upwards, age never changes the type.
            Type = CreationType;
        }
        // The lists are told only when the type really differs, so a corpse ageing from 100 to 101
        // causes no notice.
        if (Type != before) NotePlayerListTypeChanged(this);
    }
    // Comes last so that it works with the new age and type.
    GetState(true);
}

int32_t StaticObject::GetAuxValue() { return AuxValue; }
void StaticObject::SetAuxValue(int32_t v) { AuxValue = v; }

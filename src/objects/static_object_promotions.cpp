// Which jobs, items and carried things suit an object; the shaman and hero
// promotions; turning an object to stone and back; waking a lost object.
// Game thread only.
#include <algorithm>
#include <functional>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// Adds two statistics, kept within a byte: a promotion never weakens.
uint8_t SaturatedSum(int32_t a, int32_t b) { return uint8_t(std::min(a + b, 255)); }

Tribe* TribeOf(int32_t slot)
{
    Gamestate* state = GetGamestate();
    // Slot -1, meaning no owner, gives null, so LastOwner can be passed in unchecked.
    return state && slot >= 0 && slot < kPlayerSlots ? state->GetTribe(slot) : nullptr;
}

// Riding a raft that is not unloading.
bool RidesWorkingRaft(StaticObject& o)
{
    BaseObject* vehicle = o.GetVehicle();
    return vehicle && vehicle->Type == ObjectTypeId::Raft && vehicle->GetJob() != JobId::RaftUnloading;
}

}  // namespace

// Special conditions come first, each narrowing the object to a single job, and only an object
// free of them reaches the table below. Their order counts: an enraged object answers for Hunt
// alone, even when it carries the Fetish.
bool StaticObject::CanDoJob(int32_t job)
{
    const uint8_t category = GetCategory();
    const bool structure = IsStructureCategory(category);
    // These five types count as structures but can still hold a job; the rest are ruled out here.
    if (structure && Type != ObjectTypeId::JavelinThrower && Type != ObjectTypeId::Catapult && Type != ObjectTypeId::RockIdol && Type != ObjectTypeId::Golem && Type != ObjectTypeId::Raft) return false;
    const bool armed = IsShieldWeaponItem(CarriedItem) || IsFetishItem(CarriedItem);
    if (Type == ObjectTypeId::BeeSwarm) return job == JobId::Sentry;
    if (IsEnraged()) return job == JobId::Hunt;
    // Strength without a shield weapon or Fetish allows only hunting. The armed test spares heroes
    // and shamans, who can receive this bonus at their promotion.
    if (HasStrengthBonus() && !armed) return job == JobId::Hunt;
    if (IsFetishItem(CarriedItem) && IsInside() && TaskTarget && TaskTarget->GetCategory() == ObjectCategory::Temple) return job == JobId::Pray;
    // Working jobs need an object that is neither promoted nor a zombie.
    const bool plain = !armed && !IsZombie();
    switch (job) {
    case ToUnderlying(JobId::Build):
    case ToUnderlying(JobId::Research): return IsTribeMemberCategory(category) && plain;
    case ToUnderlying(JobId::Breed): return !RidesWorkingRaft(*this) && !structure && plain;
    case ToUnderlying(JobId::Pray): return IsTribeMemberCategory(category) && !IsZombie();
    case ToUnderlying(JobId::Sentry): return !RidesWorkingRaft(*this) && Type != ObjectTypeId::Raft;
    case ToUnderlying(JobId::Guard): return Type != ObjectTypeId::Raft;
    case ToUnderlying(JobId::Hunt): return Type != ObjectTypeId::RockIdol;
    case ToUnderlying(JobId::Gather): return IsTribeMemberCategory(category) && plain;
    case ToUnderlying(JobId::RaftUnloading): return Type == ObjectTypeId::Raft;
    // A job missing from the table is refused, so a new one must be added here before anybody can
    // take it.
    default: return false;
    }
}

// The three types named first can do it whatever they carry. For tribe members the carried item
// decides, and everything else cannot.
bool StaticObject::CanAttackWalls()
{
    if (Type == ObjectTypeId::TRex || Type == ObjectTypeId::RockIdol || Type == ObjectTypeId::Golem) return true;
    if (!IsTribeMemberCategory(GetCategory())) return false;
    switch (CarriedItem) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 9:
    case 11: return true;
    default: return false;
    }
}

bool StaticObject::CanFetchItem(int32_t item)
{
    const uint8_t category = GetCategory();
    if (IsStructureCategory(category) || !IsTribeMemberCategory(category)) return false;
    if (IsShieldWeaponItem(CarriedItem) || IsFetishItem(CarriedItem)) return false;
    // Fetching what it already holds would be pointless, and a rider of a working raft stays
    // aboard.
    if (item == CarriedItem || RidesWorkingRaft(*this)) return false;
    switch (Job) {
    case ToUnderlying(JobId::Build):
    case ToUnderlying(JobId::Gather): return false;
    case ToUnderlying(JobId::Research):
    case ToUnderlying(JobId::Breed):
    // These three jobs let an object arm itself or take a torch, but not go for anything else.
    case ToUnderlying(JobId::Pray): return IsRangedWeaponItem(item) || IsTorchItem(item);
    default: return true;
    }
}

// Tells whether the job leaves the hands free for a load. Hands holding a weapon, tool, torch or
// Fetish never qualify, and after that the job decides which loads fit it.
bool StaticObject::CanCarryWorkItem()
{
    // Relies on the order of ObjectCategory: categories after Saurian carry nothing for work.
    if (GetCategory() > ObjectCategory::Saurian) return false;
    const int32_t item = CarriedItem;
    if (IsRangedWeaponItem(item) || IsFetishItem(item) || IsShieldWeaponItem(item) || IsToolItem(item) ||
        IsTorchItem(item) || RidesWorkingRaft(*this))
        return false;
    const bool material = IsMaterialItem(item);
    const bool bucket = IsBucketItem(item);
    const bool egg = IsEggItem(item);
    const bool shrineStone = item == ItemKind::MagicStone;
    switch (Job) {
    case ToUnderlying(JobId::Research):
    case ToUnderlying(JobId::Pray): return material || bucket || egg || shrineStone;
    case ToUnderlying(JobId::Build): return bucket || egg || shrineStone;
    case ToUnderlying(JobId::Breed):
    case ToUnderlying(JobId::Scout):
    case ToUnderlying(JobId::Sentry):
    case ToUnderlying(JobId::Hunt):
    case ToUnderlying(JobId::Guard): return material || egg;
    case ToUnderlying(JobId::Gather): return bucket || shrineStone;
    default: return false;
    }
}

namespace {

// The common end of both promotions: the religion's blessing, a job the new
// shaman or hero may do, and no more ageing.
void FinishPromotion(StaticObject& o, const Tribe* tribe)
{
    // Old effects are cleared before the blessing, so the clearing cannot take away the bonus
    // given just below.
    o.ClearEffects();
    o.SetEffectStart(0);
    // With no tribe the value is -1, which matches no religion, and the object is promoted without
    // a bonus.
    switch (tribe ? tribe->GetReligion() : -1) {
    case ToUnderlying(ReligionId::Sky): o.SetSmartsBonus(true); break;
    case ToUnderlying(ReligionId::Earth): o.SetArmourBonus(true); break;
    case ToUnderlying(ReligionId::Death): o.SetStrengthBonus(true); break;
    default: break;
    }
    // Runs after the new item and bonus are in place, since CanDoJob looks at both. A builder who
    // now carries the Fetish may no longer build and gets the replacement job.
    if (!o.CanDoJob(o.GetJob())) o.SetJob(o.IsComputerControlled() ? 11 : 12);
    o.SetAgeless(true);
}

}  // namespace

// All refusals come before the first change, so a false answer leaves the object and the tribe's
// mana untouched. With pay at 0 the ritual test and the cost are skipped, and a missing tribe is
// then accepted.
bool StaticObject::BecomeShaman(int32_t pay)
{
    if ((IsGarrisoned() && !IsOnStructure()) || IsFetishItem(CarriedItem) || IsShieldWeaponItem(CarriedItem) ||
        IsZombie() || LastOwner < 0)
        return false;
    Tribe* tribe = TribeOf(LastOwner);
    if (pay && (!tribe || !tribe->CanCastRitual(ToUnderlying(RitualId::Shaman), false))) return false;
    if (Type != ObjectTypeId::NeanderthalFemale && Type != ObjectTypeId::CromagnonFemale && Type != ObjectTypeId::Saurian) return false;
    SetItem(ToUnderlying(ItemKind::Fetish));
    // Doubles the spirit within the byte: 60 becomes 120, while 200 becomes 255.
    Spirit = SaturatedSum(Spirit, Spirit);
    // The tribe cannot be null here, because a paid promotion without one was refused above.
    if (pay) tribe->TakeMana(uint32_t(tribe->GetRitualCost(ToUnderlying(RitualId::Shaman))));
    FinishPromotion(*this, tribe);
    return true;
}

// Follows the same pattern as BecomeShaman, but the type also selects the weapon. A type without
// one is refused before anything is paid or changed.
bool StaticObject::BecomeHero(int32_t pay)
{
    const uint8_t category = GetCategory();
    if ((IsGarrisoned() && !IsOnStructure()) || IsZombie() || IsFetishItem(CarriedItem) ||
        IsShieldWeaponItem(CarriedItem) || CorpseAge != 0 || category == ObjectCategory::SmallAnimal || category == ObjectCategory::Dinosaur || LastOwner < 0)
        return false;
    Tribe* tribe = TribeOf(LastOwner);
    if (pay && (!tribe || !tribe->CanCastRitual(ToUnderlying(RitualId::Hero), false))) return false;
    uint8_t weapon = 0;
    switch (Type) {
    case ToUnderlying(ObjectTypeId::NeanderthalMale): weapon = ToUnderlying(ItemKind::AxeAndShield); break;
    case ToUnderlying(ObjectTypeId::CromagnonMale): weapon = ToUnderlying(ItemKind::SpearAndShield); break;
    case ToUnderlying(ObjectTypeId::Saurian): weapon = ToUnderlying(ItemKind::SwordAndShield); break;
    default: return false;
    }
    SetItem(weapon);
    // Strength grows by the spirit: 40 with spirit 30 gives 70, and 200 with spirit 100 stops at
    // 255.
    SetStrength(SaturatedSum(GetStrength(true), Spirit));
    SetArmour(SaturatedSum(GetArmour(true), 2));
    if (pay) tribe->TakeMana(uint32_t(tribe->GetRitualCost(ToUnderlying(RitualId::Hero))));
    FinishPromotion(*this, tribe);
    return true;
}

// Owner must be at least 0, so an object without an owner cannot be turned to stone. Corpses and
// garrisoned objects are excluded as well.
bool StaticObject::CanBePetrified()
{
    if (IsPetrified() || CorpseAge != 0 || Owner < 0 || IsGarrisoned()) return false;
    // Nothing past the cisterns: the religious structures, the shrines and the
    // golem, ground works, missiles and effects.
    if (Type > ObjectTypeId::TarCistern || Type == ObjectTypeId::Shark || Type == ObjectTypeId::BeeSwarm || Type == ObjectTypeId::Tornado) return false;
    BaseObject* vehicle = GetVehicle();
    // The rider of a pterodactyl is spared while it is carried.
    if (vehicle && vehicle->Type == ObjectTypeId::Pterodactyl) return false;
    const uint8_t category = GetCategory();
    return IsAnimalCategory(category) || IsTribeMemberCategory(category) || IsStructureCategory(category);
}

void StaticObject::SetPetrified(bool on)
{
    SetStatusFlag(kStPetrified, on);
    if (!on) {
        SetOwner(LastOwner);
    } else {
        // Stone belongs to the wild but remembers whose it was, so that
        // releasing it gives it back.
        const int8_t owner = Owner >= 0 ? Owner : LastOwner;
        // SetOwner copies any owner from 0 up into LastOwner, so the true owner is saved before
        // and written back after. An object of player 3 ends with Owner 0 and LastOwner 3, and
        // release then returns it to player 3.
        SetOwner(0);
        LastOwner = owner;
        SetBurning(false);
        PoisonLevel = 0;
        SetPoisoned(false);
        SetStatusFlag(kStTarred | kStTarSoaked | kStTarCoated, false);
        Deselect();
        if (SoundHandle != -1) GetSoundLink().StopSound(SoundHandle);
        // The handle is reset to -1, which stands for no sound, so the stopped one is not used
        // again.
        SoundHandle = -1;
    }
    // Rafts, sharks and the low fliers cannot live as stone, nor come back
    // from it.
    const ObjectType* type = TypeRecord();
    // A missing type record counts as class 0, which is outside the range, and the object
    // survives.
    const uint8_t moveClass = type ? type->MovementClass : 0;
    if (moveClass >= 13 && moveClass <= 15) {
        AddDamage(kMaxDamage);
        SetObjectFlag(kObjNoRemains | kObjShatters | kObjVanishing, true);
    }
}

bool StaticObject::IsBareStructure()
{
    const uint8_t category = GetCategory();
    if (IsPetrified() || IsAnimalCategory(category) || IsTribeMemberCategory(category)) return false;
    // Both sequence fields must be -1, so a structure with either of them set does not count as
    // bare.
    return IsStructureCategory(category) && SequenceFrame == -1 && SequenceLength == -1;
}

// Going to sleep only sets the flag. Waking also gives the object back to its last owner, and then
// a job that suits that owner.
void StaticObject::SetLost(bool on)
{
    if (on) {
        SetStatusFlag(kStLost, true);
        return;
    }
    ScenarioTag = 0;  // the wake-up tick has done its work
    SetStatusFlag(kStLost, false);
    SetOwner(LastOwner);
    // A target that now belongs to the same owner is dropped, so the woken object does not attack
    // its own side.
    if (AttackTarget && AttackTarget->GetLastOwner() == LastOwner) SetAttackTarget(nullptr);
    const Gamestate* state = GetGamestate();
    // Slot 0 never counts as a computer player, and neither does any slot when the game state is
    // missing.
    const bool computer = LastOwner > 0 && LastOwner < kPlayerSlots && state && !state->humanPlayer[LastOwner];
    if (computer)
        SetJob(ToUnderlying(JobId::Hunt));
    else
        SetJob(Type == ObjectTypeId::BeeSwarm ? 11 : Type == ObjectTypeId::Raft ? 17 : 12);
}

namespace {

// The owner's tribe members in the 5 x 5 sectors around, nearer than 9
// hexes and without the Fetish.
void ForEachNearMember(StaticObject& o, const std::function<void(BaseObject&)>& act)
{
    // Without a map nobody is visited. The object itself is visited too if it passes the tests.
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexPos at = o.HexPosition;
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx)
            for (BaseObject* m = map->NextObjectInSector(nullptr, at.col, at.row, dx, dy); m;
                 m = map->NextObjectInSector(m, at.col, at.row, dx, dy)) {
                if (!IsTribeMemberCategory(m->GetCategory()) || m->GetOwner() != o.GetOwner() || IsFetishItem(m->GetItem()))
                    continue;
                // The sectors only give the candidates; this sets the real limit, with distance 8
                // still in and 9 out.
                if (HexDistance(at.col, at.row, m->HexPosition.col, m->HexPosition.row) >= 9) continue;
                // The next object is looked up from m after this call, so the action must not take
                // m out of its sector list.
                act(*m);
            }
}

void SetArmourBonusNear(StaticObject& o, bool on)
{
    ForEachNearMember(o, [on](BaseObject& m) {
        m.SetArmourBonus(on);
        m.SetStatusCode(255);
        // Giving and taking both stamp the current tick as the start of the effect.
        m.SetEffectStart(int32_t(objctx::GameTick()));
    });
}

}  // namespace

// Both calls act on whoever is near at that moment; nothing records who received the bonus
// earlier.
void StaticObject::GiveArmourBonusNearby() { SetArmourBonusNear(*this, true); }
void StaticObject::TakeArmourBonusNearby() { SetArmourBonusNear(*this, false); }

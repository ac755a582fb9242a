// Whether a mobile object may receive a timed effect (the bonuses, poison,
// rage, water walking, rising as a zombie), clearing the effects one effect
// replaces, and the Fetish given to a female.
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"

// The tests the queries share, each read at the point a query names it.
bool AnimateObject::IsAliveForEffects() { return CorpseAge == 0; }
bool AnimateObject::IsOutsideForEffects() { return !IsGarrisoned() || IsOnStructure(); }
bool AnimateObject::HoldsFetishOrShield() { return IsFetishItem(CarriedItem) || IsShieldWeaponItem(CarriedItem); }

bool AnimateObject::CanReceiveArmourBonus()
{
    return !IsZombie() && !HoldsFetishOrShield() && !IsPetrified() && IsAliveForEffects() && IsOutsideForEffects() &&
           Owner >= 1 && IsTribeMemberCategory(GetCategory());
}

bool AnimateObject::CanBePoisoned()
{
    if (IsZombie() || HoldsFetishOrShield() || IsPetrified() || !IsAliveForEffects() || !IsOutsideForEffects())
        return false;
    const uint8_t category = GetCategory();
    if (category == ObjectCategory::SmallAnimal || category == ObjectCategory::Dinosaur) return true;
    return Owner >= 1 && IsTribeMemberCategory(category) && GetMedicineNearby() < 2;
}

bool AnimateObject::CanReceiveStrengthBonus()
{
    return !IsZombie() && !HoldsFetishOrShield() && !IsPetrified() && IsAliveForEffects() && !IsGarrisoned() &&
           Owner >= 1 && IsTribeMemberCategory(GetCategory());
}

bool AnimateObject::CanBeEnraged()
{
    if (IsGarrisoned() || IsZombie() || IsPetrified() || !IsAliveForEffects() || Type == ObjectTypeId::Pterodactyl) return false;
    const uint8_t category = GetCategory();
    if (IsAnimalCategory(category)) return true;
    return Owner >= 1 && IsTribeMemberCategory(category);
}

bool AnimateObject::CanWalkOnWater()
{
    if (IsZombie() || IsPetrified() || !IsAliveForEffects() || !IsOutsideForEffects()) return false;
    const uint8_t moveClass = GetMovementClass();
    if (moveClass != 7 && moveClass != 11 && moveClass != 12) return false;
    return Owner >= 1 && IsTribeMemberCategory(GetCategory());
}

bool AnimateObject::CanBeRaised()
{
    return !IsZombie() && !HoldsFetishOrShield() && !IsPetrified() && !IsEnraged() && !IsGarrisoned() &&
           !IsAliveForEffects() && CreationType <= ObjectTypeId::TRex;
}

bool AnimateObject::CanReceiveSmartsBonus() { return CanReceiveArmourBonus(); }

bool AnimateObject::IsBlessable()
{
    return !IsZombie() && !IsPetrified() && !IsGarrisoned() && IsAliveForEffects() && Owner >= 0 &&
           IsTribeMemberCategory(GetCategory());
}

void AnimateObject::ClearEffects()
{
    if (!HoldsFetishOrShield()) SetSmartsBonus(false);
    SetPoisoned(false);
    SetStrengthBonus(false);
    SetWaterWalking(false);
    SetArmourBonus(false);
}

void AnimateObject::GiveFetishToFemale()
{
    const uint8_t category = GetCategory();
    // In the two races only the female takes it; any other category does.
    if (category == ObjectCategory::Neanderthal && Type != ObjectTypeId::NeanderthalFemale) return;
    if (category == ObjectCategory::Cromagnon && Type != ObjectTypeId::CromagnonFemale) return;
    SetItem(ToUnderlying(ItemKind::Fetish));
    SetMarked(true);
}

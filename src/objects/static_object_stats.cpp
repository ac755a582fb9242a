// StaticObject statistics, damage, armour and build progress.
#include "objects/static_object.h"

// Keeps an object's statistics, damage and armour, and makes dependent values follow each change.
// The stored figures carry no bonus: the getters for strength, smarts and armour add a share of
// Spirit on reading unless raw is asked for. The statistic setters call GetState(true) after the
// write, and the three damage setters share AfterDamageChange, which also updates the combat
// ratings.
uint8_t StaticObject::GetInnateStrength() { return InnateStrength; }
void StaticObject::SetInnateStrength(uint8_t v) { InnateStrength = v; GetState(true); }
uint8_t StaticObject::GetInnateSpeed() { return InnateSpeed; }
void StaticObject::SetInnateSpeed(uint8_t v) { InnateSpeed = v; GetState(true); }
uint8_t StaticObject::GetInnateSmarts() { return InnateSmarts; }
void StaticObject::SetInnateSmarts(uint8_t v) { InnateSmarts = v; GetState(true); }
uint8_t StaticObject::GetInnateSpirit() { return InnateSpirit; }
void StaticObject::SetInnateSpirit(uint8_t v) { InnateSpirit = v; GetState(true); }

uint8_t StaticObject::GetStrength(bool raw)
{
    if (!raw && HasStrengthBonus()) return uint8_t(Strength + GetSpirit());
    return Strength;
}

// Stores the figure without bonus. Writing back a GetStrength(false) result would count Spirit
// twice: 10 with Spirit 4 reads 14, and storing 14 then reads 18.
void StaticObject::SetStrength(uint8_t v) { Strength = v; GetState(true); }
uint8_t StaticObject::GetSpeed() { return Speed; }
void StaticObject::SetSpeed(uint8_t v) { Speed = v; GetState(true); }

uint8_t StaticObject::GetSmarts(bool raw)
{
    if (!raw && HasSmartsBonus()) return uint8_t(Smarts + GetSpirit());
    return Smarts;
}

void StaticObject::SetSmarts(uint8_t v) { Smarts = v; GetState(true); }
uint8_t StaticObject::GetSpirit() { return Spirit; }
void StaticObject::SetSpirit(uint8_t v) { Spirit = v; GetState(true); }


// The tail shared by the damage setters: the look follows the damage.
static void AfterDamageChange(StaticObject& obj, bool testZero)
{
    // Only setters that can bring damage down to 0 ask for this test; AddDamage passes false.
    if (testZero && obj.Damage == 0) {
        obj.ResetSpriteFrame();
        obj.SetShowsDamage(false);
    }
    if (obj.IsSelected()) obj.ResetSpriteFrame();
    obj.GetState(true);
    obj.UpdateCombatRatings();
}

void StaticObject::SetDamage(int32_t v)
{
    Damage = v > kMaxDamage ? kMaxDamage : v;
    AfterDamageChange(*this, true);
}

void StaticObject::AddDamage(int32_t v)
{
    // Summed in 64 bits so that a huge hit cannot overflow before it is capped.
    int64_t sum = int64_t(Damage) + v;
    Damage = (v > kMaxDamage - 1 || sum > kMaxDamage - 1) ? kMaxDamage : int32_t(sum);
    AfterDamageChange(*this, false);
}

void StaticObject::HealDamage(int32_t v)
{
    int64_t rest = int64_t(Damage) - v;
    // Healing 50 from a damage of 30 gives -20, stored as 0. A negative v adds damage, up to the
    // cap.
    Damage = rest < 0 ? 0 : int32_t(rest > kMaxDamage ? kMaxDamage : rest);
    AfterDamageChange(*this, true);
}

void StaticObject::SetLastAttackerOwner(int32_t player)
{
    // Stored one higher so that 0 can mean nobody: player 3 is kept as 4 and read back as 3, while
    // -1 or 12 is kept as 0 and read back as -1.
    uint32_t code = (player >= 0 && player <= 8) ? uint32_t(player + 1) : 0;
    StatusFlags = (StatusFlags & ~uint32_t(kStAttackerMask)) | (code << kStAttackerShift);
}

int8_t StaticObject::GetLastAttackerOwner()
{
    return int8_t(((StatusFlags & kStAttackerMask) >> kStAttackerShift) - 1);
}

uint8_t StaticObject::GetArmour(bool raw)
{
    if (raw) return Armour;
    // Being petrified is tested first and replaces the Spirit bonus: armour 3 reads 13 whatever
    // the Spirit. Otherwise half of Spirit is added, rounded down, so 5 adds 2.
    if (IsPetrified()) return uint8_t(Armour + 10);
    if (HasArmourBonus()) return uint8_t(Armour + GetSpirit() / 2);
    return Armour;
}

void StaticObject::SetArmour(uint8_t v) { Armour = v; }
void StaticObject::SetBuildProgress(int32_t v) { BuildProgress = v; }
int32_t StaticObject::GetBuildProgress() { return BuildProgress; }

uint8_t StaticObject::GetHurtLevel() { return GetWoundLevel(); }

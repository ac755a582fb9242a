// Neutral defaults: what any game object answers when its class does not
// take the operation over. Statistics, damage, armour and build progress.
#include "objects/base_object.h"

// Statistics read as zero on an object that does not keep them, and changes to them, damage and
// healing included, are dropped. A class that stores a value must replace the getter and the
// setter together.
uint8_t BaseObject::GetInnateStrength() { return 0; }
void BaseObject::SetInnateStrength(uint8_t) { }
uint8_t BaseObject::GetInnateSpeed() { return 0; }
void BaseObject::SetInnateSpeed(uint8_t) { }
uint8_t BaseObject::GetInnateSmarts() { return 0; }
void BaseObject::SetInnateSmarts(uint8_t) { }
uint8_t BaseObject::GetInnateSpirit() { return 0; }
void BaseObject::SetInnateSpirit(uint8_t) { }
uint8_t BaseObject::GetStrength(bool) { return 0; }
void BaseObject::SetStrength(uint8_t) { }
uint8_t BaseObject::GetSpeed() { return 0; }
void BaseObject::SetSpeed(uint8_t) { }
uint8_t BaseObject::GetSmarts(bool) { return 0; }
void BaseObject::SetSmarts(uint8_t) { }
uint8_t BaseObject::GetSpirit() { return 0; }
void BaseObject::SetSpirit(uint8_t) { }
// StructureState() calls a building wrecked when damage >= strength * 10. With both defaults that
// is 0 >= 0, which holds.
int32_t BaseObject::GetDamage() { return 0; }
void BaseObject::SetDamage(int32_t) { }
void BaseObject::AddDamage(int32_t) { }
void BaseObject::HealDamage(int32_t) { }
void BaseObject::SetLastAttackerOwner(int32_t) { }
// Here -1 stands for nobody, as in SetOwner(-1); 0 would pass tests such as owner >= 0.
int8_t BaseObject::GetLastAttackerOwner() { return -1; }
uint8_t BaseObject::GetArmour(bool) { return 0; }
void BaseObject::SetArmour(uint8_t) { }
void BaseObject::SetBuildProgress(int32_t) { }
int32_t BaseObject::GetBuildProgress() { return 0; }

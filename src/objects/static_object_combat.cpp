// How hard an object hits and how far it reaches: the damage of one hit from
// the carried item's damage word, the combat ratings the target choice
// reads, hit points, the attack range and whether a target lies within it,
// and the attack target with the attacker load it puts on its target.
// Game thread only; the rolled damage draws from GameRandom.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/game_random.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "map/hex_geometry.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/religion_id.h"
#include "world/shell_link.h"
#include "world/tribe.h"

namespace {


bool IsStructure(BaseObject* o) { return o && IsStructureCategory(o->GetCategory()); }

// Held in a building without standing on it: neither hits nor is hit.
bool ShelteredInside(BaseObject* o) { return o->IsGarrisoned() && !o->IsOnStructure(); }

int32_t ReligionOf(int32_t player)
{
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = state && player >= 0 && player < kPlayerSlots ? state->GetTribe(player) : nullptr;
    return tribe ? tribe->GetReligion() : -1;
}

}  // namespace

int32_t StaticObject::ComputeDamage(BaseObject* target, int32_t mode)
{
    const uint8_t item = CarriedItem;
    const ObjectType* type = TypeRecord();
    const ItemKindRecord* word = type && item < kItemKindCount ? &type->ItemKinds[item] : nullptr;
    if (target) {
        const uint8_t category = target->GetCategory();
        if (category == ObjectCategory::None || category >= ObjectCategory::Effect) return 0;
        if (IsConcealed() || target->IsConcealed()) return 0;
        if (ShelteredInside(target) || ShelteredInside(this)) return 0;
        const bool melee = GetAttackRange() <= 1;
        const bool flying = IsFlyingClass();
        const bool targetFlying = target->IsFlyingClass();
        if (target->IsOnStructure() && melee && !flying) return 0;
        if (IsOnStructure()) {
            if (melee && !targetFlying) return 0;
        } else if (!flying && targetFlying && melee && mode != 0) {
            return 0;
        }
        if ((Type == ObjectTypeId::Catapult || Type == ObjectTypeId::JavelinThrower) && targetFlying) return 0;
        ShellLink& shell = GetShellLink();
        if (category == ObjectCategory::Temple && (shell.CampaignTribe() == 2 || shell.CampaignTribe() == 1) &&
            shell.CampaignMission() == 4)
            return 0;
    }
    if (Type == ObjectTypeId::Pterodactyl) {
        if (mode == 2 || mode == 3) return 0;
        if (item != ItemKind::None || LinkedObject) return 1;
    }
    if (item == ItemKind::MagicStone && mode == 2) return 150;
    if (item == ItemKind::MagicStone && mode == 3) return 300;
    if ((mode == 2 || mode == 3) && item >= ItemKind::WaterBucket) return 0;
    if (item == ItemKind::MagicStone) return 5;
    if (item >= ItemKind::Wood) return 0;
    if (target && (HasObjectFlag(kObjShatters) || target->HasObjectFlag(kObjShatters))) return 0;
    switch (ItemKind(item)) {
    case ItemKind::WaterBucket: return target && target->IsBurning() ? 1 : 0;
    case ItemKind::TarBucket: return target && target->GetFlammability() != 0 ? 1 : 0;
    case ItemKind::PoisonBucket:
        if (target) return IsStructure(target) ? 0 : 1;
        return mode == 1 ? 5 : 0;
    case ItemKind::MedicineBucket:
        if (IsStructure(this) || !target) return 0;
        return target->GetOwner() == Owner &&
                       (target->GetDamage() != 0 || target->IsPoisoned() || target->GetPoisonLevel() != 0 ||
                        target->IsBurning())
                   ? 1
                   : 0;
    default: break;
    }
    if (!word) return 0;
    if (target && IsStructure(target) && StrikeMark == 0) {
        if (word->StructureRule == 0) return 0;
        if (word->StructureRule == 2) return kMaxDamage;
    }
    // The maximum with the weapon technology, kept within a byte.
    const int32_t most = std::min(int32_t(word->MaxDamage) + GetTech10Level(), 255);
    int32_t damage = 0;
    switch (mode) {
    case 2: damage = word->MinDamage; break;
    case 0: damage = GameRandom(word->MinDamage, std::max<int32_t>(word->MinDamage, most)); break;
    default: damage = most; break;
    }
    if (word->AddStrength) damage += GetStrength(false);
    const int32_t religion = item == ItemKind::Fetish ? ReligionOf(LastOwner) : -1;
    if (item == ItemKind::Fetish) {
        const int32_t spirit = GetSpirit();
        if (religion == ReligionId::Death) {
            if (mode == 2) return 1;
            if (target) return IsStructure(target) ? 0 : 1;
            return mode == 1 || mode == 3 ? spirit : 0;
        }
        if (religion == ReligionId::Earth || religion == ReligionId::Sky)
            damage = mode == 2 ? 1 : mode == 0 ? GameRandom(1, std::max(1, spirit)) : spirit;
    }
    if (target) {
        const uint8_t category = target->GetCategory();
        const bool fireRule = word->ArmourRule == 2;
        const bool armourIgnored = fireRule && (target->GetFlammability() > 1 || IsAnimalCategory(category) ||
                                                IsTribeMemberCategory(category) || target->HasArmourBonus() ||
                                                target->IsPetrified());
        if (!armourIgnored) {
            const int32_t armour = target->GetArmour(false);
            if (damage != 0 && damage <= armour && Type != ObjectTypeId::BeeSwarm && armour < 15)
                damage = 1;
            else
                damage -= armour;
        }
        if (fireRule && target->GetFlammability() < 1) damage = 0;
    }
    damage = std::clamp(damage, 0, kMaxDamage);
    if (target && damage > 0 && (item == ItemKind::Boomerang || (item == ItemKind::Fetish && religion == ReligionId::Sky))) damage += target->GetArmour(false);
    if (Type == ObjectTypeId::BeeSwarm && mode == 0) damage *= GameRandom(1, 10);
    return damage;
}

int32_t StaticObject::GetHitPoints() { return std::max(0, int32_t(GetStrength(false)) * 10 - Damage); }
int32_t StaticObject::GetMaxHitPoints() { return int32_t(GetStrength(false)) * 10; }

int32_t StaticObject::GetHealthRatio()
{
    const uint32_t most = uint32_t(GetMaxHitPoints());
    return most == 0 ? 0 : int32_t(uint32_t(GetHitPoints()) * 1024u / most);
}

uint8_t StaticObject::GetWoundLevel()
{
    if (Damage == 0) return 0;
    return Damage < int32_t(GetStrength(false)) * 5 ? 1 : 2;
}

void StaticObject::UpdateCombatRatings()
{
    auto store = [this](int32_t attack, int32_t value) {
        AttackRating = uint8_t(int8_t(std::clamp(attack, -100, 100)));
        TargetValue = uint8_t(int8_t(std::clamp(value, -100, 100)));
    };
    if (Owner < 0 || Damage >= int32_t(GetStrength(false)) * 10) {
        store(0, -100);
        return;
    }
    const ObjectType* type = TypeRecord();
    int32_t d = ComputeDamage(nullptr, 1);
    if (d != 0 && type && CarriedItem < kItemKindCount && type->ItemKinds[CarriedItem].Ranged) d += 2;
    if (GetState(false) == ObjectState::UnderConstruction) d = 0;
    const int32_t a = d != 0 ? GetArmour(false) : 0;
    const int32_t h = GetHealthRatio();
    int32_t value = 1;
    int32_t attack = 1;
    if (Type != ObjectTypeId::BeeSwarm) {
        value = 2 * d - ((d * h) >> 10);
        if (d != 0 && value == 0) value = 1;
        attack = d + a;
    }
    if (GetMovementClass() > 6 && IsPetrified()) {
        attack = 0;
        value = -100;
    }
    store(attack, value);
}

int32_t StaticObject::GetAttackRange()
{
    const uint8_t item = CarriedItem;
    if (item > ItemKind::TarBucket && item != ItemKind::MagicStone) return 0;
    const ObjectType* type = TypeRecord();
    if (!type || item >= kItemKindCount || !type->ItemKinds[item].Ranged) return 1;
    return GetCategory() == ObjectCategory::SiegeEngine ? 20 : int32_t(GetThrowRange());
}

bool StaticObject::IsInAttackRange(BaseObject* target, int32_t slack)
{
    int32_t range = GetAttackRange();
    if (!target || range == 0) return false;
    if (target->Type == ObjectTypeId::Shark) range = 1;
    const int32_t flat = DistanceTo(target);
    // Every case below needs the flat distance within reach: a far target
    // is out of range whatever the sight test says, and that test is dear.
    if (flat > range - slack || !IsFootprintExploredByOwner(target)) return false;
    if ((Type == ObjectTypeId::Catapult || Type == ObjectTypeId::RockIdol) && flat <= 2) return false;
    if (Type == ObjectTypeId::JavelinThrower && flat <= 1) return false;
    if (range > 1) return flat <= range - slack;
    // A melee fighter one step too far only by the level gap still reaches.
    const int32_t solid = DistanceTo3D(target);
    if (solid == range - slack + 1) return flat <= range - slack;
    return solid <= range - slack;
}

bool StaticObject::CountDestruction(int32_t lastOwner, int32_t attackerOwner)
{
    const uint8_t category = GetCategory();
    if (category == ObjectCategory::None || category == ObjectCategory::Category4 || category >= ObjectCategory::WallRoadTrench || Type == ObjectTypeId::Signpost || Type == ObjectTypeId::MarkerPost) return false;
    Gamestate* state = GetGamestate();
    if (!state) return false;
    const bool structure = IsStructureCategory(category);
    auto count = [&](int32_t player, int32_t index) {
        if (PlayerRecord* record = state->GetPlayerRecord(player)) record->AddStat(index, 1);
    };
    if (attackerOwner > 0 && attackerOwner != lastOwner) count(attackerOwner, structure ? 3 : 2);
    if (lastOwner > 0) count(lastOwner, structure ? 1 : 0);
    return true;
}

void StaticObject::ReportDestroyed(int32_t lastOwner, int32_t attackerOwner)
{
    // Stone was booked as lost when it was turned to stone: breaking the
    // figure later is no second loss.
    if (IsPetrified()) return;
    // The counters are kept alike on every machine; only the message is the
    // local player's.
    if (!CountDestruction(lastOwner, attackerOwner)) return;
    Gamestate* state = GetGamestate();
    const bool structure = IsStructureCategory(GetCategory());
    // A line for each loss booked to the local player, and only while its
    // game goes on: the remains of one of its people, whose owner is gone,
    // are no second death when they sink or burn away, and the camp that
    // falls with a lost game would bury the deaths that lost it.
    if (lastOwner <= 0 || lastOwner != state->localPlayer || state->result == 2) return;
    const char* name = GetObjectTypeText(Type);
    if (!structure && IsZombie()) {
        name = GetZombieText(Type);
    } else if (!structure && IsShieldWeaponItem(CarriedItem)) {
        name = GetWarriorText(Type);
    }
    // The text's first "%s" takes the name; it is never used as a format.
    std::string text = GetShellLink().GetText(structure ? ToUnderlying(TextId::StructureDestroyed) : ToUnderlying(TextId::CreatureDied));
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    GetInterfaceLink().AddMapMessage(text, HexPosition.col, HexPosition.row);
}

// What a hit does to a stat-bearing object, step by step in a fixed order
// (every machine must agree): the hit flags, the damage, defenders shot from
// a building's doorway, a construction site losing its materials, the
// under-attack alert of the local player, fire and poison, the hit mark, a
// shrine's fragments, the call for help, the flinch of a carrier, and for a
// death the report, the kill statistics and a shrine's collapse. Also the
// blast that hurts everything around a hex.
#include <algorithm>
#include <vector>

#include "core/game_random.h"
#include "core/text_id.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/session_effects.h"
#include "world/shell_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

constexpr int32_t kFollowAttackerDebugLevel = 13;
constexpr int8_t kFreeMark = -1;

// Buildings a defender may be shot out of by a foe standing at the door:
// hut, nest, armory, temple.
bool IsDefendedBuilding(uint8_t category)
{
    return category == ObjectCategory::Hut || category == ObjectCategory::Nest || category == ObjectCategory::Armory || category == ObjectCategory::Temple;
}

// The step from `from` toward `to` (no direction when they share a hex);
// a level step only when the gap is a storey per hex of distance or more.
HexDirection DirectionToward(const BaseObject& from, const BaseObject& to)
{
    return from.HexPosition.StepDirectionTo(to.HexPosition.col, to.HexPosition.row, to.HexPosition.level);
}

bool IsHexDirection(HexDirection d) { return d.dir >= 0 && d.dir <= 5; }

// Whether a shark may be answered: the attacker swims free in deep sea.
bool InDeepSea(BaseObject& o)
{
    if (o.GetVehicle()) return false;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(o.HexPosition.col, o.HexPosition.row) : nullptr;
    return cell && cell->Liquid() == LiquidType::Sea && cell->LiquidLevel() - cell->Height() >= kSharkDepth;
}

// The sound a structure makes when it falls to a wreck: its own, except
// that the shared wood-or-stone crash is chosen by what was delivered.
int32_t WreckSound(const StaticObject& o, const ObjectType& type)
{
    const int32_t own = type.SoundIds[kSoundDeath];
    if (o.Type == ObjectTypeId::Catapult || o.Type == ObjectTypeId::JavelinThrower || o.Type == ObjectTypeId::Raft) return own;
    if (own != SoundId::WoodCollapse && own != SoundId::StoneCollapse) return own;
    const int32_t wood = o.DeliveredWood;
    return LocalRandom(0, wood + int32_t(o.DeliveredStone)) < wood ? ToUnderlying(SoundId::WoodCollapse) : ToUnderlying(SoundId::StoneCollapse);
}

}  // namespace

void StaticObject::NoticeAttack(int32_t by)
{
    Gamestate* state = GetGamestate();
    if (!state || state->alertActive != 0 || by == -1 || LastOwner != state->localPlayer || LastOwner == by) return;
    state->alertActive = 1;
    state->alertTick = int32_t(state->tick);
    GetSoundLink().PlayVoice(ToUnderlying(SoundId::CfAlert), this);
    GetInterfaceLink().PostAttackAlert(GetShellLink().GetText(ToUnderlying(TextId::UnderAttack)), HexPosition.col, HexPosition.row);
}

void StaticObject::TakeDamage(int32_t amount, BaseObject* attacker, int32_t burn, int32_t dose, int32_t striker)
{
    if (ActionState == ObjectState::DeathAnimation || HasObjectFlag(kObjDeleted)) return;
    Gamestate* state = GetGamestate();
    ShellLink& shell = GetShellLink();
    const int32_t local = state ? state->localPlayer : -1;
    if (attacker && LastOwner == local && shell.ConsoleDebugLevel() == kFollowAttackerDebugLevel)
        shell.CentreViewOnHex(attacker->HexPosition.col, attacker->HexPosition.row, attacker->HexPosition.level);

    SetObjectFlag(kObjReconsider, true);
    IdleCountdown = 0;
    const int32_t attackerOwner = attacker ? attacker->GetOwner() : -1;
    // A spell or a missile whose thrower is gone strikes for its player all
    // the same: the blow is booked to that player and told of, though no
    // attacker stands there to be answered. A tribe's own spells reaching its
    // own (a blessing's carrier, its own plague) strike nobody.
    const int32_t blowOwner = attackerOwner >= 0 ? attackerOwner : striker != LastOwner ? striker : -1;
    SetStatusFlag(kStFlag6, true);
    if (Damage >= kMaxDamage) return;

    const uint8_t stateBefore = GetState(false);
    const bool aliveBefore = Damage < int32_t(GetStrength(false)) * 10;
    AddDamage(amount);
    const uint8_t category = GetCategory();
    const bool structure = IsStructureCategory(category);

    // A foe at the door shoots the defenders standing at it.
    BaseObject* first = NextOccupant(nullptr);
    if (first && attacker && IsDefendedBuilding(category) && GetDoorHex(attacker) == attacker->HexPosition) {
        std::vector<BaseObject*> defenders;
        for (BaseObject* o = first; o; o = NextOccupant(o))
            if (o->IsGarrisoned() && !o->IsConcealed() && o->DistanceTo(attacker) <= 1) defenders.push_back(o);
        for (BaseObject* o : defenders) o->TakeDamage(kMaxDamage, attacker, 0, 0);
    }

    // A site loses delivered materials until its damage is covered; with
    // nothing left it collapses.
    if (stateBefore == ObjectState::UnderConstruction) {
        while (Damage > GetConstructionDamage()) {
            if (DeliveredStone != 0 && DeliveredWood != 0) {
                if (GameRandom(0, 1) == 1) --DeliveredStone;
                else --DeliveredWood;
            } else if (DeliveredStone != 0) {
                --DeliveredStone;
            } else if (DeliveredWood != 0) {
                --DeliveredWood;
            } else {
                SetObjectFlag(kObjNoRemains | kObjVanishing, true);
                break;
            }
        }
    }

    if (blowOwner >= 0) SetLastAttackerOwner(blowOwner);
    NoticeAttack(blowOwner);

    const bool onScreen = IsOnScreen();
    if (onScreen && attacker) {
        const int32_t strength = uint32_t(amount) >= uint32_t(GetMaxHitPoints()) / 4 ? 2 : amount != 0 ? 1 : 0;
        GetSoundLink().PlayImpactSound(attacker, this, -1, -1, strength);
    }

    if (Damage > kMaxDamage) Damage = kMaxDamage;
    if (category == ObjectCategory::Effect) return;

    const uint8_t stateNow = GetState(false);
    if (stateNow == ObjectState::Wrecked) Frame = 0;
    const ObjectType* type = TypeRecord();
    if (onScreen && structure && type && stateNow != stateBefore) {
        int32_t sound = -1;
        if (stateNow == ObjectState::Wrecked) sound = WreckSound(*this, *type);
        else if (stateNow == ObjectState::Damaged && Type == ObjectTypeId::YakCorral) sound = type->SoundIds[kSoundDeath];
        if (sound >= 0) GetSoundLink().PlayVoice(sound, this);
    }

    if (amount > 0) {
        const bool fireWeapon = attacker && attacker->TypeRecord() && attacker->GetItem() < kItemKindCount &&
                                attacker->TypeRecord()->ItemKinds[attacker->GetItem()].ArmourRule == 2;
        if (burn != 0 || fireWeapon) {
            const int32_t flammability = GetFlammability();
            if (flammability > 2) SetBurning(true);
            if (flammability > 1 && GameRandom(0, 10) == 0) SetBurning(true);
        }
        if (dose != 0 && !structure) AddPoison(dose);
        if (amount == kMaxDamage || !IsShrineCategory(category)) {
            const int cursor = OverlayCursor % kOverlaySlots;
            if (!IsPetrified() && OverlayAge[cursor] == kFreeMark) {
                OverlayAge[cursor] = 0;
                const HexDirection toward = attacker ? DirectionToward(*this, *attacker) : HexDirection::None();
                OverlaySide[cursor] = uint8_t(IsHexDirection(toward) ? toward.dir : LocalRandom(0, 5));
                if (!structure) {
                    OverlayKind[cursor] = uint8_t(LocalRandom(0, 2));
                } else {
                    const int32_t stone = type ? type->StoneNeeded : 0;
                    const int32_t wood = type ? type->WoodNeeded : 0;
                    OverlayKind[cursor] = wood < LocalRandom(1, stone) ? 4 : 3;
                }
                OverlayCursor = uint8_t((cursor + 1) % kOverlaySlots);
            }
        } else if (const int32_t effects = GetSimulationEffectsLevel(); effects > 1) {
            // A shrine chips: fragments fly as far as the effects level allows.
            int32_t n = std::min((amount + 4) / 5, 20);
            if (effects < 3) n >>= 1;
            if (n != 0 && state)
                state->SpawnObjects(Owner, HexPosition.col, HexPosition.row, HexPosition.level, ToUnderlying(ObjectTypeId::Crystal147), 750,
                                    n, false);
        }
    }

    // Practice blows in an armory hurt but rouse nobody.
    if (attacker && attacker->IsPractising()) return;
    AuxCounter = amount;
    UpdateCombatRatings();
    if (attackerOwner >= 0 && attackerOwner != Owner) CallForHelp(attacker);

    if (Damage < int32_t(GetStrength(false)) * 10) {
        if (IsPlayerOrdered() || (Type == ObjectTypeId::Shark && AttackCooldown != 0)) return;
        if (GetMovementClass() == 14 && attacker && !InDeepSea(*attacker)) return;
        if (attacker && Job == JobId::Scout) {
            const HexDirection away = DirectionToward(*attacker, *this);
            SetWanderDirection((IsHexDirection(away) ? away : HexDirection::None()).Packed());
        }
        if (!attacker || attackerOwner < 0 || Owner < 0 || attackerOwner == Owner) return;
        if (IsHexDirection(GetWanderDirection())) return;
        SetStatusFlag(kStNeedsNewTask | kStTaskFlag28, true);
        // A carrier of a bucket or a load flinches.
        const int32_t frames = type ? type->Animations[IdIndex(ObjectState::TakeAndPut)].Frames : 0;
        const uint8_t item = CarriedItem;
        if (frames != 0 && (item == ItemKind::WaterBucket || (item >= ItemKind::Wood && item <= ItemKind::TRexEgg && item != ItemKind::MagicStone))) {
            SetActionState(ToUnderlying(ObjectState::TakeAndPut));
            SetAction(ToUnderlying(ObjectState::TakeAndPut));
            // The put half: the load falls from the carrier's hands.
            ActionRepeats = 1;
            FrameStep = -1;
            ActionTicks = 0;
            Frame = uint8_t(frames - 1);
        }
        return;
    }

    if (IsTribeMemberCategory(category) && (amount >= int32_t(GetStrength(false)) * 5 || CarriedItem == ItemKind::Fetish))
        SetObjectFlag(kObjShatters, true);
    if (attacker) attacker->SetAttackTarget(nullptr);
    if (aliveBefore) {
        // The statistics are kept alike on every machine; only the message
        // is the local player's (ReportDestroyed decides that).
        if (Owner >= 0) ReportDestroyed(LastOwner, GetLastAttackerOwner());
        Deselect();
    }
    if (IsShrineCategory(category)) {
        SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        if (state)
            state->SpawnRing(Owner, HexPosition.col, HexPosition.row, HexPosition.level, ToUnderlying(ObjectTypeId::Crystal147),
                             2 * int32_t(type ? type->FootprintRadius : 0), 0);
    }
}

void StaticObject::DamageArea(int32_t col, int32_t row, int32_t level, int32_t amount, int32_t radius)
{
    (void)level;
    const HexMap* map = GetHexMap();
    if (!map) return;
    if (Type == ObjectTypeId::ExplodingRock && CarriedItem != ItemKind::MagicStone) amount /= 5;
    const int32_t burn = Type == ObjectTypeId::LavaRock ? 1 : Burning;
    BaseObject* holder = LinkedObject;
    const bool templeBreaker = GetFlightSpell() == RitualId::Meteor;

    // Everything around is gathered first: a hit may spawn fragments or
    // move objects between sectors, which must not change who is hit.
    std::vector<BaseObject*> around;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* o = map->NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = map->NextObjectInSector(o, col, row, dx, dy))
                if (o != holder && o->GetCategory() <= ObjectCategory::WallRoadTrench) around.push_back(o);

    HexPos ahead = HexPosition;
    HexPos behind = HexPosition;
    if (Type == ObjectTypeId::Javelin) {
        ahead.Step(GetStep());
        behind.Step(GetStep().Opposite());
    }
    for (BaseObject* target : around) {
        int32_t d = DistanceTo3D(target);
        if (d > radius) continue;
        if (Type == ObjectTypeId::Javelin && d > 0) {
            // A javelin hits only along its line of flight.
            const HexPos& at = target->HexPosition;
            const bool inLine = (at.col == ahead.col && at.row == ahead.row) ||
                                (at.col == behind.col && at.row == behind.row);
            if (!inLine) continue;
            d = 0;
        }
        int32_t damage = amount / (d + 1) - int32_t(target->GetArmour(false));
        if (templeBreaker && target->GetCategory() == ObjectCategory::Temple) damage = std::min(damage / 10, 50);
        damage = std::max(damage, 0);
        const bool aliveBefore = target->GetDamage() < int32_t(target->GetStrength(false)) * 10;
        if (templeBreaker || (holder && holder->GetAttackTarget() == target) ||
            GetLastOwner() != target->GetLastOwner())
            target->TakeDamage(damage, holder, burn, PoisonLevel, LastOwner);
        if (Type == ObjectTypeId::Javelin) return;
        const bool killed = aliveBefore && target->GetDamage() >= int32_t(target->GetStrength(false)) * 10;
        if ((Type == ObjectTypeId::ExplodingRock || Type == ObjectTypeId::LavaRock) && killed &&
            IsStructureCategory(target->GetCategory()))
            target->SetObjectFlag(kObjShatters | kObjNoRemains | kObjVanishing, true);
    }
}

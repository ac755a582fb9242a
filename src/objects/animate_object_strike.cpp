// The start of one strike: the fighter turns toward its aim, and once its
// cooldown has run out starts the attack animation, whose key frame deals
// the hit (static_object_strike.cpp). A catapult loads its shot here
// instead; in the work on a hex a tool works a plant and a torch sets the
// hex alight. Every strike shows the ground round the attacker to those it
// strikes at. Game thread only; no random draw of its own.
#include "core/log.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "objects/task_code_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

// Also serves javelin throwers and rock idols whose type has no strike frames (see StartAttack).
constexpr uint8_t kCatapultPause = 20;
// Applies to a shark whose type has no strike frames; one with frames takes its cooldown from the
// animation.
constexpr uint8_t kSharkPause = 40;

// The attacker's type is asked before its item, so these three types sound the same whatever they
// carry. None means a silent swing, and StartAttack then plays nothing.
int32_t SwingSound(uint8_t type, uint8_t item)
{
    if (type == ObjectTypeId::BeeSwarm) return ToUnderlying(SoundId::BeeSwing);
    if (type == ObjectTypeId::Shark) return ToUnderlying(SoundId::MediumSplash);
    if (type == ObjectTypeId::RockIdol) return ToUnderlying(SoundId::JavelinWhoosh);
    switch (item) {
    case 3: return ToUnderlying(SoundId::TorchSwing);
    case 4: case 7: return ToUnderlying(SoundId::WhufWhuf);
    case 5: return ToUnderlying(SoundId::PluckYew);
    case 10: return ToUnderlying(SoundId::JavelinWhoosh);
    default: return ToUnderlying(SoundId::None);
    }
}

// A wall counts as work just like a plant. For anything else WorkOnHex sends tool and torch
// bearers off and lets the others go on to attack.
bool IsWorkedHexItem(int32_t item) { return IsPlantItem(item) || item == HexItemId::Wall; }

// The hex item of a hex, 0 off the map or at a level outside 0..1022.
int32_t HexItemAt(const HexPos& at)
{
    const HexMap* map = GetHexMap();
    if (!map || !map->IsInside(at.col, at.row, at.level)) return 0;
    return map->GetCell(at.col, at.row)->Item();
}

}  // namespace

// The hex is read anew at every call, so the aim follows a target that moves. Without a target it
// is Destination, the same hex that WorkOnHex works on.
HexPos AnimateObject::StrikeAim() const { return AttackTarget ? AttackTarget->HexPosition : Destination; }

// Runs its steps in a fixed order: turn, work on the hex, attack, reveal. A step that returns
// false ends this strike, and the next call begins again with the turn, so nothing needs to be
// remembered between calls.
void AnimateObject::Strike()
{
    if (Type == ObjectTypeId::Catapult) {
        StrikeWithCatapult();
        return;
    }
    const HexPos aim = StrikeAim();
    // Read before WorkOnHex, which may end the task while RevealToStruck still needs the answer.
    const bool onHex = Activity == ActivityId::AttackCell;
    if (!TurnToward(aim)) return;
    if (onHex && !WorkOnHex()) return;
    // StartAttack checks the cooldown itself. This earlier test also keeps a waiting shark from
    // revealing ground, whereas other attackers reveal it on strikes that fall within their
    // cooldown too.
    if (AttackCooldown != 0 && Type == ObjectTypeId::Shark) return;
    StartAttack();
    RevealToStruck(onHex);
}

// Returns false while the body is still turning. The direction is taken between the world points
// of the two hexes, so the aim need not be a neighbour.
bool AnimateObject::TurnToward(const HexPos& aim)
{
    const WorldPoint from = HexCoord{HexPosition.col, HexPosition.row}.ToWorld();
    const WorldPoint to = HexCoord{aim.col, aim.row}.ToWorld();
    const HexDirection wanted = from.DirectionTo(to.x, to.y);
    if (TurnBeforeStep(wanted)) return false;
    SetTurnState(0);
    // Only directions 0 to 5 are hex steps. A higher value leaves step and facing as they were,
    // and the turn still counts as done.
    if (wanted.Dir() <= 5) {
        SetStep(wanted.Packed());
        const ObjectType* type = TypeRecord();
        const uint8_t state = GetState(false);
        // A type drawn with 12 facings in its present state gets a facing from the exact offset,
        // finer than the six steps; for the rest, -1 drops any such facing. The state is checked
        // against the table size before it is used as an index.
        if (type && state < kAnimationCount && type->Animations[state].Facings == 12) FacingFromDelta(from.x, from.y, to.x, to.y);
        else SetFacing(-1);
    }
    return true;
}

// Returns true when Strike may go on to the attack, and false only when there is nothing here for
// a tool or torch to work on and the unit has been switched to Move.
bool AnimateObject::WorkOnHex()
{
    const int32_t item = HexItemAt(Destination);
    HexMap* map = GetHexMap();
    // The torch comes before the look at the item, so a flammable hex burns whether or not it
    // holds a plant. The task is over at that point, but the true result still lets the swing
    // follow.
    if (CarriedItem == ItemKind::Torch && map && map->GetFlammability(map->GetCell(Destination.col, Destination.row)) > 0) {
        map->IgniteHex(Destination.col, Destination.row, true);
        ClearTask(false, 0, true, true);
        return true;
    }
    const bool tool = IsToolItem(CarriedItem);
    if (!IsWorkedHexItem(item)) {
        if (tool || CarriedItem == ItemKind::Torch) {
            SetActivity(ToUnderlying(ActivityId::Move));
            return false;
        }
        return true;
    }
    if (tool) {
        // The frame restarts only on entering the strike, so repeated strokes do not jerk the
        // animation back to its beginning.
        if (GetState(false) != ObjectState::Strike) Frame = 0;
        SetActionState(ToUnderlying(ObjectState::Strike));
        SetAction(ToUnderlying(ObjectState::Strike));
        ActionRepeats = 1;
        ActionTicks = 0;
        const int32_t effort = HexMap::ItemRecord(item).Toughness;
        int32_t strength = GetStrength(false);
        // Strength is the divisor below, so zero has to be raised to one.
        if (strength == 0) strength = 1;
        // Tougher items take longer and stronger units work faster. Toughness 3 at strength 6
        // gives 3 * 20 / 6 = 10, or 20 for a CromagnonMale, whose factor is 40. The division drops
        // the remainder.
        SetWorkCountdown(uint8_t(effort * (Type == ObjectTypeId::CromagnonMale ? 40 : 20) / strength));
        SetWantedItem(0);
    }
    return true;
}

// Does nothing until the cooldown has run out. A carried item from Wood up starts no attack and
// sets no cooldown, except the magic stone, which has its own branch.
void AnimateObject::StartAttack()
{
    if (AttackCooldown != 0) return;
    const ObjectType* type = TypeRecord();
    if (CarriedItem < ItemKind::Wood) {
        if (type && type->Animations[IdIndex(ObjectState::Strike)].Frames != 0) {
            const int32_t sound = SwingSound(Type, CarriedItem);
            if (sound != SoundId::None && ststep::OnScreen(*this)) GetSoundLink().PlayVoice(sound, nullptr);
            if (GetState(false) != ObjectState::Strike) Frame = 0;
            SetActionState(ToUnderlying(ObjectState::Strike));
            SetAction(ToUnderlying(ObjectState::Strike));
            ActionRepeats = 1;
            // Comes before the state is read, since the flag it sets may change the state whose
            // duration gives the cooldown.
            SeizeIfUnderJaws();
            const uint8_t state = GetState(false);
            // The cooldown outlasts the animation by 5: a duration of 12 gives 17. A state outside
            // the table falls back to entry 8.
            AttackCooldown = uint8_t(type->Animations[state < kAnimationCount ? state : 8].Duration + 5);
        } else if (Type == ObjectTypeId::JavelinThrower || GetCategory() == ObjectCategory::RockIdol) {
            AttackCooldown = kCatapultPause;
        } else if (Type == ObjectTypeId::Shark) {
            AttackCooldown = kSharkPause;
        } else {
            AttackCooldown = GetStrikePause();
        }
        // The magic stone is used with the take-and-put animation while the action state says
        // Strike, so code asking for the state sees an attack.
        ActionTicks = 0;
    } else if (CarriedItem == ItemKind::MagicStone && type && type->Animations[IdIndex(ObjectState::TakeAndPut)].Frames != 0) {
        Frame = 0;
        SetActionState(ToUnderlying(ObjectState::Strike));
        SetAction(ToUnderlying(ObjectState::TakeAndPut));
        ActionRepeats = 1;
        AttackCooldown = GetStrikePause();
        ActionTicks = 0;
    }
}

// Marks the attacker as struck when a TRex has its prey exactly two hexes away in a straight step
// direction. Petrified prey, and types from Saurian up, are left out.
void AnimateObject::SeizeIfUnderJaws()
{
    BaseObject* prey = AttackTarget;
    if (Type != ObjectTypeId::TRex || !prey || prey->Type >= ObjectTypeId::Saurian || prey->IsPetrified()) return;
    const HexPos at = prey->HexPosition;
    const HexDirection toward = at.StepDirectionTo(HexPosition.col, HexPosition.row, HexPosition.level);
    // Walks from the prey two steps towards the TRex and compares hexes. With the prey one hex
    // away the walk overshoots, with three it falls short, and neither matches.
    HexPos reach = at;
    reach.Step(toward);
    reach.Step(toward);
    if (reach == HexPosition) {
        SetObjectFlag(kObjStruck, true);
        GetState(true);
    }
}

// One shot spreads over several calls. A call that finds the catapult in another state starts the
// arming task and leaves; a later one, in CatapultArming and with the strike frame flag set, loads
// the shot and lowers the arm.
void AnimateObject::StrikeWithCatapult()
{
    if (AttackCooldown != 0) return;
    const HexPos aim = StrikeAim();
    SetStep(HexPosition.StepDirectionTo(aim.col, aim.row, aim.level).Packed());
    if (ActionState != ObjectState::CatapultArming) {
        StartTask(ToUnderlying(TaskCodeId::ArmCatapult));
        return;
    }
    if (!GetStrikeFrameFlag()) return;
    // On failure the flag, state and item stay untouched, so the next call comes straight back to
    // this point.
    if (!LoadShot()) return;
    // The throw releases the loaded shot and strikes nothing itself.
    LowerCatapultArm(kCatapultPause);
    RevealToStruck(Activity == ActivityId::AttackCell);
}

// Must run after LoadShot, which reads the carried item to choose the shot: the last step here
// empties the catapult. Clearing the flag and leaving CatapultArming means that the next shot
// needs a fresh arming.
void AnimateObject::LowerCatapultArm(uint8_t cooldown)
{
    SetStrikeFrameFlag(false);
    TaskCode = ToUnderlying(TaskCodeId::None);
    SetActionState(ToUnderlying(ObjectState::Strike));
    SetAction(ToUnderlying(ObjectState::Strike));
    ActionRepeats = 1;
    ActionTicks = 0;
    FrameStep = -1;
    AttackCooldown = cooldown;
    SetItem(0);
}

// Places the shot one world level above the catapult's hex and ties it to the catapult as a
// carried object. A carried bucket becomes a ThrownBucket holding the same item; otherwise the
// shot is an ExplodingRock.
bool AnimateObject::LoadShot()
{
    const bool bucket = IsBucketItem(CarriedItem);
    const WorldPos centre = ststep::HexCentre(HexPosition.col, HexPosition.row, HexPosition.level);
    const WorldPos from{centre.x, centre.y, centre.z + kWorldLevel};
    Gamestate* state = GetGamestate();
    const ObjectTypeId shotType = bucket ? ObjectTypeId::ThrownBucket : ObjectTypeId::ExplodingRock;
    BaseObject* shot = state ? state->CreateObject(ToUnderlying(shotType), -1, from, false) : nullptr;
    if (!shot) {
        // The catapult stays loaded and tries again at its next strike.
        DebugPrint("A catapult could not make its shot; it stays loaded and tries again");
        return false;
    }
    if (bucket) shot->SetItem(CarriedItem);
    // The first destination is the shot's own starting hex, not the aim; the station is copied
    // from it.
    const HexPos near = from.ToHexPos();
    shot->SetDestination(near.col, near.row, from.z / kWorldLevel);
    const HexPos goal = shot->GetDestination();
    shot->SetStation(goal.col, goal.row, goal.level);
    shot->SetWorldPosition(from.x, from.y, from.z);
    shot->SetLegTime(0);
    // Copies the world position, so it has to follow SetWorldPosition.
    shot->Anchor = shot->WorldPosition;
    shot->SetAnimationStart(objctx::DisplayClock());
    shot->SetLegStart(int32_t(objctx::GameTick()));
    shot->LinkedObject = this;
    shot->SetCarried(true);
    shot->SetLastOwner(LastOwner);
    if (!bucket) shot->SetObjectFlag(kObjStrikeFlight, true);
    return true;
}

void AnimateObject::RevealToStruck(bool onHex)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    // A larger or taller attacker gives away more ground: footprint radius 2 with 3 storeys
    // reveals radius 5. The ring is centred on the attacker, not on the aim.
    const int32_t radius = GetFootprintRadius() + (TypeRecord() ? TypeRecord()->HeightStoreys : 0);
    auto reveal = [&](int32_t player) {
        ststep::ForEachRingCell(HexPosition.col, HexPosition.row, 0, radius,
                                [&](int32_t col, int32_t row, int32_t) { map->ExploreHex(col, row, player, false); });
    };
    // The target's owner is served in both kinds of strike; the search below is added for work on
    // a hex.
    if (AttackTarget) reveal(AttackTarget->GetOwner());
    if (!onHex) return;
    const HexPos at = Destination;
    // Scans the 5 by 5 block of sectors round the worked hex, then applies the true limit of fewer
    // than 6 hexes to each object found.
    for (int32_t dx = -2; dx <= 2; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (BaseObject* other = map->NextObjectInSector(nullptr, at.col, at.row, dx, dy); other;
                 other = map->NextObjectInSector(other, at.col, at.row, dx, dy)) {
                const int32_t owner = other->GetOwner();
                if (owner < 0 || owner == Owner) continue;
                if (other->DistanceToCell(at.col, at.row) < 6) reveal(owner);
            }
}

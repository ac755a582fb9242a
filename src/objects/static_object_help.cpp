// The questions a fight asks beside the blow itself: whether a computer
// player's object should leave a target alone, where a ranged fighter steps
// back to before it strikes, and which friends answer when an object is
// attacked. Game thread only; nothing here draws a random number.
#include <cstdlib>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/movement_cost.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"
#include "world/victory.h"

namespace {

constexpr uint32_t kQuestRule = 1u << 0;
constexpr int32_t kSharkRange = 12;
// The farthest a friend may stand from the attacker and still answer a call
// for help, in hex steps; a step changes the column or the row by at most
// one, so the search box of this reach holds every friend that can answer.
constexpr int32_t kHelpReach = 30;

// Flyers and gliders: what melee fighters and siege engines cannot reach.
bool FliesHigh(BaseObject& o)
{
    const uint8_t c = o.GetMovementClass();
    return c == 16 || c == 15;
}

int32_t Rating(uint8_t stored) { return int8_t(stored); }

int32_t Distance(const BaseObject& a, const BaseObject& b)
{
    return HexDistance(a.HexPosition.col, a.HexPosition.row, b.HexPosition.col, b.HexPosition.row);
}

// How far a friend comes to help: by its job, and for a computer player
// nearer for hunters and farther for everyone else; -1 when it stays.
int32_t HelpRadius(int32_t job, bool computer)
{
    int32_t radius = (job == JobId::Hunt || job == JobId::Guard || job == JobId::Sentry) ? 20 : job == JobId::Breed ? 5 : 10;
    if (!computer) return radius;
    if (job == JobId::Breed) return -1;
    return job == JobId::Research ? radius - 2 : radius + 10;
}

// What a friend's answer to a call for help depends on beside the friend.
struct CallContext {
    HexCoord caller;
    const BaseObject* callerObject;
    bool computer;
    bool huntersOnly;
    bool attackerFlies;
    bool attackerEnraged;
};

// The first tests of a friend's answer, asked of the friends within
// kHelpReach of the attacker: those that read only the friend, its place and
// the call, none of which an answer to the same call changes (an answer
// marks only the friend who answers), so they may be asked of every friend
// before any answers, and not again. Every test only reads and all must
// pass, so they run in the order of the friend's memory they need: what the
// list knows of it, then its orders and job, and the movement and effect
// flags, which lie apart, only for those still in.
bool CanAnswer(const PlayerObjectList::Candidate& candidate, const void* context)
{
    const auto& call = *static_cast<const CallContext*>(context);
    if (!candidate.animate) return false;
    auto* c = static_cast<StaticObject*>(candidate.object);
    if (c != call.callerObject) {
        const int32_t radius = HelpRadius(c->GetJob(), call.computer);
        if (radius < 0 || HexDistance(candidate.col, candidate.row, call.caller.col, call.caller.row) > radius)
            return false;
    }
    if (c->IsPlayerOrdered()) return false;
    if (call.huntersOnly && c->GetJob() != JobId::Hunt) return false;
    if (c->IsGarrisoned() || c->IsEnraged()) return false;
    // Who can fight what: flyers only flyers, siege engines and melee
    // fighters nothing in the air, melee fighters no enraged foe.
    if (c->GetMovementClass() == 16 && !call.attackerFlies) return false;
    if ((c->Type == ObjectTypeId::Catapult || c->Type == ObjectTypeId::JavelinThrower || c->Type == ObjectTypeId::RockIdol) &&
        call.attackerFlies)
        return false;
    if (c->GetAttackRange() <= 1 && (call.attackerFlies || call.attackerEnraged)) return false;
    return true;
}

// Asks for what CanAnswer reads of an animate friend beside its position:
// its table of methods, its orders, job and item, and its movement and
// effect flags.
void AskAheadForAnswer(const BaseObject* o)
{
    const auto* a = static_cast<const AnimateObject*>(o);
    __builtin_prefetch(a);
    __builtin_prefetch(&a->Job);
    __builtin_prefetch(&a->EffectFlags);
}

}  // namespace

bool StaticObject::ShouldAvoidTarget(BaseObject* target)
{
    if (!IsComputerControlled()) return false;
    if (!target) return true;
    if ((GetVictoryRule().flags & kQuestRule) != 0 && target->GetMovementClass() <= 6) return true;
    if (IsInAttackRange(target, 0) || Type == ObjectTypeId::Shark) return false;
    const int32_t range = GetAttackRange();
    BaseObject* raft = target->Type == ObjectTypeId::Raft ? target : target->GetVehicle();
    if (raft && raft->Type == ObjectTypeId::Raft) {
        for (BaseObject* o = raft->NextOccupant(nullptr); o; o = raft->NextOccupant(o))
            if (o->GetAttackRange() >= range) return true;
    }
    if (target->GetAttackRange() < range) return false;
    // A foe that outranges it from water or a cliff is left alone.
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(target->HexPosition.col, target->HexPosition.row) : nullptr;
    return !cell || (cell->Liquid() != LiquidType::None && cell->Liquid() != LiquidType::WhiteFog);
}

HexPos StaticObject::GetRetreatPosition(BaseObject* threat)
{
    if (!threat) return NoPosition();
    const bool sharkOnTheHunt = Type == ObjectTypeId::Shark && AttackCooldown != 0 && DistanceTo(threat) <= kSharkRange;
    if (!sharkOnTheHunt) {
        // Only a faster fighter that outranges a dangerous foe steps back,
        // and only while the foe can just reach it and it can reach the foe.
        if (threat->ComputeDamage(this, 1) < 1) return NoPosition();
        if (GetAttackRange() <= threat->GetAttackRange()) return NoPosition();
        if (GetSpeed() <= threat->GetSpeed()) return NoPosition();
        if (!threat->IsInAttackRange(this, -1) || !IsInAttackRange(threat, 1)) return NoPosition();
    }
    const HexMap* map = GetHexMap();
    if (!map) return NoPosition();
    HexPos back = HexPosition;
    back.Step(threat->HexPosition.StepDirectionTo(HexPosition.col, HexPosition.row, HexPosition.level));
    const uint8_t moveClass = GetMovementClass();
    const HexPos stand = GetStandLevel(*map, back, moveClass, IsOnStructure(), Type, HexPosition, 0);
    if (stand.col < 0) return NoPosition();
    if (GetMoveCost(*map, stand, moveClass, Type, HexPosition, true, GetMoveCostFlag(), Owner, false, IsOnStructure(),
                    false) == IMPASSABLE)
        return NoPosition();
    return stand;
}

void StaticObject::CallForHelp(BaseObject* attacker)
{
    if (LastOwner < 0 || LastOwner >= kPlayerSlots || IsEnraged()) return;
    Gamestate* state = GetGamestate();
    if (!state) return;
    if (Tribe* tribe = state->GetTribe(LastOwner)) tribe->SetLastAttackedId(Id);
    int32_t quota = 0;
    if (attacker) {
        quota = Rating(attacker->GetAttackRating()) / 4 + 7;
    } else {
        attacker = AttackTarget;
        if (!attacker) return;
        quota = Rating(attacker->GetAttackRating()) / 4 + 6;
    }
    if (attacker->Type == ObjectTypeId::Shark) return;
    const PlayerObjectList* list = state->GetPlayerList(LastOwner);
    if (!list) return;

    const bool computer = IsComputerControlled();
    const int32_t attackerValue = Rating(attacker->GetTargetValue());
    const CallContext call{{HexPosition.col, HexPosition.row},
                           this,
                           computer,
                           computer && Job == JobId::Hunt,
                           FliesHigh(*attacker),
                           attacker->IsEnraged()};
    int32_t count = 0;
    // Nobody farther than kHelpReach from the attacker comes, so only the
    // friends near it are asked, in the order of the list. Every test before the
    // count is free of side effects, so the friends who come are the same
    // as a walk over the whole list finds, and the tests run cheapest and
    // most often failing first: most friends near a fight are busy with a
    // foe of their own and stay with it. The first tests leave out the
    // friends that cannot come before the rest are put in list order.
    thread_local std::vector<BaseObject*> near;
    list->CollectNear(attacker->HexPosition.col, attacker->HexPosition.row, kHelpReach, CanAnswer, &call, near,
                      AskAheadForAnswer);
    // Each friend's links to its foes, then where its foe stands, are asked
    // for of every friend before the first is weighed, so that they arrive
    // together.
    for (BaseObject* o : near) {
        auto* c = static_cast<StaticObject*>(o);
        __builtin_prefetch(&c->SecondLink);
        __builtin_prefetch(&c->AttackTarget);
    }
    for (BaseObject* o : near)
        if (const BaseObject* foe = static_cast<StaticObject*>(o)->SecondLink) __builtin_prefetch(&foe->HexPosition);
    for (BaseObject* o : near) {
        const int32_t w = Distance(*o, *attacker);
        auto* c = static_cast<StaticObject*>(o);
        BaseObject* enemy = c->SecondLink;
        if (!enemy || enemy->Type == ObjectTypeId::Raft) enemy = c->AttackTarget;
        // A fighter busy with a foe changes only for a better one.
        const bool busy = enemy != attacker && enemy && Rating(enemy->GetTargetValue()) >= 1;
        bool attackerInRange = false, enemyInRange = false;
        int32_t e = 0;
        if (busy) {
            if (attackerValue <= 0) continue;
            attackerInRange = c->IsInAttackRange(attacker, 0);
            enemyInRange = c->IsInAttackRange(enemy, 0);
            e = Distance(*c, *enemy);
            if (enemyInRange && !attackerInRange) continue;
            if (!enemyInRange && !attackerInRange && e < w) continue;
        }
        if (c->ShouldAvoidTarget(attacker)) continue;
        const int32_t d = c->ComputeDamage(attacker, 1);
        if (d == 0) continue;
        if (attacker->Type == ObjectTypeId::Shark && !c->IsInAttackRange(attacker, 0)) continue;
        if (enemy == attacker) {
            ++count;
            continue;
        }
        if (busy && enemyInRange && attackerInRange &&
            d * attackerValue - 2 * w < Rating(enemy->GetTargetValue()) * c->ComputeDamage(enemy, 1) - 2 * e)
            continue;
        c->SetStatusFlag(kStNeedsNewTask | kStTaskFlag28, true);
        c->SecondLink = attacker;
        if (++count > quota) break;
    }
}

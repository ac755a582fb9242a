// A computer player's attacks: the enemy object it keeps in view, and the
// general attack, the flank attack by way of a side point, the raid with an
// escort and the skirmish of its strongest units.
#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "net/command_sender.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/race_id.h"

namespace {

// An own unit that can be sent to fight now.
bool IsFightingUnit(BaseObject* u, bool skipUnbuilt)
{
    // What passes is on Sentry or Hunt with its work countdown at 0. LaunchAttack lets units under
    // construction through this test, FlankAttack does not.
    if (!u->IsAnimateObject() || u->GetMovementClass() <= 6) return false;
    if (skipUnbuilt && ai::UnderConstruction(u)) return false;
    if (ai::InHut(u) || ai::ActivityFlag16(u)) return false;
    const int32_t t = u->Type;
    if (t == ObjectTypeId::BeeSwarm || t == ObjectTypeId::Shark || t == ObjectTypeId::Raft) return false;
    const int32_t j = ai::Job(u);
    return (j == JobId::Sentry || j == JobId::Hunt) && ai::WorkCountdown(u) == 0;
}

// A member carrying neither shield nor fetish. FlankAttack counts only these as committed.
bool IsWorker(BaseObject* u)
{
    const int32_t k = ai::Item(u);
    return ai::IsMember(u) && !ai::IsShield(k) && !ai::IsFetish(k);
}

// The first object of player p the unit can hurt, or null.
BaseObject* FirstHurtable(BaseObject* unit, int32_t p)
{
    // Takes the first match in list order, not the nearest or the weakest.
    for (BaseObject* x = ai::NextOwn(p, nullptr); x; x = ai::NextOwn(p, x))
        if (unit->ComputeDamage(x, 1) != 0) return x;
    return nullptr;
}

}  // namespace

// The target is refreshed in every mode, but nothing is launched below kAiExpansion. After that
// the mode decides: raids or skirmishes while expanding, raids alone in attack preparation, flank
// or general attacks beyond it.
void AiPlayer::PlanAttack()
{
    BaseObject* target = Target();
    if (!target) {
        target = ChooseTarget(true);
        targetObject = target ? target->Id : 0;
    } else if (ai::IsDead(target)) {
        target = ChooseTarget(true);
        targetObject = target ? target->Id : 0;
        // A value of 2 outlives the change of target; any other goes back to 0 and becomes 3
        // below, unless the new target's hex is explored.
        if (target && targetSeen != 2) targetSeen = 0;
    }
    if (mode < kAiExpansion) return;
    const uint32_t tick = ai::Tick();
    if (target) {
        if (ai::Explored(target->HexPosition.col, target->HexPosition.row, playerSlot)) {
            targetSeen = 2;
            basePriority[100] = -100;
        } else {
            // The unseen target is probed by a skirmish, sooner for a bolder and cleverer player:
            // aggressiveness 50 and intelligence 60 give 1000 - 210, so from tick 791 on.
            if ((jobCount[IdIndex(JobId::Scout)] != 0 || jobCount[IdIndex(JobId::Sentry)] != 0) && int32_t(tick) > 1000 - (3 * aggressiveness + intelligence) &&
                LocalRandom(0, 100) > 86)
                LaunchSkirmish();
            if (structureTypeCount[IdIndex(ObjectTypeId::Raft)] != 0) targetRaftFlag = 1;
        }
    }
    if (targetSeen == 0) targetSeen = 3;
    if (mode == kAiExpansion) {
        if (targetSeen == 2 && aggressiveness > kRaidWhileExpandingAbove) {
            // Strength 200 and 20 civilians give 50 + 40 = 90, so the roll must exceed 65. A
            // stronger player strikes more often.
            const int32_t v = militaryStrength / 4 + 2 * civilianCount;
            if (LocalRandom(0, 100) > 155 - v) {
                // With aggressiveness 70 a roll above 15 makes it a raid, otherwise a skirmish.
                if (LocalRandom(0, 25) + aggressiveness > 85) LaunchRaid();
                else LaunchSkirmish();
            }
        }
        return;
    }
    // Two or more warriors hold back everything below; the expansion branch has returned before
    // this test.
    if (jobCount[IdIndex(JobId::Warrior)] >= 2) return;
    if (mode == kAiAttackPrep) {
        if (LocalRandom(0, 300) < 2 * aggressiveness) LaunchRaid();
        return;
    }
    // Aggressiveness 60 launches on rolls below 60 out of 500. The flank needs a target that has
    // been seen, and creativity 45 then takes it on rolls below 100 out of 200. A null aim is
    // harmless, as both attacks return on it.
    if (LocalRandom(0, 500) < aggressiveness) {
        BaseObject* aim = Target();
        if (targetSeen == 2 && LocalRandom(0, 200) < 2 * creativity + 10) FlankAttack(aim);
        else LaunchAttack(aim);
    }
}

// Weighted, the lowest score wins; unweighted, the object nearest to home. Returns null in a quest
// scenario, without a home object, or when no human opponent has a candidate.
BaseObject* AiPlayer::ChooseTarget(bool weighted)
{
    if (ai::QuestScenario()) return nullptr;
    Gamestate* gs = ai::State();
    BaseObject* home = HomeObject();
    if (!gs || !home) return nullptr;
    BaseObject* winner = nullptr;
    // The weighted search needs a start above any likely score. The other takes its first
    // candidate through the test for no winner, so its 0 is never compared.
    int32_t best = weighted ? 100000000 : 0;
    // Only a human opponent's objects are candidates: with none in the game
    // the walk could find nothing.
    bool anyHumanOpponent = false;
    for (int32_t p = 1; p <= 8; ++p)
        if (p != playerSlot && gs->humanPlayer[p]) anyHumanOpponent = true;
    // Objects flagged deleted are left out, as a pin would refuse them; the
    // walk frees nothing, so the others need no pin.
    for (BaseObject* o = anyHumanOpponent ? ai::NextInWorld(nullptr) : nullptr; o; o = ai::NextInWorld(o)) {
        if (o->HasObjectFlag(kObjDeleted)) continue;
        const int32_t owner = o->GetOwner();
        const bool candidate = owner >= 1 && owner <= 8 && owner != playerSlot && gs->humanPlayer[owner] && o->Type < ObjectTypeId::Road;
        if (candidate) {
            const int32_t d = ai::Distance(home, o);
            if (weighted) {
                if (!ai::IsDead(o)) {
                    int32_t w = o->Type == ObjectTypeId::Campfire ? -130 : GetBuildingWeight(o->Type);
                    if (ai::Explored(o->HexPosition.col, o->HexPosition.row, playerSlot)) w -= 100;
                    // Near, explored and highly rated objects score low. A campfire 20 away on an
                    // explored hex with a second rating of 3 gets 60 - 230 - 30 = -200. On a tie
                    // the earlier object stays.
                    const int32_t score = 3 * d + w - 10 * ai::SecondCombatRating(o);
                    if (score < best) {
                        best = score;
                        winner = o;
                    }
                }
            } else if (!winner || d < best) {
                best = d;
                winner = o;
            }
        }
    }
    // Reached only after a full search; the early returns above leave defenceFlag as it was.
    if (!winner) defenceFlag = 0;
    return winner;
}

// Sends the free fighting units straight at the target while keeping a reserve of civilians at
// home.
void AiPlayer::LaunchAttack(BaseObject* target)
{
    const uint32_t tick = ai::Tick();
    if (!target) return;
    // An attack started at tick 5000 blocks the next one until tick 6000.
    if (attackUnderway && tick < uint32_t(attackStartTick) + 1000u) return;
    CommandSender& sender = ai::Sender();
    // Members stop being sent once fewer than this many civilians would be left to draw on. With 9
    // civilians and a reserve of 6, four go: after the fourth, 9 - 4 = 5 is below 6. Units that
    // are not members are not held back.
    const int32_t reserve = aggressiveness >= 99 ? -1 : 6;
    int32_t committed = 0;
    for (BaseObject* u = ai::NextOwn(playerSlot, nullptr); u; u = ai::NextOwn(playerSlot, u)) {
        if (!IsFightingUnit(u, false)) continue;
        const bool member = ai::IsMember(u);
        if (member && civilianCount - committed < reserve) continue;
        BaseObject* current = u->GetAttackTarget();
        // A unit busy with some other target is left to it.
        if (!current) {
            if (ai::Job(u) != JobId::Hunt) sender.SendSetState(u, ToUnderlying(JobId::Hunt));
            if (u->ComputeDamage(target, 1) != 0) {
                sender.SendTargetOrder(u, target, 0);
            } else {
                // A unit that cannot hurt the target goes for the first thing it can hurt among
                // the objects of the target's last owner. The range check comes first because the
                // owner selects the list to walk.
                const int32_t p = target->GetLastOwner();
                if (p < 0 || p > 8) continue;
                if (BaseObject* x = FirstHurtable(u, p)) sender.SendTargetOrder(u, x, 0);
            }
            if (member) committed += 1;
        } else if (current == target) {
            // Members already on this target count against the reserve as well.
            if (member) committed += 1;
        }
    }
    // The wait runs from this tick whether or not any unit was given an order.
    attackUnderway = 1;
    attackStartTick = int32_t(tick);
}

// Splits the force by speed: units faster than the running average go round by the side point to
// the diversion, the rest go directly at the target.
void AiPlayer::FlankAttack(BaseObject* target)
{
    if (!target) return;
    // Stays at -1, -1 if no passable side point turns up; the position test below then leaves out
    // the waypoints and the fast units go directly to the diversion.
    HexCoord point{-1, -1};
    BaseObject* diversion = FindFlankPoint(target, point);
    if (!diversion) {
        // Without a diversion this becomes a general attack, which makes its own test of the
        // waiting time.
        LaunchAttack(target);
        return;
    }
    const uint32_t tick = ai::Tick();
    if (attackUnderway && tick < uint32_t(attackStartTick) + 1000u) return;
    CommandSender& sender = ai::Sender();
    const HexMap* map = ai::Map();
    // The average starts as if one unit of speed 5, or 4 for Saurians, had been counted. A first
    // unit of speed 7 gives 12 / 2 = 6 and flanks; a second of speed 6 gives 18 / 3 = 6 and goes
    // to the target. The split therefore depends on list order.
    int32_t speedSum = race == RaceId::Saurian ? 4 : 5;
    int32_t n = 1;
    int32_t committed = 0;
    for (BaseObject* u = ai::NextOwn(playerSlot, nullptr); u; u = ai::NextOwn(playerSlot, u)) {
        if (!IsFightingUnit(u, true)) continue;
        const bool worker = IsWorker(u);
        if (ai::IsMember(u) && civilianCount - committed < 5) continue;
        BaseObject* current = u->GetAttackTarget();
        // Units already on either goal keep their orders, and the workers among them count as
        // committed.
        if (current == target || (current && current == diversion)) {
            if (worker) committed += 1;
            continue;
        }
        if (current) continue;
        if (ai::Job(u) != JobId::Hunt) sender.SendSetState(u, ToUnderlying(JobId::Hunt));
        speedSum += u->GetSpeed();
        n += 1;
        const int32_t average = speedSum / n;
        if (u->GetSpeed() > average) {
            if (ai::IsPosition(point) && map) {
                const int32_t level = point.col < 0 || point.row < 0 ? -1 : 0;
                const HexPos stand = objmap::GetStandLevel(*map, point.col, point.row, level, u->GetMovementClass(),
                                                           u->Type, u->HexPosition);
                // The stand level depends on the unit's movement class and type, so it is looked
                // up for each unit. If there is none, the bare point is used.
                const HexPos at = stand.col >= 0 ? stand : HexPos(point.col, point.row, level);
                sender.SendWaypoint(u, at.col, at.row, at.level, 1);
                sender.SendWaypoint(u, at.col, at.row, at.level, 0);
            }
            sender.SendTargetOrder(u, diversion, 1);
        } else {
            sender.SendTargetOrder(u, target, 0);
        }
        if (worker) committed += 1;
    }
    attackUnderway = 1;
    attackStartTick = int32_t(tick);
}

// Returns the building to divert to and writes the side point only when a passable hex is found.
// Null means no flank: the target is no structure, its owner is out of range, or there is no home
// or standing building.
BaseObject* AiPlayer::FindFlankPoint(BaseObject* target, HexCoord& point)
{
    const HexMap* map = ai::Map();
    const int32_t owner = target->GetOwner();
    if (!map || !ai::IsStructure(target) || owner < 0 || owner > 8) return nullptr;
    BaseObject* home = HomeObject();
    if (!home) return nullptr;
    BaseObject* diversion = nullptr;
    int32_t best = -1;
    for (BaseObject* s = ai::NextOwn(owner, nullptr); s; s = ai::NextOwn(owner, s)) {
        if (!ai::IsStructure(s) || s->GetState(false) == ObjectState::Wrecked) continue;
        // Favours the building far from both home and target: 40 from home and 10 from the target
        // makes 50 and beats one with 45 and 0. The target itself can win, for instance as its
        // owner's only building.
        const int32_t score = ai::Distance(s, home) + ai::Distance(s, target);
        if (score > best) {
            best = score;
            diversion = s;
        }
    }
    if (!diversion) return nullptr;
    const int32_t d = ai::DirectionBetween(ai::HexOf(home), ai::HexOf(diversion));
    HexCoord at = ai::HexOf(diversion);
    const HexPos homeHex = home->HexPosition;
    auto passable = [&](const HexCoord& c) {
        return GetMoveCost(*map, HexPos(c.col, c.row), 7, 0, homeHex, false, false, playerSlot, false, false, false) !=
               IMPASSABLE;
    };
    const int32_t sides[4] = {2, 4, 1, 5};
    for (int32_t side : sides) {
        // Adding 6 keeps the remainder from going negative when no direction was found: -1 + 1 + 6
        // is 6, direction 0. With direction 5 and side 2 the result is 13 % 6 = 1.
        const int32_t dir = ((d < 0 ? -1 : d) + side + 6) % 6;
        const int32_t steps = LocalRandom(30, 40);
        for (int32_t s = 0; s < steps; ++s) at.Step(dir);
        // The long walk may leave the map, and the cost test must not be asked about such a hex.
        if (!map->ContainsCoord(at.col, at.row)) continue;
        if (passable(at)) {
            point = at;
            return diversion;
        }
        bool met = false;
        // Walks back along the same line. All ten steps are taken, so the passable hex furthest
        // back is the one kept.
        for (int32_t back = 0; back < 10; ++back) {
            at.Step((dir + 3) % 6);
            if (map->ContainsCoord(at.col, at.row) && passable(at)) {
                point = at;
                met = true;
            }
        }
        if (met) return diversion;
    }
    return diversion;
}

// Works in two walks over the own units: the first picks the slowest candidate as raider, the
// second sends it at the nearest target and orders the others to the raider as its escort.
void AiPlayer::LaunchRaid()
{
    const uint32_t tick = ai::Tick();
    // Aggressiveness 80 means 320 ticks between raids. LaunchSkirmish shares this clock, so either
    // kind delays the other.
    if (tick - uint32_t(lastRaidTick) < uint32_t(400 - aggressiveness)) return;
    BaseObject* raidTarget = ChooseTarget(false);
    if (!raidTarget) return;
    // The first walk also admits units without a job but refuses those holding an object; the
    // second wants Sentry or Hunt with the work countdown at 0.
    auto candidate = [&](BaseObject* u, bool firstWalk) {
        if (!u->IsAnimateObject() || ai::Category(u) > ObjectCategory::SiegeEngine || ai::UnderConstruction(u)) return false;
        const int32_t t = u->Type;
        if (t == ObjectTypeId::BeeSwarm || t == ObjectTypeId::Tornado || t == ObjectTypeId::Raft) return false;
        if (u->GetSpeed() < 2 || ai::InHut(u) || ai::IsDisabled(u) || ai::AgeOf(u) < 50) return false;
        if (u->GetAttackTarget()) return false;
        const int32_t j = ai::Job(u);
        if (firstWalk) {
            if (ai::HoldsObject(u)) return false;
            return j == JobId::None || j == JobId::Sentry || j == JobId::Hunt;
        }
        return (j == JobId::Sentry || j == JobId::Hunt) && ai::WorkCountdown(u) == 0;
    };
    int32_t count = 0;
    BaseObject* raider = nullptr;
    int32_t slowest = 1000;
    for (BaseObject* u = ai::NextOwn(playerSlot, nullptr); u; u = ai::NextOwn(playerSlot, u)) {
        if (!candidate(u, true)) continue;
        // A member without a combat item is passed over unless the roll is 2 or less, so few of
        // them enter the choice.
        if (ai::IsMember(u) && !IsCombatItem(ai::Item(u)) && LocalRandom(0, 10) > 2) continue;
        count += 1;
        // A type with a footprint above 1 counts as one slower, which makes it the likelier
        // raider. Among equals the first in the list stays.
        const int32_t speed = u->GetSpeed() - (ai::TypeFootprint(u->Type) > 1 ? 1 : 0);
        if (speed < slowest) {
            slowest = speed;
            raider = u;
        }
    }
    // Returning before the raid tick is set lets the next call try again without waiting.
    if (count < 3 || !raider || ai::UnderConstruction(raider)) return;
    lastRaidTick = int32_t(tick);
    const int32_t n = LocalRandom(4, 8);
    int32_t ordered = 0;
    bool raiderSent = false;
    CommandSender& sender = ai::Sender();
    for (BaseObject* u = ai::NextOwn(playerSlot, nullptr); u; u = ai::NextOwn(playerSlot, u)) {
        if (!candidate(u, false)) continue;
        // The limit holds only once the raider has its order, so a raider late in the list is
        // still reached. With n at 4 a fifth unit is ordered before the test bites.
        if (ordered > n && raiderSent) continue;
        ordered += 1;
        if (u == raider) {
            if (ai::Job(u) != JobId::Hunt) sender.SendSetState(u, ToUnderlying(JobId::Hunt));
            sender.SendTargetOrder(u, raidTarget, 0);
            raiderSent = true;
        } else {
            if (ai::Job(u) != JobId::Sentry) sender.SendSetState(u, ToUnderlying(JobId::Guard));
            sender.SendTargetOrder(u, raider, 0);
        }
    }
    attackUnderway = 1;
}

// Sends three units whatever their rating, then only those that beat the best rating so far.
void AiPlayer::LaunchSkirmish()
{
    const uint32_t tick = ai::Tick();
    if (tick - uint32_t(lastRaidTick) < uint32_t(400 - aggressiveness)) return;
    BaseObject* target = Target();
    CommandSender& sender = ai::Sender();
    int32_t best = 0, count = 0;
    for (BaseObject* u = ai::NextOwn(playerSlot, nullptr); u; u = ai::NextOwn(playerSlot, u)) {
        if (!u->IsAnimateObject() || ai::InHut(u) || ai::UnderConstruction(u)) continue;
        if (u->GetMovementClass() >= 13 || ai::Category(u) == ObjectCategory::SiegeEngine || u->Type == ObjectTypeId::TRex) continue;
        const int32_t j = ai::Job(u);
        if (j != JobId::Scout && j != JobId::Sentry && j != JobId::Hunt && j != JobId::None) continue;
        const int32_t r = ai::AttackRating(u);
        // Ratings 5, 8, 6, 7 and 9, none yet on the target: the first three go and best becomes 8,
        // the 7 is passed over, the 9 goes.
        if (count < 3) {
            best = std::max(best, r);
        } else {
            if (r <= best) continue;
            best = r;
        }
        // A unit already on the target is not counted, though its rating has raised best by now.
        if (target && u->GetAttackTarget() == target) continue;
        if (j != JobId::Hunt) sender.SendSetState(u, ToUnderlying(JobId::Hunt));
        if (!u->GetAttackTarget()) sender.SendTargetOrder(u, target, 0);
        count += 1;
    }
    // With nobody sent the shared clock is left alone, so a raid or skirmish can be tried again at
    // once.
    if (count != 0) {
        lastRaidTick = int32_t(tick);
        attackUnderway = 1;
    }
}

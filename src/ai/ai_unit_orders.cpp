// A computer player's orders to its units: the mode it is in, who leaves or
// takes a military job, who changes work, who hunts the target, where sentries
// stand, stale building plans removed, and the research category.
#include <cmath>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "world/race_id.h"
#include "world/tribe.h"

namespace {

// Turns a computer player's state into orders for its objects. CommandUnits makes one pass: on
// some phases it first picks the mode and plans the attack, then it walks the tribe's objects,
// moving members between work and war, handing creatures, rafts and siege engines to
// CommandCreature and removing old signposts, and it ends with research. Orders go out through the
// command sender, while jobCount, jobTarget and breedCount are adjusted on the way so that later
// objects see what earlier ones were given.
constexpr int32_t kMaxSentryPosts = 50;

// Drops the fraction towards zero, so a job target of 3.7 asks for 3 units.
int32_t Truncated(double v) { return int32_t(std::trunc(v)); }

// Orders an object to attack the first object of player p it can hurt.
void TargetFirstHurtable(BaseObject* unit, int32_t p)
{
    for (BaseObject* x = ai::NextOwn(p, nullptr); x; x = ai::NextOwn(p, x)) {
        if (unit->ComputeDamage(x, 1) != 0) {
            ai::Sender().SendTargetOrder(unit, x, 0);
            return;
        }
    }
}

}  // namespace

bool AiPlayer::IsCombatItem(int32_t kind)
{
    using enum ItemKind;
    // Combat items are whatever this list leaves out, so a new kind counts as one until added
    // here, and the ranges depend on the order of ItemKind.
    const bool peaceful = (kind >= None && kind <= 2) || kind == WaterBucket || kind == MedicineBucket ||
                          (kind >= Wood && kind <= Gold) || (kind >= StoreStone && kind <= TRexEgg);
    return !peaceful;
}

void AiPlayer::CommandUnits()
{
    CommandSender& sender = ai::Sender();
    const uint32_t tick = ai::Tick();
    if (fetishCount == 0 && shieldCount == 0 && civilianCount == 0 && plannedSiteCount == 0) {
        for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
            const int32_t t = o->Type;
            if ((t == ObjectTypeId::Raptor || t == ObjectTypeId::Pterodactyl || t == ObjectTypeId::TRex || t == ObjectTypeId::Shark) && ai::Job(o) == JobId::None) sender.SendSetState(o, ToUnderlying(JobId::Hunt));
        }
        return;
    }
    const uint32_t u = phaseCounter % 16;
    // Planning normally runs on phase 5 of 16, but on each call at the start and during an alert.
    // An alert never reaches the branch for 13, which is why rituals are planned here as well.
    if (u == 5 || phaseCounter < 15 || alertLevel != 0) {
        ChooseMode();
        PlanAttack();
        if (alertLevel != 0) PlanRituals();
        if (jobCount[IdIndex(JobId::Breed)] >= 2) BalanceBreeders();
        else if (jobCount[IdIndex(JobId::Breed)] == 1 && race == RaceId::Saurian) ChooseBestBreeders();
    } else if (u == 13) {
        PlanRituals();
        RestoreBreedingSexes();
    }
    int32_t breedCount[3] = {};
    passRunning_ = true;
    sentryBaseKnown_ = false;
    BaseObject* target = Target();
    const bool magicOnly = ai::MagicOnlyScenario();

    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        const int32_t t = o->Type;
        if (ai::IsDisabled(o)) continue;
        if (ai::IsHuntForced(o)) {
            if (ai::Job(o) != JobId::Hunt) sender.SendSetState(o, ToUnderlying(JobId::Hunt));
            continue;
        }
        if (ai::IsMember(o)) {
            const int32_t j = ai::Job(o);
            const int32_t k = ai::Item(o);
            const bool armed = ai::IsShield(k) || ai::IsFetish(k);
            if (ai::AgeOf(o) < 200 || ai::InHut(o) || ai::ActivityFlag16(o)) {
                // too young, at home or busy: no order
            } else if ((j == JobId::Sentry || j == JobId::RaftFetching || (j == JobId::Hunt && mode < kAiAttackLaunched)) && !armed && jobTarget[IdIndex(JobId::None)] > 0) {
                sender.SendSimpleActionById(o->Id, ToUnderlying(OrderCodeId::DropCarried));
                sender.SendSetState(o, ToUnderlying(JobId::None));
                // Acts as a quota for this pass: a value of 2 lets two unarmed units go, then the
                // test above fails for the rest.
                jobTarget[IdIndex(JobId::None)] -= 1;
            } else {
                if (j == JobId::Hunt && !o->GetAttackTarget() && ai::WorkCountdown(o) == 0 && target && !raidFlag) {
                    // A hunter that cannot hurt the target goes for the first object of the
                    // target's last owner that it can hurt.
                    if (o->ComputeDamage(target, 1) != 0) {
                        sender.SendTargetOrder(o, target, 0);
                    } else {
                        const int32_t p = target->GetLastOwner();
                        if (p >= 0 && p <= 8) TargetFirstHurtable(o, p);
                    }
                }
                // The chance grows with time and aggressiveness: tick 128000 gives 1000,
                // aggressiveness 50 adds 100, so a draw below 1100 out of 60000 sends the sentry
                // hunting.
                if (magicOnly && ai::IsShield(k) && j == JobId::Sentry &&
                    LocalRandom(0, 60000) < int32_t((tick >> 7) + 2 * uint32_t(aggressiveness)))
                    sender.SendSetState(o, ToUnderlying(JobId::Hunt));
                const bool guarding = j == JobId::Guard || j == JobId::Sentry || j == JobId::Hunt || j == JobId::Warrior || j == JobId::RaftFetching || o->GetAttackTarget();
                if (!guarding) {
                    if (ai::IsShield(k) && j < JobId::Warrior) sender.SendSetState(o, ToUnderlying(JobId::Sentry));
                    if (IsCombatItem(k) && ((j == JobId::Build && k != ItemKind::Torch) || (j >= JobId::GatherWood && j <= JobId::GatherEggs)))
                        sender.SendSimpleActionById(o->Id, ToUnderlying(OrderCodeId::DropCarried));
                    // Idle units want -1, so they count as surplus whatever their number. For
                    // another job a target of 3.7 gives 3, and a unit is free to move only when
                    // the count is 4 or more.
                    const int32_t wanted = j == JobId::None ? -1 : (j > 0 && j < kAiJobs ? Truncated(jobTarget[j]) : 0);
                    if (j >= 0 && j < kAiJobs && jobCount[j] > wanted) {
                        for (int32_t n = 1; n < kAiJobs; ++n) {
                            if (jobCount[n] >= Truncated(jobTarget[n])) continue;
                            const int32_t r = AssignWork(o, n);
                            // AssignWork may give another job than asked. Asked for 4 and given 6,
                            // target 4 drops by one and target 6 rises by one, which keeps later
                            // units from chasing the same vacancy.
                            if (r != n && r >= 0 && r < kAiJobs) {
                                jobTarget[n] -= 1;
                                jobTarget[r] += 1;
                            }
                            if (r >= 0 && r < kAiJobs) jobCount[r] += 1;
                            jobCount[j] -= 1;
                            break;
                        }
                    }
                }
            }
        } else if (o->GetMovementClass() > 6 && !UnderConstructionOrHome(o)) {
            CommandCreature(o, breedCount);
        }
        if (t == ObjectTypeId::Signpost) ExpireSignpost(o);
    }
    // The remembered sentry base is a plain pointer meant for this pass only; kept longer, it
    // could name an object that has since gone.
    passRunning_ = false;
    sentryBaseKnown_ = false;
    ChooseResearch();
}

bool AiPlayer::UnderConstructionOrHome(BaseObject* o) { return ai::UnderConstruction(o) || ai::InHut(o); }

void AiPlayer::CommandCreature(BaseObject* o, int32_t* breedCount)
{
    CommandSender& sender = ai::Sender();
    const int32_t t = o->Type;
    if (t == ObjectTypeId::Raft) {
        CommandRaft(o);
        return;
    }
    BaseObject* target = Target();
    const int32_t j = ai::Job(o);
    if (ai::Category(o) == ObjectCategory::SiegeEngine) {
        if (o->IsAnimateObject()) {
            if (j == JobId::Hunt) {
                if (!o->GetAttackTarget() && target && !raidFlag) sender.SendTargetOrder(o, target, 0);
                return;
            }
            // Warrior marks an engine whose crew has been called, which keeps further passes from
            // calling another. Once the engine is animate it goes on as a sentry.
            if (j == JobId::Warrior) sender.SendSetState(o, ToUnderlying(JobId::Sentry));
        } else if (j != JobId::Warrior && CrewSiegeEngine(o)) {
            sender.SendSetState(o, ToUnderlying(JobId::Warrior));
        }
    } else if (j == JobId::Hunt) {
        if (!o->GetAttackTarget() && target && !raidFlag && t != ObjectTypeId::Shark) sender.SendTargetOrder(o, target, 0);
        return;
    }
    if (ai::Job(o) == JobId::None) {
        if (mode >= kAiAttackPrep) {
            sender.SendSetState(o, ToUnderlying(JobId::Sentry));
            if (buildCentreCount != 0) {
                // A post off the map goes out too; the move order refuses it.
                const HexCoord post = ChooseSentryPost();
                if (!(post.col == -1 && post.row == -1))
                    sender.SendMoveOrder(o, post.col, post.row, post.col < 0 || post.row < 0 ? -1 : 0, 0);
            }
        } else if (t != ObjectTypeId::TRex) {
            StartJob8(o);
        }
    }
    if (race == RaceId::Saurian && (t == ObjectTypeId::Raptor || t == ObjectTypeId::TRex)) {
        const int32_t i = t - 15;
        if (j == JobId::Breed || civilianCount <= 6) {
            if (civilianCount > 6) breedCount[i] += 1;
            // With more than 6 civilians the third breeder of a kind counted in a pass turns
            // sentry. With 6 or fewer nothing is counted, so breeders stay and none are added.
            if (breedCount[i] > 2) sender.SendSetState(o, ToUnderlying(JobId::Sentry));
        } else if (buildCentreCount != 0) {
            Tribe* tribe = OwnTribe();
            BaseObject* home = Centre(0);
            if (tribe && home) {
                const int32_t food = std::min(tribe->GetFood(), 30);
                const int32_t need = tribe->GetFoodNeeded();
                // Food is capped at 30 before the comparison, so a need of 28 still allows a
                // breeder and 29 does not, however much is stored.
                if (food - need >= 2 && ai::Distance(o, home) < 60 && breedCount[i] < 2) {
                    sender.SendSetState(o, ToUnderlying(JobId::Breed));
                    breedCount[i] += 1;
                }
            }
        }
    }
}

// The age limit comes from stacked factors: 2700 ticks for the type last built, 1350 for another,
// 4050 for type 100 when it is not the last, 5400 for type race + 45 when it is.
void AiPlayer::ExpireSignpost(BaseObject* o)
{
    const int32_t b = o->GetBuildType();
    uint32_t life = 2700;
    if (b == 100) life *= 3;
    if (b == race + 45) life *= 2;
    if (b != lastBuildType) life >>= 1;
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int32_t category = table && ObjectTypeTable::IsValidType(b) ? table->Type(b).Category : 0;
    // Without a build centre only plans for carvers keep their time; a life of 0 expires any other
    // at once, whatever its age.
    if (buildCentreCount == 0 && category != ObjectCategory::Carver) life = 0;
    if (ai::Tick() - uint32_t(o->CreationTick) >= life) {
        if (ai::Sender().SendDestroyObject(o)) plannedSiteCount -= 1;
    }
}

// Rules are tried in order and the first match returns, so aggressiveness 99 outranks an alert and
// an alert outranks a running attack.
void AiPlayer::ChooseMode()
{
    const uint32_t tick = ai::Tick();
    if (aggressiveness == 99) {
        mode = kAiArmageddon;
        return;
    }
    if (alertLevel != 0) {
        mode = kAiRedAlert;
        return;
    }
    const int32_t ownCarver = RaceCarverType(race);
    if (ai::MagicOnlyScenario() && ownCarver >= 0 && ownCarver < kAiTypes && structureTypeCount[ownCarver] == 0) {
        mode = kAiAttackLaunched;
        return;
    }
    if (mode == kAiAttackLaunched && attackUnderway) {
        if (uint32_t(attackStartTick) + 1600u > tick) return;
        attackUnderway = 0;
    }
    if (civilianCount <= 5) {
        // Three or fewer civilians always mean low population; four or five do so only before tick
        // 6000 with fetishCount and shieldCount together below 4. After tick 50000 four or five
        // give kAiArmageddon, and otherwise the later rules decide.
        if ((tick < 6000 && fetishCount + shieldCount < 4) || civilianCount <= 3) {
            mode = kAiLowPopulation;
            return;
        }
        if (tick > 50000) {
            mode = kAiArmageddon;
            return;
        }
    }
    const int32_t period = int32_t(tick / 2500);
    const int32_t q = (period * period) / 3;
    // The bar falls with time: at tick 10000 q is 5, so aggressiveness 50 gives 34 - 5 - 5 = 24.
    // At tick 25000 q is 33 and the bar lies below zero, which ends expansion.
    if (civilianCount + shieldCount < 34 - q - aggressiveness / 10) {
        mode = kAiExpansion;
        return;
    }
    mode = kAiAttackPrep;
    const int32_t armory = RaceArmoryType(race);
    const int32_t bonus = armory >= 0 && armory < kAiTypes && structureTypeCount[armory] == 0 ? 50 : 0;
    // At aggressiveness 50 the strength less half the intelligence must exceed 105, or 155 while
    // no armory stands.
    if (militaryStrength - intelligence / 2 <= 205 - 2 * aggressiveness + bonus) return;
    const int32_t fighters = jobCount[IdIndex(JobId::Guard)] + jobCount[IdIndex(JobId::Sentry)] + jobCount[IdIndex(JobId::Hunt)] + jobCount[IdIndex(JobId::RaftFetching)];
    // Adding 1 avoids a division by zero. Aggressiveness 50 allows an attack from tick 392, and
    // fewer than 5 fighters hold it back at any time.
    if (int32_t(tick) < 20000 / (aggressiveness + 1) || fighters < 5) return;
    if (aggressiveness == 0) return;
    mode = kAiAttackLaunched;
    attackStartTick = int32_t(tick);
}

HexCoord AiPlayer::ChooseSentryPost()
{
    // Within one pass of unit orders no object changes, so the structure is
    // looked for once and only the steps from it are drawn again.
    if (!sentryBaseKnown_) {
        sentryBase_ = FindSentryBase();
        sentryBaseKnown_ = passRunning_;
    }
    BaseObject* chosen = sentryBase_;
    if (!chosen) return HexCoord{-1, -1};
    HexCoord at = ai::HexOf(chosen);
    const int32_t steps = LocalRandom(0, 12);
    for (int32_t s = 0; s < steps; ++s) at.Step(LocalRandom(0, 5));
    return at;
}

// One walk does both jobs: sentries met so far supply posts, and the first structure more than 10
// cells from each of them is returned. Structures met before any post is known are passed over, so
// a tribe without sentries gets null.
BaseObject* AiPlayer::FindSentryBase()
{
    HexCoord posts[kMaxSentryPosts];
    int32_t held = 0;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (ai::InHut(o)) continue;
        if (ai::IsMember(o) && ai::Job(o) == JobId::Sentry) {
            const HexPos p = ai::WorkPosition(o);
            if (held < kMaxSentryPosts && p.col >= 0 && p.row >= 0) posts[held++] = HexCoord{p.col, p.row};
            continue;
        }
        if (ai::IsStructure(o) && o->Type != ObjectTypeId::Signpost) {
            int32_t dmin = 100000;
            for (int32_t i = 0; i < held; ++i) dmin = std::min(dmin, ai::Distance(ai::HexOf(o), posts[i]));
            if (dmin <= 10 || dmin == 100000) continue;
            return o;
        }
    }
    return nullptr;
}

void AiPlayer::CommandRaft(BaseObject* raft)
{
    if (mode < kAiAttackPrep) return;
    const int32_t n = ai::OccupantCount(raft);
    if (n == 0) return;
    const int32_t j = ai::Job(raft);
    // Fuller rafts tend to leave sooner: 3 occupants give a bar of 16 against a draw up to 400, 5
    // give 36.
    if ((j == JobId::RaftFetching || j == JobId::RaftUnloading) && LocalRandom(0, 400) < (n + 1) * (n + 1)) ai::Sender().SendSetState(raft, ToUnderlying(JobId::Hunt));
}

// The first member carrying one of the engine's two item kinds is taken; failing that, the first
// idle or breeding one. True means the orders were sent, and CommandCreature then sets the engine
// to Warrior.
bool AiPlayer::CrewSiegeEngine(BaseObject* engine)
{
    int32_t a, b;
    if (engine->Type == ObjectTypeId::Catapult) a = 20, b = 24;
    else if (engine->Type == ObjectTypeId::JavelinThrower) a = 17, b = 19;
    else return false;
    BaseObject* crew = nullptr;
    BaseObject* idle = nullptr;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o) || ai::InHut(o)) continue;
        const int32_t k = ai::Item(o);
        if (k == a || k == b) {
            crew = o;
            break;
        }
        if (!idle && (ai::Job(o) == JobId::None || ai::Job(o) == JobId::Breed)) idle = o;
    }
    if (!crew) crew = idle;
    if (!crew) return false;
    ai::Sender().SendSetState(crew, ToUnderlying(JobId::Sentry));
    ai::Sender().SendTargetOrder(crew, engine, 0);
    return true;
}

void AiPlayer::ChooseResearch()
{
    int32_t best = 0, bestValue = -1000;
    for (int32_t k = 0; k < 8; ++k) {
        if (researchPriority[k] > bestValue) {
            bestValue = researchPriority[k];
            best = k;
        }
    }
    researchCategory = best;
    Tribe* tribe = OwnTribe();
    // The player's own choice is already stored above, so returning here or for want of a session
    // only holds back the message.
    if (tribe && tribe->researchCategory[best]) return;
    NetSession* session = TheNetSession();
    if (!session) return;
    ResearchCategoryCommand command;
    command.tribe = uint8_t(playerSlot);
    command.category = best;
    session->SendGameMessage(BuildGameMessage(command));
}

// Roaming and taking up the job again: what an idle creature of no human
// player does (keep to its post, explore, wander off), and what an idle
// tribe member does once its idle countdown runs out (bring material home,
// fetch a weapon, guard a building, gather, research, explore, board a
// raft). Every random choice is GameRandom, drawn in a fixed order, so
// every machine sends its units the same way.
#include <algorithm>

#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_cell.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/movement_cost.h"
#include "net/command_sender.h"
#include "objects/activity_id.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/task_code_id.h"
#include "objects/work_steps.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

using namespace workstep;

namespace {

// Picks the next errand for a unit with nothing to do. Roam returns at once unless the unit is
// computer-controlled and has no AttackTarget. ResumeJob wants the unit standing on its
// Destination, deals first with what it carries, then branches on Job into the helpers further
// down. A true result from a finder ends a chain of alternatives, so the order inside a condition
// is the order of preference. Targets, destination, job and heading are passed on through the
// object's own fields, and Explore is the fallback shared by scouts and by wood and stone
// gatherers.
constexpr int32_t kRoamTries = 40;
constexpr int32_t kExploreTries = 40;
constexpr int32_t kExploreWalk = 10;

PlayerObjectList* ListOf(int32_t slot)
{
    const Gamestate* state = GetGamestate();
    return state && slot >= 0 && slot < kPlayerSlots ? state->GetPlayerList(slot) : nullptr;
}

CommandSender& Sender()
{
    static CommandSender unconnected;  // sends nothing without a session
    CommandSender* sender = GetCommandSender();
    return sender ? *sender : unconnected;
}

// Turns the direction by GameRandom(-1, 1); no direction stays none.
HexDirection TurnAtRandom(HexDirection d)
{
    return d.Rotate(GameRandom(-1, 1));
}

// The hex `count` steps from `from` in direction `dir`, level unchanged.
HexPos Ray(const HexPos& from, int dir, int32_t count)
{
    // The walk is not held to the map, so a caller has to test the result before using it, as
    // Explore does with its probes. A count of 0 gives back the starting hex.
    HexCoord at{from.col, from.row};
    for (int32_t i = 0; i < count; ++i) at = NeighbourOf(at.col, at.row, dir);
    return HexPos(at.col, at.row, from.level);
}

// Sends the unit to a building's hex to use it there (activity 3).
void HeadFor(BaseObject& o, BaseObject& building)
{
    // SecondTarget goes first because SetDestination reads it: a mating pterodactyl bound for a
    // nest keeps the exact place instead of being snapped to a stand level.
    o.SetSecondTarget(&building);
    o.SetDestination(building.HexPosition.col, building.HexPosition.row, building.HexPosition.level);
    o.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
}

}  // namespace

void AnimateObject::Roam()
{
    if (!IsComputerControlled() || AttackTarget) return;
    switch (Job) {
    case ToUnderlying(JobId::Breed): return;
    case ToUnderlying(JobId::Scout): Explore(); return;
    case ToUnderlying(JobId::Sentry):
    case ToUnderlying(JobId::Guard):
        // A sentry or guard that still has a target, and any shark, leaves the switch here and
        // wanders like the rest. The others walk back to their post, or stay when column and row
        // already match; level is not compared.
        if (!TaskTarget && !SecondTarget && Type != ObjectTypeId::Shark) {
            const HexPos post = GetPostPosition();
            if (HexPosition.col == post.col && HexPosition.row == post.row) return;
            SetDestination(post.col, post.row, post.level);
            StartTask(ToUnderlying(TaskCodeId::Move));
            return;
        }
        break;
    default: break;
    }

    const uint8_t moveClass = GetMovementClass();
    // Movement classes below 7 and class 13 do not wander.
    if (moveClass < 7 || moveClass == 13) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    if (Type == ObjectTypeId::Shark) {
        const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
        if (!cell) return;
        // A shark on the bottom with enough liquid over it stays where it is. With ground at 10
        // and liquid at 55 the depth is 45, which is just enough; at 54 it swims on.
        if (HexPosition.level <= cell->Height() && cell->LiquidLevel() - cell->Height() >= 45) return;
    }

    if (GameRandom(0, 2) == 0) StepRecord = TurnAtRandom(StepRecord);
    HexPos candidate = HexPosition;
    for (int32_t attempt = 0; attempt < kRoamTries; ++attempt) {
        candidate = HexPosition;
        int32_t steps = 0;
        // The limit is drawn anew after each step, so this is not a plain walk of n hexes. The
        // first step is certain, after 5 steps about half the draws go on, and after 10 none can.
        // Drawing once would change both the lengths and the random sequence.
        for (int32_t n = GameRandom(1, 10); steps < n; n = GameRandom(1, 10)) {
            // The heading is written back to StepRecord and is not reset between attempts, so a
            // failed attempt leaves the next one starting from a possibly different direction.
            if (GameRandom(0, 5) == 0) StepRecord = TurnAtRandom(StepRecord);
            candidate.Step(StepRecord);
            ++steps;
        }
        // Just the end hex is priced. Whether the way there can be walked is left to the route
        // search.
        const int32_t cost = GetMoveCost(*map, candidate, moveClass, Type, HexPosition, false, GetMoveCostFlag(), 0,
                                         false, IsOnStructure(), false);
        if (cost != IMPASSABLE) break;
    }
    // Boxed in: the last candidate still gives the creature somewhere to go.
    SetDestination(candidate.col, candidate.row, candidate.level);
    StartTask(ToUnderlying(TaskCodeId::Move));
}

void AnimateObject::ResumeJob()
{
    if (AttackTarget || HexPosition.col != Destination.col || HexPosition.row != Destination.row) return;
    // Restarted before any branch is taken, so a unit that finds nothing to do also waits for the
    // countdown before looking again.
    IdleCountdown = 10;

    // Builders and guards keep what they hold; a builder with wood goes straight on to
    // FindConstructionWork. For other jobs a load of material ends the call here, whether or not a
    // place for it was found.
    if (Job != JobId::Build && Job != JobId::Guard) {
        if (IsWoodItem(CarriedItem) || IsStoneItem(CarriedItem)) {
            // FindDropOffBuilding leaves the building it found in SecondTarget, which is why that
            // field may be dereferenced right after a true result.
            if (FindDropOffBuilding()) HeadFor(*this, *SecondTarget);
            else if (!FindConstructionWork(-1, false)) ClearTask(false, 0, true, true);
            return;
        }
        if (IsGoldOrBoneItem(CarriedItem)) {
            // Without an altar the unit keeps its load and tries again at a later countdown.
            if (BaseObject* altar = FindOwnBuilding(ToUnderlying(ObjectCategory::Altar))) HeadFor(*this, *altar);
            return;
        }
    }
    // A computer unit holding a fetish drops its present job for praying, provided a temple or
    // totem pole exists to take it to.
    if (IsComputerControlled() && IsFetishItem(CarriedItem) && !IsLost(false) &&
        (FindOwnBuilding(ToUnderlying(ObjectCategory::Temple)) || FindOwnBuilding(ToUnderlying(ObjectCategory::TotemPole)))) {
        SetJob(ToUnderlying(JobId::Pray));
        OrderAt(ToUnderlying(OrderCodeId::GoToTempleOrTotemPole), -1, -1);
        return;
    }

    switch (Job) {
    case ToUnderlying(JobId::Build): FindConstructionWork(-1, false); break;
    case ToUnderlying(JobId::Research): TakeUpResearch(); break;
    case ToUnderlying(JobId::GatherWood):
        // Wood gatherers try a known resource before searching, while stone gatherers below try a
        // quarry cell before a known resource. Both explore when the two attempts fail; bone and
        // egg gatherers simply wait.
        if (!GoToKnownResource(17) && !FindMaterialSource(17, false, false)) Explore();
        break;
    case ToUnderlying(JobId::GatherStone):
        if (!FindQuarryCell(false) && !GoToKnownResource(20)) Explore();
        break;
    case ToUnderlying(JobId::GatherBone): GoToKnownResource(25); break;
    case ToUnderlying(JobId::GatherEggs):
        if (IsEggItem(CarriedItem)) {
            if (BaseObject* nest = FindOwnBuilding(ToUnderlying(ObjectCategory::Nest))) HeadFor(*this, *nest);
        } else {
            GoToKnownResource(27);
        }
        break;
    case ToUnderlying(JobId::Breed): ClearTask(false, 0, true, true); break;
    case ToUnderlying(JobId::Scout): Explore(); break;
    case ToUnderlying(JobId::Pray):
        // A totem pole will do with empty hands, but a temple counts only when the unit brings a
        // fetish.
        if (FindOwnBuilding(ToUnderlying(ObjectCategory::TotemPole)) || (IsFetishItem(CarriedItem) && FindOwnBuilding(ToUnderlying(ObjectCategory::Temple))))
            OrderAt(ToUnderlying(OrderCodeId::GoToTempleOrTotemPole), -1, -1);
        break;
    case ToUnderlying(JobId::Warrior):
    case ToUnderlying(JobId::Sentry): ResumeGuard(); break;
    case ToUnderlying(JobId::Gather): ResumeGathering(); break;
    case ToUnderlying(JobId::RaftFetching): BoardNearbyRaft(); break;
    default: break;
    }
}

void AnimateObject::ResumeGuard()
{
    if (Job == JobId::Sentry) {
        if (!IsComputerControlled() || AttackTarget || TaskTarget || SecondTarget) return;
        // A computer sentry that already has an assignment reconsiders it on one draw in six, so
        // sentries do not all change buildings at once.
        if (AssignedObject && GameRandom(0, 5) != 0) return;
    }
    if (Type == ObjectTypeId::BeeSwarm || Type == ObjectTypeId::Shark) return;

    if (!IsRangedWeaponItem(CarriedItem) && CarriedItem != ItemKind::MagicStone && CarriedItem != ItemKind::Torch) {
        // One draw decides where to look for a weapon: 10 a torch from the campfire, 7 to 9 a rock
        // shrine, 1 to 6 the armory. A missing campfire or shrine falls through to the armory, so
        // a draw of 8 without a shrine ends up there too.
        const int32_t r = GameRandom(1, 10);
        if (r == 10 && FindOwnBuilding(ToUnderlying(ObjectCategory::Campfire))) {
            OrderAt(ToUnderlying(OrderCodeId::FetchItemFlag) + ToUnderlying(ItemKind::Torch), -1, -1);
            return;
        }
        if (r >= 7 && r <= 9) {
            if (BaseObject* shrine = FindNearestOwnOfType(ToUnderlying(ObjectTypeId::RockShrine), 0)) {
                OrderActOn(shrine, 0, false);
                return;
            }
        }
        // With no armory the shrine is tried whatever the draw was. Failing that, the unit becomes
        // a sentry without a weapon and takes no building in this call.
        if (!FindOwnBuilding(ToUnderlying(ObjectCategory::Armory))) {
            if (BaseObject* shrine = FindNearestOwnOfType(ToUnderlying(ObjectTypeId::RockShrine), 0)) OrderActOn(shrine, 0, false);
            else SetJob(ToUnderlying(JobId::Sentry));
            return;
        }
        const uint8_t weapon = ToUnderlying(ArmoryWeaponFor(Type));
        // The item number is added to the order code itself, so the position arguments stay unused
        // at -1.
        if (weapon != 0) OrderAt(ToUnderlying(OrderCodeId::FetchItemFlag) + weapon, -1, -1);
        else SetJob(ToUnderlying(JobId::Sentry));
        return;
    }

    // Armed for distance: take up a post at the least guarded building.
    if (Job != JobId::Sentry) SetJob(ToUnderlying(JobId::Sentry));
    const int32_t range = GetAttackRange();
    BaseObject* best = nullptr;
    int32_t bestRating = 1000000;
    PlayerObjectList* list = ListOf(Owner);
    for (BaseObject* c = list ? list->Next(nullptr) : nullptr; c; c = list->Next(c)) {
        if (c == this || !IsStructureCategory(c->GetCategory()) || c->GetMovementClass() >= 7) continue;
        if (c->GetState(false) == ObjectState::Wrecked || c->Type == ObjectTypeId::BeeHive || c->Type == ObjectTypeId::RockIdol) continue;
        // The lowest rating wins, and the first in the list on a tie. A tower gets 4 off for units
        // with range above 1: one with 5 assignees rates 1 and beats a hut with 2, while one with
        // 4 rates 0 and merely ties with an empty hut.
        int32_t rating = c->GetAssigneeCount();
        if (c->Type == ObjectTypeId::Tower && range > 1) rating -= 4;
        if (rating < bestRating) {
            bestRating = rating;
            best = c;
        }
    }
    if (!best) return;
    // For a building other than a tower this is all that happens here: GetPostPosition derives the
    // post from the assigned object, and Roam walks the sentry to it.
    SetAssignment(best);
    if (best->Type == ObjectTypeId::Tower && range > 1) OrderActOn(best, 0, false);
}

void AnimateObject::ResumeGathering()
{
    const int32_t work = WorkKind;
    const int32_t last = GetLastMaterial();
    int32_t material = 0;
    // Both fields are tested for one material before the next is considered, so stone outranks
    // wood: work on wood with stone as the last material gives 20. Neither known leaves 0, which
    // names no material.
    if (IsStoneItem(work) || IsStoneItem(last)) material = 20;
    else if (IsWoodItem(work) || IsWoodItem(last)) material = 17;
    else if (IsGoldOrBoneItem(work) || IsGoldOrBoneItem(last)) material = 25;
    bool found = FindMaterialSource(material, false, false);
    if (!found && material != 0) found = GoToKnownResource(material);
    if (!found) found = GatherSomethingElse(material);
    if (!found) ClearTask(false, 30, true, true);
}

bool AnimateObject::GatherSomethingElse(int32_t spent)
{
    // Only the player's gatherers: the other gathering jobs name their
    // material, and the computer players choose their workers' sources.
    if (Job != JobId::Gather) return false;
    // With spent at 0, ResumeGathering has just made this very search and failed, so it is not
    // repeated.
    if (spent != 0 && FindMaterialSource(0, false, false)) return true;
    for (const int32_t kind : {17, 20})
        if (kind != spent && GoToKnownResource(kind)) return true;
    return false;
}

bool AnimateObject::TakeUpResearch()
{
    const Tribe* tribe = LastOwnerTribe(*this);
    if (LastOwner >= 0 && LastOwner < kPlayerSlots && tribe && tribe->lastTypeCounts[IdIndex(ObjectTypeId::Campfire)] >= 1) {
        SetTaskArgument(1);
        StartTask(ToUnderlying(TaskCodeId::GoToCampfire));
        SetJob(ToUnderlying(JobId::Research));
    }
    return false;
}

void AnimateObject::BoardNearbyRaft()
{
    BaseObject* raft = FindOwnBuilding(ToUnderlying(ObjectCategory::Raft));
    if (!raft) return;
    // Boarding goes out as a command through the sender instead of being applied here, so without
    // a session nothing happens.
    if (HexDistance(HexPosition.col, HexPosition.row, raft->HexPosition.col, raft->HexPosition.row) < 10)
        Sender().SendTargetOrder(this, raft, 0);
    if (!IsComputerControlled() || LastOwner < 0 || LastOwner >= kPlayerSlots) return;
    // While crew mates still walk to the raft, look again on the next tick.
    PlayerObjectList* list = ListOf(LastOwner);
    for (BaseObject* c = list ? list->Next(nullptr) : nullptr; c; c = list->Next(c))
        if (c != this && !c->GetVehicle() && c->IsRaftCrew()) SetObjectFlag(kObjReconsider, true);
}

// Probes the six directions at growing distances and walks toward the first probe that lands on an
// unexplored hex. Just the probe's end is examined, not the hexes between two lengths, and a
// direction once blocked stays blocked.
void AnimateObject::Explore()
{
    HexMap* map = GetHexMap();
    if (!map) return;
    bool blocked[6] = {};
    int32_t length = 0;
    int chosen = -1;
    int lastBlocked = -1;
    for (int32_t t = 0; t < kExploreTries && chosen < 0; ++t) {
        // The random start keeps ties from going to the same direction each time. All six are
        // still visited: a start of 4 gives 4, 5, 0, 1, 2, 3.
        const int32_t s = GameRandom(0, 5);
        int32_t open = 0;
        for (int32_t d = s; d <= s + 5 && chosen < 0; ++d) {
            const int k = int(d % 6);
            if (blocked[k]) continue;
            ++open;
            const HexPos at = Ray(HexPosition, k, length);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell || at.col < 1 || at.col > map->width - 1 || at.row < 1 || at.row > map->height - 1 ||
                cell->LiquidLevel() - cell->Height() > 20) {
                blocked[k] = true;
                lastBlocked = k;
            } else if (!objmap::IsExploredBy(*map, at.col, at.row, Owner)) {
                // An owner outside 1..8 sees no fog, so never stops here.
                chosen = k;
            }
        }
        // With one direction left there is nothing more to compare. Either it was blocked just
        // now, and lastBlocked names it, or the fallback below finds it as the sole unblocked one.
        if (open == 1) break;
        // The probe lengths run 0, 0, 1, 3, 6, 10, then grow by 4 up to 74 and by 8 after that,
        // reaching 218 in the last round. Near hexes are thus searched closely and far ones
        // coarsely.
        length += t <= 4 ? t : t <= 20 ? 4 : 8;
    }
    if (chosen < 0)
        for (int k = 5; k >= 0 && chosen < 0; --k)
            if (!blocked[k]) chosen = k;
    // Every ray ran into the map's edge or deep water: the direction that
    // stayed open longest has the most room.
    if (chosen < 0) chosen = lastBlocked;
    if (chosen < 0) return;
    OrderMoveTo(Ray(HexPosition, chosen, kExploreWalk), 0, false);
}

bool AnimateObject::FindEnemyWall()
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    // The search covers at most five rings: a throw range of 8 looks at 5, a range of 3 at 3.
    const int32_t rings = std::min<int32_t>(GetThrowRange(), 5);
    const int32_t cells = HexesWithinRadius(rings);
    const uint8_t limit = GetMovementLimit(7);
    for (int32_t i = 0; i < cells; ++i) {
        const HexPos at = map->GetSpiralHex(HexPosition.col, HexPosition.row, 0, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell || cell->Item() != HexItemId::Wall || cell->MoveLimit() > limit || cell->CollectReserved()) continue;
        if (cell->ItemOwner() == Owner) continue;
        OrderMoveToAlt(HexPos(at.col, at.row), 1, false);
    }
    return false;
}

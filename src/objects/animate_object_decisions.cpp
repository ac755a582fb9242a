// The movement brain of a mobile object: each tick it decides which
// neighbouring cell the object steps to next. It follows a stored route, or
// takes a cheap local step toward its destination, side-steps small
// obstacles and asks friends to make way, and only when all that fails runs
// a small route search or hands a larger one to the path worker. The chosen
// step is checked before it begins. Game thread only; the only random draw
// is the breeders' hunger test.
#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/task_code_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_finder.h"
#include "world/path_worker.h"
#include "world/tribe.h"

namespace {

// Stored in RouteStep through a uint8_t cast this becomes 255, so the tests cast back to int8_t: a
// negative result means there is no route, and usable steps run from 0 to 127.
constexpr int32_t kNoRoute = -1;

// Level is ignored, so two positions stacked in one column match. ChooseStep depends on that to
// recognise a purely vertical move.
bool SameCell(HexPos a, HexPos b) { return a.col == b.col && a.row == b.row; }

int32_t CellDistance(HexPos a, HexPos b) { return HexDistance(a.col, a.row, b.col, b.row); }

// A null object or one without a type record counts as radius 1, so callers need no null check of
// their own.
int32_t FootprintOf(BaseObject* o)
{
    const ObjectType* t = o ? o->TypeRecord() : nullptr;
    return t ? t->FootprintRadius : 1;
}

// A guard standing at its post steps aside when asked and walks back to the
// post as soon as it may: an object that waits for that hex to clear waits
// for good, asking again at every decision, so it looks for a way round the
// guard instead.
bool GuardsItsPostThere(BaseObject& o)
{
    return o.GetJob() == JobId::Guard && SameCell(o.HexPosition, o.GetPostPosition());
}

}  // namespace

// Passes the rider's destination on to its vehicle. With atDistance set, a gap of one cell between
// the two destinations is tolerated and two cells trigger a new order, which spares the vehicle a
// reorder for each small shift.
void AnimateObject::FollowWithVehicle(bool atDistance)
{
    BaseObject* vehicle = Vehicle;
    if (!vehicle || IsLeavingVehicle()) return;
    const HexPos theirs = vehicle->GetDestination();
    if (SameCell(theirs, Destination)) return;
    if (atDistance && CellDistance(theirs, Destination) <= 1) return;
    vehicle->OrderMoveTo(Destination, 0, false);
}

// Station equal to HexPosition is how "no step" is expressed. Clearing ReplanFlag also keeps
// ChooseStep from trying local steps or a search until the flag is set again, as a full update
// does. A stored route is not touched.
void AnimateObject::StandStill()
{
    Station = HexPosition;
    ReplanFlag = 0;
}

void AnimateObject::DecideMovement(int32_t fullUpdate)
{
    // Gating.
    if (SecondSelection != 0) return;
    const uint8_t moveClass = GetMovementClass();
    if (moveClass < 7 || MovingRiders != 0) return;
    if (Type == ObjectTypeId::Raft && Job == JobId::RaftUnloading) return;
    if (Type == ObjectTypeId::Raft && IsComputerControlled() && OccupantCount != 0 && (Job == JobId::RaftUnloading || Job == JobId::RaftFetching)) return;
    if (Type == ObjectTypeId::Raft && !RaftMayLeave()) return;

    // Riders.
    UpdateRiderDestination();
    if (Vehicle) {
        // A rider drops its task when its target is out of range and the vehicle is still under
        // way to a place more than two cells from where the rider wants to go.
        if (!IsLeavingVehicle() && !IsGoingAshore() && AttackTarget && !IsInAttackRange(AttackTarget, 0) &&
            CellDistance(Destination, Vehicle->GetDestination()) > 2 && Vehicle->GetJob() != JobId::RaftUnloading &&
            !SameCell(Vehicle->HexPosition, Vehicle->GetDestination())) {
            ClearTask(false, 0, true, true);
            return;
        }
        if (!Vehicle->IsBetweenSteps() || Vehicle->IsSteeredByRider() || Vehicle->Type == ObjectTypeId::Pterodactyl) return;
        if (!IsLeavingVehicle()) {
            // Unless it is getting off, a rider also waits until the other occupants are between
            // steps, so it does not decide while one of them is mid-step.
            for (BaseObject* o = Vehicle->NextOccupant(nullptr); o; o = Vehicle->NextOccupant(o))
                if (o != this && !o->IsBetweenSteps()) return;
        }
    }
    // Must come before ChooseStep, which stands still when there is no route to follow and this
    // flag is clear.
    if (fullUpdate) ReplanFlag = 1;
    if (IsInside()) {
        LeaveStructure(fullUpdate != 0);
        return;
    }

    // This call may start work, change Destination or drop the target, so it has to run before
    // anything below reads them. False ends the decision for this tick.
    if (!KeepActivityDestination()) return;

    // The path worker owns the request, or waits for room in its queue.
    if (IsWaitingForRoute()) return;
    // A request still pending here was not accepted by the queue earlier, so it is offered again
    // on each tick that gets this far.
    if (IsRouteRequestPending()) {
        HandRouteToWorker();
        return;
    }
    if (Type == ObjectTypeId::Shark) {
        HexMap* map = GetHexMap();
        WantedLevel = map ? GetStandLevel(*map, Destination, moveClass, false, Type, NoPosition(), 0).level : 0;
        if (AttackTarget) {
            // The shark stays deeper the farther its target is: at distance 5 it goes 6 levels
            // lower, at distance 3 or less none. The result may lie below the ground; ChooseStep
            // and ValidateStep raise it to the cell height.
            const int32_t k = 3 * DistanceTo(AttackTarget) - 9;
            if (k > 0) WantedLevel -= k;
        }
    }
    // Here the Station already set is checked again and no new one is chosen.
    if (KeepsCurrentStation()) {
        ValidateStep(fullUpdate != 0);
        return;
    }
    ChooseStep(fullUpdate != 0);
}

// Holds the raft while its first occupant is in the middle of certain actions or, being large, is
// not yet on the raft's cell, and while another large object stands or is heading next to it.
bool AnimateObject::RaftMayLeave()
{
    BaseObject* first = NextOccupant(nullptr);
    if (first && (first->Type == ObjectTypeId::Catapult || first->Type == ObjectTypeId::JavelinThrower) && first->GetActionState() >= ObjectState::Strike &&
        first->GetActionState() <= ObjectState::CatapultArming)
        return false;
    if (first && FootprintOf(first) >= 2 && first->HexPosition != HexPosition) return false;
    HexMap* map = GetHexMap();
    if (!map) return true;
    const bool human = !IsComputerControlled();
    // The offsets count sectors around the raft's own, so this gathers candidates from nine
    // sectors; the exact distances are tested below.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* o = map->NextObjectInSector(nullptr, HexPosition.col, HexPosition.row, dx, dy); o;
                 o = map->NextObjectInSector(o, HexPosition.col, HexPosition.row, dx, dy)) {
                if (FootprintOf(o) < 2 || o->Type == ObjectTypeId::Raft) continue;
                const int32_t toStation = CellDistance(HexPosition, o->GetStation());
                const int32_t toCell = CellDistance(HexPosition, o->HexPosition);
                // Station is tested as well as the current cell, so an object about to step next
                // to the raft holds it too. A large object two cells away holds a human player's
                // raft but not a computer's.
                if (toStation == 1 || toCell == 1 || (human && toCell == 2)) return false;
            }
    return true;
}

// Returns whether the object should go on to choose a step. Besides refreshing Destination,
// several cases try to start the work itself, and an ActionState of Strike or above then means the
// object is busy and must not walk.
bool AnimateObject::KeepActivityDestination()
{
    HexMap* map = GetHexMap();
    auto followTarget = [&](BaseObject* target) {
        HexPos at = target->HexPosition;
        if (map) {
            const HexPos stand =
                GetStandLevel(*map, at, GetMovementClass(), IsOnStructure(), Type, HexPosition, 0);
            if (stand != NoPosition()) at = stand;
        }
        Destination = at;
        // A route that no longer leads closer is dropped.
        if (int8_t(RouteStep) >= 0) {
            // This only peeks at the next route step without advancing RouteStep, so a route that
            // is kept still yields the same step in TakeRouteStep. An equal distance counts as no
            // closer: from 4 cells away, a step that leaves 4 drops the route.
            HexPos next = HexPosition;
            next.Step(GetRouteDirection());
            Station = next;
            if (CellDistance(next, Destination) >= CellDistance(HexPosition, Destination))
                RouteStep = uint8_t(kNoRoute);
        }
    };
    switch (ActivityId(Activity)) {
    case ActivityId::Move:
        if (Job == JobId::Breed && !IsMating() && !IsGarrisoned() && LastOwner >= 0 && LastOwner < kPlayerSlots &&
            DistanceToCell(Destination.col, Destination.row) <= 3) {
            const Gamestate* state = GetGamestate();
            const Tribe* tribe = state ? state->GetTribe(LastOwner) : nullptr;
            // The random draw stands last so that it is consumed only when every other condition
            // holds. Moving it forward would change how many draws the game makes.
            if (tribe && tribe->GetFood() != tribe->GetFoodNeeded() && GameRandom(0, 10) == 0) {
                TaskCode = ToUnderlying(TaskCodeId::None);
                SetPlayerOrdered(false);
                return false;
            }
        }
        return true;
    case ActivityId::ActOnTarget:
        ThinkCheck();
        DoBuild();
        StartTakeFromTarget();
        StartBucketFill();
        return ActionState < ObjectState::Strike;
    case ActivityId::UseSecondTarget:
        DoDeliver();
        return ActionState < ObjectState::Strike;
    case ActivityId::GoToConstruction:
        StartBucketFill();
        DoBuild();
        DoCollect();
        StartSalvage();
        if (StartSupplyTarget()) return false;
        return ActionState < ObjectState::Strike;
    case ActivityId::Follow:
        if (MeetBreedingPair() || !TaskTarget) return false;
        if (TaskTarget->HexPosition != Destination) followTarget(TaskTarget);
        return true;
    case ActivityId::Attack: {
        BaseObject* target = AttackTarget;
        if (!target) return false;
        if (HoldsGuardPost()) {
            // Guards with missile weapons never chase.
            if (GetAttackRange() != 1) return false;
            // Only guards with an attack range of 1 get here; one whose target fails this narrower
            // range test forgets the target instead of following it.
            if (!IsInAttackRange(target, -3)) {
                SetAttackTarget(nullptr);
                return false;
            }
        }
        if (IsRaftCrew() && !Vehicle) return true;
        // Stepping back takes precedence over following: the target's cell becomes the goal only
        // when no step back is offered.
        const HexPos back = GetStepBack(target);
        if (back != NoPosition()) {
            SetDestination(back.col, back.row, back.level);
        } else if (!SameCell(target->HexPosition, Destination)) {
            followTarget(target);
        }
        return true;
    }
    case ActivityId::AttackCell:
        // With a range of 4 the object keeps walking at distance 5 and stops at 4.
        return DistanceToCell(Destination.col, Destination.row) > GetAttackRange();
    default:
        return true;
    }
}

// The pending flag is raised first and exchanged for the waiting flag only if the queue accepts
// the request. Without a worker or without room it stays raised, which is what makes
// DecideMovement try again. The task generation is bumped before every attempt, retries included.
void AnimateObject::HandRouteToWorker()
{
    SetRouteRequestPending(true);
    BumpTaskGeneration();
    PathWorker* worker = GetPathWorker();
    if (worker && worker->Enqueue(Id, 0)) {
        SetRouteRequestPending(false);
        SetWaitingForRoute(true);
    }
}

// Puts the next cell of the route into Station. The direction must be read before AdvanceRouteStep
// moves on. True means the direction led nowhere, so the route has run out and is cleared.
bool AnimateObject::TakeRouteStep()
{
    HexPos next = HexPosition;
    next.Step(GetRouteDirection());
    Station = next;
    AdvanceRouteStep();
    if (Station != HexPosition) return false;
    RouteStep = uint8_t(kNoRoute);
    return true;
}

void AnimateObject::ChooseStep(bool fullUpdate)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    const uint8_t moveClass = GetMovementClass();
    bool routeRanOut = false;
    if (int8_t(RouteStep) >= 0) {
        // TakeRouteStep changes RouteStep, hence the second test. When the route has run out, the
        // vertical move and the local step are both skipped, so on a full update with ReplanFlag
        // set a search follows at once.
        routeRanOut = TakeRouteStep();
        if (int8_t(RouteStep) >= 0) {
            ValidateStep(fullUpdate);
            return;
        }
    }

    // Straight up or down on the spot: a flyer or a swimmer changing level.
    if (SameCell(HexPosition, Destination) && !routeRanOut) {
        HexPos next = HexPosition;
        const HexDirection d = HexPosition.StepDirectionTo(Destination.col, Destination.row, Destination.level);
        next.Step(d);
        if (Type == ObjectTypeId::Shark) {
            next.level = WantedLevel;
            const HexCell* cell = map->GetCell(next.col, next.row);
            if (cell && next.level < cell->Height()) next.level = cell->Height();
        }
        // Keeps a descending flyer from overshooting: a step that would end at level 4 with the
        // destination at 5 is set to 5.
        if (Type == ObjectTypeId::Pterodactyl && d.dir >= 0 && d.dir <= 5 && d.levelStep == -1 && next.level < Destination.level)
            next.level = Destination.level;
        Station = next;
        if (MoveCostTo(Station) == IMPASSABLE) {
            Station = HexPosition;
        } else if (Station != HexPosition) {
            // This path does not go through ValidateStep, so the cost test above is its only
            // check, and PreviousCell keeps its old value.
            BeginStep();
        } else if (moveClass < 10) {
            ClearTask(false, 0, true, true);
        }
        return;
    }
    if (!ReplanFlag) {
        Station = HexPosition;
        if (Type == ObjectTypeId::Pterodactyl) {
            SetAction(ToUnderlying(ObjectState::None));
            SetActionState(ToUnderlying(ObjectState::None));
            SetTurnState(0);
            SetFacing(-1);
        }
        return;
    }

    bool searchNeeded = true;
    if (!routeRanOut) {
        const int32_t start = CellDistance(HexPosition, Destination);
        // The highest cost a local step may have: 1 as a rule, 5 for a computer's object that
        // neither hunts nor has a target, and 6 for any object within two cells of its
        // destination, because the last test overrides the others.
        int32_t limit = 1;
        if (IsComputerControlled() && Job != JobId::Hunt && !AttackTarget) limit = 5;
        if (start < 3) limit = 6;
        // Remembers a cell that is nearer but too dear or blocked, as a candidate for asking
        // others to make way. If several qualify, the last one tried is kept.
        HexPos costly = NoPosition();
        HexPos sideways = NoPosition();
        bool allBlocked = true;
        bool chosen = false;
        // MoveCostTo's question, with what it reads of this object read once:
        // nothing the loop changes feeds it.
        const uint8_t stepClass = GetMovementClass();
        const bool costFlag = GetMoveCostFlag();
        const bool onStructure = IsOnStructure();
        for (int d = 0; d < 6 && !chosen; ++d) {
            HexPos n(HexPosition.col, HexPosition.row);
            n.Step(HexDirection::Of(d, 0, 1));
            // Rebuilding the position from column and row discards the level change that the step
            // added.
            n = HexPos(n.col, n.row);
            const int32_t e = CellDistance(n, Destination);
            // A step away from the destination is never taken, never asked to
            // be cleared, and its cost only tells whether every step is
            // blocked; once one is known open, its cost is not needed.
            if (e > start && !allBlocked) continue;
            const int32_t c =
                GetMoveCost(*map, n, stepClass, Type, HexPosition, true, costFlag, Owner, false, onStructure, false);
            if (c != IMPASSABLE) allBlocked = false;
            if (c > limit) {
                if (map->ContainsCoord(n.col, n.row) && e < start) costly = n;
                continue;
            }
            // The first nearer cell within the limit wins, in direction order 0 to 5; costs are
            // not compared to find the cheapest. From distance 6, the first affordable neighbour
            // at distance 5 is taken.
            if (e < start) {
                Station = n;
                searchNeeded = false;
                SideStepCount = 0;
                chosen = true;
            } else if (e == start && !SameCell(n, PreviousCell) && !(Vehicle && AttackTarget)) {
                sideways = n;
            }
        }
        if (!chosen) {
            if (allBlocked) {
                StandStill();
                if (fullUpdate && costly != NoPosition()) RequestMakeWay(costly.col, costly.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
                FollowWithVehicle(false);
                return;
            }
            // At most five side steps are made in a row. A nearer step resets the count, and with
            // the count at 5 the next attempt goes on to the branches below.
            if (sideways != NoPosition() && SideStepCount < 5) {
                Station = sideways;
                searchNeeded = false;
                ++SideStepCount;
                ReplanFlag = 0;
            } else if (costly != NoPosition()) {
                SideStepCount = 0;
                BaseObject* agreed = RequestMakeWay(costly.col, costly.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
                if (!agreed) {
                    const HexCell* cell = map->GetCell(costly.col, costly.row);
                    // A wall of another owner is attacked instead of walked round, provided this
                    // object can do so. The order replaces the current move, so nothing is left to
                    // validate.
                    if (CanAttackWalls() && cell && cell->Item() == HexItemId::Wall && cell->ItemOwner() != Owner) {
                        OrderMoveToAlt(HexPos(costly.col, costly.row, 0), 1, false);
                        return;
                    }
                    // An agreement is relied on only if the other object belongs to the same
                    // owner, is of a mobile class, is no larger than this one, is not staying and
                    // does not guard its post there. Otherwise a route round it is searched.
                    searchNeeded = true;
                } else if (agreed->GetMovementClass() > 6 && FootprintOf(agreed) <= FootprintOf(this) &&
                           agreed->GetOwner() == Owner && agreed->GetActionState() != ObjectState::Staying &&
                           !GuardsItsPostThere(*agreed)) {
                    // The cell may still be occupied now. ValidateStep tests its cost again and
                    // cancels the step if it is impassable.
                    Station = costly;
                    searchNeeded = false;
                    ReplanFlag = 0;
                } else {
                    searchNeeded = true;
                }
                FollowWithVehicle(false);
            } else if (start < 3 && SideStepCount > 4) {
                // Close enough: the object gives up the last few hexes.
                SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
                StandStill();
                searchNeeded = false;
                SideStepCount = 0;
            } else {
                searchNeeded = true;
                SideStepCount = 0;
            }
        }
    }
    // The costly search is reserved for full updates; on other ticks the current Station is merely
    // validated.
    if (!searchNeeded || !fullUpdate) {
        ValidateStep(fullUpdate);
        return;
    }
    SearchRoute();
}

// Runs the small search and sorts its outcome: take the first step, stand still, hand the request
// to the path worker, or report that there is no route. A vehicle gets the destination first.
void AnimateObject::SearchRoute()
{
    FollowWithVehicle(true);
    Gamestate* state = GetGamestate();
    PathFinder* finder = state ? state->pathFinder.get() : nullptr;
    if (!finder) {
        StandStill();
        return;
    }
    int32_t r;
    if (!IsComputerControlled()) {
        r = finder->FindPath(this, GetMovementClass(), 2, 120, false, 0, kNoTimeBudget);
    } else {
        // A computer's object without a target or assigned object sits out this many calls between
        // searches, which spreads the load as the object count grows: 1000 objects give 7 skipped
        // calls, fewer than 128 give none.
        if (SearchCooldown != 0 && !AttackTarget && !AssignedObject) {
            --SearchCooldown;
            StandStill();
            SideStepCount = 0;
            ActionTicks = 0;
            SetActionState(ToUnderlying(ObjectState::None));
            SetAction(ToUnderlying(ObjectState::None));
            return;
        }
        r = finder->FindPath(this, GetMovementClass(), 5, 50, false, 0, kNoTimeBudget);
        SearchCooldown = state->objectList ? state->objectList->Count() / 128 : 0;
    }
    if (r == kPathNothingToSearch) {
        RouteStep = uint8_t(kNoRoute);
        StandStill();
        FollowWithVehicle(true);
        return;
    }
    // The result must beat the present distance: from 6 cells away a 5 is accepted and a 6 is not,
    // so a route that gains nothing is not followed.
    if (r >= 0 && r < CellDistance(Destination, HexPosition)) {
        RouteStep = 0;
        if (TakeRouteStep()) {
            ReplanFlag = 0;
            FollowWithVehicle(true);
            return;
        }
        ValidateStep(true);
        return;
    }
    // Standing still is enough here, because the pending or waiting flag makes later decisions
    // return before a step is chosen.
    if (r == kPathNotFound && HasPlayerOwner()) {
        HandRouteToWorker();
        StandStill();
        return;
    }
    HandleNoRoute(true);
}

// The last gate before a step. It settles the level of Station, then tests cost, crowding and raft
// boarding, and begins the step only if Station still differs from the current position. A failed
// test puts Station back.
void AnimateObject::ValidateStep(bool fullUpdate)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    // A rider with a target takes only steps that bring it closer to its destination.
    if (Vehicle && AttackTarget && CellDistance(Station, Destination) >= CellDistance(HexPosition, Destination))
        return;
    const uint8_t moveClass = GetMovementClass();
    // The level has to be settled before MoveCostTo is asked, since the cost is queried for the
    // full position. For a shark the wanted level then replaces it.
    const HexPos stand = GetStandLevel(*map, Station, moveClass, IsOnStructure(), Type, HexPosition, 0);
    if (stand != NoPosition()) Station = stand;
    if (Type == ObjectTypeId::Shark) {
        Station.level = WantedLevel;
        const HexCell* cell = map->GetCell(Station.col, Station.row);
        if (cell && Station.level < cell->Height()) Station.level = cell->Height();
    }
    auto blocked = [&](bool followVehicle) {
        RequestMakeWay(Station.col, Station.row, ToUnderlying(MakeWayKindId::MakeWay), 0);
        if (fullUpdate) {
            // The blocked step is forgotten; the next decision starts afresh.
            RouteRecord[0] &= ~63u;
            RouteStep = uint8_t(kNoRoute);
        } else if (int8_t(RouteStep) > 0) {
            // Tried again on the next tick.
            RouteStep = uint8_t(RouteStep - 1);
        }
        Station = HexPosition;
        if (followVehicle) FollowWithVehicle(false);
    };
    if (MoveCostTo(Station) == IMPASSABLE) {
        blocked(true);
        return;
    }
    // Objects of these two classes may share a cell in a limited way, so the others of the same
    // class heading for it are counted.
    if (moveClass == 15 || moveClass == 16) {
        int32_t count = 0;
        // The shift divides by four: column 9 lies in sector 2, which spans columns 8 to 11.
        // Neighbouring sectors are searched too, as another object may be listed there while its
        // Station is this cell.
        const int32_t sectorCol = Station.col >> 2, sectorRow = Station.row >> 2;
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy) {
                SectorList* list = map->GetSector(sectorCol + dx, sectorRow + dy);
                for (BaseObject* o = list ? list->first : nullptr; o; o = o->GetSectorNext()) {
                    if (o == this || o->GetMovementClass() != moveClass) continue;
                    const HexPos theirs = o->GetStation();
                    // On the final cell one other object of the class is enough to block the step.
                    // On a cell passed on the way one is tolerated and the second blocks.
                    if (SameCell(Destination, Station) && SameCell(theirs, Destination)) {
                        blocked(false);
                        return;
                    }
                    if (SameCell(theirs, Station) && ++count >= 2) {
                        blocked(false);
                        return;
                    }
                }
            }
    }
    // A refusal here cancels the step and drops the whole route, so the next decision does not
    // resume it.
    if (!BoardRaftHere(false)) {
        RouteStep = uint8_t(kNoRoute);
        Station = HexPosition;
        return;
    }
    if (Station != HexPosition) {
        // Recorded before BeginStep, while HexPosition is still the cell being left; ChooseStep
        // uses it to rule out stepping straight back sideways.
        PreviousCell = HexPosition;
        BeginStep();
    }
}

// Riders and their carriers: the vehicle reference, the seat a rider takes
// when its carrier steps and where it is put when the step ends, putting a
// raft's passengers ashore, and whether a rider stays aboard. Game thread.
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/movement_cost.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"

namespace {


// The cell one hex from `from` toward `to` (the direction between the two
// cells' centres).
HexCoord OneHexToward(HexCoord from, HexCoord to)
{
    HexCoord next;
    next.SetNeighbourBy(from.col, from.row, from.DirectionTo(to.col, to.row));
    return next;
}

// Orders every passenger bound ashore to walk to the raft's destination.
void SendPassengersAshore(BaseObject& raft, HexPos goal)
{
    const int32_t level = goal.col < 0 || goal.row < 0 ? -1 : 0;
    raft.ClearTask(false, 0, true, true);
    for (BaseObject* o = raft.NextOccupant(nullptr); o; o = raft.NextOccupant(o))
        if (o->IsGoingAshore()) o->OrderMoveTo(HexPos(goal.col, goal.row, level), 1, false);
}

}  // namespace

void AnimateObject::SetVehicle(BaseObject* vehicle, int32_t clear)
{
    if (clear) Vehicle = nullptr;
    if (IsComputerControlled() && !Vehicle && vehicle) {
        // Raft crew that had a foe in sight takes it up again once aboard.
        if (IsRaftCrew() && AttackTarget) OrderActOn(AttackTarget, 0, false);
        SetRaftCrew(false);
    }
    Vehicle = vehicle;
    if (vehicle && vehicle->Type == ObjectTypeId::Raft) vehicle->LinkedObject = nullptr;
}

void AnimateObject::SeatRider(int32_t)
{
    if (!Vehicle || !Vehicle->IsAnimateObject()) return;
    HexCoord seat{HexPosition.col, HexPosition.row};
    const HexDirection leg = Vehicle->GetLegDirection();
    if (leg.valid && leg.dir >= 0 && leg.dir <= 5) seat.Step(leg.dir);
    Station = HexPos(seat.col, seat.row, HexPosition.level);
    // The rider takes the same step as its carrier and keeps its place.
    if (Activity != ActivityId::AttackCell) SetDestination(Station.col, Station.row, Station.level);
}

void AnimateObject::EndStation(int32_t)
{
    if (!Vehicle || !Vehicle->IsAnimateObject()) return;
    const ObjectType* type = TypeRecord();
    if (type && type->StepSpeed != 0) WalkCycleFlag = 1;
    const WorldPos centre = HexToWorld(Station);
    SetWorldPosition(centre.x, centre.y, centre.z);
    Anchor = WorldPosition;
    SetAnimationStart(objctx::DisplayClock());
}

void AnimateObject::UpdateRiderDestination()
{
    BaseObject* raft = Vehicle;
    if (!raft || !IsGoingAshore()) return;
    HexMap* map = GetHexMap();
    if (!map) return;
    const HexCoord at{raft->HexPosition.col, raft->HexPosition.row};
    const HexPos goal = raft->GetDestination();
    const HexCoord to{goal.col, goal.row};
    const HexCoord ahead = OneHexToward(at, to);

    if (!IsComputerControlled()) {
        // Ashore as soon as the cell two hexes ahead is land or shallow.
        const HexCoord beyond = OneHexToward(ahead, to);
        const HexCell* cell = map->GetCell(beyond.col, beyond.row);
        if (!cell) return;
        if (cell->Liquid() != LiquidType::Sea || cell->LiquidLevel() <= cell->Height()) SendPassengersAshore(*raft, goal);
        return;
    }

    if (Job == JobId::Hunt && !(raft->GetJob() == JobId::Hunt && Destination.col == to.col && Destination.row == to.row)) return;
    bool ok = !(ahead == to);
    const HexCoord beyond = OneHexToward(ahead, to);
    const uint8_t ownClass = GetMovementClass();
    if (GetMoveCost(*map, HexPos(beyond.col, beyond.row, 0), ownClass, Type, NoPosition(), true, GetMoveCostFlag(),
                    0, false, false, false) == IMPASSABLE)
        ok = false;
    // The raft unloads only where it could go no nearer its destination.
    const uint8_t raftClass = raft->GetMovementClass();
    HexCoord walk = ahead;
    for (int32_t guard = 0; ok && !(walk == to) && guard < 1024; ++guard) {
        if (GetMoveCost(*map, HexPos(walk.col, walk.row, 0), raftClass, raft->Type, NoPosition(), true, false, 0,
                        false, false, false) != IMPASSABLE) {
            ok = false;
            break;
        }
        walk = OneHexToward(walk, to);
    }
    if (!ok) return;
    SendPassengersAshore(*raft, goal);
    raft->SetJob(ToUnderlying(JobId::RaftUnloading));
}

bool AnimateObject::StaysAboard()
{
    if (IsLeavingVehicle()) return false;
    if (IsComputerControlled() && !IsRaftCrew()) return false;
    return Vehicle && Vehicle->Type == ObjectTypeId::Raft && Vehicle->GetJob() != JobId::RaftUnloading;
}

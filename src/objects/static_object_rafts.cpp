// Raft boarding: finding the raft whose footprint covers a cell, and whether
// a unit that may ride rafts boards the raft it stands on, stays aboard,
// changes rafts or steps off its vehicle.
#include "core/shared_predicates.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"

BaseObject* StaticObject::FindRaftAt(int32_t col, int32_t row, int32_t level)
{
    HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(col, row) : nullptr;
    if (!cell || !cell->RaftHere()) return nullptr;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* o = map->NextObjectInSector(nullptr, col, row, dx, dy); o;
                 o = map->NextObjectInSector(o, col, row, dx, dy))
                if (o->GetMovementClass() == 13 && o->DistanceToCell(col, row) < 1 && o->HexPosition.level == level)
                    return o;
    return nullptr;
}

bool StaticObject::BoardRaftHere(bool useOwnHex)
{
    if (!CanBoardRaft(Type)) return true;
    const HexPos at = (useOwnHex || !IsAnimateObject()) ? HexPosition : GetStation();
    BaseObject* raft = FindRaftAt(at.col, at.row, at.level);
    BaseObject* vehicle = GetVehicle();
    if (!raft) {
        // A human player's passenger does not step off where no raft is.
        if (StaysAboard() && !IsComputerControlled()) return false;
        if (vehicle) vehicle->RemoveOccupant(this);
        SetVehicle(nullptr, 0);
        return true;
    }
    if (raft->GetLastOwner() != GetLastOwner() || GetMoveCostFlag() || !raft->IsBetweenSteps()) return false;
    if (vehicle == raft) return true;
    if (vehicle) {
        if (StaysAboard() || !raft->AddOccupant(this)) return false;
        vehicle->RemoveOccupant(this);
    } else if (!raft->AddOccupant(this)) {
        return false;
    }
    SetVehicle(raft, 0);
    SetOrderedToObject(false);
    if (IsComputerControlled() && GetJob() == JobId::Hunt) OrderActOn(GetAttackTarget(), 0, false);
    const HexPos goal = GetDestination();
    if (DistanceToCell(goal.col, goal.row) > 0) {
        // Aboard short of its goal: the unit rides on.
        SetGoingAshore(false);
        SetLeavingVehicle(true);
    }
    return true;
}

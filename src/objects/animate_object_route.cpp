// Where a mobile object is going: its destination snapped to where it can
// stand, the route record a search leaves and its reading step by step, a
// route result from the path worker and what an object does without one,
// the destination toward a structure being visited, the make-way side-step,
// and the small questions the path finder asks of a mover.
#include <vector>

#include "core/byte_io.h"
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/movement_cost.h"
#include "net/game_messages.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

constexpr int32_t kNoRouteStep = -1;

bool OnMapAt(const HexMap& map, HexPos p)
{
    return p.col >= 0 && p.col < map.width && p.row >= 0 && p.row < map.height && p.level >= 0 && p.level <= 1022;
}

int32_t GroundAt(const HexMap& map, int32_t col, int32_t row)
{
    const HexCell* cell = map.GetCell(col, row);
    return cell ? cell->Height() : 0;
}

// The step direction from one cell to another, its level step kept only for
// a rise or drop of a storey per hex or more.
HexDirection StepBetween(HexPos from, HexPos to) { return from.StepDirectionTo(to.col, to.row, to.level); }

}  // namespace

void AnimateObject::ResetRoute()
{
    RouteStep = uint8_t(kNoRouteStep);
    SetWaitingForRoute(false);
    SetRouteRequestPending(false);
}

void AnimateObject::SetDestination(int32_t column, int32_t row, int32_t level)
{
    const HexPos old = Destination;
    Destination = HexPos(column, row, level);
    // A pterodactyl bound for its nest keeps the exact place it was given.
    if (Type == ObjectTypeId::Pterodactyl && IsMating() && SecondTarget && SecondTarget->GetCategory() == ObjectCategory::Nest) {
        ResetRoute();
        return;
    }
    if (HexMap* map = GetHexMap()) {
        HexPos stand = GetStandLevel(*map, Destination, GetMovementClass(), IsOnStructure(), Type, HexPosition, 0);
        // A shark without prey keeps to the sea floor.
        if (Type == ObjectTypeId::Shark && !AttackTarget && map->ContainsCoord(stand.col, stand.row))
            stand.level = GroundAt(*map, stand.col, stand.row);
        if (OnMapAt(*map, stand)) Destination = stand;
        else if (!IsOnStructure() && OnMapAt(*map, Destination))
            Destination.level = GroundAt(*map, Destination.col, Destination.row);
    }
    if (old.col != Destination.col || old.row != Destination.row) ResetRoute();
}

void AnimateObject::OnDestinationChosen(int32_t, int32_t, int32_t) {}

HexDirection AnimateObject::GetRouteDirection()
{
    const int32_t index = int8_t(RouteStep);
    int32_t sum = 0;
    for (int32_t i = 0; i < kRouteWords * 5; ++i) {
        const uint32_t entry = (RouteRecord[i / 5] >> (6 * (i % 5))) & 63u;
        const int32_t count = int32_t(entry >> 3);
        if (count == 0) {
            RouteStep = uint8_t(kNoRouteStep);
            return HexDirection::Of(255, 0, 1);
        }
        sum += count;
        if (sum > index) return HexDirection::Of(NormalizeDirection(int32_t(entry & 7u)), 0, 1);
    }
    return HexDirection::Of(255, 0, 1);
}

void AnimateObject::AdvanceRouteStep()
{
    // The index is a signed byte: past its 127th step a long route counts as
    // used up, and the object asks for a new one from where it stands.
    const int32_t next = int8_t(RouteStep) + 1;
    RouteStep = uint8_t(next > 127 ? kNoRouteStep : next);
}

bool AnimateObject::ApplyPathResult(const uint8_t* command)
{
    if (!command || (!IsWaitingForRoute() && !IsRouteRequestPending())) return false;
    GameMessageHeader header;
    if (!ReadGameMessageHeader(command, PathResultCommand::kLength, header) || header.type != kCmdPathResult)
        return false;
    ByteReader reader(command + kGameMessageHeaderSize, PathResultCommand::kLength - kGameMessageHeaderSize);
    PathResultCommand result;
    result.ReadBody(reader);
    const int32_t v = result.result;
    if (v >= 0 && v <= HexDistance(HexPosition.col, HexPosition.row, Destination.col, Destination.row)) {
        for (int32_t i = 0; i < kRouteWords; ++i) RouteRecord[i] = result.path[size_t(i)];
        RouteStep = 0;
        SetWaitingForRoute(false);
        SetRouteRequestPending(false);
        return true;
    }
    RouteStep = uint8_t(kNoRouteStep);
    SetWaitingForRoute(false);
    SetRouteRequestPending(false);
    ReplanFlag = 0;
    HandleNoRoute(false);
    return true;
}

void AnimateObject::AskForRouteAgain()
{
    if (!IsWaitingForRoute()) return;
    SetWaitingForRoute(false);
    SetRouteRequestPending(true);
}

BaseObject* AnimateObject::NearestFreeRaft()
{
    const Gamestate* state = GetGamestate();
    PlayerObjectList* list =
        state && LastOwner >= 0 && LastOwner < kPlayerSlots ? state->GetPlayerList(LastOwner) : nullptr;
    BaseObject* best = nullptr;
    int32_t bestDistance = 1000000000;
    // Only rafts can be chosen: they are found by type, in list order, so
    // the first of equal distances still wins.
    static thread_local std::vector<BaseObject*> rafts;
    rafts.clear();
    if (list) list->CollectOfTypes([](int32_t type, const void*) { return type == ObjectTypeId::Raft; }, nullptr, rafts);
    for (BaseObject* o : rafts) {
        const uint8_t state21 = o->GetState(false);
        if (o == this || state21 == 21 || state21 == 27 || o->GetOccupantCount() != 0 ||
            o->GetJob() == JobId::RaftFetching)
            continue;
        const int32_t d = HexDistance(HexPosition.col, HexPosition.row, o->HexPosition.col, o->HexPosition.row);
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

bool AnimateObject::CallRaft()
{
    if (HexMap* map = GetHexMap()) {
        const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
        if (cell && cell->Liquid() == LiquidType::Sea) SetRaftCrew(true);
    }
    if (BaseObject* raft = FindOwnBuilding(ToUnderlying(ObjectCategory::Raft)); raft && DistanceTo(raft) < 10) {
        SetDestination(raft->HexPosition.col, raft->HexPosition.row, raft->HexPosition.level);
        return true;
    }
    if (BaseObject* raft = NearestFreeRaft()) {
        raft->SetJob(ToUnderlying(JobId::RaftFetching));
        raft->OrderMoveTo(HexPosition, 0, false);
    }
    return false;
}

void AnimateObject::HandleNoRoute(bool fromSearch)
{
    const bool computer = IsComputerControlled();
    const int32_t job = Job;
    bool giveUp = true;
    if (computer && job >= JobId::GatherWood && job <= JobId::GatherEggs) {
        ClearTask(false, 0, true, true);
    } else if (computer && CanBoardRaft(Type) && !Vehicle) {
        if (CallRaft()) return;
        if (IsRaftCrew()) return;
    } else if (computer && Type == ObjectTypeId::Raft) {
        SetObjectFlag(kObjReconsider, true);
        SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
        ClearTask(false, 0, true, true);
        return;
    } else if (computer && (Vehicle || job == JobId::Hunt)) {
        giveUp = false;
    }
    if (fromSearch) {
        // The route search's own ending: a human player's unit that cannot
        // get there gives up, except hunters, guards, sentries and breeders.
        if (!computer && job != JobId::Hunt && job != JobId::Guard && job != JobId::Sentry && job != JobId::Breed) ClearTask(false, 0, true, true);
        Station = HexPosition;
        ReplanFlag = 0;
        return;
    }
    if (!giveUp) return;
    SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
    if (job == JobId::Build && BuildSite.col != -1) AddUnreachableCell(BuildSite.col, BuildSite.row);
    if (job == JobId::Breed) {
        if (TaskTarget && DistanceTo(TaskTarget) > 3) AddUnreachableObject(TaskTarget);
        else if (SecondTarget) AddUnreachableObject(SecondTarget);
    }
    if (!computer && job != JobId::Sentry && job != JobId::Hunt && job != JobId::Guard) ClearTask(false, 0, true, true);
    if (job == JobId::Sentry || job == JobId::Guard) {
        const HexPos post = GetPostPosition();
        if (HexDistance(Destination.col, Destination.row, post.col, post.row) < 3)
            SetPostPosition(HexPosition.col, HexPosition.row, HexPosition.level);
    } else if (job == JobId::Build) {
        FindConstructionWork(-1, true);
    }
    if (computer) {
        SetJob(ToUnderlying(JobId::None));
        ClearTask(false, 0, true, true);
    }
}

void AnimateObject::UpdateBrain()
{
    if (StayStart != 0) StayStart = int32_t(uint32_t(StayStart) + 1000000u);  // a tick: wraps as ticks do
    auto entered = [](BaseObject* s) {
        if (!s || !IsStructureCategory(s->GetCategory())) return false;
        const ObjectType* type = s->TypeRecord();
        return type && type->EntranceDistance != 0;
    };
    if (entered(TaskTarget)) {
        const HexPos to = TaskTarget->GetCategory() == ObjectCategory::Armory ? TaskTarget->HexPosition : TaskTarget->GetDoorHex(this);
        SetDestination(to.col, to.row, to.level);
    } else if (entered(SecondTarget)) {
        const HexPos to = SecondTarget->GetDoorHex(this);
        SetDestination(to.col, to.row, to.level);
    }
}

bool AnimateObject::KeepsCurrentStation()
{
    BaseObject* m = MakeWayObject;
    if (MakeWayKind != MakeWayKindId::MakeWay || !m) return false;
    auto forget = [this] {
        SetMakeWayObject(nullptr);
        SetMakeWayKind(ToUnderlying(MakeWayKindId::None));
        return false;
    };
    if (IsMating() && TaskTarget == m) {
        if (Activity == ActivityId::UseSecondTarget) return forget();
        if (Activity == ActivityId::Follow && SecondTarget && SecondTarget->GetCategory() == ObjectCategory::Hut) {
            const HexPos door = SecondTarget->GetDoorHex(SecondTarget);
            if (door.col == m->HexPosition.col && door.row == m->HexPosition.row) return forget();
        }
    }
    const ObjectType* mType = m->TypeRecord();
    const int32_t mRadius = mType ? mType->FootprintRadius : 1;
    if (IsGarrisoned() || DistanceTo3D(m) > 2 * mRadius) return forget();
    const HexDirection away = StepBetween(m->HexPosition, HexPosition);
    HexPos candidate = FindOpenNeighbour(away.dir >= 0 && away.dir <= 5 ? away.dir : -1);
    if (candidate == NoPosition()) {
        candidate = HexPosition;
        candidate.Step(away);
        if (candidate == NoPosition()) return false;
    }
    // Asked by something on its own hex with every hex around closed, the
    // object has no step aside to take (a step up or down on the spot is
    // none: the step check sets it back on its own stand): a request it
    // cannot meet would keep it standing there for good, and the asker
    // waiting on it.
    if (candidate.col == HexPosition.col && candidate.row == HexPosition.row) return forget();
    if (Vehicle) {
        HexMap* map = GetHexMap();
        const HexCell* cell = map ? map->GetCell(candidate.col, candidate.row) : nullptr;
        if (!cell || !cell->RaftHere()) return false;
    }
    SetStation(candidate.col, candidate.row, candidate.level);
    return true;
}

HexPos AnimateObject::FindOpenNeighbour(int32_t direction)
{
    HexMap* map = GetHexMap();
    if (!map) return NoPosition();
    // Around a direction away from the asker the hex straight back toward it
    // is never tried. With no direction (-1, when the object stands on the
    // hex it is to leave) no hex leads back: all six are tried, 5, 0, 4, 1
    // and 3 as the turns around -1 give them, then 2, so that a unit with
    // only that hex open still steps off rather than staying on the asker.
    const bool anyWay = direction == -1;
    for (int32_t turn : {0, 1, -1, 2, -2, 3}) {
        if (turn == 3 && !anyWay) break;
        HexPos n = HexPosition;
        n.Step(HexDirection::Of(NormalizeDirection(direction + turn), 0, 1));
        if (MoveCostTo(n) != IMPASSABLE) return n;
    }
    return NoPosition();
}

int32_t AnimateObject::MoveCostTo(HexPos to)
{
    HexMap* map = GetHexMap();
    if (!map) return IMPASSABLE;
    return GetMoveCost(*map, to, GetMovementClass(), Type, HexPosition, true, GetMoveCostFlag(), Owner, false,
                       IsOnStructure(), false);
}

HexPos AnimateObject::GetPostPosition()
{
    BaseObject* a = AssignedObject;
    if (!a || BuildSite.col != -1 || BuildSite.row != -1) return PostPosition;
    const ObjectType* own = TypeRecord();
    const ObjectType* theirs = a->TypeRecord();
    const int32_t i = CarriedItem;
    const int32_t j = a->GetItem();
    auto flag18 = [](const ObjectType* t, int32_t item) {
        return t && item >= 0 && item < kItemKindCount && t->ItemKinds[item].Flag18;
    };
    auto field23 = [](const ObjectType* t, int32_t item) {
        return t && item >= 0 && item < kItemKindCount ? t->ItemKinds[item].ArmourRule : 0;
    };
    // Bucket carriers, fillers and the cisterns they serve stand right next
    // to what they guard; everyone else one hex farther out.
    int32_t k = 1;
    if (a->GetVehicle() || i == 14 || j == 14 || a->Type == ObjectTypeId::MedicineCistern || (i == 15 && flag18(theirs, j)) ||
        (i == 16 && field23(theirs, j) == 1) || (j == 15 && flag18(own, i)) || (j == 16 && field23(own, i) == 1) ||
        (a->Type == ObjectTypeId::PoisonCistern && flag18(own, i)) || (a->Type == ObjectTypeId::TarCistern && field23(own, i) == 1))
        k = 0;
    const HexDirection d = StepBetween(a->HexPosition, HexPosition);
    HexCoord at{a->HexPosition.col, a->HexPosition.row};
    const int32_t steps = (theirs ? theirs->FootprintRadius : 1) + k;
    for (int32_t s = 0; s < steps; ++s) at.StepBy(d);
    return HexPos(at.col, at.row, (at.col < 0 || at.row < 0) ? -1 : 0);
}

int32_t AnimateObject::GetGoalRadius()
{
    auto radiusOn = [this](BaseObject* o) -> int32_t {
        if (!o || o->HexPosition.col != Destination.col || o->HexPosition.row != Destination.row) return -1;
        const ObjectType* t = o->TypeRecord();
        return t ? t->FootprintRadius : 0;
    };
    if (Activity == ActivityId::ActOnTarget && radiusOn(TaskTarget) >= 0) return radiusOn(TaskTarget);
    if (Activity == ActivityId::UseSecondTarget && radiusOn(SecondTarget) >= 0) return radiusOn(SecondTarget);
    return 0;
}

bool AnimateObject::GetMoveCostFlag()
{
    if (!IsComputerControlled() && Job == JobId::Build && BuildType == ObjectTypeId::Raft) return true;
    return IsOrderedToObject() &&
           HexDistance(HexPosition.col, HexPosition.row, Destination.col, Destination.row) > 2;
}

// Wandering (activity 10): a creature walks hex by hex along its heading and
// passes whatever blocks it on one side, fixed when it is first blocked. The
// only chance in it is one GameRandom draw per call, which may end the walk,
// so every machine wanders alike.
#include <cstdlib>

#include "core/game_random.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "world/gamestate.h"

namespace {

constexpr int32_t kNoRoute = -1;

bool HasHeading(const HexDirection& d) { return d.valid && d.dir >= 0 && d.dir <= 5; }

}  // namespace

// The cost of the step from here to `to`; IMPASSABLE without a map.
int32_t AnimateObject::WanderStepCost(HexPos to, bool withStructureFlag)
{
    HexMap* map = GetHexMap();
    if (!map) return IMPASSABLE;
    return GetMoveCost(*map, to, GetMovementClass(), Type, HexPosition, false, GetMoveCostFlag(), Owner, false,
                       withStructureFlag && IsOnStructure(), false);
}

// The sidestep cell along the turn direction at the level the object would
// stand on it; no position when the turn lies more than a sixth from the
// heading or the object cannot stand there.
HexPos AnimateObject::WanderSidestepCell()
{
    if (std::abs(WanderTurn.TurnTo(WanderDirection)) > 1) return NoPosition();
    HexMap* map = GetHexMap();
    if (!map) return NoPosition();
    HexPos c = HexPosition;
    c.Step(HexDirection::Of(WanderTurn.dir, 0, 1));
    return GetStandLevel(*map, c, GetMovementClass(), IsOnStructure(), Type, HexPosition, 0);
}

void AnimateObject::EndWander()
{
    WanderDirection = HexDirection::Of(kNoDirection, 0, 1);
    WanderTurn.dir = int8_t(kNoDirection);
    Destination = HexPosition;
    RouteStep = uint8_t(kNoRoute);
}

void AnimateObject::ActWander()
{
    if (!HasHeading(WanderDirection)) {
        if (IsGarrisoned() && !IsOnStructure() && TaskTarget) SetActivity(ToUnderlying(ActivityId::ActOnTarget));
        else if (IsGarrisoned() && SecondTarget) SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        else SetActivity(ToUnderlying(ActivityId::None));
        return;
    }
    if (GameRandom(0, 50) == 0) {
        EndWander();
        return;
    }
    int8_t& side = WanderDirection.levelStep;
    if (side == 0) {
        HexPos ahead = HexPosition;
        ahead.Step(HexDirection::Of(WanderDirection.dir, 0, 1));
        SetDestination(ahead.col, ahead.row, ahead.level);
        if (WanderStepCost(Destination, false) != IMPASSABLE) return;
        // Blocked: the side follows the 1024-tick period and the id, so
        // neighbours blocked together spread to both sides.
        const uint32_t tick = GetGamestate() ? GetGamestate()->tick : 0;
        side = ((((tick >> 10) & 1) + uint32_t(Id)) & 1) ? 1 : -1;
        WanderDirection.valid = 1;
        WanderTurn.dir = WanderDirection.dir;
        WanderTurn.valid = 1;
        Destination = HexPosition;
    }
    const HexPos first = WanderSidestepCell();
    if (first != NoPosition() && WanderStepCost(first, true) != IMPASSABLE) {
        side = 0;
        WanderTurn.dir = int8_t(kNoDirection);
        Destination = first;
        RouteStep = uint8_t(kNoRoute);
        return;
    }
    for (int i = 1; i <= 6; ++i) {
        WanderTurn.dir = int8_t(NormalizeDirection(WanderTurn.dir + side));
        const HexPos c = WanderSidestepCell();
        if (c == NoPosition() || WanderStepCost(c, true) == IMPASSABLE) continue;
        Destination = c;
        RouteStep = uint8_t(kNoRoute);
        if (WanderTurn.dir == WanderDirection.dir) {
            side = 0;
            WanderTurn.dir = int8_t(kNoDirection);
        } else {
            WanderTurn.dir = int8_t(NormalizeDirection(WanderTurn.dir - side));
        }
        return;
    }
    EndWander();
}

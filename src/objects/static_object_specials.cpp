// The rules of a few special objects: a shark dies on dry land and its
// remains sink, a tornado batters its neighbours, a swarm without its hive
// turns wild and dies off, dormant objects wake once they are found, a
// garrisoned creature dies away from its post, a fire bursts, and a timed
// effect runs out.
#include "objects/static_object_steps.h"

#include "core/game_random.h"
#include "map/movement_cost.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_access.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"

namespace ststep {

void Shark(StaticObject& o)
{
    if (o.GetCorpseAge() != 0) {
        // Dead: the remains sink once the ground reaches the shark's level.
        if (o.HasCondition1() || o.SequenceLength != -1) return;
        const HexCell* cell = CellOf(o);
        if (!cell || cell->Height() < o.HexPosition.level) return;
        const ObjectType* type = o.TypeRecord();
        o.SequenceLength = type ? type->FrameStride : 1;
        o.SequenceFrame = 0;
        o.SequenceOffset = 0;
        o.SetStatusFlag(kStCondition1, true);  // directly: the counter keeps its value
        return;
    }
    const HexMap* map = GetHexMap();
    if (!map) return;
    const int32_t cost = GetMoveCost(*map, o.HexPosition, o.GetMovementClass(), o.Type, o.HexPosition, false,
                                     o.GetMoveCostFlag(), 0, false, false, true);
    if (cost == IMPASSABLE) o.AddDamage(10);
}

void Tornado(StaticObject& o)
{
    if (!EveryTicks(o, 4)) return;
    ForEachNearby(o, [&](BaseObject* other) {
        if (other == &o || other->GetOwner() < 0 || other->GetCategory() >= ObjectCategory::Effect) return;
        if (int32_t(other->GetStrength(false)) * 10 <= other->GetDamage() || o.DistanceTo3D(other) > 1) return;
        int32_t damage = GameRandom(1, 20) - int32_t(other->GetArmour(false));
        if (other->Type == ObjectTypeId::BeeSwarm) damage = GameRandom(1, 20);  // a swarm has no armour against the wind
        if (damage >= 1) other->TakeDamage(damage, &o, 0, 0);
    });
}

void BeeSwarm(StaticObject& o)
{
    BaseObject* hive = o.LinkedObject;
    if (hive && hive->GetState(false) != ObjectState::Wrecked) return;
    if (o.GetOwner() != 0) o.SetOwner(0);
    if (EveryTicks(o, 16)) o.AddDamage(1);
}

void WakeDormant(StaticObject& o)
{
    // The object wakes once any human player of the game has explored its
    // hex, a fact every machine shares (the local player's view is not); a
    // game without a human player in slots 1..8 wakes everything.
    const Gamestate* state = GetGamestate();
    const HexCell* cell = CellOf(o);
    bool anyHuman = false;
    bool seen = false;
    for (int32_t p = 1; p <= 8; ++p) {
        if (!state || !state->humanPlayer[p]) continue;
        anyHuman = true;
        if (cell && (cell->ExploredMask() & (1u << (p - 1))) != 0) seen = true;
    }
    if (anyHuman && !seen) return;
    o.SetLost(false);
    o.ExploreAround(false);
}

void Garrison(StaticObject& o)
{
    auto postDistance = [&](BaseObject* post) { return post && IsStructure(*post) ? o.DistanceTo(post) : -1; };
    const int32_t toTarget = postDistance(o.GetTarget());
    const int32_t toSecond = postDistance(o.GetSecondTarget());
    const auto atPost = [](int32_t d) { return d == 0 || d == 1; };
    if (atPost(toTarget) || atPost(toSecond)) return;
    o.ReportDestroyed(o.GetOwner(), 0);
    o.SetDamage(kMaxDamage);
    o.SetObjectFlag(kObjDestroyedWithCarrier, true);
    if (o.IsConcealed()) o.SetObjectFlag(kObjNoRemains | kObjVanishing, true);
}

void FireBurst(StaticObject& o)
{
    if (!o.IsFireTickDue()) return;
    if (HexMap* map = GetHexMap()) {
        const HexPos at = o.HexPosition;
        objmap::SpillTar(*map, at.col, at.row, at.level);
        objmap::BurstAt(*map, at.col, at.row, at.level, 1);
    }
    o.SetDamage(kMaxDamage);
}

void TimedEnd(StaticObject& o)
{
    if (!o.HasObjectFlag(kObjShatters) || o.GetEffectStart() == 0) return;
    if (uint32_t(o.GetEffectStart()) + 5u < objctx::GameTick() && IsAlive(o)) o.TakeDamage(kMaxDamage, nullptr, 0, 0);
}

}  // namespace ststep

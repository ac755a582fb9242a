// The javelin thrower's volley and the rock idol's shot: projectiles made at
// the shooter's front, aimed at a hex (ahead of a moving target), scattered
// by GameRandom and launched on a ballistic arc, the same on every machine.
#include <cmath>

#include "core/game_random.h"
#include "core/lookup_tables.h"
#include "map/hex_geometry.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

constexpr int32_t kStoreyWorld = 36864;

// A projectile of `type` in front of the shooter, `height` world units above
// its level, held by the shooter; null when it cannot be made.
BaseObject* MakeProjectile(StaticObject& shooter, int32_t type, int32_t height)
{
    Gamestate* state = GetGamestate();
    if (!state) return nullptr;
    HexPos spawn = shooter.HexPosition;
    spawn.Step(shooter.GetStep());
    WorldPos at = HexToWorld(HexPos(spawn.col, spawn.row, 0));
    at.z = spawn.level * kWorldLevel + height;
    BaseObject* p = state->CreateObject(type, -1, at, false);
    if (!p) return nullptr;
    const HexCoord hex = WorldPoint{at.x, at.y}.ToHexCoord();
    p->SetDestination(hex.col, hex.row, at.z / kWorldLevel);
    const HexPos goal = p->GetDestination();
    p->SetStation(goal.col, goal.row, goal.level);
    p->SetWorldPosition(at.x, at.y, at.z);
    p->SetLegTime(0);
    p->Anchor = p->WorldPosition;
    p->SetAnimationStart(objctx::DisplayClock());
    p->SetLegStart(int32_t(objctx::GameTick()));
    p->LinkedObject = &shooter;
    p->SetLastOwner(shooter.GetLastOwner());
    return p;
}

// The shooter's aim: its destination when attacking a hex, else its target's
// hex, led ahead of a stepping target by one hex per 2500 of its speed (at
// least one) until the aim comes within 2 hexes of the shooter.
HexPos AimedHex(StaticObject& shooter, const HexMap& map)
{
    if (shooter.GetActionState() == ObjectState::Striking) return shooter.GetDestination();
    BaseObject* target = shooter.GetAttackTarget();
    if (!target) return shooter.GetDestination();
    HexPos aim = target->HexPosition;
    if (!target->IsStepping()) return aim;
    const int64_t vx = target->GetVelocityX(), vy = target->GetVelocityY();
    int64_t lead = int64_t(std::sqrt(double(vx * vx + vy * vy))) / 2500;
    if (lead < 1) lead = 1;
    if (lead > map.width) lead = map.width;  // never further than across the map
    const HexPos from = shooter.HexPosition;
    for (int64_t i = 0; i < lead; ++i) {
        aim.Step(target->GetStep());
        if (HexDistance(from.col, from.row, aim.col, aim.row) < 3) break;
    }
    return aim;
}

// Up to `steps` random steps of the aim; the first that would leave the map
// ends them, its draw already made.
void Scatter(const HexMap& map, HexPos& aim, int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i) {
        const HexCoord next = NeighbourOf(aim.col, aim.row, GameRandom(0, 5));
        if (!map.IsInside(next.col, next.row, aim.level)) return;
        aim.col = next.col;
        aim.row = next.row;
    }
}

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

void StaticObject::FireJavelinVolley()
{
    HexMap* map = GetHexMap();
    const ObjectType* type = TypeRecord();
    if (!map || !type) return;
    const bool poisoned = IsNearPoison();
    const int32_t count = 12 + 2 * GetTech19Level();
    const HexPos from = HexPosition;
    for (int32_t i = 0; i < count; ++i) {
        // A javelin that cannot be made is left out of the volley.
        BaseObject* javelin = MakeProjectile(*this, ToUnderlying(ObjectTypeId::Javelin), type->HeightStoreys * kStoreyWorld);
        if (!javelin) continue;
        HexPos aim;
        const bool freeShot = GetActionState() != ObjectState::Striking && (!GetAttackTarget() || IsAttackPending());
        if (freeShot) {
            // Straight ahead, up to 15 hexes; no facing reads as signed -1,
            // which is direction 5.
            aim = from;
            const int dir = NormalizeDirection(GetStep().dir);
            for (int k = 0; k < 15; ++k) {
                const HexCoord next = NeighbourOf(aim.col, aim.row, dir);
                if (!map->IsInside(next.col, next.row, aim.level)) break;
                aim.col = next.col;
                aim.row = next.row;
            }
            Scatter(*map, aim, GameRandom(0, 7));
        } else {
            aim = AimedHex(*this, *map);
            Scatter(*map, aim, GameRandom(0, Larger(1, HexDistance(from.col, from.row, aim.col, aim.row) / 2)));
        }
        javelin->AddPoison(poisoned ? 1 : 0);
        javelin->SetStep(GetStep().Packed());
        if (!javelin->LaunchAt(aim.col, aim.row, aim.level, 30)) javelin->SetObjectFlag(kObjHidden, true);
    }
    if (IsOnScreen()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::CatFire), nullptr);
}

void StaticObject::PerformIdolStrike()
{
    HexMap* map = GetHexMap();
    const ObjectType* type = TypeRecord();
    if (!map || !type) return;
    if (!GetAttackTarget() && GetActionState() != ObjectState::Striking) return;
    if (GetAttackTarget() && IsAttackPending()) return;
    BaseObject* shot = MakeProjectile(*this, type->ProjectileTypes[0], kStoreyWorld);
    if (!shot) return;
    shot->SetObjectFlag(kObjStrikeFlight, true);
    HexPos aim = AimedHex(*this, *map);
    const HexPos from = HexPosition;
    Scatter(*map, aim, GameRandom(0, Larger(2, HexDistance(from.col, from.row, aim.col, aim.row) / 3)));
    shot->SetStep(GetStep().Packed());
    if (!shot->LaunchAt(aim.col, aim.row, aim.level, 15)) shot->SetObjectFlag(kObjHidden, true);
}

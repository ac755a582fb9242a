// What a flying object does when it meets the world: the ground impact
// (reflection off the terrain surface, elasticity, smashed hex items, the
// break test and the roll to a resting hex), the hits on the objects in its
// place and the break itself with its blast or crater. Integer arithmetic,
// GameRandom for every draw and fixed orders, as everywhere in the flight.
#include "core/game_random.h"
#include "core/shared_predicates.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/flight_steps.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_map_edits.h"
#include "objects/object_record.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/session_effects.h"
#include "world/sound_id.h"
#include "world/tribe.h"
#include "world/sound_link.h"

namespace {

// Bounds the fixed array in HitObjects; objects met after the twelfth are left out of that hit.
constexpr int32_t kMaxCandidates = 12;

// The components are 64 bits wide because velocities are multiplied by normals and by each other,
// which 32 bits could not hold.
struct Vec {
    int64_t x = 0, y = 0, z = 0;
};

int64_t Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Reflects v off the surface with normal n and scales it by f / 1024; the
// sink is what the normal part of the bounce loses, at most 16 x gravity.
// False (v and sink untouched) when the normal has no length.
bool Reflect(Vec& v, const Vec& n, int64_t f, int32_t gravity, int64_t& sink)
{
    // A normal of length 1024 gives 1024 here. Very short normals, with squares summing to less
    // than 1024, also come out as 0 and are refused, which protects the divisions below.
    const int64_t nn = Dot(n, n) >> 10;
    if (nn == 0) return false;
    // The absolute value makes the correction point along the normal whichever way v runs. With
    // normal (0, 0, 1024), v (300, 0, -500) and f 512, dot is 500, the mirrored vector (300, 0,
    // 500) and the scaled one (150, 0, 250).
    const int64_t dot = Abs64(Dot(v, n)) >> 10;
    Vec r{v.x + (2 * n.x * dot) / nn, v.y + (2 * n.y * dot) / nn, v.z + (2 * n.z * dot) / nn};
    r = Vec{r.x * f / 1024, r.y * f / 1024, r.z * f / 1024};
    const int64_t dot2 = Abs64(Dot(r, n)) >> 10;
    const Vec q{n.x * dot2 / nn, n.y * dot2 / nn, n.z * dot2 / nn};
    // In that example q is (0, 0, 250) and the sink 250, which a gravity of 10 caps at 160. A
    // vertical surface has no z part in q, so it yields 0 rather than a division by zero.
    sink = q.z == 0 ? 0 : Dot(q, q) / q.z;
    if (sink > int64_t(16) * gravity) sink = int64_t(16) * gravity;
    v = r;
    return true;
}

// The friend test of a hit: the crater spell, the thrower's own target, or
// another side.
bool MayHit(AnimateObject& o, BaseObject& candidate)
{
    // Harm to one's own side is refused, with two exceptions: the meteor spares nobody, and an
    // object its thrower deliberately aimed at counts whoever owns it.
    BaseObject* holder = o.LinkedObject;
    return o.GetFlightSpell() == RitualId::Meteor || (holder && holder->GetAttackTarget() == &candidate) ||
           candidate.GetLastOwner() != o.GetLastOwner();
}

// The debris of a blast, as the effects level allows.
void BlastEffects(AnimateObject& o, int32_t type, int32_t count)
{
    const int32_t level = GetSimulationEffectsLevel();
    if (level <= 1) return;
    const ObjectType* t = o.TypeRecord();
    const int64_t elasticity = t ? t->BounceFactor : 0;
    const int32_t s = int32_t(flight::Length3(o.VelocityX, o.VelocityY, o.VelocityZ) * elasticity / 1024);
    // Level 2 halves the number of pieces, 10 becoming 5, and level 3 or more keeps them all.
    // Their speed is half of what the bounce would leave the object.
    o.SpawnEffects(type, s / 2, count >> (level < 3 ? 1 : 0), true);
}

void BlastSound(AnimateObject& o)
{
    if (o.IsOnScreen()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::MeteorImpact), &o);
}

// The rock's blast and the lava rock's: debris, the damage around and the
// rock destroyed.
void RockBlast(AnimateObject& o)
{
    // The exploding rock deals no area damage when harmless, while the lava rock does not ask.
    // Damage comes before Destroy, so the rock still exists while it is dealt.
    const HexPos at = o.HexPosition;
    if (o.Type == ObjectTypeId::ExplodingRock) {
        BlastEffects(o, ToUnderlying(ObjectTypeId::StoneChips140), 4);
        if (!o.IsHarmless()) o.DamageArea(at.col, at.row, at.level, GameRandom(50, 100), 1);
    } else {
        BlastEffects(o, ToUnderlying(ObjectTypeId::LargeEmbers), 10);
        o.DamageArea(at.col, at.row, at.level, kMaxDamage, 0);
        o.DamageArea(at.col, at.row, at.level, GameRandom(50, 100), 2);
    }
    flight::Destroy(o, nullptr);
}

// Burnt ground with a fresh texture variant.
void Scorch(HexMap& map, int32_t col, int32_t row)
{
    HexCell* cell = map.GetCell(col, row);
    if (!cell) return;
    cell->SetGround(ToUnderlying(GroundType::Burnt));
    // Every call that finds a cell uses one random draw, even on ground already burnt, so the
    // number and order of Scorch calls are part of the game's random sequence.
    cell->SetGroundVariant(GameRandom(0, 3));
    map.RedrawArea(col, row, 0, true);
}

bool IsLava(const HexCell* cell) { return cell && cell->Liquid() == LiquidType::Lava; }

// The crater of spell 24: burnt and lowered, with a raised, burnt rim; it
// fills with lava unless another liquid lies within two hexes.
void Crater(HexMap& map, int32_t col, int32_t row, int32_t level)
{
    // Decided once, before any hex is changed, so the lava poured below cannot influence the
    // answer.
    const bool lava = map.CanHoldLiquid(col, row, LiquidType::Lava);
    HexCell* cell = map.GetCell(col, row);
    if (cell && !IsLava(cell)) {
        // Tar is burst only where it stands above the ground, and before the hex is burnt and its
        // liquid replaced.
        if (cell->Liquid() == LiquidType::Tar && cell->LiquidLevel() > cell->Height()) map.BurstAt(col, row, level, true);
        Scorch(map, col, row);
    }
    // Each pass reads the height afresh and asks for five levels less, but not below 0: 12 becomes
    // 7, 3 becomes 0. It ends when SetGroundHeight refuses or after 256 passes, so it cannot run
    // forever.
    for (int guard = 0; cell && guard < 256; ++guard) {
        const int32_t ground = cell->Height();
        const int32_t h = ground - 5 < 0 ? 0 : ground - 5;
        if (lava && !IsLava(cell)) {
            cell->SetLiquid(LiquidType::Lava);
            // The lava surface is set at the ground height found before lowering, so the pit is
            // full to its old rim. Later passes see lava and leave the level alone.
            map.SetLiquidLevel(col, row, ground);
        }
        if (!map.SetGroundHeight(col, row, h, false, false, false, false)) break;
    }
    for (int i = 0; i < 6; ++i) {
        const HexCoord n = NeighbourOf(col, row, i);
        HexCell* ncell = map.GetCell(n.col, n.row);
        if (!ncell) continue;
        if (!IsLava(ncell)) Scorch(map, n.col, n.row);
        if (lava) {
            ncell->SetLiquid(LiquidType::Lava);
            // The lava takes the neighbour's height before the raise by 8 that follows, so the
            // order of the two steps decides how the rim stands against it.
            map.SetLiquidLevel(n.col, n.row, ncell->Height());
        }
        map.SetGroundHeight(n.col, n.row, ncell->Height() + 8, false, false, false, false);
        // This outer ring overlaps the centre and the other neighbours, so hexes may be burnt
        // several times; those already holding lava are passed over.
        for (int j = 0; j < 6; ++j) {
            const HexCoord m = NeighbourOf(n.col, n.row, j);
            const HexCell* mcell = map.GetCell(m.col, m.row);
            if (mcell && !IsLava(mcell)) Scorch(map, m.col, m.row);
        }
    }
}

}  // namespace

// Carries the object along its velocity to the impact point, lets HitObjects deal with what is
// there, then reflects the velocity off the ground. A hard enough change of velocity breaks it
// through Shatter; otherwise it keeps the reduced velocity, and if too slow is given a resting hex
// to roll to.
bool AnimateObject::HitGround()
{
    if (IsSmokeEffectType(Type)) return false;
    // Guided falls, glides and spell flights do not meet the ground here, except the meteor, which
    // is let through even when it is guided.
    if ((IsGuidedFall() || IsGliding() || FlightSpell != RitualId::None) && FlightSpell != RitualId::Meteor) return false;
    HexMap* map = GetHexMap();
    if (!map) return false;
    const ObjectType* type = TypeRecord();
    if (!type) return false;

    // Read before the move, so that the splash can tell entering a liquid from already having been
    // below its surface.
    const bool belowBefore = flight::LiquidAbove(map->GetCell(HexPosition.col, HexPosition.row), HexPosition.level);
    // A deadline that has passed lands the flight whatever its estimate: a
    // time to impact of 1000 (none in sight) or a long glide's can carry a
    // fast object far beyond any map, and further than 32 bits reach. It
    // goes no further than the edge of the loadable world, where it is lost
    // off the map all the same.
    const WorldPos old = WorldPosition;
    const int64_t t = TimeToImpact;
    const WorldPos p = ClampToLoadableWorld(old.x + int64_t(VelocityX) * t, old.y + int64_t(VelocityY) * t,
                                            old.z + int64_t(VelocityZ) * t);
    const bool moved = flight::IsOtherPlace(old, p);
    SetWorldPosition(p.x, p.y, p.z);
    // Passing true marks a landing: objects here are still damaged, but under flight mode 2 the
    // bounce is left to the ground below instead of being taken from the first object.
    if (moved) HitObjects(true);
    SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
    SetStation(HexPosition.col, HexPosition.row, HexPosition.level);

    const int32_t col = HexPosition.col, row = HexPosition.row;
    HexCell* cell = map->GetCell(col, row);
    if (!cell) {
        flight::Destroy(*this, nullptr);
        return false;
    }
    const bool inLiquid = flight::LiquidAbove(cell, HexPosition.level);
    flight::Splash(*this, cell, inLiquid && !belowBefore);

    // The bounce off the surface.
    const Vec v{VelocityX, VelocityY, VelocityZ};
    const WorldPos normal = map->GetGroundNormalAt(p.x, p.y, p.z);
    int64_t f = type->BounceFactor;
    if (type->TerrainBounce != 0) {
        const TerrainTypeTable* terrain = GetTerrainTypeTable();
        // Factors are in 1/1024, so 1024 without a table changes nothing. A bounce of 512 on
        // ground of 768 gives 384, and in liquid, where the ground's part is quartered, 96.
        int64_t t = terrain ? terrain->Ground(cell->Ground()).bounce : 1024;
        if (inLiquid) t /= 4;
        f = f * t / 1024;
    }
    Vec r = v;
    int64_t sink = 0;
    // If the normal has no length, r stays equal to v: the object keeps its velocity and the
    // energy in the break test is 0.
    Reflect(r, Vec{normal.x, normal.y, normal.z}, f, Gravity, sink);

    // Rocks and javelins smash the hex item they land on, unless it is their
    // own tribe's.
    const int32_t item = cell->Item();
    // Only items from 1 up to the wall can be smashed. An object whose last owner is below 1 has
    // no tribe, so no item counts as its own.
    if ((Type == ObjectTypeId::LavaRock || Type == ObjectTypeId::ExplodingRock || Type == ObjectTypeId::Javelin) && item >= 1 &&
        item <= HexItemId::Wall && !(LastOwner >= 1 && LastOwner == cell->ItemOwner())) {
        if (map->CanPlaceItem(0, col, row)) objmap::SetItem(*map, col, row, (col < 0 || row < 0) ? -1 : 0, 0, -1);
        map->RedrawArea(col, row, 0, true);
        // Told after the item is changed, so the thrower looks at the walls as they are now.
        if (LinkedObject) LinkedObject->CheckWallsNearDestination();
    }

    // The break test on the energy of the velocity change. A threshold that
    // is 0 once shifted breaks without dividing.
    const int32_t threshold = type->StopSpeed;
    // A negative threshold means the type does not break on the ground at all.
    if (threshold >= 0) {
        const Vec dv{v.x - r.x, v.y - r.y, v.z - r.z};
        const int64_t e = Dot(dv, dv);
        const int64_t scale = threshold >> 10;
        bool breaks = threshold == 0 || HasObjectFlag(kObjStrikeFlight) || scale == 0;
        // Both sides are scaled down by 1024. A threshold of 1024000 gives scale 1000; a change of
        // 1000 in z gives energy 976 and a value of 97, so draws 80 to 96 break it. Values of 80
        // or less never break, above 100 always. No number is drawn if the case is already
        // settled.
        if (!breaks) breaks = GameRandom(80, 100) < (e >> 10) * 100 / scale;
        if (breaks) {
            Shatter();
            return true;
        }
    }

    // Reached only by an object that survived the break test; a lava rock that breaks is scorched
    // for in Shatter instead.
    if (Type == ObjectTypeId::LavaRock) map->ScorchGround(col, row, 2, 0, true);
    else if (Type == ObjectTypeId::LargeEmbers) map->ScorchGround(col, row, 1, 0, true);

    VelocityX = int32_t(r.x);
    VelocityY = int32_t(r.y);
    // The sink was kept apart from r so that the break test sees the pure reflection; it is taken
    // off the vertical speed only here.
    VelocityZ = int32_t(r.z - sink);
    const int64_t s2 = int64_t(VelocityX) * VelocityX + int64_t(VelocityY) * VelocityY + int64_t(VelocityZ) * VelocityZ;
    if (Type == ObjectTypeId::ExplodingRock && s2 >= 20000 && IsOnScreen())
        GetSoundLink().PlayImpactSound(this, nullptr, col, row, 2);
    // The limits are squared speeds. Types without the contact flag never roll and report true
    // from speed 200 up; the others bounce on from speed 100 and settle below it.
    if (type->ContactFlag == 0) return s2 >= 40000;
    if (s2 >= 10000) return true;

    // Too slow to bounce: roll to the lowest neighbour ahead, or stay.
    SetFlightFlag(kFlHoming, true);
    const WorldPos centre = flight::CellCentre(col, row, 0);
    // A creature already exactly on the centre of its hex has nowhere to roll and stops there.
    if (IsCreatureCategory(GetCategory()) && WorldPosition.x == centre.x && WorldPosition.y == centre.y) {
        VelocityX = VelocityY = 0;
    } else {
        const int32_t h = flight::Length2(VelocityX, VelocityY);
        if (h != 0) {
            // The horizontal speed is brought to 400 with its direction kept: (30, 40) has length
            // 50 and becomes (240, 320). Without horizontal motion there is nothing to scale and
            // no division.
            VelocityX = int32_t(int64_t(VelocityX) * 400 / h);
            VelocityY = int32_t(int64_t(VelocityY) * 400 / h);
        }
    }
    SetDestination(col, row, HexPosition.level);
    if ((VelocityX != 0 || VelocityY != 0) && cell) {
        const int heading = WorldPoint{0, 0}.DirectionTo(VelocityX, VelocityY).Dir();
        int32_t best = -10000;
        int bestDir = -1;
        for (int i = 0; i < 6; ++i) {
            const HexCoord n = NeighbourOf(col, row, i);
            const HexCell* ncell = map->GetCell(n.col, n.row);
            // The score is the drop to the neighbour, with 10 extra for the hex straight ahead. If
            // all neighbours lie 4 higher, the one ahead scores 6 and is still taken, the rest -4.
            // A missing cell scores too low to be chosen, and ties go to the lower direction.
            int32_t score = ncell ? int32_t(cell->Height()) - int32_t(ncell->Height()) : -1000;
            if (i == heading) score += 10;
            if (score > best) {
                best = score;
                bestDir = i;
            }
        }
        if (best >= 0) {
            const HexCoord n = NeighbourOf(col, row, bestDir);
            SetDestination(n.col, n.row, HexPosition.level);
        }
    }
    // The station follows the destination in both cases, whether a neighbour was picked or the
    // object stays.
    SetStation(Destination.col, Destination.row, Destination.level);
    return true;
}

// Collects the objects in its place and lets each kind of flight treat them in its own way. False
// means nothing here stopped the flight, although objects may have been damaged; true means it
// bounced, burst or was spent.
bool AnimateObject::HitObjects(int32_t landedIn)
{
    HexMap* map = GetHexMap();
    // An object that has left the map is given the maximum damage and meets nothing.
    if (!map || !map->IsInside(HexPosition.col, HexPosition.row, HexPosition.level)) {
        TakeDamage(kMaxDamage, nullptr, 0, 0);
        return false;
    }
    BaseObject* holder = LinkedObject;
    if (holder) {
        const int32_t near = DistanceTo3D(holder);
        // Close to its thrower a weapon hits nothing, so it cannot go off as it leaves the hand:
        // within 1 hex for a javelin, within 2 for the rocks.
        if (Type == ObjectTypeId::Javelin && near <= 1) return false;
        if ((Type == ObjectTypeId::ExplodingRock || Type == ObjectTypeId::LavaRock) && near <= 2) return false;
    }
    const ObjectType* type = TypeRecord();
    if (!type || type->FlightMode == 0) return false;
    bool landed = landedIn != 0;
    const int32_t spell = FlightSpell;
    const bool trail = IsTrailRitual(spell);
    // A ritual trail counts as landed so that it passes through the objects it affects and never
    // bounces off them.
    if (trail) landed = true;
    else if (spell != RitualId::Meteor && (IsGuidedFall() || IsGliding() || spell != RitualId::None)) return false;

    // Used only for types with a negative stop speed, near the end. Strength 5 gives 5 for a
    // creature and 50 for anything else.
    const int32_t damage = int32_t(GetStrength(false)) * (IsCreatureCategory(GetCategory()) ? 1 : 10);

    // The objects in its place, at most twelve, in sector order.
    BaseObject* candidates[kMaxCandidates];
    // The list is completed before any damage is dealt, so nothing that dies or moves can disturb
    // the walk through the sectors.
    int count = 0;
    for (int32_t dx = -1; dx <= 1 && count < kMaxCandidates; ++dx)
        for (int32_t dy = -1; dy <= 1 && count < kMaxCandidates; ++dy)
            for (BaseObject* c = map->NextObjectInSector(nullptr, HexPosition.col, HexPosition.row, dx, dy);
                 c && count < kMaxCandidates; c = map->NextObjectInSector(c, HexPosition.col, HexPosition.row, dx, dy)) {
                if (c == this || c->GetOwner() < 0 || c == holder || c->GetCategory() >= ObjectCategory::Effect) continue;
                if (trail) {
                    // A trail reaches up to 2 away, whereas an ordinary flight touches only what
                    // is at distance 0.
                    if (DistanceTo3D(c) > 2 || c->Type == ObjectTypeId::Shark || c->Type == ObjectTypeId::Tornado) continue;
                } else if (DistanceTo3D(c) != 0 || c->GetMovementClass() == 16) {
                    continue;
                }
                candidates[count++] = c;
            }
    if (count == 0) return false;

    const HexPos at = HexPosition;
    if (Type == ObjectTypeId::Javelin) {
        DamageArea(at.col, at.row, at.level, GameRandom(7, 12), 1);
        flight::Destroy(*this, this);
        return true;
    }
    if (Type == ObjectTypeId::ExplodingRock || Type == ObjectTypeId::LavaRock) {
        RockBlast(*this);
        BlastSound(*this);
        return true;
    }
    const uint32_t tick = objctx::GameTick();
    if (type->FlightMode == 1 || type->FlightMode == 2) {
        // A ritual's trail strikes for its caster (the carrier's last owner).
        for (int i = 0; i < count; ++i) {
            BaseObject& c = *candidates[i];
            if (spell == RitualId::Inferno) {
                // The third argument sets fire to the victim, as in HomeOnTarget; the caster's own
                // side is spared.
                if (c.GetLastOwner() != LastOwner) c.TakeDamage(1, nullptr, 1, 0, LastOwner);
            } else if (spell == RitualId::Plague) {
                if (c.CanBePoisoned()) {
                    // Poison is added only once. A victim that is already poisoned merely has its
                    // effect start renewed, so repeated passes of the trail do not pile it up.
                    if (!c.IsPoisoned()) {
                        c.ClearEffects();
                        c.TakeDamage(1, nullptr, 0, 1, LastOwner);
                        c.SetPoisoned(true);
                        c.AddPoison(16);
                    }
                    c.SetEffectStart(int32_t(tick));
                }
            } else if (spell == RitualId::HealLand) {
                if (IsStructureCategory(c.GetCategory()) && c.GetDamage() > 0) {
                    auto* building = dynamic_cast<StaticObject*>(&c);
                    if (c.GetState(false) == ObjectState::Wrecked) {
                        // The rebuilding flag guards the refund: a wreck touched again by the
                        // trail does not pay out a second time. A quarter of each delivered
                        // material goes back, so 10 wood returns 2.
                        if (building && !building->IsRebuilding()) {
                            building->SetRebuilding(true);
                            if (c.GetLastOwner() >= 1) {
                                if (Tribe* tribe = GetGamestate() ? GetGamestate()->GetTribe(c.GetLastOwner()) : nullptr) {
                                    tribe->AddWood(c.GetDeliveredWood() / 4);
                                    tribe->AddStone(c.GetDeliveredStone() / 4);
                                }
                            }
                        }
                    } else {
                        // Half the damage is healed, rounded down: 7 damage heals 3, and a last
                        // single point stays.
                        c.HealDamage(c.GetDamage() / 2);
                    }
                }
            } else if (spell == RitualId::None || spell == RitualId::Meteor) {
                if (!IsHarmless()) {
                    // The amount is worked out once, before either side is hurt. The flying object
                    // takes the same amount itself, even when MayHit spares the other, except as a
                    // meteor, which must stay whole until it lands.
                    const int32_t a = ComputeDamage(&c, 0);
                    if (MayHit(*this, c)) c.TakeDamage(a, nullptr, 0, 0);
                    if (spell != RitualId::Meteor) TakeDamage(a, nullptr, 0, 0);
                }
            }
        }
        if (landed || type->FlightMode == 1) return false;
        // Rule 2 bounces off the first object in its place.
        BaseObject& q = *candidates[0];
        SetDestination(HexPosition.col, HexPosition.row, HexPosition.level);
        SetStation(HexPosition.col, HexPosition.row, HexPosition.level);
        const ObjectType* qt = q.TypeRecord();
        const int32_t top = q.HexPosition.level + (qt ? qt->HeightStoreys : 0) * kStoreyHeight;
        // Below the object's top it hits the side, with a level normal pointing from the object's
        // middle to the flight; at or above the top it bounces straight up as if off a floor.
        const Vec n = HexPosition.level < top ? Vec{(WorldPosition.x - q.WorldPosition.x) / 64,
                                                    (WorldPosition.y - q.WorldPosition.y) / 64, 0}
                                              : Vec{0, 0, 1024};
        Vec r{VelocityX, VelocityY, VelocityZ};
        int64_t sink = 0;
        // When the two middles almost coincide the side normal has no length. The object then
        // stops dead instead of keeping its velocity into the obstacle.
        if (!Reflect(r, n, type->BounceFactor, Gravity, sink)) {
            r = Vec{};
            sink = 0;
        }
        VelocityX = int32_t(r.x);
        VelocityY = int32_t(r.y);
        VelocityZ = int32_t(r.z - sink);
        const int64_t s2 = int64_t(VelocityX) * VelocityX + int64_t(VelocityY) * VelocityY + int64_t(VelocityZ) * VelocityZ;
        if (s2 < 10000 && type->ContactFlag != 0) {
            SetFlightFlag(kFlHoming, true);
            const HexDirection heading = WorldPoint{0, 0}.DirectionTo(VelocityX, VelocityY);
            HexCoord next{HexPosition.col, HexPosition.row};
            // A slow bounce rolls one hex along its heading, without weighing heights as HitGround
            // does. A direction of 6 or more is no neighbour, so it stays in its own hex.
            if (heading.Dir() < 6) next = NeighbourOf(next.col, next.row, heading.Dir());
            SetDestination(next.col, next.row, HexPosition.level);
            SetStation(Destination.col, Destination.row, Destination.level);
        }
        return true;
    }
    if (type->StopSpeed < 0) {
        if (IsHarmless()) return true;
        // Maximum damage marks an object that has already spent itself, so it strikes only once.
        // That is why it is applied to itself before the victims are dealt with.
        if (GetDamage() == kMaxDamage) return true;
        SetInside(true);
        TakeDamage(kMaxDamage, nullptr, 0, 0);
        if (damage >= 1) {
            for (int i = 0; i < count; ++i) {
                BaseObject& c = *candidates[i];
                if (!MayHit(*this, c)) continue;
                // Armour is subtracted from ordinary damage, 50 against armour 8 leaving 42, but
                // damage of the maximum or more ignores it.
                const int32_t amount = damage < kMaxDamage ? damage - int32_t(c.GetArmour(false)) : damage;
                if (amount > 0) c.TakeDamage(amount, nullptr, 0, 0);
            }
        }
        return true;
    }
    Shatter();
    return true;
}

void AnimateObject::Shatter()
{
    // This type leaves at once, so it makes no crater either, even when flying for the meteor
    // spell.
    if (Type == ObjectTypeId::ArtlessProjectile) return;
    if (Type == ObjectTypeId::ExplodingRock) {
        RockBlast(*this);
        BlastSound(*this);
    } else if (Type == ObjectTypeId::LavaRock) {
        RockBlast(*this);
        // The blast comes first; only the rock's hex is still needed here, to scorch the ground
        // around the place where it broke.
        if (HexMap* map = GetHexMap()) map->ScorchGround(HexPosition.col, HexPosition.row, 4, 0, true);
        BlastSound(*this);
    } else if (Type == ObjectTypeId::ThrownBucket) {
        SpillCarriedItem();
    }
    // Separate from the chain above, so any other type carrying the meteor spell makes its crater
    // in addition to its own blast or spill.
    if (FlightSpell == RitualId::Meteor)
        if (HexMap* map = GetHexMap()) Crater(*map, HexPosition.col, HexPosition.row, HexPosition.level);
}

// The effect spawners of the game state: splashes, debris, fountains, puffs,
// bursts, showers, domes, shock rings, homing ritual projectiles and smoke.
// Each creates ownerless effect objects credited to a player and starts their
// flight; every random value comes from GameRandom in the order written here,
// so the same call creates the same objects on every machine.
#include "core/game_random.h"
#include "core/lookup_tables.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_effects.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

#include <utility>
#include <vector>

namespace {

// Caps how many targets LaunchAtSpellTargets gathers. The first 300 found are kept in scan order,
// whatever their distance, so a nearer one met later is left out.
constexpr int32_t kMaxCandidates = 300;
constexpr int32_t kSpellReach = 20;

// A launch the object refuses leaves it to the deletion ageing at once.
void RefuseUnless(BaseObject& o, bool launched)
{
    if (!launched) o.SetObjectFlag(kObjDeleted, true);
}

// The shared start of a thrown object: credited, belonging to the hex, at the
// world position, anchored there and animated in step with the world.
BaseObject* StartThrown(Gamestate& gs, int32_t type, int32_t player, const WorldPos& at, const HexPos& hex)
{
    BaseObject* o = gs.CreateObject(type, -1, at, false);
    if (!o) return nullptr;
    o->SetLastOwner(player);
    o->SetDestination(hex.col, hex.row, hex.level);
    const HexPos dest = o->GetDestination();
    o->SetStation(dest.col, dest.row, dest.level);
    o->SetWorldPosition(at.x, at.y, at.z);
    // Has to follow SetWorldPosition, whose result it copies.
    o->Anchor = o->WorldPosition;
    o->SetAnimationStart(gs.animStep);
    return o;
}

// Objects that stay put where they appear (puffs, smoke): destination the
// hex nearest the point, station the given hex, no velocity, launched.
void StartStill(Gamestate& gs, BaseObject& o, const WorldPos& at, const HexPos& station)
{
    const HexCoord nearest = WorldPoint{at.x, at.y}.ToHexCoord();
    o.SetDestination(nearest.col, nearest.row, station.level);
    o.SetStation(station.col, station.row, station.level);
    o.SetWorldPosition(at.x, at.y, at.z);
    o.SetAnimationStart(gs.animStep);
    o.SetVelocityX(0);
    o.SetVelocityY(0);
    o.SetVelocityZ(0);
    o.Launch();
}

// The sphere offsets are scaled by kWorldLevel, the factor SpawnDroplets divides a height by to
// get a level, so radius is counted in levels.
WorldPos Offset(const WorldPos& centre, int32_t heading, int32_t elevation, int32_t radius)
{
    return WorldPos{centre.x + SphereOffsetX(heading, elevation, radius) * kWorldLevel,
                    centre.y + SphereOffsetY(heading, elevation, radius) * kWorldLevel,
                    centre.z + SphereOffsetZ(heading, elevation, radius) * kWorldLevel};
}

// Whether the object may receive the effect a homing ritual carries: the
// stone skin (9), strength (15), rising as a zombie (19), sharp sight (21) or
// water walking (22), each with its own excluded states.
bool PassesRitualTest(BaseObject& o, int32_t ritual)
{
    switch (ritual) {
    case ToUnderlying(RitualId::Stoneskin): return o.CanReceiveArmourBonus();
    case ToUnderlying(RitualId::Strength): return o.CanReceiveStrengthBonus();
    case ToUnderlying(RitualId::RaiseDead): return o.CanBeRaised();
    case ToUnderlying(RitualId::Smarts): return o.CanReceiveSmartsBonus();
    case ToUnderlying(RitualId::WaterWalking): return o.CanWalkOnWater();
    default: return true;
    }
}

} // namespace

// Throws two volleys of six drops at fixed angles, the second steeper and turned by 30 degrees so
// that its drops fly between those of the first.
void Gamestate::SpawnDroplets(int32_t player, int32_t kind, int32_t x, int32_t y, int32_t z, int32_t speed)
{
    const WorldPos at{x, y, z};
    const HexCoord nearest = WorldPoint{x, y}.ToHexCoord();
    const HexPos hex{nearest.col, nearest.row, z / kWorldLevel};
    for (int volley = 0; volley < 2; ++volley) {
        for (int32_t k = 1; k <= 6; ++k) {
            BaseObject* o = StartThrown(*this, ToUnderlying(ObjectTypeId::WaterDroplet), player, at, hex);
            if (!o) return;
            // j runs from 4 down to -1, so the first volley heads 240, 180, 120, 60, 0 and -60
            // degrees, the second 270 down to -30. The last drop has no direction for its step,
            // but its heading still closes the circle.
            const int32_t j = 5 - k;
            o->SetStep(HexDirection::Of(j < 0 ? kNoDirection : j, 0, 1).Packed());
            o->SetItem(uint8_t(kind));
            const int32_t elevation = volley == 0 ? 45 : 75;
            const int32_t heading = j * 60 + (volley == 0 ? 0 : 30);
            RefuseUnless(*o, o->LaunchWithAngles(elevation, heading, speed, nullptr));
        }
    }
}

void Gamestate::SpawnObjects(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t speed,
                             int32_t count, bool harmlessLanding)
{
    const HexPos hex{col, row, level};
    const WorldPos at = HexToWorld(hex);
    for (int32_t i = 0; i < count; ++i) {
        BaseObject* o = StartThrown(*this, type, player, at, hex);
        if (!o) return;
        if (harmlessLanding) o->SetHarmless(true);
        // The two draws are separate statements because C++ leaves the order of evaluating
        // arguments open; drawn inside the call, heading and elevation could swap under another
        // compiler and the machines would part ways.
        const int32_t heading = GameRandom(0, 359);
        const int32_t elevation = GameRandom(-90, 90);
        RefuseUnless(*o, o->LaunchWithAngles(elevation, heading, speed, nullptr));
    }
}

void Gamestate::SpawnObjectsScattered(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type,
                                      BaseObject* source, int32_t horizontalSpeed, int32_t verticalSpeed,
                                      int32_t count)
{
    const HexPos hex{col, row, level};
    const WorldPos at = HexToWorld(hex);
    for (int32_t i = 0; i < count; ++i) {
        BaseObject* o = StartThrown(*this, type, player, at, hex);
        if (!o) return;
        const int32_t h = GameRandom(0, 359);
        // Multiplying before dividing keeps the precision of the integer arithmetic: speed 10 with
        // a sine value of 32 gives 320 / 64 = 5, while 10 / 64 would already be 0. The minus sign
        // below makes heading 0 point towards smaller y.
        o->SetVelocityX(horizontalSpeed * SinDeg(h) / 64);
        o->SetVelocityY(-(horizontalSpeed * CosDeg(h)) / 64);
        o->SetVelocityZ(verticalSpeed);
        o->Launch();
        if (source) o->SetStatusCode(source->GetStatusCode());
    }
}

void Gamestate::SpawnPuff(BaseObject* object, bool poison)
{
    HexMap* map = GetHexMap();
    if (!object || !map) return;
    const HexPos own = object->HexPosition;
    const HexCell* cell = map->GetCell(own.col, own.row);
    const ObjectType* type = object->TypeRecord();
    // Adds 18 levels per storey to the ground height, so two storeys on ground at 40 give 40 + 36
    // = 76. The object's own level stands in where the map has no cell.
    const int32_t level = (cell ? cell->Height() : own.level) + 18 * (type ? type->HeightStoreys : 0);
    const WorldPos at = HexToWorld(HexPos{own.col, own.row, level});
    BaseObject* puff = CreateObject(ToUnderlying(ObjectTypeId::SmallPuff), -1, at, false);
    if (puff) {
        StartStill(*this, *puff, at, HexPos{own.col, own.row, level});
        if (poison) puff->SetItem(ToUnderlying(ItemKind::PoisonBucket));
    }
    if (object->IsOnScreen()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::FleshyBoom), object);
}

void Gamestate::SpawnBurst(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t speed,
                           int32_t count, int32_t impactKind)
{
    const HexPos hex{col, row, level};
    const WorldPos at = HexToWorld(hex);
    for (int32_t i = 0; i < count; ++i) {
        BaseObject* o = StartThrown(*this, type, player, at, hex);
        if (!o) return;
        o->SetFlightSpell(impactKind);
        RefuseUnless(*o, o->LaunchWithAngles(0, GameRandom(0, 359), speed, nullptr));
    }
}

void Gamestate::SpawnShower(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t radius,
                            int32_t count, int32_t delay, int32_t impactKind)
{
    const WorldPos centre = HexToWorld(HexPos{col, row, level});
    for (int32_t i = 0; i < count; ++i) {
        // The distance is drawn evenly from 0 to 24 per unit of radius, so radius 3 gives 0 to 72.
        // Because it is not weighted by area, the shower is denser towards its centre.
        const int32_t d = GameRandom(0, radius * 24);
        const int32_t h = GameRandom(0, 359);
        BaseObject* o = CreateObject(type, -1, Offset(centre, h, 0, d), false);
        if (!o) continue;
        o->SetLastOwner(player);
        o->SetAnimationStart(animStep);
        o->SetFlightSpell(impactKind);
        o->SetLaunchTick(int32_t(tick) + GameRandom(0, delay));
        o->SetObjectFlag(kObjRemoved, true);
        RefuseUnless(*o, o->LaunchWithAngles(0, 0, 0, nullptr));
    }
}

void Gamestate::SpawnDome(int32_t player, BaseObject* target, int32_t type, int32_t radius, int32_t impactKind)
{
    if (!target) return;
    const WorldPos centre = target->WorldPosition;
    const int32_t effects = GetSimulationEffectsLevel();
    // Degrees between the rings of the dome: 4 gives 23 rings, 8 gives 12 and 12 gives 8. The
    // level thereby decides how many random numbers are drawn, so the machines of one game need
    // the same level to stay in step.
    const int32_t step = effects >= 3 ? 4 : (effects == 2 ? 8 : 12);
    const int32_t r = radius * 24;
    for (int32_t e = 0; e <= 90; e += step) {
        for (int32_t h = 0; h < 360;) {
            if (BaseObject* o = CreateObject(type, -1, Offset(centre, h, e, r), false)) {
                o->SetLastOwner(player);
                o->SetAnimationStart(animStep);
                o->SetFlightSpell(impactKind);
                o->SetLaunchTick(int32_t(tick) + GameRandom(0, 10));
                o->SetObjectFlag(kObjRemoved, true);
                RefuseUnless(*o, o->DropOn(target, 0));
            }
            // Higher rings are smaller, so the gap widens with elevation: 15 to 25 degrees at the
            // base makes 15 to 24 objects, 59 to 69 degrees at elevation 88 only 6 or 7. It is
            // drawn even when the creation failed, so the loop always moves on.
            h += GameRandom(e / 2 + 15, e / 2 + 25);
        }
    }
}

// Approximates a circle on the hex grid. The circle cuts across several hexagonal rings, so those
// from radius to radius + 5 are walked and only hexes whose centre distance is exactly radius get
// an object, which starts at the centre and glides outward.
void Gamestate::SpawnRing(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t radius,
                          int32_t impactKind)
{
    if (radius <= 0) return;
    const HexMap* map = GetHexMap();
    const HexPos centre{col, row, level};
    const WorldPos at = HexToWorld(centre);
    for (int32_t R = radius; R <= radius + 5; ++R) {
        HexCoord hex{col, row};
        // Goes R hexes out to a corner of the ring; six sides of R steps then lead once around it
        // and back to that corner.
        for (int32_t s = 0; s < R; ++s) hex = NeighbourOf(hex.col, hex.row, 4);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t s = 1; s <= R; ++s) {
                hex = NeighbourOf(hex.col, hex.row, dir);
                // Thins the ring to the even steps of each side: for R = 5 only steps 2 and 4
                // count, 12 of its 30 hexes.
                if (s % 2 != 0) continue;
                // The row difference corrected for the half-row shift of odd
                // columns, as the hex distance corrects it.
                const int32_t dx = hex.col - col;
                const int32_t adx = dx < 0 ? -dx : dx;
                int32_t dy = hex.row - row;
                // Seen from odd column 5, row differences -1, 0, 1 and 2 in column 4 become -2,
                // -1, 0 and 1 here, then -1, 0, 0 and 1 after the next line, so up and down come
                // out symmetrical.
                if ((col & 1) && !(hex.col & 1)) dy -= 1;
                if (dy < 0 && (adx & 1)) dy += 1;
                if (HexCentreDistance(adx, dy < 0 ? -dy : dy) != radius) continue;
                const HexCell* cell = map ? map->GetCell(hex.col, hex.row) : nullptr;
                const int32_t targetLevel = cell ? cell->Height() + 12 : HexPos(hex.col, hex.row).level;
                BaseObject* o = StartThrown(*this, type, player, at, centre);
                if (!o) continue;
                o->SetFlightSpell(impactKind);
                RefuseUnless(*o, o->GlideTo(hex.col, hex.row, targetLevel, 1000));
                // Sorts the object in again under a key from 1 to 16 taken from the tick; tick 37
                // gives 5 + 1 = 6. Only an object that Unlink took out is inserted, so none is
                // linked twice.
                if (objectList && objectList->Unlink(o)) objectList->InsertSorted(o, int32_t(tick & 15) + 1);
            }
        }
    }
}

// Gathers targets near the hex, then sends one projectile at each, nearest first, until count is
// reached. A count of 0 only asks whether there is a target: it returns 1 and creates nothing.
int32_t Gamestate::LaunchAtSpellTargets(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type,
                                        int32_t count, int32_t ritual)
{
    const HexMap* map = GetHexMap();
    if (!map || !map->ContainsCoord(col, row) || level < 0 || level > kMaxLevel) return 0;
    std::vector<std::pair<BaseObject*, int32_t>> candidates;
    auto consider = [&](BaseObject* o) {
        if (int32_t(candidates.size()) >= kMaxCandidates) return;
        const int32_t d = o->DistanceToCell(col, row);
        if (d > kSpellReach) return;
        candidates.emplace_back(o, d);
    };
    // Raising the dead searches the whole object list and takes objects of any owner; the other
    // rituals look only in the sectors around the hex.
    if (ritual == RitualId::RaiseDead) {
        for (BaseObject* o = objectList ? objectList->First() : nullptr; o; o = objectList->Next(o))
            if (PassesRitualTest(*o, ritual)) consider(o);
    } else {
        const bool owned = ritual == RitualId::Stoneskin || ritual == RitualId::Strength || ritual == RitualId::Smarts ||
                           ritual == RitualId::WaterWalking;
        for (int32_t dx = -5; dx <= 5; ++dx) {
            for (int32_t dy = -5; dy <= 5; ++dy) {
                for (BaseObject* o = map->NextObjectInSector(nullptr, col, row, dx, dy); o;
                     o = map->NextObjectInSector(o, col, row, dx, dy)) {
                    if (owned && (o->GetOwner() != player || !PassesRitualTest(*o, ritual))) continue;
                    consider(o);
                }
            }
        }
    }
    if (candidates.empty()) return 0;
    if (count == 0) return 1;
    const WorldPos at = HexToWorld(HexPos{col, row, level});
    int32_t launched = 0;
    // One pass per distance from 0 to 20 visits the nearest targets first and keeps those equally
    // far in the order found.
    for (int32_t d = 0; d <= kSpellReach; ++d) {
        for (const auto& [target, distance] : candidates) {
            if (distance != d) continue;
            if (BaseObject* o = CreateObject(type, -1, at, false)) {
                o->SetLastOwner(player);
                o->SetAnimationStart(animStep);
                o->SetGravity(0);
                o->SetFlightSpell(ritual);
                o->SetLaunchTick(int32_t(tick) + GameRandom(0, 3));
                RefuseUnless(*o, o->GlideOn(target, 3000));
            }
            // Counts the target even when its projectile could not be created or launched. A
            // negative count is never met, so all candidates are served.
            if (++launched == count) return launched;
        }
    }
    return launched;
}

void Gamestate::SpawnSmoke(int32_t col, int32_t row, int32_t level, int32_t count)
{
    (void)level;
    const int32_t effects = GetSimulationEffectsLevel();
    const HexMap* map = GetHexMap();
    if (effects <= 1 || !map) return;
    // Level 2 gets one cloud whatever the count; higher levels get count, but at least one.
    const int32_t n = effects == 2 ? 1 : (count < 1 ? 1 : count);
    for (int32_t k = n - 1; k >= 0; --k) {
        const HexPos hex = map->GetSpiralHex(col, row, 0, k);
        const HexCell* cell = map->GetCell(hex.col, hex.row);
        if (!cell) continue;
        // Smoke starts above the surface that shows: with ground at 30 and liquid at 36 it appears
        // at 36 + 40 = 76, on dry ground at 70.
        const bool flooded = cell->Liquid() != LiquidType::None && cell->Height() < cell->LiquidLevel();
        const int32_t smokeLevel = (flooded ? cell->LiquidLevel() : cell->Height()) + 40;
        const WorldPos at = HexToWorld(HexPos{hex.col, hex.row, smokeLevel});
        if (BaseObject* smoke = CreateObject(ToUnderlying(ObjectTypeId::MediumSmoke), -1, at, false))
            StartStill(*this, *smoke, at, HexPos{hex.col, hex.row, smokeLevel});
    }
}

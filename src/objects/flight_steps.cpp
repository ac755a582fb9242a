/*
 * Gives flying objects their integer lengths, place tests and landing effects. The lengths and
 * place tests are pure arithmetic on what is passed in, while Splash, Destroy and FireTrailHex
 * change the map, the game state or the object. Splash uses LiquidAbove to choose between ending a
 * lava rock through Destroy and merely showing an impact.
 */
#include "objects/flight_steps.h"

#include <cmath>

#include "map/hex_geometry.h"
#include "map/terrain_type_table.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace flight {

int32_t Isqrt(int64_t n)
{
    if (n <= 0) return 0;
    return int32_t(std::sqrt(double(n)));
}

// The components are 64-bit so that squares of 32-bit coordinate differences do not overflow.
// Length3(2, 3, 6) is 7, and Length2(1, 1) is 1.
int32_t Length3(int64_t x, int64_t y, int64_t z) { return Isqrt(x * x + y * y + z * z); }
int32_t Length2(int64_t x, int64_t y) { return Isqrt(x * x + y * y); }

WorldPos CellCentre(int32_t col, int32_t row, int32_t level) { return HexToWorld(HexPos(col, row, level)); }

bool IsOtherPlace(const WorldPos& a, const WorldPos& b)
{
    // A level spans 1024 units of z, so 1023 and 1024 are different places even on one hex.
    return WorldPoint{a.x, a.y}.ToHexCoord() != WorldPoint{b.x, b.y}.ToHexCoord() || (a.z >> 10) != (b.z >> 10);
}

bool LiquidAbove(const HexCell* cell, int32_t level)
{
    return cell && cell->Liquid() != LiquidType::None && int32_t(cell->LiquidLevel()) > level;
}

void Destroy(BaseObject& o, BaseObject* attacker)
{
    o.TakeDamage(kMaxDamage, attacker, 0, 0);
    o.SetObjectFlag(kObjVanishing, true);
}

bool Splash(AnimateObject& o, const HexCell* cell, bool splashFlag)
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    const WorldPos p = o.WorldPosition;
    // The cell's own ground height is the level asked about, so any liquid standing above the
    // ground counts, whatever the rock's z.
    if (o.Type == ObjectTypeId::LavaRock && cell && LiquidAbove(cell, cell->Height())) {
        Gamestate* state = GetGamestate();
        const HexCoord hex = WorldPoint{p.x, p.y}.ToHexCoord();
        if (cell->Liquid() == LiquidType::Tar) {
            if (state) {
                state->SpawnSmoke(hex.col, hex.row, p.z >> 10, 1);
                state->CreateObject(ToUnderlying(ObjectTypeId::Fire), 0, p, false);
            }
        } else {
            if (o.IsOnScreen()) GetSoundLink().PlayVoice(ToUnderlying(SoundId::Extinguish), &o);
            if (state) state->SpawnSmoke(hex.col, hex.row, p.z >> 10, 1);
        }
        Destroy(o, nullptr);
        map->SpawnImpactEffect(p.x, p.y, p.z, splashFlag);
        return true;
    }
    // A lava rock gets here when the cell is null or has no liquid above its ground; it splashes
    // but lives on.
    if (o.Type == ObjectTypeId::ExplodingRock || o.Type == ObjectTypeId::ArtlessProjectile || o.Type == ObjectTypeId::LavaRock ||
        IsCreatureCategory(o.GetCategory()))
        map->SpawnImpactEffect(p.x, p.y, p.z, splashFlag);
    return false;
}

int32_t CruiseFloor(const HexMap& map, int32_t x, int32_t y)
{
    const HexCoord hex = WorldPoint{x, y}.ToHexCoord();
    const HexCell* cell = map.GetCell(hex.col, hex.row);
    return cell ? (int32_t(cell->Height()) + 18) * kWorldLevel : 0;
}

void FireTrailHex(HexMap& map, int32_t col, int32_t row, bool first)
{
    const HexCell* cell = map.GetCell(col, row);
    if (cell && !cell->Burning() && map.GetFlammability(cell) != 0) map.IgniteHex(col, row, false);
    // Scorching does not depend on the ignition test, so a burning or unburnable hex is still
    // scorched.
    map.ScorchGround(col, row, 1, 0, first);
}

}  // namespace flight

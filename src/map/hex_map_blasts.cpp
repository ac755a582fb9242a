// Blasts and impacts: an explosion at a hex, the splash or dust where a
// flying object lands, and the crater that blackens and dents the ground and
// sets tar alight.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/hex_map_effects.h"
#include "map/terrain_type_table.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

#include <algorithm>

namespace {

// Hurts the objects around an explosion, spawns the effect objects of blasts and landings, and
// reshapes the ground into a crater. ExplodeAt takes the longest path: it clears the hex's item,
// damages what stands within two hexes, creates the blast effect and returns what ScorchCrater
// returns. SpawnImpactEffect chooses splash or dust from the cell and, like ExplodeAt, hands the
// new object to StartEffect. Hot and warm lava count as one here, and a crater repaints neither.
bool IsHotLava(int32_t ground) { return ground == GroundType::LavaHot || ground == GroundType::LavaWarm; }

} // namespace

namespace mapfx {

// The station is copied from the destination as read back, so both name the same hex. Without a
// gamestate both clocks start at 0. The kind travels in the object's item field.
void StartEffect(BaseObject& effect, int32_t col, int32_t row, int32_t level, uint8_t kind)
{
    const Gamestate* state = GetGamestate();
    effect.SetDestination(col, row, level);
    const HexPos dest = effect.GetDestination();
    effect.SetStation(dest.col, dest.row, dest.level);
    effect.SetAnimationStart(state ? state->animStep : 0);
    effect.SetLegStart(state ? int32_t(state->tick) : 0);
    effect.SetActionState(ToUnderlying(ObjectState::Dying));
    effect.SetAction(ToUnderlying(ObjectState::Dying));
    effect.SetItem(kind);
}

bool IsStructure(const BaseObject& object)
{
    const uint8_t category = object.GetCategory();
    return IsStructureCategory(category);
}

int32_t TypeFlammability(const BaseObject& object)
{
    const ObjectType* type = object.TypeRecord();
    return type ? type->TypeFlags.Flammability : 0;
}

}  // namespace mapfx

// Only a last owner above 0 can be spared, so a sparedPlayer of 0 or less spares nobody.
uint8_t HexMap::ExplodeAt(int32_t col, int32_t row, int32_t level, int32_t sparedPlayer)
{
    if (CanPlaceItem(0, col, row)) SetItem(HexPos{col, row, GetCell(col, row)->Height()}, 0, -1);
    const HexCell* cell = GetCell(col, row);
    if (!cell) return 0;
    // A level of 0 or less means the ground, and distance, sound and effect then use the cell's
    // height.
    if (level <= 0) level = cell->Height();
    // One roll serves the whole blast, so at equal distance above 0 only armour makes the damage
    // differ.
    const int32_t r = GameRandom(150, 300);
    for (BaseObject* o : mapfx::ObjectsAround(*this, col, row)) {
        if (o->GetCategory() >= ObjectCategory::Effect) continue;
        const int32_t last = o->GetLastOwner();
        if (last > 0 && last == sparedPlayer) continue;
        const int32_t d = o->DistanceToCell3D(col, row, level);
        if (d > 2) continue;
        int32_t damage = mapfx::kFullDamage;
        // With a roll of 240 and armour 20, an object one away takes 240 / 2 - 20 = 100 and one
        // two away 240 / 3 - 20 = 60. At distance 0 the full damage goes in without this armour
        // step.
        if (d > 0) {
            damage = r / (d + 1) - int32_t(o->GetArmour(false));
            if (damage < 0) damage = 0;
        }
        o->TakeDamage(damage, nullptr, 0, 0);
    }
    if (IsHexAudible(col, row, level, 5)) GetSoundLink().PlaySound(ToUnderlying(SoundId::Explosion));
    if (Gamestate* state = GetGamestate()) {
        if (BaseObject* blast = state->CreateObject(ToUnderlying(ObjectTypeId::Explosion), -1, HexToWorld(HexPos{col, row, level}), false))
            mapfx::StartEffect(*blast, col, row, level, 23);
    }
    return ScorchCrater(col, row, level, 6, ToUnderlying(GroundType::Burnt));
}

// The flag must agree with the surface: nonzero gives only splashes, zero only dust. The height
// passed in is ignored, since the effect sits on the liquid or the ground of the hex.
void HexMap::SpawnImpactEffect(int32_t x, int32_t y, int32_t z, uint8_t onLiquid)
{
    (void)z;
    const HexCoord hex = WorldPoint{x, y}.ToHexCoord();
    const HexCell* cell = GetCell(hex.col, hex.row);
    if (!cell) return;
    int32_t type = ToUnderlying(ObjectTypeId::DustPuff);
    int32_t level = cell->Height();
    uint8_t kind = 0;
    // Liquid no higher than the ground does not cover the hex, so the landing counts as one on
    // ground.
    if (cell->Liquid() != LiquidType::None && cell->LiquidLevel() > cell->Height()) {
        if (!onLiquid) return;
        switch (cell->Liquid()) {
        case LiquidType::Sea: kind = 13; break;
        case LiquidType::Tar: kind = 16; break;
        case LiquidType::Swamp: kind = 15; break;
        default: return;
        }
        type = ToUnderlying(ObjectTypeId::Splash);
        level = cell->LiquidLevel();
    } else {
        switch (cell->Ground()) {
        case ToUnderlying(GroundType::Grass):
        case ToUnderlying(GroundType::Snow):
        case ToUnderlying(GroundType::LavaHot):
        case ToUnderlying(GroundType::LavaWarm):
        case ToUnderlying(GroundType::Burnt):
        case ToUnderlying(GroundType::Tundra):
        case 14:
            return;
        default: break;
        }
        if (onLiquid) return;
    }
    Gamestate* state = GetGamestate();
    if (!state) return;
    if (BaseObject* effect = state->CreateObject(type, -1, WorldPos{x, y, level * kWorldLevel}, false))
        mapfx::StartEffect(*effect, hex.col, hex.row, level, kind);
}

// A depth of 6 lowers the centre by 6 in one pass and lifts the ring by 1; 12 allows two passes
// and lifts it by 2. A centre with liquid or hot lava is neither dug nor painted, and then only
// Burnt does anything: it lights tar nearby and returns 0.
uint8_t HexMap::ScorchCrater(int32_t col, int32_t row, int32_t level, int32_t depth, int32_t groundType)
{
    (void)level;
    const int32_t rise = depth / 6;
    HexCell* centre = GetCell(col, row);
    if (!centre) return 0;
    bool burst = false;
    // The first tar hex met goes to BurstAt and later ones get a Fire object, so the visiting
    // order decides which one bursts.
    auto igniteTar = [&](int32_t c, int32_t r) {
        const HexCell* cell = GetCell(c, r);
        if (groundType != GroundType::Burnt || !cell || cell->Liquid() != LiquidType::Tar ||
            cell->LiquidLevel() <= cell->Height())
            return;
        const int32_t surface = cell->LiquidLevel();
        if (burst) {
            if (Gamestate* state = GetGamestate())
                state->CreateObject(ToUnderlying(ObjectTypeId::Fire), 0, HexToWorld(HexPos{c, r, surface}), false);
        } else {
            BurstAt(c, r, surface, true);
        }
        burst = true;
    };
    // False means off the map or hot lava. The ring loop relies on true before it uses the cell's
    // height.
    auto paint = [&](int32_t c, int32_t r) -> bool {
        HexCell* cell = GetCell(c, r);
        if (!cell || IsHotLava(cell->Ground())) return false;
        cell->SetGround(groundType);
        cell->SetGroundVariant(GameRandom(0, 3));
        RedrawArea(c, r, 0, true);
        return true;
    };
    const bool dry = centre->Liquid() == LiquidType::None && !IsHotLava(centre->Ground());
    if (!dry && groundType != GroundType::Burnt) return 0;
    uint8_t result = 0;
    if (dry) {
        paint(col, row);
        bool sunk = false;
        // Each pass takes off 6 levels but stops at 0, so a height of 4 becomes 0. A failed height
        // change ends the digging.
        do {
            const int32_t h = std::max(0, GetCell(col, row)->Height() - 6);
            depth -= 6;
            sunk = SetGroundHeight(col, row, h, false, false, false, false);
            result = sunk ? 1 : 0;
        } while (sunk && depth > 0);
    }
    // The ring rises even under a liquid; only the centre was tested for one.
    for (int i = 0; i < 6; ++i) {
        const HexCoord n = NeighbourOf(col, row, i);
        if (!dry) {
            igniteTar(n.col, n.row);
        } else if (paint(n.col, n.row)) {
            SetGroundHeight(n.col, n.row, GetCell(n.col, n.row)->Height() + rise, false, false, false, false);
            igniteTar(n.col, n.row);
        }
        // These outer hexes are painted but not raised. The centre is among them, which is how tar
        // on the centre itself gets lit.
        for (int j = 0; j < 6; ++j) {
            const HexCoord m = NeighbourOf(n.col, n.row, j);
            if (!dry || paint(m.col, m.row)) igniteTar(m.col, m.row);
        }
    }
    return result;
}

// Ground changes of single hexes: blight and purification, scorching, the
// lava front and its cooling, the choice of the hex the lava flows to next,
// and painting a ground type on a hex, the whole map or the brush. The
// ground variant doubles as a stage counter on burnt and lava ground.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/interface_link.h"
#include "world/shell_link.h"
#include "world/world_collaborators.h"

#include <algorithm>

namespace {

// Passed to SetDamage for each lying item on a hex that RegrowGround heals.
constexpr int32_t kFullDamage = 2560;
constexpr uint32_t kGrowingItemFlag = 0x4;

// None is tested first, so the item record is looked up only for a hex that really holds an item.
bool IsGrowingItem(int32_t item)
{
    return item != HexItemId::None && (HexMap::ItemRecord(item).ItemFlags & kGrowingItemFlag) != 0;
}

// Calls visit(col, row) on the six neighbours in the lava walk's order: the
// neighbour in direction 4 first, then stepping in directions 0..5 (so the
// neighbours 5, 0, 1, 2, 3, 4). Stops when visit returns true.
template <typename Visit> void WalkLavaNeighbours(int32_t col, int32_t row, Visit visit)
{
    // The walk starts on the neighbour in direction 4 without visiting it; the sixth step leads
    // round the ring back to it, so it is visited last.
    HexCoord at = NeighbourOf(col, row, 4);
    for (int dir = 0; dir < 6; ++dir) {
        at = NeighbourOf(at.col, at.row, dir);
        if (visit(at.col, at.row)) return;
    }
}

// Takes any ground type, not just Burnt, and only writes the cell; callers redraw the hex
// themselves.
void SetBurntStage(HexCell& cell, int32_t ground, int32_t variant)
{
    cell.SetGround(ground);
    cell.SetGroundVariant(variant);
    cell.SetLavaCooling(false);
}

} // namespace

// Each part sets `changed` only when it alters something, so calling this again on a worn hex
// triggers no redraw. Poison is set on any ground, while only Grass turns to Dirt. A growing item
// stays on the hex with amount 0, which RegrowGround can later refill.
void HexMap::WearGrass(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return;
    bool changed = false;
    if (cell->Ground() == GroundType::Grass) {
        cell->SetGround(ToUnderlying(GroundType::Dirt));
        cell->SetGroundVariant(GameRandom(0, 3));
        cell->SetLavaCooling(false);
        changed = true;
    }
    if (!cell->Poisoned()) {
        cell->SetPoisoned(true);
        changed = true;
    }
    if (IsGrowingItem(cell->Item()) && cell->ItemAmount() > 0) {
        cell->SetItemAmount(0);
        changed = true;
    }
    if (changed) RedrawArea(col, row, 0, true);
}

void HexMap::RegrowGround(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell) return;
    // The event hook runs before the liquid test and before any change, so it is told of the hex
    // even when nothing on it needs healing.
    if (Gamestate* state = GetGamestate(); state && state->timedEvents) state->timedEvents->OnHexHealed(col, row);
    if (cell->EdgeLiquid()) return;
    bool changed = false;
    const int32_t ground = cell->Ground();
    // Healing moves ground one stage per call: lava becomes Burnt, and only a second call turns
    // that Burnt into Grass.
    if (ground == GroundType::Burnt || ground == GroundType::Sand || ground == GroundType::BurntSand) {
        SetBurntStage(*cell, ToUnderlying(GroundType::Grass), GameRandom(0, 3));
        changed = true;
    } else if (ground == GroundType::LavaHot || ground == GroundType::LavaWarm || ground == GroundType::LavaCold) {
        SetBurntStage(*cell, ToUnderlying(GroundType::Burnt), GameRandom(0, 3));
        changed = true;
    }
    if (cell->ItemObject()) {
        cell->SetItemObject(false);
        cell->SetNeedsRedraw(true);
        changed = true;
        // The sector search also returns objects from other hexes, so each one's hex position is
        // compared before it is damaged.
        for (int32_t dx = -1; dx <= 1; ++dx) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (BaseObject* o = NextObjectInSector(nullptr, col, row, dx, dy); o;
                     o = NextObjectInSector(o, col, row, dx, dy)) {
                    if (o->Type == ObjectTypeId::LyingItem && o->HexPosition.col == col && o->HexPosition.row == row)
                        o->SetDamage(kFullDamage);
                }
            }
        }
    }
    if (cell->Tarred() || cell->Burning() || cell->Burnt() || cell->Poisoned()) {
        cell->SetTarred(false);
        cell->SetBurning(false);
        cell->SetBurnt(false);
        cell->SetPoisoned(false);
        changed = true;
    }
    const int32_t item = cell->Item();
    // The full amount comes from the item's own record; an item already full is skipped and causes
    // no redraw by itself.
    if (IsGrowingItem(item) && cell->ItemAmount() != ItemRecord(item).FullAmount) {
        cell->SetItemAmount(ItemRecord(item).FullAmount);
        changed = true;
    }
    const LiquidType liquid = cell->Liquid();
    if (liquid == LiquidType::Swamp || liquid == LiquidType::Tar || liquid == LiquidType::Lava)
        ConvertLiquidBody(col, row, LiquidType::Sea);
    if (changed) RedrawArea(col, row, 0, true);
}

// Burnt ground adds `amount` to its stage, while Grass and Snow enter Burnt at `amount - 1`; both
// are held to 0..3. With amount 2, Grass becomes Burnt 1, and Burnt 2 would reach 4 and stops at
// 3. Other ground is left alone.
void HexMap::ScorchGround(int32_t col, int32_t row, int32_t amount, int32_t radius, bool igniteTar)
{
    auto scorch = [&](int32_t c, int32_t r) {
        HexCell* cell = GetCell(c, r);
        if (!cell) return;
        const int32_t ground = cell->Ground();
        if (ground != GroundType::Burnt && ground != GroundType::Snow && ground != GroundType::Grass) return;
        int32_t v = ground == GroundType::Burnt ? cell->GroundVariant() + amount : amount - 1;
        v = v < 0 ? 0 : (v > 3 ? 3 : v);
        SetBurntStage(*cell, ToUnderlying(GroundType::Burnt), v);
        RedrawArea(c, r, 0, true);
    };
    scorch(col, row);
    // Tar is lit on the centre hex alone, whatever the radius and whether or not its ground was
    // scorched. The fire is placed at the liquid's level, not at the height of the ground beneath.
    const HexCell* centre = GetCell(col, row);
    if (igniteTar && centre && centre->Liquid() == LiquidType::Tar) {
        if (Gamestate* state = GetGamestate()) {
            WorldPos at = HexToWorld(HexPos{col, row, 0});
            at.z = centre->LiquidLevel() * kWorldLevel;
            state->CreateObject(ToUnderlying(ObjectTypeId::Fire), 0, at, false);
        }
    }
    // Ring i is reached by i steps in direction 4, then walked with i steps in each of the six
    // directions, so its 6 * i hexes are each visited once. Radius 2 gives 1 + 6 + 12 = 19 hexes
    // with the centre; radius 0 leaves only the centre.
    for (int32_t i = 1; i <= radius; ++i) {
        HexCoord at{col, row};
        for (int32_t s = 0; s < i; ++s) at = NeighbourOf(at.col, at.row, 4);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t s = 0; s < i; ++s) {
                at = NeighbourOf(at.col, at.row, dir);
                scorch(at.col, at.row);
            }
        }
    }
}

// Makes at most one change per call, on this hex or on one neighbour. LavaHot and Burnt count up
// to variant 3, and full Burnt ground turns hot only once no neighbour can take a step any more.
void HexMap::VolcanoCrater(int32_t col, int32_t row)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || IsVolcanoItem(cell->Item())) return;
    const int32_t ground = cell->Ground();
    const int32_t variant = cell->GroundVariant();
    if (ground == GroundType::LavaHot) {
        if (variant < 3) {
            cell->SetGroundVariant(variant + 1);
            RedrawArea(col, row, 0, true);
        }
        return;
    }
    if (ground == GroundType::Burnt && variant < 3) {
        SetBurntStage(*cell, ToUnderlying(GroundType::Burnt), variant + 1);
        RedrawArea(col, row, 0, true);
        return;
    }
    if (ground == GroundType::Burnt) {
        bool changed = false;
        // Returning false moves on to the next neighbour, returning true ends the walk, so only
        // the first neighbour able to change does so.
        WalkLavaNeighbours(col, row, [&](int32_t c, int32_t r) {
            HexCell* n = GetCell(c, r);
            if (!n) return false;
            const int32_t g = n->Ground();
            const int32_t v = n->GroundVariant();
            if ((g == GroundType::Burnt || g == GroundType::LavaHot) && v >= 3) return false;
            if (g == GroundType::Burnt || g == GroundType::LavaHot) SetBurntStage(*n, g, v + 1);
            else if (v > 0) SetBurntStage(*n, g, v - 1);
            else SetBurntStage(*n, ToUnderlying(GroundType::Burnt), 0);
            RedrawArea(c, r, 0, true);
            changed = true;
            return true;
        });
        // All neighbours on the map are Burnt or LavaHot at variant 3 here, so the front breaks
        // through on this hex.
        if (!changed) {
            SetBurntStage(*cell, ToUnderlying(GroundType::LavaHot), 0);
            RedrawArea(col, row, 0, true);
        }
        return;
    }
    // This hex is neither Burnt nor LavaHot. The first Burnt neighbour below variant 3 advances in
    // its place. If the Burnt neighbours are all full, this hex counts down and then burns; with
    // no Burnt neighbour it becomes Burnt 0 at once, whatever its variant.
    bool sawBurnt = false;
    bool advanced = false;
    WalkLavaNeighbours(col, row, [&](int32_t c, int32_t r) {
        HexCell* n = GetCell(c, r);
        if (!n || n->Ground() != GroundType::Burnt) return false;
        sawBurnt = true;
        if (n->GroundVariant() >= 3) return false;
        SetBurntStage(*n, ToUnderlying(GroundType::Burnt), n->GroundVariant() + 1);
        RedrawArea(c, r, 0, true);
        advanced = true;
        return true;
    });
    if (advanced) return;
    if (sawBurnt && variant > 0) SetBurntStage(*cell, ground, variant - 1);
    else SetBurntStage(*cell, ToUnderlying(GroundType::Burnt), 0);
    RedrawArea(col, row, 0, true);
}

namespace {

// One cooling step: the cool type's variant counts up to 3, the hot type's
// counts down and then turns into the cool type. hotType -1: every ground
// other than the cool type.
struct CoolingStep {
    int32_t coolType;
    int32_t hotType;
    // When set, a hex holding a volcano item does not cool.
    bool spareVolcanoItems;
};

} // namespace

static void Cool(HexMap& map, int32_t col, int32_t row, const CoolingStep& step)
{
    HexCell* cell = map.GetCell(col, row);
    if (!cell || (step.spareVolcanoItems && IsVolcanoItem(cell->Item()))) return;
    const int32_t ground = cell->Ground();
    const int32_t variant = cell->GroundVariant();
    // The cool type must be tested first: with hotType -1 the next branch accepts any ground and
    // would count the cool type down again.
    if (ground == step.coolType) {
        if (variant >= 3) return;
        cell->SetGroundVariant(variant + 1);
    } else if (step.hotType < 0 || ground == step.hotType) {
        if (variant > 0) SetBurntStage(*cell, ground, variant - 1);
        else SetBurntStage(*cell, step.coolType, 0);
    } else {
        return;
    }
    map.RedrawArea(col, row, 0, true);
}

// Starting from LavaHot 3, three calls count down to 0, the fourth gives LavaWarm 0 and three more
// reach LavaWarm 3, after which calls do nothing.
void HexMap::VolcanoStep1(int32_t col, int32_t row) { Cool(*this, col, row, {ToUnderlying(GroundType::LavaWarm), ToUnderlying(GroundType::LavaHot), true}); }
void HexMap::VolcanoStep2(int32_t col, int32_t row) { Cool(*this, col, row, {ToUnderlying(GroundType::LavaCold), ToUnderlying(GroundType::LavaWarm), true}); }
// With -1 as hot type, any ground ends up Burnt, on hexes with volcano items too.
void HexMap::VolcanoBurn(int32_t col, int32_t row) { Cool(*this, col, row, {ToUnderlying(GroundType::Burnt), -1, false}); }

// Returns the same hex while it still has to heat up, the next hex once it is LavaHot at variant
// 3, and None when the lava has nowhere to go or the hex is off the map. The crater step runs
// first, so the call that reaches variant 3 already picks the next hex.
HexCoord HexMap::VolcanoErupt(int32_t col, int32_t row)
{
    VolcanoCrater(col, row);
    const HexCell* cell = GetCell(col, row);
    if (!cell) return HexCoord::None();
    if (cell->Ground() != GroundType::LavaHot || cell->GroundVariant() < 3) return HexCoord{col, row};
    const int32_t h = cell->Height();
    int32_t weight[6] = {};
    int32_t sum = 0;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord nb = NeighbourOf(col, row, dir);
        const HexCell* n = GetCell(nb.col, nb.row);
        if (!n || n->Ground() == GroundType::LavaHot || (n->Liquid() != LiquidType::None && n->Liquid() != LiquidType::Lava)) continue;
        // Lower ground draws the lava more strongly: from height 20, neighbours at 20, 21 and 15
        // weigh 1, 0 and 6, so the last is taken in 6 of 7 draws.
        weight[dir] = std::max(0, h - n->Height() + 1);
        sum += weight[dir];
    }
    // Leaving here also keeps the draw below from getting the empty range 0..-1.
    if (sum == 0) return HexCoord::None();
    const int32_t r = GameRandom(0, sum - 1);
    int32_t total = 0;
    for (int dir = 0; dir < 6; ++dir) {
        total += weight[dir];
        // A neighbour of weight 0 leaves the total unchanged and so can never be the one chosen.
        if (r < total) return NeighbourOf(col, row, dir);
    }
    return HexCoord::None();
}

// A hex that already has this type returns early and keeps its variant, without a redraw.
void HexMap::SetTerrain(int32_t col, int32_t row, int32_t type)
{
    HexCell* cell = GetCell(col, row);
    if (!cell || cell->Ground() == type) return;
    // Only the low six bits of the type are stored.
    cell->SetGround(type & 63);
    cell->SetGroundVariant(GameRandom(0, 3));
    cell->SetLavaCooling(false);
    RedrawArea(col, row, 0, true);
    GetInterfaceLink().MarkMinimapHexArea(col, row);
    // Hot lava sets fire to the hex only if there is an item on it and its flammability is above
    // 0.
    if (type == GroundType::LavaHot && cell->Item() != HexItemId::None && GetFlammability(cell) > 0) IgniteHex(col, row, true);
}

void HexMap::SetTerrainEverywhere(int32_t type)
{
    for (int32_t c = 0; c < width; ++c)
        for (int32_t r = 0; r < height; ++r) SetTerrain(c, r, type);
}

// Unlike SetTerrain, this sets variant 0 instead of a random one, rewrites hexes that already have
// the type, and ignites nothing. Brush hexes off the map are skipped, yet the scenario is marked
// as modified in any case.
void HexMap::BrushSetTerrain(int32_t col, int32_t row, int32_t level, int32_t type)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < n; ++i) {
        const HexPos h = GetSpiralHex(col, row, level, i);
        HexCell* cell = GetCell(h.col, h.row);
        if (!cell) continue;
        cell->SetGround(type & 63);
        cell->SetGroundVariant(0);
        RedrawArea(h.col, h.row, 0, true);
    }
    GetShellLink().MarkScenarioModified();
}

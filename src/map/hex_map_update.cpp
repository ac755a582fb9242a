// The per-tick hex update: a fixed budget of hexes a tick, one hex of every
// 8 x 8 block per pass in scatter order, each living a little: fog grows
// back, lava cools, fire spreads downwind, buckets tip over, plants drown,
// wither and grow back, resources are reported, magic stones go off. Every
// random draw comes from GameRandom in a fixed order, so every machine of a
// game visits the same hexes with the same results.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/hex_map_effects.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/shell_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

#include <algorithm>

namespace {

constexpr int32_t kBlock = 8;
// One phase for each hex of an 8 x 8 block.
constexpr int32_t kPhases = 64;

// When the ring is full the oldest entry is overwritten. Nothing checks for duplicates, so a hex
// reported on two visits takes two places, and the stored level is 0 rather than the ground
// height.
void Append(HexPos (&ring)[kRingBufferSize], int32_t& next, int32_t col, int32_t row)
{
    if (next < 0 || next >= kRingBufferSize) next = 0;
    ring[next] = HexPos{col, row, 0};
    next = next + 1 == kRingBufferSize ? 0 : next + 1;
}

// Whether player 1..8 explored the cell; a hex off the map is unexplored.
bool Explored(const HexCell* c, int32_t player)
{
    // Player 1 is bit 0. The caller must keep player within 1 to 8, as 0 would shift by a negative
    // amount.
    return c && ((c->ExploredMask() >> (player - 1)) & 1u) != 0;
}

// A range is a byte: an object farther than 255 steps never watches the hex,
// and its range need not be asked.
constexpr int32_t kLongestRange = 255;

bool WaterCovers(const HexCell& c)
{
    // Water level with the ground does not cover it; tar, lava and fog do not count as water.
    return (c.Liquid() == LiquidType::Sea || c.Liquid() == LiquidType::Swamp) && c.Height() < c.LiquidLevel();
}

} // namespace

// Tries the player's objects against the hex itself first, then against every listed object whose
// footprint covers the hex, so that a large structure is seen as a whole. A player outside 1 to 8
// sees everything; one without an object list sees nothing.
bool HexMap::IsHexSeenByPlayer(int32_t col, int32_t row, int32_t player)
{
    if (player < 1 || player > 8) return true;
    Gamestate* state = GetGamestate();
    PlayerObjectList* list = state ? state->GetPlayerList(player) : nullptr;
    if (!list) return false;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        const int32_t d = HexDistance(o->HexPosition.col, o->HexPosition.row, col, row);
        if (d <= kLongestRange && d <= int32_t(o->GetThrowRange())) return true;
    }
    // A sector is 4 hexes wide, so the nine sectors reach at least 4 hexes from the hex in every
    // direction.
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (BaseObject* f = NextObjectInSector(nullptr, col, row, dx, dy); f; f = NextObjectInSector(f, col, row, dx, dy)) {
                const int32_t radius = f->GetFootprintRadius();
                if (HexDistance(f->HexPosition.col, f->HexPosition.row, col, row) >= radius) continue;
                // Seeing the footprint's rim is enough: with radius 3 and a range of 10, a watcher
                // 12 steps from the centre still sees the hex.
                const int32_t extra = std::max(0, radius - 1);
                for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
                    const int32_t d =
                        HexDistance(o->HexPosition.col, o->HexPosition.row, f->HexPosition.col, f->HexPosition.row);
                    if (d <= kLongestRange + extra && d <= int32_t(o->GetThrowRange()) + extra) return true;
                }
            }
        }
    }
    return false;
}

// The block position and the phase are members, so each tick resumes where the last one stopped.
// When the last block is done the phase moves on, and the next pass takes another hex of each
// block. All of this state must be equal on every machine, or their random draws part ways.
void HexMap::UpdateHexes()
{
    if (!cells) return;
    Gamestate* state = GetGamestate();
    for (int32_t i = 0; i < updateBudget; ++i) {
        // Neighbouring blocks are at different phases. With height 64, the block at column 16, row
        // 24 adds 2 * 8 + 3 = 19; in phase 50 that makes 69, so entry 5 is used.
        const int32_t index = (updatePhase + (updateBlockColumn / kBlock) * (height / kBlock) + updateBlockRow / kBlock) % kPhases;
        // The remainder of a negative number is negative in C++, so -3 is brought back to 61.
        const int32_t v = updateOrder[index < 0 ? index + kPhases : index];
        updateOffsetColumn = v % kBlock;
        updateOffsetRow = v / kBlock;
        const int32_t col = updateBlockColumn + updateOffsetColumn;
        const int32_t row = updateBlockRow + updateOffsetRow;
        // A position off the map is skipped but still uses up one unit of the budget.
        if (HexCell* cell = GetCell(col, row)) UpdateHex(state, col, row, *cell);
        updateBlockColumn += kBlock;
        if (updateBlockColumn >= width) {
            updateBlockColumn = 0;
            updateBlockRow += kBlock;
            if (updateBlockRow >= height) {
                updateBlockRow = 0;
                updatePhase = updatePhase >= kPhases - 1 ? 0 : updatePhase + 1;
            }
        }
    }
}

// The steps run in this order on the live cell, so a later step sees what an earlier one changed.
// Several steps return early; a burning hex, for one, neither grows nor is reported. Moving a step
// or a draw changes the sequence of random numbers for everything after it.
void HexMap::UpdateHex(Gamestate* state, int32_t col, int32_t row, HexCell& cell)
{
    // 1. Fog grows back over the hexes no person's object watches.
    if (state && !state->mapRevealed) {
        for (int32_t p = 1; p <= 8; ++p) {
            if (!state->humanPlayer[p] || !Explored(&cell, p)) continue;
            // Counts unexplored neighbours, those off the map included, so fog creeps in from its
            // border and from the map's edge.
            int32_t n = 0;
            for (int dir = 0; dir < 6; ++dir) {
                const HexCoord nb = NeighbourOf(col, row, dir);
                if (!Explored(GetCell(nb.col, nb.row), p)) ++n;
            }
            // One such neighbour gives 1 chance in 9, two give 4 in 9, three or more are certain.
            // The costly sight test comes last; putting it before the draw would change how many
            // numbers are drawn.
            if (n > 0 && GameRandom(1, 9) <= n * n && !IsHexSeenByPlayer(col, row, p)) UnexploreHex(col, row, p);
        }
    }
    // 2. Lava left on cooling burnt ground sinks away.
    if (cell.LavaCooling() && cell.Ground() == GroundType::Burnt) {
        if (cell.Liquid() == LiquidType::Lava) {
            const int32_t level = cell.LiquidLevel();
            if (level > 0) {
                // A level of 25 is set to 15, 5 and 0 on successive visits. The liquid goes on a
                // visit that finds level 0, and the cooling flag on a later one that finds no
                // lava.
                SetLiquidLevel(col, row, std::max(0, level - 10));
            } else {
                cell.SetLiquid(LiquidType::None);
                RedrawArea(col, row, 0, true);
            }
        } else {
            cell.SetLavaCooling(false);
        }
    }
    // 3. An item in lava catches fire.
    if (cell.Item() != HexItemId::None && cell.Liquid() == LiquidType::Lava) IgniteHex(col, row, false);
    // 4. Fire goes out under water or spreads downwind.
    if (cell.Burning()) {
        if (WaterCovers(cell)) {
            cell.SetItemObject(false);
            cell.SetBurning(false);
            // The burnt mark keeps spreading fire away from this hex until GrowPlant clears it.
            cell.SetBurnt(true);
            cell.SetNeedsRedraw(true);
            return;
        }
        const int windDir = wind.dir;
        // With wind, the six hexes tried are those around the lee hex: the burning hex itself, two
        // beside it and three two steps downwind. Without a valid direction they are the hex's own
        // neighbours.
        const HexCoord lee = (windDir >= 0 && windDir < 6) ? NeighbourOf(col, row, windDir) : HexCoord{col, row};
        const bool lava = cell.Ground() == GroundType::LavaHot;
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord nb = NeighbourOf(lee.col, lee.row, dir);
            HexCell* n = GetCell(nb.col, nb.row);
            if (!n || n->Item() == HexItemId::None || n->ItemObject() || n->Burning() || n->ItemEnding() || n->Burnt()) continue;
            const bool wet = n->Liquid() == LiquidType::Sea || n->Liquid() == LiquidType::Swamp;
            if (wet && n->Height() >= n->LiquidLevel()) continue;
            // Hot lava ground spreads fire without a draw. Otherwise flammability 1 needs a draw
            // of 7 to 10, flammability 2 one of 4 to 10, and 0 never catches.
            if (lava || GameRandom(0, 10) * GetFlammability(n) > 6) IgniteHex(nb.col, nb.row, true);
        }
        return;
    }
    // 5. Fire reaches a flammable hex from lava or from burning objects upwind.
    if (GetFlammability(&cell) > 0) {
        if (cell.Ground() == GroundType::LavaHot) {
            IgniteHex(col, row, true);
        } else {
            // Walked in place: the walk ends as soon as the hex burns, before
            // the item fire it makes could join a sector list.
            const int windDir = wind.dir;
            for (int32_t dx = -1; dx <= 1 && !cell.Burning(); ++dx) {
                for (int32_t dy = -1; dy <= 1 && !cell.Burning(); ++dy) {
                    for (BaseObject* o = NextObjectInSector(nullptr, col, row, dx, dy); o && !cell.Burning();
                         o = NextObjectInSector(o, col, row, dx, dy)) {
                        if (!o->IsBurning()) continue;
                        HexCoord at{o->HexPosition.col, o->HexPosition.row};
                        // The fire is moved one step downwind before measuring, so a burning
                        // object two steps upwind still reaches the hex.
                        if (windDir >= 0 && windDir < 6) at = NeighbourOf(at.col, at.row, windDir);
                        if (HexDistance(at.col, at.row, col, row) <= 1) IgniteHex(col, row, false);
                    }
                }
            }
        }
    }
    // 6. Quarry edges are reported.
    const TerrainTypeTable* terrain = GetTerrainTypeTable();
    // Relies on the drop edge flag that ApplySlopeRule stored.
    if (terrain && terrain->Ground(cell.Ground()).digValue != 0 && cell.DropEdge()) Append(quarryHexes, quarryNext, col, row);
    // Good for step 7 only; the steps in between can take the item away, so step 9 reads it again.
    int32_t item = cell.Item();
    // 7. Water plants wither out of water.
    if (!cell.ItemObject() && (item == HexItemId::Lilies || item == HexItemId::GiantLilyPads) &&
        (cell.Liquid() == LiquidType::None || cell.Liquid() == LiquidType::Lava || cell.Liquid() == LiquidType::WhiteFog)) {
        cell.SetItemEnding(true);
        BaseObject* ending = state ? state->CreateObject(ToUnderlying(ObjectTypeId::LyingItem), 0, HexToWorld(HexPos{col, row, cell.Height()}), false) : nullptr;
        if (!ending) {
            // Without an object to show the end, the plant is removed at once, whereas DrownItem
            // leaves the item for a later visit.
            if (CanPlaceItem(0, col, row)) SetItem(HexPos{col, row, cell.Height()}, 0, -1);
        } else {
            ending->SetCondition3(true);
            cell.SetItemObject(true);
            cell.SetNeedsRedraw(true);
        }
    }
    // 8. Items sink in tar.
    if (cell.Item() != HexItemId::None && cell.Liquid() == LiquidType::Tar && cell.Height() <= cell.LiquidLevel() && !cell.ItemObject()) {
        // The visit ends here even if no object could be made; ItemObject is then still false, so
        // the next visit tries again.
        DrownItem(state, col, row, cell);
        return;
    }
    // 9. What the item does.
    item = cell.Item();
    switch (HexItemId(item)) {
    case HexItemId::WaterBucket: case HexItemId::MedicineBucket: case HexItemId::PoisonBucket: case HexItemId::TarBucket:
        // One draw in three tips the bucket.
        if (GameRandom(0, 2) == 0) TipBucket(state, col, row, cell, item);
        break;
    case HexItemId::Wood: case HexItemId::StoreWood:
        Append(woodHexes, woodNext, col, row);
        break;
    case HexItemId::Stone: case HexItemId::StoreStone:
        // Stone lying on a road is cleared away instead of being reported.
        if (cell.Ground() == GroundType::Road) SetItem(HexPos{col, row, cell.Height()}, 0, -1);
        else Append(quarryHexes, quarryNext, col, row);
        break;
    case HexItemId::MagicStone:
        SpringTrap(col, row, cell);
        break;
    case HexItemId::Bone: case HexItemId::Skeleton:
        Append(boneHexes, boneNext, col, row);
        break;
    case HexItemId::SaurianEgg: case HexItemId::PteroEgg: case HexItemId::RaptorEgg: case HexItemId::TRexEgg:
        Append(eggHexes, eggNext, col, row);
        break;
    default:
        if (IsTreeItem(item)) Append(woodHexes, woodNext, col, row);
        // False means the plant is gone, which ends the visit before the quarry report.
        if ((IsTreeItem(item) || IsNonTreePlantItem(item)) && !GrowPlant(state, col, row, cell)) return;
        break;
    }
    // 10. Quarries are reported.
    if (cell.Ground() == GroundType::Quarry) Append(quarryHexes, quarryNext, col, row);
}

// Hands the item over to a LyingItem object. Callers test ItemObject first, so a hex does not get
// a second object for the same item. Without a state or an object the ending mark is taken back
// and the item stays as it was.
void HexMap::DrownItem(Gamestate* state, int32_t col, int32_t row, HexCell& cell)
{
    cell.SetItemEnding(true);
    BaseObject* ending = state ? state->CreateObject(ToUnderlying(ObjectTypeId::LyingItem), 0, HexToWorld(HexPos{col, row, cell.Height()}), false) : nullptr;
    if (!ending) {
        cell.SetItemEnding(false);
        return;
    }
    ending->SetCondition3(true);
    cell.SetItemObject(true);
    cell.SetNeedsRedraw(true);
}

void HexMap::TipBucket(Gamestate* state, int32_t col, int32_t row, HexCell& cell, int32_t item)
{
    // Taken once before the spill, so the droplets, the removal and the sound all use the same
    // height.
    const int32_t ground = cell.Height();
    switch (HexItemId(item)) {
    case HexItemId::WaterBucket: SpillWater(col, row, ground); break;
    case HexItemId::MedicineBucket: SpillMedicine(col, row, ground); break;
    case HexItemId::PoisonBucket: SpillPoison(col, row, ground); break;
    // The caller passes just the four buckets, so this is the tar bucket.
    default: SpillTar(col, row, ground); break;
    }
    if (state) {
        const WorldPos at = HexToWorld(HexPos{col, row, ground});
        state->SpawnDroplets(-1, item, at.x, at.y, at.z, 500);
    }
    // The item goes last among the changes to the map; once it is gone the hex cannot tip again.
    SetItem(HexPos{col, row, ground}, 0, -1);
    if (IsHexAudible(col, row, ground, 1)) GetSoundLink().PlaySound(ToUnderlying(SoundId::BucketShatter));
}

// Grows, cleans or restores the plant by one stage a visit. False is returned only when a burnt
// plant with nothing left has been painted away; a plant sinking in swamp returns true, and the
// caller carries on.
bool HexMap::GrowPlant(Gamestate* state, int32_t col, int32_t row, HexCell& cell)
{
    if (cell.Item() != HexItemId::None && cell.Liquid() == LiquidType::Swamp && cell.Height() <= cell.LiquidLevel() && !cell.ItemObject()) {
        DrownItem(state, col, row, cell);
        return true;
    }
    const uint8_t full = ItemRecord(cell.Item()).FullAmount;
    // A full amount above 127 counts as 0, so such a plant at amount 0 is taken as fully grown.
    const int32_t max = full > 127 ? 0 : full;
    // Leaves before the draw, so a full plant uses up no random number.
    if (cell.ItemAmount() == max) return true;
    // Draws of 0 to 50 do nothing, so about half of the visits have an effect.
    if (GameRandom(0, 100) + 50 <= 100) return true;
    if (!cell.Burnt()) {
        // Losing the tar takes the place of growing on this visit. A poisoned plant does not grow.
        if (cell.Tarred()) cell.SetTarred(false);
        else if (!cell.Poisoned()) cell.SetItemAmount(cell.ItemAmount() + 1);
        cell.SetNeedsRedraw(true);
    } else if (cell.ItemAmount() > 0) {
        // A burnt plant comes back with at most 2: an amount of 5 becomes 2, while 1 stays 1.
        // Growth resumes on later visits.
        cell.SetItemAmount(std::min(cell.ItemAmount(), 2));
        cell.SetBurnt(false);
        cell.SetNeedsRedraw(true);
    } else {
        PaintItemAt(0, col, row, 1, false, -1);
        return false;
    }
    return true;
}

// The first object that qualifies sets off the stone: it has an owner other than the stone's, is
// not an effect and is less than 3 away, height included.
void HexMap::SpringTrap(int32_t col, int32_t row, HexCell& cell)
{
    const int32_t owner = cell.ItemOwner();
    const int32_t ground = cell.Height();
    for (BaseObject* o : mapfx::ObjectsAround(*this, col, row)) {
        const int32_t objectOwner = o->GetOwner();
        if (objectOwner < 0 || o->GetCategory() >= ObjectCategory::Effect || objectOwner == owner ||
            o->DistanceToCell3D(col, row, ground) >= 3)
            continue;
        // Ends the whole search rather than skipping this object, so a structure of owner 0 in
        // reach holds the stone back from any object listed after it.
        if (objectOwner == 0 && mapfx::IsStructure(*o)) return;
        ShellLink& shell = GetShellLink();
        // In this one campaign mission a flagged object holds the stone back in the same way.
        if (shell.CampaignTribe() == 3 && shell.CampaignMission() == 6 && o->GetScenarioFlag20()) return;
        ExplodeAt(col, row, 0, owner);
        // Leaves at once, so one visit sets off one explosion at most and the object list is not
        // used after it.
        return;
    }
}

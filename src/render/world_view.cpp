// The world view's visible range and the order of its draw passes.
#include "render/display_manager.h"

#include <algorithm>

#include "console/console_switches.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "render/sprite_manager.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/shell_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"

namespace {

// At 21 by 12 pixels a hex step, 28 columns and 56 rows span 588 by 672 pixels, more than the 448
// x 448 view, which leaves room for the margins and for raised terrain.
constexpr int32_t kVisibleColumns = 28;
constexpr int32_t kVisibleRows = 56;
// World units per hex step: 1024 to a pixel across and 2048 to a pixel down.
constexpr int32_t kWorldUnitsPerColumn = 21 * 1024;
constexpr int32_t kWorldUnitsPerRow = 12 * 2048;
constexpr int32_t kWallSprite = kItemSpriteBase + ToUnderlying(HexItemId::Wall);
constexpr int16_t kWaveSprites[3] = {275, 276, 277};
constexpr int16_t kTarBubbleSprite = 278;

// Odd columns sit half a hex lower. The result is 6 times the hex's Band, so sorting by band sorts
// by ground position on screen.
int32_t HexRowY(int32_t c, int32_t r) { return 12 * r + ((c & 1) ? 6 : 0); }

// The draw band of a hex: half-rows, increasing down the screen.
int32_t Band(int32_t c, int32_t r) { return 2 * r + (c & 1); }

}  // namespace

// Gives the shade for something `depth` strips under the surface; 255 means that the liquid hides
// it. A depth outside 0..4, negative ones included, counts as 4, and an unknown liquid counts as
// None, so both table indices stay in range.
int32_t LiquidShade(LiquidType liquidKind, int32_t depth)
{
    // What the terrain-type table holds after its reset, for a display that
    // draws without one.
    static constexpr int32_t kDefault[6][5] = {{0, 255, 255, 255, 255}, {1, 255, 255, 255, 255},
                                               {2, 255, 255, 255, 255}, {3, 4, 5, 255, 255},
                                               {6, 7, 8, 255, 255},     {9, 10, 11, 255, 255}};
    if (depth < 0 || depth > 4) depth = 4;
    if (IdIndex(liquidKind) < 0 || IdIndex(liquidKind) >= kLiquidTypeCount) liquidKind = LiquidType::None;
    if (const TerrainTypeTable* table = GetTerrainTypeTable())
        return table->Liquid(liquidKind).textureSlots[depth];
    return kDefault[IdIndex(liquidKind)][depth];
}

namespace {

}  // namespace

void DisplayManager::ComputeVisibleHexes()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const HexMap* map = GetHexMap();
    // Without a usable map the former range stays in place. The check also keeps `last` below from
    // becoming -1.
    if (!map || map->width <= 0 || map->height <= 0) return;
    const PixelRect origin = GetVisibleHexRect();
    // One hex more to the left and above, and rows enough below for terrain
    // raised into the view.
    const int32_t left = origin.left - 1, top = origin.top - 1;
    // Left, top, right, bottom, all inclusive, so even indices are columns and odd ones rows. An
    // origin column of 10 gives columns 9..36 before the cut to the map.
    const int32_t bounds[4] = {left, top, left + kVisibleColumns - 1, top + kVisibleRows - 1};
    for (int i = 0; i < 4; ++i) {
        const int32_t last = (i % 2 == 0 ? map->width : map->height) - 1;
        visibleHexes[i] = std::min(std::max(bounds[i], 0), last);
    }
    // The same range in world units, taken after the clamp; QueueWorldView searches the draw list
    // with this box.
    visibleWorldBox[0] = visibleHexes[0] * kWorldUnitsPerColumn;
    visibleWorldBox[1] = visibleHexes[1] * kWorldUnitsPerRow;
    visibleWorldBox[2] = visibleHexes[2] * kWorldUnitsPerColumn;
    visibleWorldBox[3] = visibleHexes[3] * kWorldUnitsPerRow;
}

void DisplayManager::QueueStrips(DrawQueue::Args args, int32_t base, int32_t first, int32_t end, bool lowerPass,
                                 int32_t submerged, LiquidType liquidKind)
{
    // Nothing needs darkening here, so all strips go out as one request. Frame ranges are
    // half-open: endFrame itself is not part of them.
    if (!lowerPass || liquidKind == LiquidType::None) {
        args.firstFrame = base + first;
        args.endFrame = base + end;
        viewClip.queue.Add(args);
        return;
    }
    // Under the surface: one request per strip from the highest down, each
    // darker, until the liquid hides the rest.
    for (int32_t i = end - 1; i >= first; --i) {
        // Depth grows as i falls. With submerged = 3 and strips 0..2 the depths are 1, 2, 3; under
        // default shades 3, 4, 5, 255 the strips get 4 and 5, and the lowest is left out. Stopping
        // at the first 255 assumes that deeper strips are hidden too.
        const int32_t shade = LiquidShade(liquidKind, std::min(submerged - i, 4));
        if (shade == 255) break;
        args.shade = shade;
        args.firstFrame = base + i;
        args.endFrame = base + i + 1;
        viewClip.queue.Add(args);
    }
}

// Starts a request whose clip box is the sprite's bounds moved to (x, y); `second` picks the
// bounds of its second picture, used for shadows. If the sprite is not available, the clip fields
// keep their defaults.
DrawQueue::Args DisplayManager::BoxArgs(int32_t spriteId, int32_t x, int32_t y, bool second)
{
    DrawQueue::Args a;
    a.spriteId = int16_t(spriteId);
    a.x = x;
    a.y = y;
    SpriteManager* sprites = SpriteManager::Get();
    if (const SpriteSlot* slot = sprites ? sprites->GetSpriteSet(spriteId) : nullptr) {
        const std::array<int32_t, 4>& box = second ? slot->secondBounds : slot->bounds;
        a.clipLeft = box[0] + x, a.clipTop = box[1] + y, a.clipRight = box[2] + x, a.clipBottom = box[3] + y;
    }
    return a;
}

// Queues everything that stands on the terrain, using the range ComputeVisibleHexes left behind,
// so that must have run for the current scroll position. Objects and hex items are merged by band
// in two passes, one for the parts under a liquid's surface and one for the parts above it.
void DisplayManager::QueueWorldView()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    HexMap* map = GetHexMap();
    Gamestate* state = GetGamestate();
    if (!map || !map->cells || !state || !state->drawList) return;
    DrawList& list = *state->drawList;
    // Hexes below the view can be raised into it, so the item rows reach down by the highest
    // column top nearby plus 8. Two extra columns on each side take in pictures that overhang the
    // edge.
    const int32_t rise = map->GetColumnTopRange(visibleHexes[0] - 2, visibleHexes[2] + 2);
    const int32_t firstBand = 2 * std::max(0, visibleHexes[1] - 2);
    const int32_t lastBand = 2 * std::min(visibleHexes[3] + rise + 8, map->height - 1) + 1;
    const int32_t* box = visibleWorldBox;

    auto objectPass = [&](bool lowerPass) {
        // Debug levels 1 and 2 mark each object's hex, under its picture.
        const uint32_t level = DebugDisplayLevel.load();
        const bool objectMarkers = !lowerPass && (level == 1 || level == 2);
        int32_t cursor = firstBand;
        BaseObject* o = list.FindObjectAt(nullptr, box[0], box[1], box[2], box[3]);
        while (o) {
            const int32_t b = Band(o->HexPosition.col, o->HexPosition.row);
            // Items up to and including the object's band go first, then all objects of that band.
            // With a first band of 20 and objects on bands 24, 24 and 31 the order is items
            // 20..24, two objects, items 25..31, one object, then the remaining items. This relies
            // on the draw list returning objects in band order.
            QueueHexItemRows(cursor, b, lowerPass);
            cursor = b + 1;
            // The next object is found before this one is queued: queuing may
            // take it out of the draw list.
            while (o && Band(o->HexPosition.col, o->HexPosition.row) < cursor) {
                BaseObject* next = list.FindObjectAt(o, box[0], box[1], box[2], box[3]);
                if (objectMarkers) QueueObjectMarker(*o);
                QueueObjectSprite(o, lowerPass);
                o = next;
            }
        }
        QueueHexItemRows(cursor, lastBand, lowerPass);
    };
    // The lower pass must come first: the upper pass clears the redraw flags that both of them
    // read. Waves, bubbles and shadows are queued between the two.
    objectPass(true);
    QueueLiquidEffects();
    QueueShadows();
    objectPass(false);
}

void DisplayManager::QueueHexItemRows(int32_t firstBand, int32_t lastBand, bool lowerPass)
{
    HexMap* map = GetHexMap();
    if (!map || !map->cells) return;
    firstBand = std::max(firstBand, 0);
    lastBand = std::max(lastBand, 0);
    int32_t c0 = visibleHexes[0] - 2;
    // c0 has to be even so that adding b % 2 gives the columns of the band's parity. With a first
    // visible column of 5 it becomes 2, and band 21 then visits row 10 at columns 3, 5, 7 and so
    // on.
    if (c0 & 1) --c0;
    c0 = std::max(c0, 0);
    const int32_t endColumn = std::min(visibleHexes[2] + 2, map->width - 1);
    for (int32_t b = firstBand; b <= lastBand; ++b) {
        const int32_t r = b / 2;
        int32_t c = c0 + (b % 2);
        // Bands only go further down, so the first one off the map ends the walk.
        if (!map->GetCell(c, r)) return;
        // The map keeps a bit per hex holding an item: a word of 0 passes 32
        // columns at once.
        const uint32_t* rowBits = map->itemBitmap ? &map->itemBitmap[size_t(r) << map->itemBitmapRowShift] : nullptr;
        while (c <= endColumn) {
            if (rowBits) {
                const uint32_t word = rowBits[c >> 5];
                if (word == 0) {
                    // Jumps to the start of the next word but keeps the parity: column 37 goes on
                    // to 65, not 64.
                    c = (((c >> 5) + 1) << 5) + (c & 1);
                    continue;
                }
                if ((word & (1u << (c & 31))) == 0) {
                    c += 2;
                    continue;
                }
            }
            HexCell* cell = map->GetCell(c, r);
            if (cell && cell->Item() != HexItemId::None) QueueHexItem(*map, *cell, c, r, lowerPass);
            c += 2;
        }
    }
}

void DisplayManager::QueueHexItem(HexMap& map, HexCell& cell, int32_t c, int32_t r, bool lowerPass)
{
    int32_t k = cell.Item();
    // These hexes get no item picture here. Their flags are still cleared, or they would stay
    // flagged without anything to draw.
    if (k >= HexItemId::RaftFootprint || k == HexItemId::Bone || cell.LocalFog() == 0 || cell.ItemObject()) {
        cell.SetTerrainDirty(false);
        cell.SetNeedsRedraw(false);
        return;
    }
    const bool onLiquid = cell.Liquid() != LiquidType::None;
    // Floating pads belong wholly to the upper pass, so the lower one leaves before touching the
    // flags.
    if (k == HexItemId::GiantLilyPads && onLiquid && lowerPass) return;
    const int32_t x = 21 * c - viewWorldRect.left;
    const int32_t rowY = HexRowY(c, r) - viewWorldRect.top;
    const int32_t hexY = rowY - cell.Height();
    // Number of 4-unit strips below the surface: level 30 over height 10 gives 7 - 2 = 5. It is
    // negative where the ground stands higher than the liquid.
    const int32_t s = cell.LiquidLevel() / 4 - cell.Height() / 4;
    const int32_t n = HexMap::ItemRecord(k).ItemFrames;

    // Each join is queued from the lower of its two hexes, so it is not queued twice. The upper
    // side neighbours are in row r for an odd column and in row r - 1 for an even one.
    if (cell.WallJoinUp()) QueueWallJoin(lowerPass, cell, c, r, x, hexY, c, r - 1);
    if (cell.WallJoinUpLeft()) QueueWallJoin(lowerPass, cell, c, r, x, hexY, c - 1, (c & 1) ? r : r - 1);
    if (cell.WallJoinUpRight()) QueueWallJoin(lowerPass, cell, c, r, x, hexY, c + 1, (c & 1) ? r : r - 1);

    const bool lilies = k == HexItemId::Lilies && onLiquid, giantLilies = k == HexItemId::GiantLilyPads && onLiquid;
    int32_t first, end;
    bool shadowOnly = false;
    if (!lowerPass) {
        // The two passes split the frames at s: with n = 6 and s = 2 the lower pass takes strips 0
        // and 1, the upper pass 2..5. Lilies split before their last frame instead, whatever the
        // depth, and giant pads stay whole.
        first = std::max(0, s), end = n;
        if (lilies) {
            first = n - 1;
        } else if (giantLilies) {
            first = 0;
        } else if (n < first) {
            cell.SetTerrainDirty(false);
            cell.SetNeedsRedraw(false);
            return;
        }
    } else {
        first = 0, end = std::min(n, s);
        if (lilies) end = n - 1;
        else if (end < 0) shadowOnly = true;
    }

    const int32_t lookFrame = map.GetItemFrame(&cell);
    if (shadowOnly) {
        const int32_t shadow = map.GetItemSecondFrame(&cell);
        if (shadow != -1 && ShadowsWanted()) {
            DrawQueue::Args a = BoxArgs(kItemSpriteBase + k, x, hexY, true);
            a.firstFrame = shadow, a.endFrame = shadow + 1;
            a.occlusionRow = HexRowY(c, r);
            viewClip.queue.Add(a);
        }
        return;
    }

    uint32_t flags = 0;
    if (cell.Burnt() || cell.Burning()) flags |= COLOUR_STRUCTURE_ROW;
    if (cell.Poisoned()) flags |= COLOUR_FADED_ROW;
    if (cell.Tarred()) flags |= COLOUR_STRUCTURE_FLAT_ROW;
    int32_t variant1 = -1, variant4 = -1;
    if (IsCarriableItem(k)) variant4 = k - ToUnderlying(HexItemId::WaterBucket);
    const Gamestate* state = GetGamestate();
    // A magic stone that the local player does not own is shown as an ordinary stone. k changes
    // before the record and the sprite number are looked up, so both follow, and variant4 replaces
    // the value set for carriable items.
    if (k == HexItemId::MagicStone && state && cell.ItemOwner() != state->localPlayer) k = ToUnderlying(HexItemId::Stone), variant4 = 7;
    if (k == HexItemId::Wall) variant1 = cell.ItemOwner();
    const HexItemRecord& record = HexMap::ItemRecord(k);
    int32_t y = hexY + record.ItemDrawY;
    // The item records keep no floating offset for lilies: they float at
    // the surface itself.
    const int32_t floatOffset = 0;
    // Lilies are placed from the liquid's level instead of the ground's height, so they move with
    // the surface.
    if (lilies) y = rowY - cell.LiquidLevel() + record.ItemDrawY + 4 * floatOffset;
    if (giantLilies) y = rowY - cell.LiquidLevel() + record.ItemDrawY;
    DrawQueue::Args a = BoxArgs(kItemSpriteBase + k, x + record.ItemDrawX, y, false);
    a.markDirty = cell.NeedsRedraw();
    // The ground row in world pixels, without scroll or height, so raising a hex does not change
    // what counts as in front of it.
    a.occlusionRow = HexRowY(c, r);
    a.colourFlags = flags;
    a.variant1 = variant1;
    a.variant4 = variant4;
    QueueStrips(a, lookFrame, first, end, lowerPass, s, cell.Liquid());
    // The lower pass leaves the flags set because the upper pass still needs NeedsRedraw for
    // markDirty.
    if (!lowerPass) {
        cell.SetTerrainDirty(false);
        cell.SetNeedsRedraw(false);
    }
}

// Queues the wall piece between two hexes, placed halfway between their raised positions. Frame,
// owner, liquid and redraw flag come from `wall`, while burning, poison and tar on either end
// colour the piece. The flags are not cleared here, since QueueHexItem still needs them for the
// wall itself.
void DisplayManager::QueueWallJoin(bool lowerPass, const HexCell& wall, int32_t c, int32_t r, int32_t x, int32_t y,
                                   int32_t nc, int32_t nr)
{
    const HexMap* map = GetHexMap();
    const HexCell* other = map ? map->GetCell(nc, nr) : nullptr;
    if (!other) return;
    (void)x, (void)y;
    // Dividing the sums by 8 averages the two hexes and converts to 4-unit strips at once: levels
    // 40 and 40 over heights 20 and 28 give 10 - 6 = 4.
    const int32_t s = (wall.LiquidLevel() + other->LiquidLevel()) / 8 - (wall.Height() + other->Height()) / 8;
    const int32_t n = HexMap::ItemRecord(ToUnderlying(HexItemId::Wall)).ItemFrames;
    int32_t first, end;
    if (!lowerPass) {
        first = std::max(0, s), end = n;
        if (n < first) return;
    } else {
        first = 0, end = std::min(n, s);
        if (end < 0) return;
    }
    uint32_t flags = 0;
    if (wall.Burnt() || wall.Burning() || other->Burnt() || other->Burning()) flags |= COLOUR_STRUCTURE_ROW;
    if (wall.Poisoned() || other->Poisoned()) flags |= COLOUR_FADED_ROW;
    if (wall.Tarred() || other->Tarred()) flags |= COLOUR_STRUCTURE_FLAT_ROW;
    const HexItemRecord& record = HexMap::ItemRecord(ToUnderlying(HexItemId::Wall));
    const int32_t x1 = 21 * c - viewWorldRect.left, y1 = HexRowY(c, r) - viewWorldRect.top - wall.Height();
    const int32_t x2 = 21 * nc - viewWorldRect.left, y2 = HexRowY(nc, nr) - viewWorldRect.top - other->Height();
    DrawQueue::Args a = BoxArgs(kWallSprite, (x1 + x2) / 2 + record.ItemDrawX, (y1 + y2) / 2 + record.ItemDrawY, false);
    a.markDirty = wall.NeedsRedraw();
    a.occlusionRow = HexRowY(c, r);
    a.colourFlags = flags;
    a.variant1 = wall.ItemOwner();
    QueueStrips(a, map->GetItemFrame(&wall), first, end, lowerPass, s, wall.Liquid());
}

bool DisplayManager::ShadowsWanted() const
{
    // Low memory (memory class 0 or 1) and the lowest effects level leave
    // the shadows out.
    if (GetDisplayHost().MemoryClass() <= 1) return false;
    return GetShellLink().EffectsLevelSetting() != 1;
}

// True when the hex and its eight neighbours all lie at least 15 under their own liquid level and
// have none of the storeys near the surface. (c, r) must be on the map, because the cells are used
// without a null check.
bool DisplayManager::IsCalmWater(const HexMap& map, int32_t c, int32_t r, int32_t liquidLevel) const
{
    const int32_t k = liquidLevel / 36;
    // Tests storey bits k - 1 and k, or bits 0 and 1 below level 36. Level 80 gives k = 2 and so
    // bits 1 and 2.
    const uint32_t storeys = liquidLevel < 36 ? 3u : (3u << (k - 1));
    for (int32_t dc = -1; dc <= 1; ++dc) {
        for (int32_t dr = -1; dr <= 1; ++dr) {
            // Beyond the map's edge the hex itself stands in.
            int32_t nc = c + dc, nr = r + dr;
            if (nc < 0 || nc >= map.width) nc = c;
            if (nr < 0 || nr >= map.height) nr = r;
            const HexCell& n = *map.GetCell(nc, nr);
            if ((n.Storeys() & storeys) != 0) return false;
            if (n.Height() > n.LiquidLevel() - 15) return false;
        }
    }
    return true;
}

void DisplayManager::QueueLiquidEffects()
{
    HexMap* map = GetHexMap();
    const Gamestate* state = GetGamestate();
    if (!map || !map->cells || !state) return;
    const uint32_t T = state->tick;
    // Ticks since the wind last changed; the unsigned subtraction stays right when the tick
    // counter wraps.
    const uint32_t E = T - uint32_t(map->windChangeTick);
    const int32_t current = map->wind.valid ? int32_t(map->wind.Dir()) : -1;
    const int32_t previous = map->previousWind.valid ? int32_t(map->previousWind.Dir()) : -1;
    // These count marked hexes met so far in this scan, so a sound is held back only by hexes
    // scanned earlier.
    int32_t soundingWaves = 0, soundingBubbles = 0;
    SoundLink& sound = GetSoundLink();

    for (int32_t r = visibleHexes[1]; r < visibleHexes[3]; ++r) {
        if (!map->GetCell(visibleHexes[0], r)) break;
        for (int32_t c = visibleHexes[0]; c <= visibleHexes[2];) {
            HexCell* cell = map->GetCell(c, r);
            if (!cell) break;
            const LiquidType kind = cell->Liquid();
            if (cell->LocalFog() == 0 || (kind != LiquidType::Tar && kind != LiquidType::Sea)) {
                c += 2;
                continue;
            }
            const int32_t level = cell->LiquidLevel();
            if (cell->Height() >= level + 15) {
                ++c;
                continue;
            }
            const int32_t x = 21 * c - viewWorldRect.left;
            const int32_t y = HexRowY(c, r) - viewWorldRect.top - level;
            // A fixed offset per hex from tables that repeat every 64 columns and 32 rows. With
            // `spread` it keeps neighbouring hexes from starting their effects together.
            const uint32_t R = 256u * map->jitterA[c % 64][r % 32] + map->jitterB[c % 64][r % 32];
            const int32_t occlusionRow = HexRowY(c, r);
            const uint32_t spread = 2u * uint32_t(c) * uint32_t(r);
            if (kind == LiquidType::Sea) {
                // Phases 0..15 are the wave's frames, 16 is the clean-up, and the rest of the 1024
                // ticks are a pause. T = 1000, spread 24 and a jitter of 10 give 1034 % 1024 = 10.
                const uint32_t phase = ((T % 1024) + spread + (R % 1024)) % 1024;
                const int32_t depth = level - cell->Height();
                // Outside the wave's phases, or too shallow for one: no wave.
                const bool calm = phase <= 16 && IsCalmWater(*map, c, r, level);
                if (phase > 16 || (calm && depth < 20)) cell->SetDisplayMark(false);
                if (!calm || depth < 20) {
                    ++c;
                    continue;
                }
                if (phase == 16) {
                    // The wave has rolled out: its last picture is cleared away.
                    const DrawQueue::Args big = BoxArgs(kWaveSprites[2], x, y, false);
                    viewClip.grid.MarkDirty(big.clipLeft, big.clipTop, big.clipRight, big.clipBottom, false);
                    cell->SetDisplayMark(false);
                    ++c;
                    continue;
                }
                if (cell->DisplayMark()) ++soundingWaves;
                // A wave keeps the wind it started with. Five ticks after a change, phase 9 began
                // before it and uses the previous direction, while phase 3 uses the current one.
                const int32_t direction = (E < 16 && E < phase) ? previous : current;
                if (direction < 0) {
                    cell->SetDisplayMark(false);
                    ++c;
                    continue;
                }
                const int16_t sprite = depth <= 40 ? kWaveSprites[0] : depth <= 60 ? kWaveSprites[1] : kWaveSprites[2];
                DrawQueue::Args a = BoxArgs(sprite, x, y, false);
                // Each direction has 16 frames in a row: phase 4 in direction 2 is frame 36.
                a.firstFrame = int32_t(phase) + 16 * direction;
                a.endFrame = a.firstFrame + 1;
                a.markDirty = true;
                a.occlusionRow = occlusionRow;
                viewClip.queue.Add(a);
                // The mark stays set after phase 0, so drawing several frames within the same tick
                // does not start the sound again.
                if (phase == 0 && soundingWaves == 0 && !cell->DisplayMark()) {
                    sound.PlaySound(ToUnderlying(SoundId::Wave));
                    cell->SetDisplayMark(true);
                    ++soundingWaves;
                }
            } else {
                const uint32_t phase = ((T % 512) + spread + (R % 512)) % 512;
                // A bubble lasts 12 of every 512 ticks. Outside them the mark is cleared, which
                // lets the next bubble sound.
                if (phase >= 12) {
                    cell->SetDisplayMark(false);
                    ++c;
                    continue;
                }
                if (!IsCalmWater(*map, c, r, level)) {
                    ++c;
                    continue;
                }
                if (cell->DisplayMark()) ++soundingBubbles;
                DrawQueue::Args a = BoxArgs(kTarBubbleSprite, x, y, false);
                a.firstFrame = int32_t(phase);
                a.endFrame = a.firstFrame + 1;
                a.markDirty = true;
                a.occlusionRow = occlusionRow;
                viewClip.queue.Add(a);
                // The sound comes in the middle of the animation, at phase 7, and no further one
                // starts once five marked bubbles have been counted.
                if (phase == 7 && soundingBubbles < 5 && !cell->DisplayMark()) {
                    sound.PlaySound(ToUnderlying(SoundId::TarBubble));
                    cell->SetDisplayMark(true);
                    ++soundingBubbles;
                }
            }
            ++c;
        }
    }
}

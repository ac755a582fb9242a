// Frame composition: the dirty terrain copied into the back buffer, the
// frame's queued sprite draws painted over it in queue order (only on dirty
// cells and cut where terrain lies in front), the object labels and the
// debug cell numbers; and the surface copy the present step uses.
#include "render/display_manager.h"

#include <cstdio>

#include "core/lock_order.h"

#include "console/console_switches.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "render/colour_tables.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/text_drawing.h"

namespace {

// Grid rectangles and queued positions count from the view's corner; adding these offsets gives
// back-buffer coordinates.
constexpr int32_t kViewLeft = ViewClip::kViewLeft;
constexpr int32_t kViewTop = ViewClip::kViewTop;
constexpr uint32_t kDirtyShowColour = 31;

// A stored byte has no room for -1, so 0xFF stands for "no variant" and is turned back into the -1
// that BuildSpriteTable is given for an unused variant.
int32_t Variant(uint8_t v) { return v == 0xFF ? -1 : int32_t(v); }

}  // namespace

// Turns the request's flags into a row for BuildSpriteTable. Returns false with row and shade
// untouched when none of the listed flags is set; the caller then colours by sprite id and
// variants.
bool ChooseRequestColourRow(const DrawRequest& r, int& row, int& shade)
{
    // Read as unsigned 16 bits, so the sums below start from 0 to 65535 and never from a negative
    // id.
    const int id = uint16_t(r.spriteId);
    struct Choice {
        uint32_t flag;
        int row;
        bool shaded;
    };
    // The order is a priority: the first flag found wins and the others are ignored. Sprite 10
    // with both DRAW_TRIBE_ROW and DRAW_FADED_ROW gets row 809, not 330.
    const Choice choices[] = {
        {DRAW_CREATURE_FLAT_ROW, id + 557, false},
        {DRAW_STRUCTURE_FLAT_ROW, id + 558, false},
        {DRAW_TRIBE_ROW, id + 799, true},
        {DRAW_FADED_ROW, id + 320, true},
        {DRAW_STRUCTURE_ROW, id + 677, true},
        {DRAW_ROW_509, 509, true},
        {DRAW_ROW_510, 510, true},
        {DRAW_ROW_508, 508, true},
        {DRAW_ROW_511, 511, true},
    };
    for (const Choice& c : choices) {
        if ((r.flags & c.flag) == 0) continue;
        row = c.row;
        // The two flat rows drop the request's shade and use 0.
        shade = c.shaded ? r.shade : 0;
        return true;
    }
    return false;
}

// Copies one rectangle, without waiting while `asynchronous` is true. The flag is passed in and
// out: the first refused copy clears it, and a caller that hands the same variable to a run of
// copies makes the rest of them wait. Returns false when a surface is unusable or the waiting copy
// fails too.
bool DisplayManager::CopyWithRule(DisplaySurface* destination, const PixelRect& destRect, DisplaySurface* source,
                                  const PixelRect& sourceRect, bool& asynchronous, bool fastFirst)
{
    if (!destination || !destination->valid) return false;
    const bool sourceUsable = source && source->valid && !source->hasDC && !source->locked;
    if (asynchronous) {
        bool done;
        if (fastFirst) {
            // The fast copy checks nothing more: an unusable source makes it fail.
            done = destination->BltFast(destRect.left, destRect.top, sourceUsable ? source : nullptr, sourceRect);
        } else {
            // This return leaves `asynchronous` set: an unusable surface says nothing about
            // whether the driver can queue copies.
            if (destination->hasDC || destination->locked || !sourceUsable) return false;
            BltEffects rop;
            done = destination->Blt(&destRect, source, &sourceRect, DDBLT_ROP | DDBLT_ASYNC, &rop);
        }
        if (done) return true;
        // The driver refused to queue it: every later copy of the run waits.
        asynchronous = false;
    }
    // Also reached after a refused BltFast, and that branch never looked at the destination's DC
    // or lock, so the test is made here as well.
    if (destination->hasDC || destination->locked || !sourceUsable) return false;
    BltEffects rop;
    return destination->Blt(&destRect, source, &sourceRect, DDBLT_ROP | DDBLT_WAIT, &rop);
}

// Lets full-screen mode try BltFast first; otherwise the general Blt is the only path.
bool DisplayManager::CopySurfaceRect(DisplaySurface* destination, const PixelRect& destRect, DisplaySurface* source,
                                     const PixelRect& sourceRect, bool& asynchronous)
{
    return CopyWithRule(destination, destRect, source, sourceRect, asynchronous, fullScreen != 0);
}

// Builds the frame under the display lock. Terrain copies come first because CopyWithRule refuses
// a locked destination; the sprite draws, labels and numbers then write pixels between Lock and
// Unlock.
void DisplayManager::ComposeFrame(DisplaySurface* backBuffer)
{
    if (!backBuffer) return;
    RankedLockGuard lock(LockRank::Display, &lock_);
    const uint32_t showLevel = DebugDisplayLevel.load(std::memory_order_relaxed);
    DirtyRectGrid& grid = viewClip.grid;

    // At show level 9 the whole view is flooded before the terrain copy, so places that are not
    // dirty keep the flat colour and the dirty ones stand out.
    if (showLevel == 9 && backBuffer->valid && !backBuffer->hasDC && !backBuffer->locked) {
        BltEffects fill;
        fill.fillColour = kDirtyShowColour;
        const PixelRect view{kViewLeft, kViewTop, kViewLeft + grid.Width(), kViewTop + grid.Height()};
        backBuffer->Blt(&view, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
    }

    // The terrain of every dirty block, and the blocks listed for presenting.
    bool asynchronous = fastPresent != 0;
    // Passing true starts the walk over the dirty rectangles and false continues it; a rectangle
    // of zero height ends it.
    for (PixelRect r = grid.NextDirtyRect(true); r.top != r.bottom; r = grid.NextDirtyRect(false)) {
        const PixelRect dest{r.left + kViewLeft, r.top + kViewTop, r.right + kViewLeft, r.bottom + kViewTop};
        // A count of -1 means the list does not describe the frame. It is set when one rectangle
        // more than the array holds turns up, and it then stays for the rest of the loop, since -1
        // satisfies neither branch.
        if (presentRectCount >= 0 && presentRectCount < int32_t(presentRects.size())) {
            presentRects[size_t(presentRectCount++)] = dest;
        } else if (presentRectCount >= int32_t(presentRects.size())) {
            presentRectCount = -1;
        }
        PixelRect source = r;
        if (wholeMapBuffer) {
            // With a whole-map buffer the view is a window into a larger surface, so the source
            // moves by that window's offset while the destination stays the same.
            source = {r.left + wholeMapSourceOffset[0], r.top + wholeMapSourceOffset[1],
                      r.right + wholeMapSourceOffset[0], r.bottom + wholeMapSourceOffset[1]};
        }
        // One `asynchronous` variable serves the whole loop, so a single refusal makes all later
        // terrain copies wait.
        CopyWithRule(backBuffer, dest, &surfaces[SURFACE_TERRAIN], source, asynchronous, false);
    }
    // Carries the outcome over to the next frame: after a refusal the next composition starts with
    // waiting copies unless something sets fastPresent again.
    fastPresent = asynchronous ? 1 : 0;
    // While the edge-scroll time stamp is set, the list gathered above is thrown away.
    if (GetDisplayHost().EdgeScrollTimeStamp() != 0) presentRectCount = -1;

    // The rectangle loop used the union up; the draw tests need it again.
    grid.MergeLayers();
    if (backBuffer->Lock()) {
        DrawQueuedRequests(backBuffer, showLevel);
        // Must follow the queued draws, because their IsRectDirty tests read the layers merged
        // above.
        grid.SwapLayers();
        DrawObjectLabels(backBuffer);
        if (showLevel == 14 || showLevel == 17) DrawCellNumbers(backBuffer, showLevel);
        backBuffer->Unlock();
    }
    scrollDelta[0] = scrollDelta[1] = 0;
}

// Takes each request through the dirty test, the spans, the terrain cut and the choice of colours
// before painting its frames. A return inside the lambda drops only that request; the queue goes
// on with the next.
void DisplayManager::DrawQueuedRequests(DisplaySurface* backBuffer, uint32_t showLevel)
{
    SpriteManager* sprites = SpriteManager::Get();
    ColourTables* colours = ColourTables::Get();
    viewClip.queue.Drain([&](const DrawRequest& r) {
        // Show level 12 skips this test, yet BuildDirtySpans can still turn the request down.
        if (showLevel != 12 && !viewClip.grid.IsRectDirty(r.clipLeft, r.clipTop, r.clipRight, r.clipBottom)) return;
        if (!viewClip.BuildDirtySpans(r.clipLeft, r.clipTop, r.clipRight, r.clipBottom)) return;
        // Reset for each request, otherwise the terrain limits of the one before would cut this
        // sprite.
        viewClip.useOcclusion = 0;
        // An occlusion row of -10000 or lower means the request is not to be cut by terrain.
        if (r.occlusionRow > -10000 &&
            viewClip.BuildOcclusionLimits(rowSegments, viewWorldRect.left, viewWorldRect.top, r.occlusionRow,
                                          r.occlusionSide, (r.flags & DRAW_IGNORE_MARKED_EDGES) != 0)) {
            // Terrain in front hides part of the box; none of it may be left.
            if (!viewClip.ApplyOcclusion()) return;
            viewClip.useOcclusion = 1;
        }
        if (!sprites || !colours) return;
        const uint32_t id = uint16_t(r.spriteId);
        const SpriteSlot* slot = sprites->GetSpriteSet(int(id));
        int row = 0, shade = 0;
        const uint8_t* table;
        // A flagged row overrides the variants. Without one, the five variants count only for a
        // sprite set with colour groups; other sets are built from id and shade alone.
        if (ChooseRequestColourRow(r, row, shade)) {
            table = colours->BuildSpriteTable(row, shade, -1, -1, -1, -1, -1);
        } else if (slot->colourGroupMask != 0) {
            table = colours->BuildSpriteTable(int(id), r.shade, Variant(r.colourVariant1), Variant(r.colourVariant2),
                                              Variant(r.colourVariant3), Variant(r.colourVariant4),
                                              Variant(r.colourVariant5));
        } else {
            table = colours->BuildSpriteTable(int(id), r.shade, -1, -1, -1, -1, -1);
        }
        if (!slot->frameTable || !slot->IsLoaded() || slot->IsFailed()) return;
        // endFrame is exclusive. The unsigned casts also catch values below range: endFrame 0
        // becomes 4294967295 and fails, as does a negative firstFrame. With 8 frames, endFrame 8
        // passes and 9 does not.
        if (uint32_t(r.endFrame - 1) >= slot->frameCount || uint32_t(r.firstFrame) >= slot->frameCount) return;
        const uint32_t* dict = slot->dictionaryCoded ? sprites->FrameDictionary() : nullptr;
        const bool mirror = (r.flags & DRAW_MIRRORED) != 0;
        // The lowest frame is painted last, on top.
        for (int32_t i = r.endFrame - 1; i >= r.firstFrame; --i) {
            DrawFrame(backBuffer, slot->GetFrame(uint32_t(i)), table, dict, r.x + kViewLeft, r.y + kViewTop, false,
                      mirror);
        }
    });
}

// Writes each cell's item owner (level 14) or item number (level 17) at the cell's place in the
// view. Runs while the back buffer is locked.
void DisplayManager::DrawCellNumbers(DisplaySurface* backBuffer, uint32_t showLevel)
{
    const HexMap* map = GetHexMap();
    SpriteManager* sprites = SpriteManager::Get();
    if (!map || !map->cells || !sprites) return;
    const SpriteSlot* marker = sprites->GetSpriteSet(272);
    const PixelRect& view = viewWorldRect;
    for (int32_t c = 0; c < map->width; ++c) {
        for (int32_t r = 0; r < map->height; ++r) {
            const HexCell& cell = *map->GetCell(c, r);
            int32_t value;
            if (showLevel == 14) {
                value = int32_t(cell.ItemOwner());
                // Owner 0 is also what a cell without an owned item yields, so a 0 is printed only
                // where the item is of an owned kind.
                if (value == 0 && !IsOwnedItem(cell.Item())) continue;
            } else {
                value = int32_t(cell.Item());
                if (value == 0) continue;
            }
            const int32_t x = c * 21;
            // Columns lie 21 pixels apart and rows 12, odd columns sit 6 lower, and height lifts
            // the cell. Column 3, row 2, height 5 gives x = 63 and y = 24 + 6 - 5 = 25.
            const int32_t y = r * 12 + ((c & 1) ? 6 : 0) - int32_t(cell.Height());
            if (x < view.left || x > view.right || y < view.top || y > view.bottom) continue;
            char text[16];
            std::snprintf(text, sizeof text, "%i", value);
            // From world to back-buffer coordinates: x = 63 with the view's left edge at 40 gives
            // 203. The marker's bounds then spread the text box around that point.
            const int32_t dx = x - view.left + 180, dy = y - view.top + 20;
            const UiRect box{marker->bounds[0] + dx, marker->bounds[1] + dy, marker->bounds[2] + dx,
                             marker->bounds[3] + dy};
            DrawText(backBuffer, text, box, 4, TextSingleLine | TextColourGreen, nullptr);
        }
    }
}

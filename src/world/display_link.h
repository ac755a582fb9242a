// What the simulation tells the display: which parts of the picture it has
// changed. The base class does nothing (no display); the shell installs the
// display's own, tests install recording fakes.
#pragma once

#include <cstdint>

#include "objects/object_type_id.h"

// Sprite ids: object type t draws with sprite t, hex item k with sprite
// kItemSpriteBase + k, the run that follows the object types'.
inline constexpr int32_t kItemSpriteBase = kObjectTypeCount;

// Where the world view lies on the map: its origin in map pixels, its size in
// pixels and the first hex row it shows. All zero without a display.
struct DisplayView {
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t firstRow = 0;
    // How far the view origin moved for the frame being drawn.
    int32_t scrollX = 0;
    int32_t scrollY = 0;
};

class DisplayLink {
public:
    virtual ~DisplayLink() = default;

    // The whole picture, the view with all its terrain and every fixed
    // panel, must be drawn again (the map was revealed, the local fog set
    // anew, ...).
    virtual void FullRedraw() {}
    // A new map exists or the old one was loaded again: clear the suspended
    // flag, reset the scroll limits and recreate the terrain buffer for the
    // map; with newMap also move the view origin to (0, 0).
    virtual void ResetDisplay(bool newMap) { (void)newMap; }

    // A rectangle of the world view (pixels from the view's top-left corner,
    // right and bottom exclusive) must be drawn again. Any thread, no lock.
    // True when the dirty grid took it (it lies at least partly on the view).
    // With overlay, the mark goes to the overlay layer (selection marks and
    // labels drawn over the view).
    virtual bool MarkDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool overlay = false)
    {
        (void)left, (void)top, (void)right, (void)bottom, (void)overlay;
        return false;
    }
    // The terrain of one hex must be drawn again (per-column redraw ranges).
    virtual void NoteDirtyHex(int32_t col, int32_t row, int32_t level) { (void)col, (void)row, (void)level; }
    // The view's position and size.
    virtual DisplayView GetView() { return {}; }
    // The bounding box of a sprite's standing picture (left, top, right,
    // bottom relative to its anchor point; right and bottom exclusive),
    // loading the sprite on first use; false when the sprite has no data
    // (no file, a failed load) or there is no display.
    virtual bool GetSpriteBox(int32_t sprite, int32_t box[4])
    {
        (void)sprite, (void)box;
        return false;
    }
    // The same for the sprite's extra-set images.
    virtual bool GetSpriteExtraBox(int32_t sprite, int32_t box[4])
    {
        (void)sprite, (void)box;
        return false;
    }
    // Image `image` of a sprite: x offset, y offset, width, height; false
    // (all zero) when the sprite or that image does not exist.
    virtual bool GetSpriteImageRect(int32_t sprite, int32_t image, int32_t rect[4])
    {
        (void)sprite, (void)image;
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
        return false;
    }
    // Whether the point (x, y), relative to the sprite's anchor, lies on an
    // opaque pixel of image `image`; false when unknown.
    virtual bool IsOpaqueSpritePoint(int32_t sprite, int32_t image, int32_t x, int32_t y)
    {
        (void)sprite, (void)image, (void)x, (void)y;
        return false;
    }
    // The terrain edge lists the display hides objects behind, one list per
    // hex column. Each call takes the display lock; false when the display
    // cannot keep the edge (a column beyond its lists, memory short).
    virtual bool InsertTerrainEdge(int32_t column, int32_t rowKey, int32_t leftY, int32_t rightY, uint8_t side,
                                   uint8_t marked)
    {
        (void)column, (void)rowKey, (void)leftY, (void)rightY, (void)side, (void)marked;
        return true;
    }
    virtual void RemoveTerrainEdge(int32_t column, int32_t rowKey) { (void)column, (void)rowKey; }
    // Empties the lists and keeps `columns` of them (none for 0).
    virtual void ResetTerrainEdges(int32_t columns) { (void)columns; }
};

DisplayLink& GetDisplayLink();
// Sets the link; null returns to the default one.
void SetDisplayLink(DisplayLink* link);

// The developers' views the world frame draws by debug display level:
// marker sprites at objects and map cells, and (display_overlays_gdi) the
// terrain mesh and the terrain's row segments.
#include "render/display_manager.h"

#include "console/console_switches.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "render/sprite_manager.h"

namespace {

// Turns map cells into draws of one marker sprite in the view's queue. Object markers and the
// per-cell pass both go through QueueMarker, which places the sprite, drops it outside the view
// and sets its clip. The world frame queues the cell markers after its draw passes and before
// composing.
constexpr int16_t kMarkerSprite = 272;

}  // namespace

bool DisplayManager::QueueMarker(int32_t column, int32_t row, int32_t height, int32_t frame, const int32_t clip[4],
                                 bool clipIsMarkerBox)
{
    // Columns are 21 pixels apart and rows 12, odd columns sit 6 lower, and height lifts the
    // marker: column 3, row 2, height 36 gives X 63, Y 24 + 6 - 36 = -6.
    const int32_t X = column * 21, Y = row * 12 + ((column & 1) ? 6 : 0) - height;
    const PixelRect& w = viewWorldRect;
    // Only this point is tested, whatever the picture's size; points on the edges pass.
    if (X < w.left || X > w.right || Y < w.top || Y > w.bottom) return false;
    DrawQueue::Args args;
    args.markDirty = true;
    args.spriteId = kMarkerSprite;
    args.firstFrame = frame;
    args.endFrame = frame + 1;
    args.x = X - w.left;
    args.y = Y - w.top;
    // A marker box is relative to the sprite's position and moves with it; an object's rectangle
    // is used unchanged.
    const int32_t dx = clipIsMarkerBox ? args.x : 0, dy = clipIsMarkerBox ? args.y : 0;
    args.clipLeft = clip[0] + dx;
    args.clipTop = clip[1] + dy;
    args.clipRight = clip[2] + dx;
    args.clipBottom = clip[3] + dy;
    args.occlusionRow = -10000;
    return viewClip.queue.Add(args);
}

void DisplayManager::QueueObjectMarker(BaseObject& object)
{
    // Plain objects carry no marker; static and mobile ones do.
    if (object.IsBaseObject()) return;
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(object.HexPosition.col, object.HexPosition.row) : nullptr;
    if (!cell) return;
    QueueMarker(object.HexPosition.col, object.HexPosition.row, cell->Height(), 1, object.ScreenRect, false);
}

void DisplayManager::QueueCellMarkers()
{
    const uint32_t level = DebugDisplayLevel.load();
    // The switch below handles level 99 as its default, so a new level needs both an entry here
    // and its own case.
    if (level != 2 && level != 3 && level != 4 && level != 10 && level != 99) return;
    const HexMap* map = GetHexMap();
    if (!map) return;
    // The sprite's box; a sprite that failed to load leaves it empty, and the
    // queue refuses every marker.
    int32_t box[4] = {0, 0, 0, 0};
    if (SpriteManager* sprites = SpriteManager::Get()) {
        const SpriteSlot* slot = sprites->GetSpriteSet(kMarkerSprite);
        for (int k = 0; k < 4; ++k) box[k] = slot->bounds[size_t(k)];
    }
    for (int32_t c = 0; c < map->width; ++c)
        for (int32_t r = 0; r < map->height; ++r) {
            const HexCell* cell = map->GetCell(c, r);
            if (!cell) continue;
            switch (level) {
            case 2:
            case 3:
                if (!cell->FootprintStoreys() && cell->Storeys() == 0) break;
                // Tests 16 heights, 0 to 540 in steps of 36, and marks each occupied one.
                for (int32_t k = 0; k < 16; ++k)
                    if (map->IsStoreyOccupied(c, r, 36 * k))
                        QueueMarker(c, r, 36 * k, cell->FootprintStoreys() ? 0 : 1, box, true);
                break;
            case 4:
                // Both edges may be set; their markers share a position and differ by frame.
                if (cell->EdgeRight()) QueueMarker(c, r, cell->Height(), 0, box, true);
                if (cell->EdgeTop()) QueueMarker(c, r, cell->Height(), 1, box, true);
                break;
            case 10:
                if (cell->RaftHere()) QueueMarker(c, r, cell->Height(), 0, box, true);
                break;
            default:
                // Placed at the liquid's level, not the cell's height.
                if (cell->EdgeLiquid()) QueueMarker(c, r, cell->LiquidLevel(), 0, box, true);
                break;
            }
        }
}

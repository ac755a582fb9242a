#include "ui/mouse_cursor.h"

#include "render/display_host.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"

#include <mutex>

namespace {

std::atomic<MouseCursor*> g_mouseCursor{nullptr};

// One row of the shape table: the frame range of art 285, whether the frames
// cycle, whether the image is centred on the pointer, whether the display
// keeps its box inside the screen, and the offset of the frame's origin.
struct ShapeRow {
    int16_t first, last;
    bool animated, centred, inside;
    int8_t hotspotX, hotspotY;
};

// Rows 24 (an object's own art) and 33 (the placement outline) are decided
// in SetShape; their entries here are never read.
constexpr ShapeRow kShapes[MouseCursor::kShapeCount] = {
    {22, 22, false, false, false, 2, 2},       // Normal
    {0, 3, true, true, false, 0, 0},           // DragSelect
    {4, 7, true, true, false, 0, 0},           // Use
    {8, 11, true, true, false, 0, 0},          // Move
    {12, 15, true, true, false, 0, 0},         // Select
    {16, 19, true, true, false, 0, 0},         // Attack
    {20, 20, false, true, false, 0, 0},        // CannotUse
    {21, 21, false, true, false, 0, 0},        // CannotMove
    {23, 23, false, true, true, 0, -11},       // ScrollLimit up
    {24, 24, false, true, true, -11, -11},     // up-right
    {25, 25, false, true, true, -10, 0},       // right
    {26, 26, false, true, true, -11, -11},     // down-right
    {27, 27, false, true, true, 0, -11},       // down
    {28, 28, false, true, true, -11, -11},     // down-left
    {29, 29, false, true, true, -11, 0},       // left
    {30, 30, false, true, true, -11, -11},     // up-left
    {31, 31, false, true, true, 0, -13},       // Scrolling up
    {32, 32, false, true, true, -7, -15},      // up-right
    {33, 33, false, true, true, -9, 0},        // right
    {34, 34, false, true, true, -8, -8},       // down-right
    {35, 35, false, true, true, 0, -10},       // down
    {36, 36, false, true, true, -14, -8},      // down-left
    {37, 37, false, true, true, -12, 0},       // left
    {38, 38, false, true, true, -14, -15},     // up-left
    {0, 0, false, true, false, 0, 0},          // ObjectArt
    {40, 55, true, true, false, 0, 0},         // RitualEarth
    {88, 103, true, true, false, 0, 0},        // RitualSky
    {56, 71, true, true, false, 0, 0},         // RitualDeath
    {72, 87, true, true, false, 0, 0},         // (no name)
    {104, 104, false, true, false, 0, 0},      // RitualEarthBlocked
    {107, 107, false, true, false, 0, 0},      // RitualSkyBlocked
    {105, 105, false, true, false, 0, 0},      // RitualDeathBlocked
    {106, 106, false, true, false, 0, 0},      // (no name)
    {0, 0, false, false, false, 0, 0},         // Footprint
    {39, 39, false, true, false, 0, 0},        // CannotAttack
};

// The box of an object's own art shown as the cursor.
constexpr int32_t kObjectArtWidth = 150, kObjectArtHeight = 200;

// The display lock when there is a display; nothing to take otherwise.
std::unique_lock<std::recursive_mutex> LockDisplay()
{
    DisplayManager* display = DisplayManager::Get();
    return display ? std::unique_lock<std::recursive_mutex>(display->Lock())
                   : std::unique_lock<std::recursive_mutex>();
}

void Redraw()
{
    if (DisplayManager* display = DisplayManager::Get()) display->DrawCursor(0);
}

}  // namespace

MouseCursor::MouseCursor()
{
    g_mouseCursor = this;
}

MouseCursor::~MouseCursor()
{
    auto lock = LockDisplay();
    Reset();
    flags &= ~(kAnimated | kShaped | kCentred);
    MouseCursor* self = this;
    g_mouseCursor.compare_exchange_strong(self, nullptr);
}

MouseCursor* MouseCursor::Get()
{
    return g_mouseCursor;
}

void MouseCursor::Reset()
{
    spriteSet = nullptr;
    artId = 0;
    lastX = lastY = x = y = kNeverDrawn;
    shape_ = -1;
    frame = firstFrame = lastFrame = 0;
    overlayFrame1 = overlayFrame2 = -1;
    hotspotX = hotspotY = 0;
    width = height = kBoxSize;
    savedWidth = savedHeight = 0;
    lastStepTime = 0;
    flags = kAnimated;
}

void MouseCursor::Remake()
{
    auto lock = LockDisplay();
    Reset();
    previewVerdict = ToUnderlying(PlacementResultId::Refused);
    previewSize = 0;
    busy = 0;
    SetShape(CursorShape::Normal);
}

void MouseCursor::ForgetDrawnImage()
{
    lastX = lastY = kNeverDrawn;
    savedWidth = savedHeight = 0;
}

void MouseCursor::PlaceAtPointer()
{
    // Where the image was drawn stays as the draw left it: a move that is
    // not drawn (hidden, minimised) must not make the next erase restore
    // the saved pixels at a place they never came from.
    const DisplayPoint pointer = GetDisplayHost().PointerPos();
    x = pointer.x;
    y = pointer.y;
    if (flags & kCentred) {
        x -= width / 2;
        y -= height / 2;
    }
}

int32_t MouseCursor::SetShape(int32_t shape, int32_t art, int32_t first, int32_t, int32_t overlay1, int32_t overlay2)
{
    if (shape < 0 || shape == shape_) return shape_;
    {
        auto lock = LockDisplay();
        shape_ = shape >= kShapeCount ? CursorShape::Normal : shape;
        hotspotX = hotspotY = 0;
        lastStepTime = 0;
        flags &= ~(kAnimated | kKeepInside);
        overlayFrame1 = overlayFrame2 = -1;
        int32_t boxWidth = kBoxSize, boxHeight = kBoxSize;
        if (shape_ != CursorShape::Footprint) {
            const ShapeRow& row = kShapes[shape_];
            artId = kCursorArt;
            firstFrame = row.first;
            lastFrame = row.last;
            flags = (flags & ~kWasCentred) | ((flags & kCentred) ? kWasCentred : 0);
            flags = row.centred ? flags | kCentred : flags & ~kCentred;
            if (row.animated) flags |= kAnimated;
            if (row.inside) flags |= kKeepInside;
            hotspotX = row.hotspotX;
            hotspotY = row.hotspotY;
            if (shape_ == CursorShape::ObjectArt) {
                artId = uint16_t(art);
                firstFrame = lastFrame = first;
                overlayFrame1 = overlay1;
                overlayFrame2 = overlay2;
                boxWidth = kObjectArtWidth;
                boxHeight = kObjectArtHeight;
            }
        }
        width = boxWidth;
        height = boxHeight;
        // An art id from 508 up takes the spare slot.
        SpriteManager* sprites = SpriteManager::Get();
        spriteSet = sprites ? sprites->GetSpriteSet(artId) : nullptr;
        PlaceAtPointer();
        frame = firstFrame;
        flags |= kShaped;
        Redraw();
    }
    return shape_;
}

void MouseCursor::Animate(uint32_t now)
{
    if (!(flags & kAnimated)) {
        frame = firstFrame;
        return;
    }
    if (now - lastStepTime <= 100) return;
    lastStepTime = now;
    if (++frame > lastFrame) frame = firstFrame;
}

void MouseCursor::FollowPointer()
{
    auto lock = LockDisplay();
    PlaceAtPointer();
    Redraw();
}

void MouseCursor::SetFootprint(int32_t verdict, int32_t rings)
{
    auto lock = LockDisplay();
    previewVerdict = verdict;
    previewSize = rings;
}

#include "ui/mouse_cursor.h"

#include "render/display_manager.h"
#include "render/sprite_manager.h"

namespace {
MouseCursor* g_mouseCursor = nullptr;
}

MouseCursor::MouseCursor()
{
    g_mouseCursor = this;
}

MouseCursor::~MouseCursor()
{
    if (g_mouseCursor == this) g_mouseCursor = nullptr;
}

MouseCursor* MouseCursor::Get()
{
    return g_mouseCursor;
}

void MouseCursor::SetShape(int32_t shape, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    if (shape < 0 || shape == shape_) return;
    shape_ = shape > 34 ? 0 : shape;
    // The `Normal` row: art 285, frame 22, not centred, hotspot (2, 2).
    hotspotX = hotspotY = 2;
    lastStepTime = 0;
    flags &= ~(kAnimated | kKeepInside);
    overlayFrame1 = overlayFrame2 = -1;
    artId = uint16_t(DisplayManager::kCursorArt);
    firstFrame = lastFrame = 22;
    flags = (flags & ~kWasCentred) | ((flags & kCentred) ? kWasCentred : 0);
    flags &= ~kCentred;
    savedWidth = width;
    savedHeight = height;
    width = height = 46;
    SpriteManager* sprites = SpriteManager::Get();
    spriteSet = sprites ? sprites->GetSpriteSet(artId) : nullptr;
    lastX = x;
    lastY = y;
    x = pointerX_;
    y = pointerY_;
    frame = firstFrame;
    flags |= kShaped;
    if (DisplayManager* display = DisplayManager::Get()) display->DrawCursor(0);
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

void MouseCursor::Move(int32_t px, int32_t py)
{
    pointerX_ = px;
    pointerY_ = py;
    lastX = x;
    lastY = y;
    x = px;
    y = py;
    if (flags & kCentred) {
        x -= width / 2;
        y -= height / 2;
    }
    if (DisplayManager* display = DisplayManager::Get()) display->DrawCursor(0);
}

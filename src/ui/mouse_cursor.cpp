#include "ui/mouse_cursor.h"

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
    if (shape >= 0 && shape <= 34) shape_ = shape;
}

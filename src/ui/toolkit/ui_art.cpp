#include "ui/toolkit/ui_art.h"

namespace {
UiArt g_baseArt;
UiArt* g_art = nullptr;
}  // namespace

UiArt& GetUiArt()
{
    return g_art ? *g_art : g_baseArt;
}

void SetUiArt(UiArt* art)
{
    g_art = art;
}

// The sprite manager's sprite slots, colour tables and frame drawing are not
// built yet: every sprite is missing, so frames measure 0 and draw nothing.
FrameRect UiArt::GetFrameRect(int32_t, int32_t)
{
    return FrameRect{};
}

bool UiArt::HasFrame(int32_t, int32_t)
{
    return false;
}

bool UiArt::HasColours(int32_t, FrameColours)
{
    return false;
}

void UiArt::DrawFrameClipped(DisplaySurface*, int32_t, int32_t, FrameColours, int32_t, int32_t, const UiRect*) {}

void UiArt::DrawFrameWithColours(DisplaySurface*, int32_t, int32_t, const BuiltColours&, int32_t, int32_t,
                                 const UiRect*)
{
}

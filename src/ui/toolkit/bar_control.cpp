/*
 * Draws a horizontal bar: a fill frame clipped at a length worked out from fillValue, a cap over
 * its end, and a centred caption on top. Both frames share the colour row chosen by comparing the
 * value with the two thresholds. A value of 0 leaves just the caption.
 */
#include "ui/toolkit/bar_control.h"

#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int32_t kCaptionFont = 3;
}  // namespace

bool BarControl::Create(const UiRect* rect, UiPanel* parentPanel, uint32_t barFlags)
{
    if (!rect) return false;
    return UiControl::Create(CONTROL_BAR, *rect, parentPanel, barFlags);
}

void BarControl::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    // Cleared before the test below, so a hidden or greyed bar does not stay marked for redraw.
    needsRedraw = 0;
    if (hidden || greyed) return;
    const int32_t x0 = originX + left, y0 = originY + top;
    const int32_t x1 = originX + right, y1 = originY + bottom;
    UiArt& art = GetUiArt();
    if (fillValue != 0) {
        const int32_t capWidth = art.GetFrameRect(artId, kCapFrame).width;
        BuiltColours colours;
        colours.row = fillValue < lowThreshold ? kBarColoursLow
                      : fillValue < highThreshold ? kBarColoursMiddle
                                                  : kBarColoursHigh;
        // A value far out of range draws past the edge as the owner asked,
        // without the arithmetic wrapping.
        const int64_t length = (int64_t(x1) - x0 - capWidth) * fillValue;
        // A value of 1024 fills the whole width. With a bar 100 wide and a cap of 10, 512 gives
        // (90 * 512) >> 10 = 45, so the fill ends at x0 + 55.
        const int32_t fillEnd =
            int32_t(std::clamp<int64_t>(int64_t(x0) + capWidth + (length >> 10), INT32_MIN / 2, INT32_MAX / 2));
        if (art.HasFrame(artId, kFillFrame)) {
            const UiRect clip{x0, y0, fillEnd, y1};
            art.DrawFrameWithColours(surface, artId, kFillFrame, colours, x0, y0, &clip);
        }
        // The cap reaches 3 pixels past the end of the fill.
        const int32_t capX = fillEnd - capWidth + 3;
        if (art.HasFrame(artId, kCapFrame)) {
            const UiRect clip{capX, y0, capX + capWidth, y1};
            art.DrawFrameWithColours(surface, artId, kCapFrame, colours, capX, y0, &clip);
        }
    }
    const std::string text = GetText();
    if (!text.empty()) {
        const int32_t drop = (art.GetFrameRect(kFontSpriteBase + kCaptionFont, 0).width >> 1) - 2;
        DrawText(surface, text.c_str(), UiRect{x0, y0 + drop, x1, y1 + drop}, kCaptionFont,
                 TextAlignCentre | TextSingleLine, nullptr);
    }
}

/*
 * Draws a run of consecutive sprite frames on top of one another at one point, recoloured by the
 * owner's variants, with a caption below the top edge.
 */
#include "ui/toolkit/image_button.h"

#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

namespace {
constexpr int32_t kCaptionFont = 3;
}  // namespace

bool ImageButton::Create(const UiRect* rect, UiPanel* parentPanel, uint32_t imageFlags)
{
    // The rectangle is dereferenced for the base Create, so a null one has to be turned away
    // first.
    if (!rect) return false;
    return UiControl::Create(CONTROL_IMAGE, *rect, parentPanel, imageFlags | kControlNoArt);
}

void ImageButton::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden || greyed) return;
    const int32_t x0 = originX + left, y0 = originY + top;
    UiArt& art = GetUiArt();
    BuiltColours colours;
    colours.row = artId;
    colours.variants = colourVariants;
    for (int32_t i = 0; i < frameCount; ++i) {
        const int32_t frame = normalFrame + i;
        // Gaps in the run are passed over, and later frames still draw.
        if (art.HasFrame(artId, frame)) art.DrawFrameWithColours(surface, artId, frame, colours, x0, y0, nullptr);
    }
    const std::string text = GetText();
    if (!text.empty()) {
        // The drop shifts top and bottom alike, keeping the caption area's height: a glyph frame
        // 12 wide gives 6 + 5 = 11 pixels.
        const int32_t drop = (art.GetFrameRect(kFontSpriteBase + kCaptionFont, 0).width >> 1) + 5;
        DrawText(surface, text.c_str(), UiRect{x0, y0 + drop, originX + right, originY + bottom + drop}, kCaptionFont,
                 TextAlignCentre | TextKeepFont | TextSingleLine | TextColourBlack, nullptr);
    }
}

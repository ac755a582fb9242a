/*
 * Draws a framed box with a message and a progress bar while something loads. Create centres the
 * box on the width of its art frame and places both controls inside it; SetProgress then changes
 * the bar and, at the end, the message, and Draw shows whatever was set last.
 */
#include "ui/screens/loading_screen.h"

#include "core/text_id.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/text_drawing.h"

bool LoadingScreen::Create()
{
    if (!UiPanel::Create(PANEL_LOADING, nullptr, "", 0, 0)) return false;
    left = kWholeScreenRect.left;
    top = kWholeScreenRect.top;
    right = kWholeScreenRect.right;
    bottom = kWholeScreenRect.bottom;
    boxWidth_ = ArtFrameSize(kWindowArt, 0).width;
    // Halving the spare width centres the box; Draw repeats the sum from boxWidth_, so the two
    // must stay in step.
    const int32_t x = (kScreenWidth - boxWidth_) / 2;
    ScreenServices& services = GetScreenServices();

    message = std::make_unique<TextLabel>();
    UiRect textRect{x + 40, 280, x + boxWidth_ - 40, 340};
    if (!message->Create(&textRect, services.Text(ToUnderlying(TextId::Loading)).c_str(), this, TextAlignCentre | TextSingleLine))
        return false;
    message->font = 3;

    bar = std::make_unique<BarControl>();
    const UiRect barRect{x + 40, 330, x + boxWidth_ - 40, 350};
    if (!bar->Create(&barRect, this, 1)) return false;
    bar->fillValue = 0;
    bar->lowThreshold = -1;
    bar->highThreshold = -1;

    if (!services.LogoLoaded()) services.LoadLogo(-1);
    SetProgress(0.0f);
    return true;
}

void LoadingScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    GetScreenServices().DrawLogo(surface);
    DrawArtFrame(surface, kWindowArt, 0, (kScreenWidth - boxWidth_) / 2, 240);
    if (message) message->Draw(surface, kNoPointer, kNoPointer, 0);
    if (bar) bar->Draw(surface, kNoPointer, kNoPointer, 0);
}

void LoadingScreen::SetProgress(float fraction)
{
    if (!bar) return;
    // Tested on the raw value, before scaling. A fraction of 2.0 therefore only fills the bar to
    // 1024, while 51.0 also switches the message.
    if (fraction > 50.0f) {
        bar->fillValue = 1023;
        if (message) message->SetText(GetScreenServices().Text(ToUnderlying(TextId::Ready)).c_str());
        return;
    }
    // Clamped before the conversion, so that no value (not even NaN) can
    // leave the bar's range.
    float value = fraction * 1024;
    if (!(value >= 0)) value = 0;
    if (value > 1024) value = 1024;
    // For example, 0.25 gives 256, and 1.5 gives 1536, which was cut to 1024 above.
    bar->fillValue = int32_t(value);
}

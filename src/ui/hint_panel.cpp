#include "ui/hint_panel.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "ui/in_game/in_game_services.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/ui_art.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

}  // namespace

bool HintPanel::Init()
{
    // Not modal: a hint that held the game would take the clicks and keys
    // the player was giving it as it opened, and those its own text asks for.
    floating = 1;
    UiArt& art = GetUiArt();
    const FrameRect f1 = art.GetFrameRect(kDialogArt, 1), f2 = art.GetFrameRect(kDialogArt, 2);
    const FrameRect f3 = art.GetFrameRect(kDialogArt, 3);
    const int32_t width = f1.width + f2.width, height = f1.height + f3.height;
    // Registered at its own place, so that the place is shown as it opens:
    // the world view under it shows only what it redraws.
    const UiRect place{(kScreenWidth - width) / 2, (kScreenHeight - height) / 2, (kScreenWidth - width) / 2 + width,
                       (kScreenHeight - height) / 2 + height};
    UiPanel::Create(PANEL_CREDITS, &place, nullptr, 0, 0);

    const FrameRect button = art.GetFrameRect(kButtonArt, kButtonFrame);
    title = std::make_unique<TextLabel>();
    UiRect titleRect{20, 30, width - 20, 60};
    if (!title->Create(&titleRect, GetText(ToUnderlying(TextId::HintsTitle)), this, 4)) return false;
    title->font = 3;
    text = std::make_unique<TextLabel>();
    UiRect textRect{50, 60, width - 50, height - 60};
    if (!text->Create(&textRect, "", this, 12)) return false;
    text->font = 2;
    hintsBox = std::make_unique<RadioButton>();
    if (!hintsBox->Create(UiRect{50, height - 55, 300, height - 55 + button.height}, GetText(ToUnderlying(TextId::HintsOn)), this, 4))
        return false;
    hintsBox->SetTicked(true);
    closeButton = std::make_unique<TextButton>();
    if (!closeButton->Create(UiRect{320, height - 55, 320 + button.width, height - 55 + button.height},
                             GetText(ToUnderlying(TextId::Close)), this, 4))
        return false;
    closeButton->artId = kButtonArt;
    closeButton->SetFrames(kButtonFrame, kButtonFrame + 1, kButtonFrame + 2);
    return true;
}

void HintPanel::SetText(const std::string& value)
{
    hintText = value;
    if (text) text->SetText(hintText.c_str());
    SetNeedsRedraw(1);
}

void HintPanel::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    // The box lies over the world view, of which a frame shows only what
    // changed: when the box's own picture changes (its text, its tick, a
    // button under the pointer) the next frame shows it whole.
    const uint8_t look = uint8_t((closeButton && closeButton->HitTest(x, y) ? 1 : 0) |
                                 (hintsBox && hintsBox->HitTest(x, y) ? 2 : 0) | (buttonHeld ? 4 : 0));
    // Taken before drawing: a text given meanwhile (the game thread) is
    // shown by the next draw.
    const bool redraw = needsRedraw.exchange(0) != 0;
    if (redraw || look != drawnLook_) MarkSurroundingsDirty(0);
    drawnLook_ = look;
    UiArt& art = GetUiArt();
    const FrameRect f1 = art.GetFrameRect(kDialogArt, 1), f2 = art.GetFrameRect(kDialogArt, 2);
    art.DrawFrameClipped(surface, kDialogArt, 1, FrameColours::Own, left, top, nullptr);
    art.DrawFrameClipped(surface, kDialogArt, 2, FrameColours::Own, left + f1.width, top, nullptr);
    art.DrawFrameClipped(surface, kDialogArt, 3, FrameColours::Own, left, top + f1.height, nullptr);
    art.DrawFrameClipped(surface, kDialogArt, 4, FrameColours::Own, left + f1.width, top + f2.height, nullptr);
    for (UiControl* control : {static_cast<UiControl*>(title.get()), static_cast<UiControl*>(text.get())})
        if (control) control->Draw(surface, -1, -1, 0);
    if (closeButton) closeButton->Draw(surface, x, y, buttonHeld);
    if (hintsBox) hintsBox->Draw(surface, x, y, buttonHeld);
}

int32_t HintPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    if (closeButton && closeButton->HitTest(x, y)) {
        GetPageServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        return kClosePanel;
    }
    InGameServices& services = GetInGameServices();
    if (hintsBox && hintsBox->HitTest(x, y) && services.MainWindowExists()) {
        GetPageServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        hintsBox->SetTicked(!hintsBox->IsTicked());
        services.SetTimedHints(hintsBox->IsTicked());
        SetNeedsRedraw(1);
    }
    return kNotHandled;
}

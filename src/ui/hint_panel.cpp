#include "ui/hint_panel.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "ui/in_game/in_game_services.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_services.h"
#include "ui/toolkit/ui_art.h"
#include "world/sound_id.h"

#include <algorithm>
#include <utility>

namespace {

// One piece of the dialog art drawn at its corner of the box, clipped to the
// box's quarter at that corner, so that a box smaller than the art still
// shows the art's four edges.
struct Piece {
    int32_t frame;
    bool right, bottom;
};
constexpr Piece kPieces[4] = {{1, false, false}, {2, true, false}, {3, false, true}, {4, true, true}};

// Where the near pieces (reaching `nearReach` from the near edge) meet the
// far ones (reaching `farReach` from the far edge): the middle when both
// reach it, else as near it as both still reach; the middle when they
// cannot meet.
int32_t MeetingLine(int32_t nearEdge, int32_t farEdge, int32_t nearReach, int32_t farReach)
{
    const int32_t middle = nearEdge + (farEdge - nearEdge) / 2;
    const int32_t lowest = farEdge - farReach, highest = nearEdge + nearReach;
    return lowest <= highest ? std::clamp(middle, lowest, highest) : middle;
}

}  // namespace

bool HintPanel::Init()
{
    // Not modal: a hint that held the game would take the clicks and keys
    // the player was giving it as it opened, and those its own text asks for.
    floating = 1;
    UiArt& art = GetUiArt();
    const FrameRect f1 = art.GetFrameRect(kDialogArt, 1), f2 = art.GetFrameRect(kDialogArt, 2);
    const FrameRect f3 = art.GetFrameRect(kDialogArt, 3);
    const int32_t width = std::min(kMaxWidth, f1.width + f2.width);
    const int32_t height = std::min(kMaxHeight, f1.height + f3.height);
    // At the foot of the world view, across it: the camp opens at the view's
    // centre, which the box leaves in sight. Registered at its own place, so
    // that the place is shown as it opens: the world view under it shows
    // only what it redraws.
    const int32_t left = kWorldView.left + (kWorldView.right - kWorldView.left - width) / 2;
    const int32_t bottom = kWorldView.bottom - kFootMargin;
    const UiRect place{left, bottom - height, left + width, bottom};
    UiPanel::Create(PANEL_CREDITS, &place, nullptr, 0, 0);

    const FrameRect button = art.GetFrameRect(kButtonArt, kButtonFrame);
    const int32_t buttonTop = height - kMargin - button.height;
    title = std::make_unique<TextLabel>();
    UiRect titleRect{kMargin, 6, width - kMargin, 26};
    if (!title->Create(&titleRect, GetText(ToUnderlying(TextId::HintsTitle)), this, 4)) return false;
    title->font = 3;
    text = std::make_unique<TextLabel>();
    UiRect textRect{2 * kMargin, 28, width - 2 * kMargin, buttonTop - 2};
    if (!text->Create(&textRect, "", this, 12)) return false;
    text->font = 2;
    hintsBox = std::make_unique<RadioButton>();
    if (!hintsBox->Create(UiRect{2 * kMargin, buttonTop, 2 * kMargin + 250, buttonTop + button.height},
                          GetText(ToUnderlying(TextId::HintsOn)), this, 4))
        return false;
    hintsBox->SetTicked(true);
    closeButton = std::make_unique<TextButton>();
    const int32_t closeLeft = width - 2 * kMargin - button.width;
    if (!closeButton->Create(UiRect{closeLeft, buttonTop, closeLeft + button.width, buttonTop + button.height},
                             GetText(ToUnderlying(TextId::Close)), this, 4))
        return false;
    closeButton->artId = kButtonArt;
    closeButton->SetFrames(kButtonFrame, kButtonFrame + 1, kButtonFrame + 2);
    return true;
}

void HintPanel::SetText(const std::string& value)
{
    hintText = value;
    textLength_ = uint32_t(value.size());
    ++textNumber_;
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
    // The reading time of a text runs from its first draw.
    if (const uint32_t number = textNumber_.load(); number != drawnNumber_.load()) {
        drawnAtMs_ = GetPanelServices().NowMs();
        drawnNumber_ = number;
    }
    UiArt& art = GetUiArt();
    const FrameRect f1 = art.GetFrameRect(kDialogArt, 1), f2 = art.GetFrameRect(kDialogArt, 2);
    const FrameRect f3 = art.GetFrameRect(kDialogArt, 3), f4 = art.GetFrameRect(kDialogArt, 4);
    // The quarters meet where both pieces of each side reach.
    const int32_t midX = MeetingLine(left, right, std::min(f1.width, f3.width), std::min(f2.width, f4.width));
    const int32_t midY = MeetingLine(top, bottom, std::min(f1.height, f2.height), std::min(f3.height, f4.height));
    const FrameRect sizes[4] = {f1, f2, f3, f4};
    for (const Piece& piece : kPieces) {
        const FrameRect& size = sizes[piece.frame - 1];
        const UiRect clip{piece.right ? midX : left, piece.bottom ? midY : top, piece.right ? right : midX,
                          piece.bottom ? bottom : midY};
        art.DrawFrameClipped(surface, kDialogArt, piece.frame, FrameColours::Own,
                             piece.right ? right - size.width : left, piece.bottom ? bottom - size.height : top,
                             &clip);
    }
    for (UiControl* control : {static_cast<UiControl*>(title.get()), static_cast<UiControl*>(text.get())})
        if (control) control->Draw(surface, -1, -1, 0);
    if (closeButton) closeButton->Draw(surface, x, y, buttonHeld);
    if (hintsBox) hintsBox->Draw(surface, x, y, buttonHeld);
}

bool HintPanel::ReadLongEnough(uint32_t nowMs) const
{
    const uint32_t number = textNumber_.load();
    return number != 0 && drawnNumber_.load() == number && nowMs - drawnAtMs_.load() >= ReadingMs(textLength_.load());
}

int32_t HintPanel::OnLButtonDown(int32_t, int32_t, uint8_t outside)
{
    pressedNumber_ = outside ? 0 : textNumber_.load();
    return kNotHandled;
}

int32_t HintPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    const uint32_t pressedOn = std::exchange(pressedNumber_, 0);
    if (outside) return kNotHandled;
    if (pressedOn != 0 && pressedOn != textNumber_.load()) return kNotHandled;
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

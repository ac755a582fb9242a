/*
 * Keeps a column of player icons in step with the game state and turns a click on one into a
 * pop-up or a chat target. Init creates the icons hidden; Refresh then shows or hides them by
 * member count and, when that changes the picture, asks for a redraw and has LayOut stack them.
 * Draw paints only while that request is pending. A click is mapped back to a player through the
 * rectangles LayOut set, so the hit test follows the last layout.
 */
#include "ui/tribe_list_panel.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "render/display_manager.h"
#include "ui/screens/popup_menu.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/tribe.h"

namespace {

constexpr UiRect kColumn{624, 0, 640, 480};
// The display's present request for the strip right of the view (its fourth).
constexpr size_t kTribeListRegion = 3;
constexpr int32_t kStyle = 0x400;
constexpr int32_t kIconWidth = 16, kScreenBottom = 480;
// Icon frames of players 1..8.
constexpr int32_t kPlayerFrame[TribeListPanel::kPlayers] = {7, 5, 6, 0, 1, 4, 3, 2};
// Race 1..3 and religion 0..2 (Earth, Death, Sky) by name.
constexpr TextId kReligionText[3] = {TextId::EarthReligion, TextId::DeathReligion, TextId::SkyReligion};

int32_t IconHeight() { return GetUiArt().GetFrameRect(TribeListPanel::kIconArt, 0).height; }

}  // namespace

TribeListPanel::TribeListPanel() = default;
TribeListPanel::~TribeListPanel() = default;

bool TribeListPanel::Init()
{
    UiPanel::Create(PANEL_TRIBE_LIST, &kColumn, nullptr, kStyle, 0);
    const int32_t h = IconHeight();
    for (int p = 0; p < kPlayers; ++p) {
        auto icon = std::make_unique<ImageButton>();
        const UiRect rect{0, kScreenBottom - h - 2, kIconWidth, kScreenBottom};
        if (!icon->Create(&rect, this, kControlNoArt)) return false;
        icon->artId = kIconArt;
        icon->SetFrames(kPlayerFrame[p]);
        icon->hidden = 1;
        icons[size_t(p)] = icon.get();
        owned_.push_back(std::move(icon));
    }
    return true;
}

bool TribeListPanel::Refresh()
{
    const Gamestate* state = GetGamestate();
    // Init fills the array in player order and stops at the first failure, so a last entry that is
    // set proves the other seven are too.
    if (!state || !icons[kPlayers - 1]) return false;
    bool changed = false;
    for (int p = 1; p <= kPlayers; ++p) {
        const Tribe* tribe = state->GetTribe(p);
        const uint8_t hidden = tribe && tribe->CountMembers() != 0 ? 0 : 1;
        ImageButton& icon = *icons[size_t(p - 1)];
        if (icon.hidden != hidden) changed = true;
        icon.hidden = hidden;
    }
    // Icons start hidden, so a first call that finds no members changes nothing; laidOut_ still
    // forces the first layout.
    if (changed || !laidOut_) {
        SetNeedsRedraw(1);
        LayOut();
    }
    return true;
}

// Stacks the shown icons upward in player order, edge to edge. With an icon height of 20 the step
// is 22: the local player gets rows 458 to 480, the next shown player 436 to 458, the one after
// 414 to 436.
void TribeListPanel::LayOut()
{
    laidOut_ = true;
    const Gamestate* state = GetGamestate();
    const int32_t local = state ? state->localPlayer : 0;
    const int32_t h = IconHeight(), step = h + 2;
    // The bottom slot stays the local player's, shown or not.
    int32_t slotTop = kScreenBottom - h - 2;
    // Without a valid local player the bottom slot stays empty and the others still start above
    // it.
    if (local >= 1 && local <= kPlayers) icons[size_t(local - 1)]->SetRect(0, slotTop, kIconWidth, kScreenBottom);
    for (int p = 1; p <= kPlayers; ++p) {
        ImageButton& icon = *icons[size_t(p - 1)];
        if (p == local || icon.hidden) continue;
        icon.SetRect(0, slotTop - step, kIconWidth, slotTop);
        slotTop -= step;
    }
}

void TribeListPanel::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    // force overrides childFlag but not the redraw request: with none pending, nothing is drawn.
    if ((childFlag && !force) || !NeedsRedraw()) return;
    SetNeedsRedraw(0);
    // The next present copies the strip right of the view to the screen.
    if (DisplayManager* display = DisplayManager::Get()) display->regionPresentRequests[kTribeListRegion] = 1;
    UiArt& art = GetUiArt();
    const int32_t width = art.GetFrameRect(kBackgroundArt, 2).width;
    const UiRect clip{left, top + 16, right + 1, bottom};
    art.DrawFrameClipped(surface, kBackgroundArt, 2, FrameColours::Own, right - width, top, &clip);
    for (ImageButton* icon : icons)
        if (icon) icon->Draw(surface, x, y, 0);
}

// Icon rectangles are relative to the panel, so top is taken off first. Both edges count as
// inside; if two icons cover the row, the lower player number wins.
int32_t TribeListPanel::PlayerAt(int32_t y) const
{
    const int32_t at = y - top;
    for (int p = 1; p <= kPlayers; ++p) {
        const ImageButton* icon = icons[size_t(p - 1)];
        if (icon && !icon->hidden && icon->top <= at && at <= icon->bottom) return p;
    }
    return 0;
}

// An empty result means there is no such tribe, and OnLButtonUp then opens no pop-up. A race or
// religion without a name just leaves its line out.
std::vector<std::string> TribeListPanel::DetailLines(int32_t player) const
{
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = state ? state->GetTribe(player) : nullptr;
    if (!tribe) return {};
    std::vector<std::string> lines{tribe->name};
    const int32_t race = tribe->GetRace();
    if (RaceNameText(race) != TextId::None) lines.emplace_back(GetText(ToUnderlying(RaceNameText(race))));
    const int32_t religion = tribe->GetReligion();
    if (tribe->IsActive() && IsTribeReligion(religion)) lines.emplace_back(GetText(ToUnderlying(kReligionText[religion])));
    if (player != state->localPlayer) {
        const Tribe* local = state->GetTribe(state->localPlayer);
        // The alliance is read from the local tribe's side, and the range test keeps player inside
        // the allied array.
        const bool allied = local && player >= 0 && player < kTribeSlots && local->allied[player] != 0;
        lines.emplace_back(GetText(allied ? ToUnderlying(TextId::Allied) : ToUnderlying(TextId::NotAllied)));
    }
    return lines;
}

int32_t TribeListPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    // PlayerAt looks only at the row, so the column has to be checked here.
    if (outside || x < left || x > right || y < top || y > bottom || !GetGamestate()) return kNotHandled;
    const int32_t player = PlayerAt(y);
    if (player == 0) return kNotHandled;
    SideBarPageServices& services = GetPageServices();
    if (services.ChatLineActive()) {
        services.SendChatLine(player);
        return kNotHandled;
    }
    const std::vector<std::string> lines = DetailLines(player);
    PanelManager* panels = PanelManager::Get();
    if (lines.empty() || !panels) return kNotHandled;
    const UiRect at{left, y, left, y};
    if (auto* menu = dynamic_cast<PopupMenu*>(panels->OpenPanel(PANEL_POPUP_MENU, &at)))
        for (const std::string& line : lines) menu->AddItem(line.c_str(), 0, 0, 0, 0, 0, left, y, 0);
    return kNotHandled;
}

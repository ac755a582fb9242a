/*
 * Shows what the local tribe can research next in each category and lets a click choose the
 * category. Init builds the fixed layout, and each refresh then rewrites the rows from the
 * Gamestate. It finds the row under the pointer, settles one technology per row in a local array
 * and derives the description, bars, percentages and icons from that array. A click leaves the
 * tribe as it is and sends a message; the page follows once a later refresh reads the changed
 * tribe. Five rows come from constant tables, and the sixth goes by race.
 */
#include "ui/side_bar/research_page.h"

#include "net/game_messages.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/sound_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <algorithm>

namespace {

// Per row: the category its button selects, the technology whose category
// it shows and the icon when it has none; the last row by race
// (Neanderthal, Saurian, other).
constexpr int32_t kRowCategory[5] = {2, 1, 3, 0, 4};
constexpr TechnologyId kRowTech[5] = {TechnologyId::Roads, TechnologyId::Raft, TechnologyId::Wall,
                                      TechnologyId::Beehive, TechnologyId::PoisonCistern};
constexpr int32_t kRowIcon[5] = {12, 60, 50, 70, 32};
constexpr int32_t kLastRowCategory[3] = {7, 6, 5};
constexpr TechnologyId kLastRowTech[3] = {TechnologyId::RockShrine, TechnologyId::RaptorBreeding,
                                          TechnologyId::Tower};
constexpr int32_t kLastRowIcon[3] = {4, 66, 72};

// Icons of technologies 0..28 in art 307; -1 takes the row's own; -2 is
// technology 9's, which goes by race.
constexpr int32_t kTechIcon[kTechnologyCount] = {-1, 12, 22, 44, 60, 54, 50, 14, 70, -2, 6,  32, 42, 52, 62,
                                   36, 4,  24, 64, 16, 66, 56, 46, 48, -1, 72, 34, 74, 26};

// Index into the three kLastRow tables, whose order it must match. Any race but Neanderthal and
// Saurian gets the last entry.
int RaceIndex()
{
    const Gamestate* state = GetGamestate();
    switch (PageRace(state ? state->GetTribe(state->localPlayer) : nullptr)) {
    case ToUnderlying(RaceId::Neanderthal): return 0;
    case ToUnderlying(RaceId::Saurian): return 1;
    default: return 2;
    }
}

}  // namespace

std::vector<uint8_t> BuildResearchCategoryMessage(uint8_t player, int32_t category)
{
    ResearchCategoryCommand command;
    command.tribe = player;
    command.category = category;
    return BuildGameMessage(command);
}

int32_t ResearchPage::RowCategory(int32_t row)
{
    if (row < 0 || row >= kRows) return -1;
    // Row 5 has no entry in kRowCategory: it gives 7 for a Neanderthal tribe, 6 for a Saurian one
    // and 5 otherwise.
    return row < 5 ? kRowCategory[row] : kLastRowCategory[RaceIndex()];
}

int32_t ResearchPage::RowTechnology(int32_t row)
{
    if (row < 0 || row >= kRows) return ToUnderlying(TechnologyId::None);
    return ToUnderlying(row < 5 ? kRowTech[row] : kLastRowTech[RaceIndex()]);
}

// The technology's own icon wins over the row's. Technology 1 gives 12 in any row, technology 0 in
// row 1 falls back to that row's 60, and technology 9 gives 18, 38 or 28 by race. A technology
// outside the table also takes the row's icon, and -1 comes back when the row is out of range too.
int32_t ResearchPage::TechnologyIcon(int32_t tech, int32_t row)
{
    const int32_t own = row < 0 || row >= kRows ? -1 : row < 5 ? kRowIcon[row] : kLastRowIcon[RaceIndex()];
    if (tech < 0 || tech >= kTechnologyCount || kTechIcon[tech] == -1) return own;
    if (kTechIcon[tech] == -2) {
        const int race = RaceIndex();
        return race == 0 ? 18 : race == 1 ? 38 : 28;
    }
    return kTechIcon[tech];
}

bool ResearchPage::Init(int16_t type, const UiRect* rect)
{
    if (!SideBarPage::Create(type, rect, "")) return false;
    const int32_t w = Width(), sx = ButtonStepX(), sy = ButtonStepY();
    const int32_t bh = GetUiArt().GetFrameRect(kBarArt, BarControl::kFillFrame).height + 3;
    // Centres the bar in the height of its button: with a step of 40 and a bar of 20 it starts 10
    // below the button's top. The percentage label starts at the same height.
    const int32_t dy = (sy - bh) >> 1;
    description = AddLabel(UiRect{10, 20, w - 10, 36}, kLabelCentredLine);
    if (!description) return false;
    for (int32_t j = 0; j < kRows; ++j) {
        const int32_t y = 38 + j * sy;
        IconButton* button = AddButton(UiRect{10, y, 10 + sx, y + sy});
        TextLabel* label = button ? AddLabel(UiRect{w - 43, y + dy, w - 10, y + dy + 20}, kLabelLeftLine) : nullptr;
        if (!label) return false;
        SetPageIcon(*button, kBuildingIconArt, -1);
        auto bar = std::make_unique<BarControl>();
        const UiRect barRect{sx + 20, y + dy, w - 53, y + dy + bh};
        if (!bar->Create(&barRect, this, 4)) return false;
        rowButtons[size_t(j)] = button;
        percentLabels[size_t(j)] = label;
        // Adopt takes the bar over from the unique_ptr; the array keeps a plain pointer for the
        // refresh and must not delete it.
        bars[size_t(j)] = Adopt(std::move(bar));
    }
    // Fills the rows before the first draw. The result is ignored, so the page is still made when
    // there is no game to read.
    Refresh();
    SetNeedsRedraw(1);
    return true;
}

bool ResearchPage::HitTab(int32_t x, int32_t y)
{
    SideBarPageServices& services = GetPageServices();
    return SideBarPage::HitTab(x, y) && services.ControllerExists() && !services.ResearchPageDisabled() &&
           !services.IsQuest();
}

void ResearchPage::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                        uint8_t controlsOff)
{
    DrawPageWithControls(x, y, buttonHeld, surface, force, controlsOff);
}

bool ResearchPage::Refresh()
{
    // RefreshControls dereferences Game() without a test of its own, so it must be reached through
    // this check.
    if (!SideBarPage::Refresh() || !Game()) return false;
    PageRefreshLock lock;
    return RefreshControls();
}

bool ResearchPage::RefreshControls()
{
    const Gamestate& state = *Game();
    const int32_t player = state.localPlayer;
    const Tribe* tribe = state.GetTribe(player);
    const TechnologyTable* tech = state.technology.get();
    // Init fills the rows in order and stores a row's controls together once all three exist, so
    // the last row being set means that the earlier ones are too.
    if (!description || !rowButtons[kRows - 1] || !bars[kRows - 1]) return false;

    int32_t interest = -1;
    int32_t px = 0, py = 0;
    GetPageServices().PointerPosition(px, py);
    const bool modal = ModalOpen();
    for (int32_t j = 0; j < kRows; ++j) {
        IconButton& button = *rowButtons[size_t(j)];
        const bool over = !modal && button.HitTest(px, py);
        if (over && interest < 0) interest = j;
        // The greyed state read here is the one left by the previous refresh, since this one sets
        // it in its last loop.
        MarkIfChanged(button.iconHighlight, over && !button.greyed ? 1 : 0);
    }

    std::array<int32_t, kRows> techs{};
    for (int32_t j = 0; j < kRows; ++j) {
        // The row's fixed technology merely names a category; the one shown is the first that the
        // player can research in it. If that one is not allowed, the row counts as having none.
        int32_t t = tech ? tech->FirstResearchable(tech->GetTechCategory(RowTechnology(j)), player) : ToUnderlying(TechnologyId::None);
        if (tech && !tech->IsAllowed(player, t)) t = ToUnderlying(TechnologyId::None);
        techs[size_t(j)] = t;
    }

    // The description follows the pointer between the page's redraws: a text
    // or style changed here must be drawn, or the page goes on showing what
    // it described before the pointer came to rest.
    const std::string shownText = description->GetText();
    const int32_t shownStyle = description->style;
    // Pointing at a row without a technology is like pointing at no row: the label tells of the
    // current research in the plain style. Without a tribe or a technology table it is empty.
    if (interest >= 0 && techs[size_t(interest)] != TechnologyId::None && tech) {
        description->SetText(tech->FormatNextLevelText(techs[size_t(interest)]).c_str());
        description->style = kStyleEmphasis;
    } else {
        description->SetText(tech && tribe ? tech->FormatResearchText(tribe->GetCurrentResearch()).c_str() : "");
        description->style = kStylePlain;
    }
    if (description->GetText() != shownText || description->style != shownStyle) SetNeedsRedraw(1);

    for (int32_t j = 0; j < kRows; ++j) {
        const int32_t t = techs[size_t(j)];
        const int32_t cost = tech ? tech->GetCost(t, player) : 0;
        const int32_t progress = tribe && t >= 0 && t < kTechnologyCount ? tribe->researchProgress[t] : 0;
        // Writing the bar and the percentage does not itself mark the page, so a change of
        // progress has to ask for the redraw.
        if (progress != shownProgress[size_t(j)]) {
            shownProgress[size_t(j)] = progress;
            SetNeedsRedraw(1);
        }
        BarControl& bar = *bars[size_t(j)];
        // The fill runs from 0 to 1024: a progress of 300 at a cost of 1200 gives 256, a quarter.
        // The product is taken in 64 bits because 32 would overflow from a progress of 4194304 on,
        // and a cost of 0 is caught before the division.
        const uint64_t fill = cost == 0 ? 0 : uint64_t(uint32_t(progress)) * 1024u / uint32_t(cost);
        bar.fillValue = int32_t(std::min<uint64_t>(fill, 1024));
        // The fill lies in 0..1024, so -1 is below every fill and 1024 is the top of the range.
        // This sets the bar of the current research apart from the others.
        bar.lowThreshold = tribe && t == tribe->GetCurrentResearch() ? -1 : 1024;
        TextLabel& label = *percentLabels[size_t(j)];
        bar.hidden = t == 0 ? 1 : 0;
        label.hidden = bar.hidden;
        if (t != 0) {
            const uint32_t percent = cost == 0 ? 0 : uint32_t(uint64_t(uint32_t(progress)) * 100u / uint32_t(cost));
            label.SetText(FormatBounded(kLineLength, "%u%%", percent).c_str());
        }
    }

    for (int32_t j = 0; j < kRows; ++j) {
        IconButton& button = *rowButtons[size_t(j)];
        const int32_t t = techs[size_t(j)];
        const int32_t frame = TechnologyIcon(t, j);
        button.iconSprite = kBuildingIconArt;
        // Icons come in pairs, the highlighted frame first and the normal one after it: technology
        // 1 uses 12 when highlighted and 13 otherwise.
        button.iconFrame = frame + 1;
        button.iconHighlightFrame = frame;
        MarkIfChanged(button.greyed, t == 0 ? 1 : 0);
        // Must follow the line above, as it copies the value just set.
        MarkIfChanged(button.hidden, button.greyed);
    }
    return true;
}

int32_t ResearchPage::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    int32_t chosen = -1;
    for (int32_t j = 0; j < kRows && chosen < 0; ++j) {
        IconButton* button = rowButtons[size_t(j)];
        // A row without a technology is both greyed and hidden, so this test also keeps clicks off
        // buttons that are not shown.
        if (button && !button->greyed && button->HitTest(x, y)) chosen = j;
    }
    if (chosen >= 0) {
        GetPageServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        SelectCategory(chosen);
        // The buttons work as a group with one pressed: SelectCategory presses the chosen one, and
        // the rest are released here.
        for (int32_t j = 0; j < kRows; ++j)
            if (j != chosen && rowButtons[size_t(j)]) rowButtons[size_t(j)]->SetPressed(false);
    }
    SetNeedsRedraw(1);
    return kNotHandled;
}

void ResearchPage::SelectCategory(int32_t row)
{
    if (row < 0 || row >= kRows || !rowButtons[size_t(row)]) return;
    rowButtons[size_t(row)]->SetPressed(true);
    const Gamestate* state = Game();
    const uint8_t player = uint8_t(state ? state->localPlayer : 0);
    // The button is already pressed by now, and whether the message could be sent is not looked
    // at.
    GetPageServices().SendGameMessage(BuildResearchCategoryMessage(player, RowCategory(row)));
}

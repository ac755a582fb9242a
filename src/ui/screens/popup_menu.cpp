/*
 * Grows a small modal list line by line, draws it from three-piece line art and turns a click on a
 * line into a game command. Create gives the panel a position but no size; AddItem then works out
 * size and placement anew as it appends to `lines`, and drawing and hit testing run up to
 * `lineCount`. Draw and OnLButtonUp both go through HitTest, so the highlighted line is the one a
 * release would run. RunCommand needs no menu object: it works through the panel manager and the
 * screen services, and puts restarting or ending a game behind a question box that carries an
 * action code.
 */
#include "ui/screens/popup_menu.h"

#include "core/text_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kFont = 2;
constexpr uint32_t kMeasureFlags = 0x18;
constexpr uint32_t kDrawFlags = 0x1c;
constexpr uint32_t kHighlightFlag = 0x80;
constexpr char kCheckMark = char(31);
// The band of the screen the menu is kept in.
constexpr int32_t kMinLeft = 5, kMaxRight = 630, kMinTop = 5, kMaxBottom = 475;
// Under the end-game question of the machine that serves a network game,
// when the text file has no words for it.
constexpr const char* kNetworkGameEndsForAllWords = "The network game will end for every player.";

}  // namespace

PopupMenu::PopupMenu()
{
    // While this is 0, OnLButtonUp leaves a release outside the menu unhandled instead of closing
    // on it.
    releaseSeen = 0;
}

bool PopupMenu::Create(int16_t type, const UiRect* rect)
{
    UiPanel::Create(type, nullptr, nullptr, 0, 0);
    const FrameSize middle = ArtFrameSize(kLineArt, 1);
    left = rect ? rect->left : 0;
    top = rect ? rect->top : 0;
    // A new menu has no lines, so width and height start at 0. Draw shows nothing until the first
    // AddItem, and that line's width exceeds 0 and so sets the horizontal place.
    right = left + middle.width * lineCount;
    bottom = top + middle.height * lineCount;
    SetModal(1);
    return true;
}

bool PopupMenu::AddItem(const char* text, uint32_t id, uint8_t checkLine, uint8_t checked, uint8_t selectable,
                        uint8_t disabled, int32_t x, int32_t y, int32_t mode)
{
    if (!text || !*text) return false;
    // Ten lines is all the menu holds.
    if (lineCount >= kMaxLines) return false;
    Line& line = lines[size_t(lineCount)];
    line = Line{};
    // strncpy writes no terminator when the text fills the whole length, so the last byte is set
    // by hand; a text of 120 characters keeps its first 99.
    std::strncpy(line.text, text, kTextLength);
    line.text[kTextLength] = '\0';
    line.id = id;
    line.flags = kPopupLineInUse | ((checkLine & 1) ? kPopupCheckLine : 0) | ((checked & 1) ? kPopupChecked : 0) |
                 ((selectable & 1) ? kPopupSelectable : 0) | ((disabled & 1) ? kPopupDisabled : 0);

    UiRect measure{x, y, kOpenEdge, kOpenEdge};
    FitTextLeft(line.text, measure, kFont, kMeasureFlags);
    const int32_t textWidth = measure.right - measure.left;
    const FrameSize first = ArtFrameSize(kLineArt, 0), middle = ArtFrameSize(kLineArt, 1),
                    last = ArtFrameSize(kLineArt, 2);
    // The first piece counts towards the text's width and the last one comes on top. With pieces
    // 10, 8 and 10 wide and a text of 30, the loop goes 10, 18, 26, 34 and the line becomes 44
    // wide.
    int32_t width = first.width;
    if (middle.width > 0) {
        while (width < textWidth) width += middle.width;
    } else {
        // Without a middle piece the line cannot grow by steps.
        width = std::max(first.width, textWidth);
    }
    width += last.width;

    // A line moves the menu sideways only when it is wider than the lines before it, and then by
    // its own x and mode. A narrower line leaves left and right as they are.
    if (width > right - left) {
        // The mode is compared as one value, not as bits, so the placements exclude each other.
        // For x 320 and width 100, left becomes 270 when centred, 220 when right-aligned and 320
        // otherwise.
        left = mode == POPUP_CENTRE_X ? x - (width >> 1) : mode == POPUP_RIGHT_AT_X ? x - width : x;
        right = left + width;
        if (left < kMinLeft) {
            left = kMinLeft;
            right = left + width;
        } else if (right >= kMaxRight) {
            // With width 100 and left 560 the right edge would fall at 660, so the menu is moved
            // to 530..630.
            right = kMaxRight;
            left = kMaxRight - width;
        }
    }
    // `lineCount` does not include the new line yet, hence the 1. Unlike the width, the vertical
    // place is set again by each added line, so the newest line's y and mode decide it.
    const int32_t height = middle.height * (lineCount + 1);
    top = mode == POPUP_CENTRE_Y ? y - (height >> 1) : y;
    bottom = top + height;
    if (top < kMinTop) {
        top = kMinTop;
        bottom = top + height;
    } else if (bottom >= kMaxBottom) {
        bottom = kMaxBottom;
        top = kMaxBottom - height;
    }

    PanelServices& services = GetPanelServices();
    if (services.DisplayExists()) {
        int32_t viewLeft = 0, viewTop = 0;
        // The edges are screen coordinates while the dirty area is given relative to the world
        // view's origin. It is marked after the clamping so that it covers the final place.
        services.WorldViewOrigin(viewLeft, viewTop);
        services.MarkOverlayDirty(left - viewLeft, top - viewTop, right - viewLeft, bottom - viewTop);
    }
    ++lineCount;
    return true;
}

bool PopupMenu::AddItem(const PopupItem& item)
{
    return AddItem(item.text, item.id, item.checkLine, item.checked, item.selectable, item.disabled, item.x, item.y,
                   item.mode);
}

bool PopupMenu::AddItems(const PopupItem* table, int32_t count)
{
    if (!table || count <= 0) return false;
    // Entries that AddItem refuses are passed over: a blank text does not stop the lines after it,
    // and the result is true even when some were dropped.
    for (int32_t i = 0; i < count; ++i) AddItem(table[i]);
    return true;
}

int32_t PopupMenu::HitTest(int32_t x, int32_t y) const
{
    const int32_t dx = x - left, dy = y - top;
    // A point above the menu must be refused before the division: with rows 20 high, a dy of -5
    // would truncate to row 0. A dy of 45 gives row 2.
    if (dx < 0 || dx > right - left || dy < 0) return -1;
    const int32_t rowHeight = ArtFrameSize(kLineArt, 1).height;
    if (rowHeight <= 0) return -1;
    const int32_t row = dy / rowHeight;
    if (row >= lineCount) return -1;
    const uint32_t flags = lines[size_t(row)].flags;
    // A line that is disabled or not selectable gives -1 just like a miss, so a click on it closes
    // the menu without running anything.
    return (flags & kPopupSelectable) && !(flags & kPopupDisabled) ? row : -1;
}

void PopupMenu::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t, uint8_t)
{
    if (right - left <= 0) return;
    const int32_t under = HitTest(x, y);
    const FrameSize first = ArtFrameSize(kLineArt, 0), middle = ArtFrameSize(kLineArt, 1),
                    last = ArtFrameSize(kLineArt, 2);
    const int32_t metricsWidth = ArtFrameSize(kMetricsArt, 0).width >> 1;
    int32_t rowTop = top;
    for (int32_t k = 0; k < lineCount; ++k, rowTop += middle.height) {
        const Line& line = lines[size_t(k)];
        if (!(line.flags & kPopupLineInUse)) continue;
        DrawArtFrame(surface, kLineArt, 0, left, rowTop);
        // AddItem built the width from whole middle pieces, so the run below ends exactly where
        // the last piece begins. Rows with a short text are filled out to the menu's full width
        // too.
        int32_t px = left + first.width;
        // A middle piece of no width would never reach the right end.
        while (middle.width > 0 && px < right - last.width) {
            DrawArtFrame(surface, kLineArt, 1, px, rowTop);
            px += middle.width;
        }
        if (middle.width <= 0) px = right - last.width;
        DrawArtFrame(surface, kLineArt, 2, px, rowTop);
        if (!line.text[0]) continue;
        std::string shown;
        if (line.flags & kPopupCheckLine) {
            shown += (line.flags & kPopupChecked) ? kCheckMark : ' ';
            shown += "  ";
        }
        shown += line.text;
        uint32_t flags = kDrawFlags;
        if ((line.flags & kPopupSelectable) && under == k) flags |= kHighlightFlag;
        const UiRect box{left + 6, rowTop + metricsWidth + 2, right, bottom + k * middle.height + metricsWidth + 2};
        DrawText(surface, shown.c_str(), box, kFont, flags, nullptr);
    }
}

int32_t PopupMenu::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return releaseSeen ? kClosePanel : kNotHandled;
    const int32_t line = HitTest(x, y);
    // The command opens its panel while this menu is still open; the menu goes afterwards, through
    // the return value.
    if (line >= 0) RunCommand(int32_t(lines[size_t(line)].id & 0xFFFF));
    return kClosePanel;
}

int32_t PopupMenu::OnRButtonUp(int32_t, int32_t, uint8_t)
{
    return kClosePanel;
}

void PopupMenu::RunCommand(int32_t command)
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    ScreenServices& services = GetScreenServices();
    // OpenPanel may give no panel or one of another type. The cast is null for both, and then no
    // action code is set.
    auto ask = [&](int16_t type, int32_t textId, int32_t action) {
        const std::string text = services.Text(textId);
        if (auto* dialog = dynamic_cast<ConfirmDialog*>(panels->OpenPanel(type, &kCentredDialogRect, text.c_str())))
            dialog->actionCode = action;
    };
    switch (command) {
    case POPUP_SAVE: panels->OpenPanel(PANEL_SAVE_GAME, &kCentredDialogRect); break;
    case POPUP_LOAD: panels->OpenPanel(PANEL_LOAD_GAME, &kCentredDialogRect); break;
    case POPUP_RESTART: ask(PANEL_CONFIRM_3, ToUnderlying(TextId::RestartQuestion), CONFIRM_RESTART); break;
    case POPUP_END_OR_NEXT:
        // Only the question differs: a game that already has a result is asked about the next
        // mission, an undecided one about ending. Both carry the same action code.
        ask(PANEL_CONFIRM, services.GameResult() != 0 ? ToUnderlying(TextId::NextMission) : ToUnderlying(TextId::EndGameQuestion), CONFIRM_NEXT_OR_END);
        break;
    case POPUP_END_GAME: {
        // The network game's server ends with the game of the machine that
        // serves it, so the host is told, before it answers, that the game
        // would then end for everyone.
        std::string text = services.Text(ToUnderlying(TextId::EndGameQuestion));
        if (services.ServesNetworkGame()) {
            // Without it the box would not say what the answer does to the
            // other players: an older text file still gets the words.
            std::string forAll = services.Text(ToUnderlying(TextId::NetworkGameEndsForAll));
            if (forAll.empty()) forAll = kNetworkGameEndsForAllWords;
            text += "\n" + forAll;
        }
        if (auto* dialog = dynamic_cast<ConfirmDialog*>(panels->OpenPanel(PANEL_CONFIRM, &kCentredDialogRect, text.c_str())))
            dialog->actionCode = CONFIRM_END_GAME;
        break;
    }
    // The three commands are consecutive, so subtracting the first gives speed 0, 1 or 2.
    // Renumbering them would change the speeds.
    case POPUP_SPEED_SLOW:
    case POPUP_SPEED_NORMAL:
    case POPUP_SPEED_FAST:
        // The speed of a network game is the session's, not one machine's.
        if (services.SingleMachineSession()) services.SetGameSpeed(command - POPUP_SPEED_SLOW);
        break;
    case POPUP_OPTIONS: panels->OpenPanel(PANEL_OPTIONS); break;
    case POPUP_OBJECTIVES: {
        int32_t race = 0, mission = 0;
        std::string title;
        // Asked before the panel is opened, so that no objectives screen comes up with nothing to
        // show.
        if (!services.ObjectivesMission(race, mission, title)) break;
        // A campaign mission's briefing, or for any other game the goal
        // its victory rule sets.
        if (auto* objectives = dynamic_cast<ObjectivesScreen*>(panels->OpenPanel(PANEL_OBJECTIVES))) {
            if (CampaignSection(race) && mission >= 1 && mission <= kCampaignMissions)
                objectives->SetMission(race, mission, title.c_str());
            else
                objectives->SetScenarioGoal(title.c_str());
        }
        break;
    }
    case POPUP_CREDITS: panels->OpenPanel(PANEL_CREDITS); break;
    // An id that names no command, such as 0 or 11, does nothing here; the click still closes the
    // menu.
    default: break;
    }
}

/*
 * Draws the strip at the left of the screen and passes its input on to the panels that sit on it:
 * four tabbed pages, one active at a time, and the minimap. Init opens these through the
 * PanelManager and keeps plain pointers, which Page and Minimap check against the manager at each
 * use, since a panel can be closed without the bar knowing. The mouse button handlers tell page
 * and minimap separately whether the point lies inside them, and report kNotHandled. The labels
 * along the top open a popup, which MenuItems fills to suit the kind of game.
 */
#include "ui/side_bar/side_bar.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "render/display_manager.h"
#include "ui/in_game/in_game_services.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/side_bar/page_services.h"
#include "ui/side_bar/side_bar_page.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/sound_id.h"

namespace {

constexpr UiRect kSideBarRect{0, 0, 176, 480};
constexpr int32_t kPageX = -5, kPageY = 159;
constexpr int32_t kMinimapX = 27, kMinimapY = 23;
// The menu labels: rectangle and text id.
struct LabelPlace {
    UiRect rect;
    int32_t text;
};
// Neighbouring labels share an edge: x 63 lies in both the first and the second. LabelAt takes the
// first match, so that point goes to menu 1.
constexpr LabelPlace kLabels[3] = {{{28, -1, 63, 15}, ToUnderlying(TextId::GameMenu)},
                                   {{63, -1, 126, 15}, ToUnderlying(TextId::SpeedMenu)},
                                   {{126, -1, 166, 15}, ToUnderlying(TextId::InformationMenu)}};
constexpr uint32_t kLabelFlags = 0x11;
constexpr const char* kTabTexts[4] = {"Tab 1", "Tab 2", "Tab 3", "Tab 4"};
// The display's border regions of the side bar: above and below the pages' top.
constexpr size_t kUpperRegion = 0, kLowerRegion = 1;

void MarkSideStripChanged()
{
    if (DisplayManager* display = DisplayManager::Get()) {
        display->regionPresentRequests[kUpperRegion] = 1;
        display->regionPresentRequests[kLowerRegion] = 1;
    }
}

}  // namespace

// Gives false at the first panel or label that cannot be made. Old panels of these types must go
// before new ones open, because Page and Minimap look panels up by type and could meet the old
// one.
bool SideBar::Init()
{
    if (!UiPanel::Create(PANEL_SIDE_BAR, &kSideBarRect, nullptr, kStyleNeverFront, 0)) return false;
    artId = uint16_t(kSideBarArt);
    PanelManager* panels = PanelManager::Get();
    if (!panels) return false;
    // A side bar opened again (a change of colour depth) replaces the pages
    // and the minimap of the one before, which would otherwise stay behind.
    for (int16_t type : {PANEL_PAGE_SELECTION, PANEL_PAGE_BUILD, PANEL_PAGE_RESEARCH, PANEL_PAGE_RITUALS, PANEL_MINIMAP})
        panels->ClosePanelsOfType(type);
    const UiRect pageAt{kPageX, kPageY, kPageX, kPageY};
    for (int i = 0; i < 4; ++i) {
        // Relies on the four page types having consecutive ids from PANEL_PAGE_SELECTION, as Page
        // does. The cast gives null both for a failed open and for a panel of another class.
        pages[size_t(i)] = dynamic_cast<SideBarPage*>(
            panels->OpenPanel(int16_t(PANEL_PAGE_SELECTION + i), &pageAt, kTabTexts[i], 0, 0));
        if (!pages[size_t(i)]) return false;
    }
    for (int i = 0; i < 4; ++i) pages[size_t(i)]->SetActive(i == 0);
    const UiRect minimapAt{kMinimapX, kMinimapY, kMinimapX + kMinimapSize, kMinimapY + kMinimapSize};
    minimap = dynamic_cast<MinimapPanel*>(panels->OpenPanel(PANEL_MINIMAP, &minimapAt, nullptr, 0, 0));
    if (!minimap) return false;
    left = kSideBarRect.left, top = kSideBarRect.top, right = kSideBarRect.right, bottom = kSideBarRect.bottom;
    for (SideBarPage* page : pages) page->SetPosition(kPageX, kPageY);
    minimap->SetPosition(kMinimapX, kMinimapY);
    for (size_t i = 0; i < 3; ++i) {
        auto label = std::make_unique<TextLabel>();
        UiRect rect = kLabels[i].rect;
        if (!label->Create(&rect, GetText(kLabels[i].text), this, kLabelFlags)) return false;
        menuLabels[i] = std::move(label);
    }
    return true;
}

// Gives null for an index outside 0 to 3, a page not opened, or one the manager no longer has. The
// stored pointer is only compared, not followed, so a page already destroyed is not read.
SideBarPage* SideBar::Page(int32_t index)
{
    if (index < 0 || index > 3 || !pages[size_t(index)]) return nullptr;
    PanelManager* panels = PanelManager::Get();
    // A page closed on its own leaves its reference behind: skip it.
    if (!panels || panels->FindPanel(int16_t(PANEL_PAGE_SELECTION + index)) != pages[size_t(index)]) return nullptr;
    return pages[size_t(index)];
}

MinimapPanel* SideBar::Minimap()
{
    PanelManager* panels = PanelManager::Get();
    if (!minimap || !panels || panels->FindPanel(PANEL_MINIMAP) != minimap) return nullptr;
    return minimap;
}

UiPanel* SideBar::RedrawChild()
{
    return Minimap();
}

bool SideBar::Paused() const
{
    const Gamestate* state = GetGamestate();
    return state && state->mode == kModePaused;
}

// Menus count from 1. The label's coordinates are relative to its origin, which is added to give
// the place OpenMenu needs. An unknown menu or a label not made gives an empty rectangle.
UiRect SideBar::LabelRect(int32_t menu) const
{
    const TextLabel* label = menu >= 1 && menu <= 3 ? menuLabels[size_t(menu - 1)].get() : nullptr;
    if (!label) return {};
    return UiRect{label->originX + label->left, label->originY + label->top, label->originX + label->right,
                  label->originY + label->bottom};
}

// Works from the constant table and no member, so the answer does not depend on Init having made
// the labels.
bool SideBar::OnMenuLabel(int32_t x, int32_t y)
{
    for (const LabelPlace& place : kLabels) {
        const UiRect r{kSideBarRect.left + place.rect.left, kSideBarRect.top + place.rect.top,
                       kSideBarRect.left + place.rect.right, kSideBarRect.top + place.rect.bottom};
        // Edges included, as the labels' own hit test has them.
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
    }
    return false;
}

int32_t SideBar::LabelAt(int32_t x, int32_t y) const
{
    for (int32_t n = 1; n <= 3; ++n) {
        TextLabel* label = menuLabels[size_t(n - 1)].get();
        if (label && label->HitTest(x, y)) return n;
    }
    return 0;
}

// A page that needs drawing makes the whole bar draw, background first. The background covers page
// and minimap, so both are flagged again and drawn after it, the page last. The minimap is drawn
// on each call that gets past the first test, not only when flagged.
void SideBar::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t passOn)
{
    if (childFlag && !force) return;
    SideBarPage* page = ActivePage();
    if (page && page->NeedsRedraw()) SetNeedsRedraw(1);
    if (NeedsRedraw()) {
        MarkSideStripChanged();
        GetUiArt().DrawFrameClipped(surface, artId, 0, FrameColours::Own, left, top - 1, &kSideBarRect);
        if (page) page->SetNeedsRedraw(1);
        // The background covers the minimap: it is drawn whole again, not
        // only its changed pixels.
        if (MinimapPanel* map = Minimap()) map->SetNeedsRedraw(1);
        for (const auto& label : menuLabels)
            if (label) label->Draw(surface, -1, -1, 0);
        SetNeedsRedraw(0);
    }
    if (MinimapPanel* map = Minimap()) map->Draw(x, y, buttonHeld, surface, 1, passOn);
    if (page && page->NeedsRedraw()) {
        MarkSideStripChanged();
        page->Draw(x, y, buttonHeld, surface, 1, 0);
    }
}

int32_t SideBar::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (Paused()) return kNotHandled;
    // A tab takes the release even under another panel; at a shared edge the
    // right-hand tab wins.
    for (int32_t i = 0; i < 4; ++i)
        if (SideBarPage* p = Page(i); p && p->HitTab(x, y)) SelectPage(i);
    if (outside) return kNotHandled;
    // Page and minimap are both told of the release, each with its own outside flag, so one
    // pressed earlier also hears of a release elsewhere.
    if (SideBarPage* page = ActivePage()) page->OnLButtonUp(x, y, !PanelManager::PointInPanel(page, x, y));
    if (MinimapPanel* map = Minimap()) map->OnLButtonUp(x, y, !PanelManager::PointInPanel(map, x, y));
    return kNotHandled;
}

// Pausing does not end this handler at once, as it does the release and right button handlers: the
// menu labels still open. A paused press inside the page or minimap is dropped; one outside both
// is still passed on as outside.
int32_t SideBar::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    const bool paused = Paused();
    for (UiPanel* panel : {static_cast<UiPanel*>(ActivePage()), static_cast<UiPanel*>(Minimap())}) {
        if (!panel) continue;
        const bool inside = PanelManager::PointInPanel(panel, x, y);
        if (inside && paused) return kNotHandled;
        panel->OnLButtonDown(x, y, !inside);
    }
    if (!outside)
        if (const int32_t menu = LabelAt(x, y)) OpenMenu(menu);
    return kNotHandled;
}

int32_t SideBar::OnRButtonUp(int32_t x, int32_t y, uint8_t)
{
    if (Paused()) return kNotHandled;
    if (SideBarPage* page = ActivePage()) page->OnRButtonUp(x, y, !PanelManager::PointInPanel(page, x, y));
    if (MinimapPanel* map = Minimap()) map->OnRButtonUp(x, y, !PanelManager::PointInPanel(map, x, y));
    return kNotHandled;
}

int32_t SideBar::OnRButtonDown(int32_t x, int32_t y, uint8_t)
{
    if (Paused()) return kNotHandled;
    if (SideBarPage* page = ActivePage()) page->OnRButtonDown(x, y, !PanelManager::PointInPanel(page, x, y));
    if (MinimapPanel* map = Minimap()) map->OnRButtonDown(x, y, !PanelManager::PointInPanel(map, x, y));
    return kNotHandled;
}

// Unlike the mouse handlers it returns the page's own answer. The base class gets the key only
// when there is no active page.
int32_t SideBar::OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn)
{
    if (Paused()) return kNotHandled;
    if (SideBarPage* page = ActivePage()) return page->OnKey(key, x, y, passOn);
    return UiPanel::OnKey(key, x, y, passOn);
}

bool SideBar::Refresh()
{
    RefreshActivePage();
    return true;
}

// An index out of range changes nothing and comes back as given. The sound test must come before
// activePage is set, or a real change could not be told from a second click on the same tab, which
// redraws without a sound.
int32_t SideBar::SelectPage(int32_t index)
{
    if (index < 0 || index >= 4) return index;
    for (int32_t i = 0; i < 4; ++i)
        if (i != index)
            if (SideBarPage* p = Page(i)) p->SetActive(false);
    if (SideBarPage* p = Page(index)) p->SetActive(true);
    if (index != activePage) GetPageServices().PlaySound(ToUnderlying(SoundId::TabChange));
    activePage = uint16_t(index);
    SetNeedsRedraw(1);
    return index;
}

void SideBar::RefreshActivePage()
{
    if (SideBarPage* page = ActivePage()) page->Refresh();
}

// With a popup open, moving onto another label switches menus without a click. The ownerTag set by
// OpenMenu tells which label the popup belongs to, so resting on that label does not open it again
// and again.
int32_t SideBar::OnMouseOver(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    const int32_t menu = LabelAt(x, y);
    PanelManager* panels = PanelManager::Get();
    if (!menu || !panels) return kNotHandled;
    auto* open = dynamic_cast<PopupMenu*>(panels->FindPanel(PANEL_POPUP_MENU));
    if (open && open->ownerTag != menu) {
        panels->ClosePanelsOfType(PANEL_POPUP_MENU);
        OpenMenu(menu);
    }
    return kNotHandled;
}

// Filters one table by menu number and kind of game and keeps the table's order, so the rows stand
// as the player sees them. An unknown menu gives an empty list.
std::vector<PopupItem> SideBar::MenuItems(int32_t menu, const GameKind& kind, int32_t speedIndex, int32_t x,
                                          int32_t y)
{
    struct Entry {
        int32_t menu, text;
        uint32_t id;
        bool shown;
        bool check;
    };
    const bool alone = kind.singleMachine && !kind.startedAsNetworkGame;
    const Entry entries[] = {
        {1, 137, POPUP_SAVE, alone, false},
        {1, 138, POPUP_LOAD, alone, false},
        // A world its network game left behind, or a save of one, cannot be
        // started again as it began: its tribes were chosen and seated by
        // the players, and a single-machine start would seat this player in
        // the first slot.
        {1, 262, POPUP_RESTART, alone && !kind.held && !kind.beganAsNetworkGame, false},
        {1, 259, POPUP_END_OR_NEXT, alone && kind.won, false},
        {1, 263, POPUP_END_GAME, true, false},
        {2, 265, POPUP_SPEED_SLOW, kind.singleMachine, true},
        {2, 266, POPUP_SPEED_NORMAL, kind.singleMachine, true},
        {2, 267, POPUP_SPEED_FAST, kind.singleMachine, true},
        {2, 268, POPUP_OPTIONS, true, false},
        {3, 269, POPUP_OBJECTIVES, kind.singleMachine, false},
        {3, 272, POPUP_CREDITS, true, false},
    };
    std::vector<PopupItem> items;
    for (const Entry& e : entries) {
        if (e.menu != menu || !e.shown) continue;
        PopupItem item;
        item.text = GetText(e.text);
        item.id = e.id;
        item.checkLine = e.check ? 1 : 0;
        // The speed ids must follow one another from POPUP_SPEED_SLOW in the order of the speed
        // index: index 2 marks the entry whose id is POPUP_SPEED_SLOW + 2.
        item.checked = e.check && int32_t(e.id) - POPUP_SPEED_SLOW == speedIndex ? 1 : 0;
        item.selectable = 1;
        item.x = x;
        item.y = y;
        items.push_back(item);
    }
    return items;
}

// For a valid menu, placement mode and the spell target are cleared first and stay cleared even if
// the popup cannot be opened. Without a game state the flags taken from it are false, so the game
// counts as neither won nor begun on a network.
void SideBar::OpenMenu(int32_t menu)
{
    if (menu < 1 || menu > 3) return;
    InGameServices& services = GetInGameServices();
    if (GetPageServices().PlacementMode()) services.ClearPlacementMode();
    Gamestate* state = GetGamestate();
    if (state) state->ClearSpellTarget();
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    const UiRect rect = LabelRect(menu);
    auto* popup = dynamic_cast<PopupMenu*>(panels->OpenPanel(PANEL_POPUP_MENU, &rect, nullptr, 0, 0));
    if (!popup) return;
    popup->ownerTag = menu;
    GameKind kind;
    kind.singleMachine = services.SingleMachine();
    kind.startedAsNetworkGame = state && state->startedAsNetworkGame;
    kind.won = state && state->VictoryResultForSave() == 1;
    kind.held = services.WorldHeldAfterNetworkGame();
    kind.beganAsNetworkGame = state && state->BeganAsNetworkGame();
    const std::vector<PopupItem> items = MenuItems(menu, kind, services.GameSpeedIndex(), rect.left, rect.bottom);
    popup->AddItems(items.data(), int32_t(items.size()));
}

// Gives null without a manager or when the panel it holds is not a SideBar, so callers must test
// the result.
SideBar* FindSideBar()
{
    PanelManager* panels = PanelManager::Get();
    return panels ? dynamic_cast<SideBar*>(panels->GetSideBar()) : nullptr;
}

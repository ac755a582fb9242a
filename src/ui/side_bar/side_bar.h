// The side bar (panel type 6): the left strip of the screen during play,
// (0, 0)-(176, 480). It holds three menu labels along its top edge, the
// minimap and, below it, one of the four pages with their tabs. It routes the
// mouse, the keys and the drawing to the active page and the minimap,
// switches pages, opens the game's three pop-up menus (which items show
// depends on the kind of game) and lets the game refresh the active page.
//
// The pages and the minimap are panels of the panel manager; the side bar
// keeps references only, and looks each up before it uses it, so a page
// closed elsewhere is skipped. Window thread, under the manager's lock;
// RefreshActivePage also on the game thread after every tick.
#pragma once

#include "ui/screens/popup_menu.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class MinimapPanel;
class SideBarPage;

// What decides which menu items show.
struct GameKind {
    bool singleMachine = true;          // no session, or the local turn timer
    bool startedAsNetworkGame = false;  // played as a network game now (a held world no longer is)
    bool won = false;                   // the local player's victory result is 1
    bool held = false;                  // the world stands where its network game ended
    bool beganAsNetworkGame = false;    // the world began as one (also a save of one, loaded)
};

class SideBar : public UiPanel {
public:
    // Opens the four pages and the minimap and makes the three menu labels;
    // false as soon as one of them fails.
    bool Init();

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnRButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnRButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    // The per-tick refresh of the fixed panels refreshes the active page.
    bool Refresh() override;
    UiPanel* RedrawChild() override;

    // Makes page `index` (0..3) the active one; a change plays the tab
    // sound. Returns the index; 4 or more does nothing.
    int32_t SelectPage(int32_t index);
    void RefreshActivePage();
    // Hovering over a menu label while another label's menu is open
    // switches to this label's menu. Always -1.
    int32_t OnMouseOver(int32_t x, int32_t y, uint8_t outside);
    // Opens menu 1, 2 or 3 under its label.
    void OpenMenu(int32_t menu);
    // The items of menu 1..3 for a game of that kind (texts from the text
    // table, placed under the label at (x, y)).
    static std::vector<PopupItem> MenuItems(int32_t menu, const GameKind& kind, int32_t speedIndex, int32_t x,
                                            int32_t y);

    // The page of index 0..3 or the minimap while still open, else null.
    SideBarPage* Page(int32_t index);
    SideBarPage* ActivePage() { return Page(activePage); }
    MinimapPanel* Minimap();
    // The screen rectangle of menu label 1..3.
    UiRect LabelRect(int32_t menu) const;
    // Whether (x, y) lies on one of the three menu labels of the side bar in
    // its place: read from their fixed places, with no lock, for the edge
    // scroll that the display's frame step asks for.
    static bool OnMenuLabel(int32_t x, int32_t y);

    std::array<SideBarPage*, 4> pages{};
    MinimapPanel* minimap = nullptr;
    std::array<std::unique_ptr<TextLabel>, 3> menuLabels;
    uint16_t artId = 0;
    uint16_t activePage = 0;

private:
    bool Paused() const;
    int32_t LabelAt(int32_t x, int32_t y) const;
};

// The open side bar of the panel manager, or null. Take the manager's lock.
SideBar* FindSideBar();

// The side bar: its layout, tab clicks at shared edges, input while paused,
// the game menus by kind of game, switching menus by hovering, and what it
// draws.
#include "in_game_fixture.h"

#include "world/religion_id.h"
#include "world/sound_id.h"

#include <algorithm>
#include <cstring>

namespace {

class SideBarTest : public InGameTest {
protected:
    SideBarTest()
    {
        Local().SetReligion(ToUnderlying(ReligionId::Sky));
        Local().knownRituals = 3;
        MakeMap(2);
        EXPECT_TRUE(SetMode(16));
        bar = Bar();
        EXPECT_NE(bar, nullptr);
        pages.sounds.clear();
    }
    std::vector<uint32_t> Ids(const std::vector<PopupItem>& items)
    {
        std::vector<uint32_t> ids;
        for (const PopupItem& item : items) ids.push_back(item.id);
        return ids;
    }
    PopupMenu* OpenPopup() { return dynamic_cast<PopupMenu*>(panels.FindPanel(PANEL_POPUP_MENU)); }

    SideBar* bar = nullptr;
};

TEST_F(SideBarTest, ItHoldsFourPagesAndTheMinimapInTheirPlaces)
{
    EXPECT_EQ((std::array<int32_t, 4>{bar->left, bar->top, bar->right, bar->bottom}),
              (std::array<int32_t, 4>{0, 0, 176, 480}));
    for (int32_t i = 0; i < 4; ++i) {
        SideBarPage* page = bar->Page(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->panelType, PANEL_PAGE_SELECTION + i);
        EXPECT_EQ(page->left, -5);
        EXPECT_EQ(page->top, 159);
        EXPECT_EQ(page->IsActive(), i == 0);
    }
    MinimapPanel* minimap = bar->Minimap();
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ((std::array<int32_t, 4>{minimap->left, minimap->top, minimap->right, minimap->bottom}),
              (std::array<int32_t, 4>{27, 23, 155, 151}));
    EXPECT_EQ(bar->RedrawChild(), minimap);
    // Opened again (a change of depth), it replaces its pages and minimap.
    panels.ClosePanelsOfType(PANEL_SIDE_BAR);
    ASSERT_NE(panels.OpenPanel(PANEL_SIDE_BAR), nullptr);
    int open = 0;
    for (int slot = 0; slot < PanelManager::kSlots; ++slot)
        if (UiPanel* p = panels.PanelInSlot(slot); p && (p->panelType == PANEL_MINIMAP || p->panelType >= 60)) ++open;
    EXPECT_EQ(open, 5);
    EXPECT_NE(Bar()->Page(3), nullptr);
}

TEST_F(SideBarTest, ATabReleaseSelectsItsPageAndTheRightTabWinsAtASharedEdge)
{
    struct Case {
        int32_t x;
        uint8_t outside;
        int32_t page;
        bool sound;
    };
    const Case cases[] = {
        {20, 0, 0, false},   // the page already shown: no sound
        {40, 0, 1, true},    // shared by tabs 0 and 1
        {85, 1, 2, true},    // under another panel the tab still takes it
        {130, 0, 3, true},   // the rituals, offered with a religion
        {150, 0, 3, false},
        {175, 0, 3, false},  // the last tab's right edge
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        pages.sounds.clear();
        bar->SetNeedsRedraw(0);
        bar->OnLButtonUp(k.x, 460, k.outside);
        EXPECT_EQ(bar->activePage, k.page);
        EXPECT_EQ(bar->Page(k.page)->IsActive(), true);
        EXPECT_EQ(pages.sounds, k.sound ? std::vector<int32_t>{ToUnderlying(SoundId::TabChange)} : std::vector<int32_t>{});
        EXPECT_EQ(bar->NeedsRedraw(), 1);
        for (int32_t i = 0; i < 4; ++i)
            if (i != k.page) {
                EXPECT_FALSE(bar->Page(i)->IsActive());
            }
    }
    // While the rituals are switched off their tab is not hit.
    pages.ritualDisabled = true;
    bar->SelectPage(0);
    bar->OnLButtonUp(150, 460, 0);
    EXPECT_EQ(bar->activePage, 0);
    EXPECT_EQ(bar->SelectPage(4), 4);
    EXPECT_EQ(bar->activePage, 0);
}

TEST_F(SideBarTest, WhilePausedOnlyTheMenuLabelsTakeClicks)
{
    PageUnit& unit = Add(5, 0, 1);
    unit.selected = true;
    pages.selected = &unit;
    pages.selectionCount = 1;
    gs->mode = kModePaused;
    MinimapPanel* minimap = bar->Minimap();
    bar->OnLButtonUp(60, 460, 0);
    EXPECT_EQ(bar->activePage, 0);
    bar->OnRButtonUp(minimap->left + 4, minimap->top + 4, 0);
    bar->OnLButtonDown(minimap->left + 4, minimap->top + 4, 0);
    bar->OnLButtonUp(minimap->left + 4, minimap->top + 4, 0);
    EXPECT_EQ(bar->OnKey('A', 0, 0, 1), kNotHandled);
    EXPECT_TRUE(inGame.log.empty());
    EXPECT_EQ(OpenPopup(), nullptr);
    bar->OnLButtonDown(40, 5, 0);
    ASSERT_NE(OpenPopup(), nullptr);
    EXPECT_EQ(OpenPopup()->ownerTag, 1);

    // Running again, the same clicks act.
    panels.ClosePanelsOfType(PANEL_POPUP_MENU);
    gs->mode = kModeRunning;
    bar->OnRButtonUp(minimap->left + 4, minimap->top + 4, 0);
    bar->OnLButtonUp(minimap->left + 4, minimap->top + 4, 0);
    EXPECT_EQ(inGame.log, (std::vector<std::string>{"move 5 to 4,4", "centre 4,4"}));
}

TEST_F(SideBarTest, TheMenusOfferWhatTheKindOfGameAllows)
{
    struct Case {
        const char* name;
        GameKind kind;
        std::vector<uint32_t> menu1, menu2, menu3;
    };
    const Case cases[] = {
        {"single machine", {true, false, false}, {1, 2, 3, 5}, {6, 7, 8, 9}, {10, 13}},
        {"single machine, won", {true, false, true}, {1, 2, 3, 4, 5}, {6, 7, 8, 9}, {10, 13}},
        {"network game", {false, true, true}, {5}, {9}, {13}},
        {"a network game's world on one machine", {true, true, false}, {5}, {6, 7, 8, 9}, {10, 13}},
        {"a guest's world held where its network game ended", {true, false, false, true}, {1, 2, 5}, {6, 7, 8, 9},
         {10, 13}},
        {"a network game's save loaded on one machine", {true, false, false, false, true}, {1, 2, 5}, {6, 7, 8, 9},
         {10, 13}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Ids(SideBar::MenuItems(1, k.kind, 1, 0, 0)), k.menu1);
        EXPECT_EQ(Ids(SideBar::MenuItems(2, k.kind, 1, 0, 0)), k.menu2);
        EXPECT_EQ(Ids(SideBar::MenuItems(3, k.kind, 1, 0, 0)), k.menu3);
    }
    // The speed in use carries the check mark; the items sit under the label.
    const std::vector<PopupItem> speeds = SideBar::MenuItems(2, GameKind{}, 2, 63, 15);
    ASSERT_EQ(speeds.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(speeds[i].checkLine, 1);
        EXPECT_EQ(speeds[i].checked, i == 2 ? 1 : 0);
    }
    EXPECT_EQ(speeds[3].checkLine, 0);
    EXPECT_STREQ(speeds[0].text, "t265");
    EXPECT_EQ(speeds[0].x, 63);
    EXPECT_EQ(speeds[0].y, 15);

    // A guest whose host is gone keeps its world to save, but has no game to
    // start again: a restart would seat it in the first slot as another
    // tribe than its own.
    gs->startedAsNetworkGame = 0;  // as the hold leaves it
    inGame.worldHeld = true;
    bar->OpenMenu(1);
    ASSERT_NE(OpenPopup(), nullptr);
    std::vector<std::string> held;
    for (int32_t i = 0; i < OpenPopup()->lineCount; ++i) held.push_back(OpenPopup()->lines[size_t(i)].text);
    EXPECT_EQ(held, (std::vector<std::string>{"t137", "t138", "t263"}));
    panels.ClosePanelsOfType(PANEL_POPUP_MENU);
    inGame.worldHeld = false;

    // Nor has a save of a network game, loaded on this machine: its world
    // says it began as one.
    gs->MarkBeganAsNetworkGame();
    bar->OpenMenu(1);
    ASSERT_NE(OpenPopup(), nullptr);
    std::vector<std::string> loaded;
    for (int32_t i = 0; i < OpenPopup()->lineCount; ++i) loaded.push_back(OpenPopup()->lines[size_t(i)].text);
    EXPECT_EQ(loaded, (std::vector<std::string>{"t137", "t138", "t263"}));
    panels.ClosePanelsOfType(PANEL_POPUP_MENU);
    gs->beganAsNetworkGame = 0;

    // Opening a menu ends placement and a pending ritual target.
    pages.placementMode = true;
    gs->pendingSpell = 3;
    inGame.singleMachine = false;
    gs->startedAsNetworkGame = 1;
    bar->OpenMenu(2);
    PopupMenu* menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lineCount, 1);
    EXPECT_STREQ(menu->lines[0].text, "t268");
    EXPECT_EQ(inGame.log, std::vector<std::string>{"placement off"});
    EXPECT_EQ(gs->pendingSpell, 0);
}

TEST_F(SideBarTest, HoveringOverALabelSwitchesAnOpenMenu)
{
    bar->OnMouseOver(90, 5, 0);
    EXPECT_EQ(OpenPopup(), nullptr) << "no menu open: hovering opens none";
    bar->OpenMenu(1);
    bar->OnMouseOver(90, 5, 0);
    ASSERT_NE(OpenPopup(), nullptr);
    EXPECT_EQ(OpenPopup()->ownerTag, 2);
    bar->OnMouseOver(40, 5, 1);  // outside the side bar
    EXPECT_EQ(OpenPopup()->ownerTag, 2);
    bar->OnMouseOver(40, 5, 0);
    EXPECT_EQ(OpenPopup()->ownerTag, 1);
    int menus = 0;
    for (int slot = 0; slot < PanelManager::kSlots; ++slot)
        if (UiPanel* p = panels.PanelInSlot(slot); p && p->panelType == PANEL_POPUP_MENU) ++menus;
    EXPECT_EQ(menus, 1);
}

TEST_F(SideBarTest, ADrawPutsTheBackgroundLabelsMinimapAndActivePage)
{
    art.drawn.clear();
    bar->SetNeedsRedraw(1);
    bar->Draw(-1, -1, 0, nullptr, 0, 0);
    auto drew = [&](int32_t sprite, int32_t frame, int32_t x, int32_t y) {
        return std::any_of(art.drawn.begin(), art.drawn.end(), [&](const FakeArt::Drawn& d) {
            return d.sprite == sprite && d.frame == frame && d.x == x && d.y == y;
        });
    };
    EXPECT_TRUE(drew(kSideBarArt, 0, 0, -1)) << "the background";
    EXPECT_TRUE(drew(kSideBarArt, 4, -5, 159)) << "the first page";
    EXPECT_FALSE(drew(kSideBarArt, 5, -5, 159)) << "only the active page";
    for (int32_t menu = 1; menu <= 3; ++menu)
        EXPECT_EQ(bar->menuLabels[size_t(menu - 1)]->GetText(), std::string("t") + (menu == 1 ? "260" : menu == 2 ? "261" : "67"));
    EXPECT_EQ(bar->NeedsRedraw(), 0);
    EXPECT_EQ(bar->Minimap()->NeedsRedraw(), 0) << "the minimap drawn with force";
    // Nothing changed: nothing of the side bar is drawn again.
    art.drawn.clear();
    bar->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_FALSE(drew(kSideBarArt, 0, 0, -1));
    // The per-tick refresh reaches the active page.
    bar->SelectPage(2);
    EXPECT_TRUE(bar->Refresh());
}

// The background is drawn again whenever the active page is: the minimap it
// covers is drawn whole over it, not only its changed pixels.
TEST_F(SideBarTest, TheBackgroundDrawnAgainGetsTheWholeMinimapOverIt)
{
    DisplaySurface& back = display.Surface(SURFACE_BACK);
    ASSERT_TRUE(back.Lock());
    bar->SetNeedsRedraw(1);
    bar->Draw(-1, -1, 0, &back, 0, 0);
    MinimapPanel* minimap = bar->Minimap();
    ASSERT_NE(minimap, nullptr);
    auto pixel = [&](int32_t x, int32_t y) {
        uint16_t value;
        std::memcpy(&value, back.GetPixels() + size_t(y) * size_t(back.GetStride()) * 2 + size_t(x) * 2, 2);
        return value;
    };
    const int32_t x = minimap->left + 64, y = minimap->top + 64;
    const uint16_t drawn = pixel(x, y);
    // What the background puts there instead (the fake art paints nothing).
    std::memset(back.GetPixels() + size_t(y) * size_t(back.GetStride()) * 2 + size_t(x) * 2, 0x5A, 2);
    bar->ActivePage()->SetNeedsRedraw(1);
    bar->Draw(-1, -1, 0, &back, 0, 0);
    EXPECT_EQ(pixel(x, y), drawn);
    back.Unlock();
}

}  // namespace

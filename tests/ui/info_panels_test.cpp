// The resource strip and the tribe list opened through a real panel manager
// over the side-bar fixture world: the strip's numbers, styles and hidden
// groups, one shortage notice a minute on a fake clock, the details of a
// click; the tribe list's icons as tribes come and go, its layout, its
// pop-up lines and the chat line it sends.
#include "side_bar_fixture.h"

#include "objects/object_type_id.h"
#include "ui/resource_panel.h"
#include "ui/screens/popup_menu.h"
#include "ui/toolkit/bar_control.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/text_label.h"
#include "ui/tribe_list_panel.h"
#include "world/race_id.h"
#include "world/religion_id.h"

namespace {

constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut), kSignpost = ToUnderlying(ObjectTypeId::Signpost);

class InfoPanelsTest : public SideBarPageTest {
protected:
    InfoPanelsTest()
    {
        for (int32_t frame = 0; frame <= 7; ++frame) art.AddFrame(ResourcePanel::kIconArt, frame, 16, 16);
        for (int32_t frame = 0; frame <= 9; ++frame) art.AddFrame(TribeListPanel::kIconArt, frame, 16, 20);
    }
    ResourcePanel* OpenStrip()
    {
        auto* strip = dynamic_cast<ResourcePanel*>(panels.OpenPanel(PANEL_RESOURCES));
        if (strip) strip->SetClock([this] { return now; });
        return strip;
    }
    TribeListPanel* OpenList() { return dynamic_cast<TribeListPanel*>(panels.OpenPanel(PANEL_TRIBE_LIST)); }
    // A planned hut of the local player that still needs its materials.
    void PlanHut(int32_t stone, int32_t wood)
    {
        types.Type(kHut).StoneNeeded = uint8_t(stone);
        types.Type(kHut).WoodNeeded = uint8_t(wood);
        Add(900, kSignpost, 1).buildType = kHut;
    }
    // The strip over a store of 3 stone and 3 wood, short of both for a
    // planned hut, with the message log open for the shortage notices.
    ResourcePanel* OpenStripShortOfBoth()
    {
        ResourcePanel* strip = OpenStrip();
        Local().stone = 3;
        Local().wood = 3;
        PlanHut(10, 10);
        pages.messageLogOpen = true;
        return strip;
    }
    uint32_t now = 0;
};

TEST_F(InfoPanelsTest, TheStripShowsTheLocalTribesStocks)
{
    ResourcePanel* strip = OpenStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->left, 176);
    EXPECT_EQ(strip->right, 640);
    Tribe& t = Local();
    // Food above 10 counts as the root of ten times it: 40 feeds 20.
    struct Case {
        const char* what;
        int32_t stone, food, foodNeeded;
        uint32_t mana;
        bool quest, hideFood;
        int32_t mission, campaignTribe;
        const char *stoneText, *foodText, *manaText;
        int32_t stoneStyle, foodStyle;
    } const cases[] = {
        {"nothing at all", 0, 0, 0, 0, false, false, 1, 2, "0", "0", "0", 0, 0},
        {"a debt of stone, a food surplus", -5, 40, 8, 1500, false, false, 1, 2, "-5", "+12", "15", 128, 0},
        {"hungry", 7, 3, 8, 99, false, false, 1, 2, "7", "-5", "0", 0, 128},
        {"a quest hides the food", 7, 12, 0, 0, true, false, 1, 2, "7", "0", "0", 0, 0},
        {"and so does the controller's byte", 7, 12, 0, 0, false, true, 1, 2, "7", "0", "0", 0, 0},
        {"but not in the fourth mission of tribe 2", 7, 40, 8, 0, true, true, 4, 2, "7", "+12", "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.stone = c.stone;
        t.food = c.food;
        t.foodNeeded = c.foodNeeded;
        t.mana = c.mana;
        pages.quest = c.quest;
        pages.hideFood = c.hideFood;
        pages.mission = c.mission;
        pages.campaignTribe = c.campaignTribe;
        ASSERT_TRUE(strip->Refresh());
        EXPECT_EQ(strip->labels[ResourcePanel::kStone]->GetText(), c.stoneText);
        EXPECT_EQ(strip->labels[ResourcePanel::kStone]->style, c.stoneStyle);
        EXPECT_EQ(strip->labels[ResourcePanel::kFood]->GetText(), c.foodText);
        EXPECT_EQ(strip->labels[ResourcePanel::kFood]->style, c.foodStyle);
        EXPECT_EQ(strip->labels[ResourcePanel::kMana]->GetText(), c.manaText);
    }
}

TEST_F(InfoPanelsTest, ReligionAndResearchShowOnlyWhenTheyMayAndTheBarStopsAtFull)
{
    ResourcePanel* strip = OpenStrip();
    ASSERT_NE(strip, nullptr);
    Tribe& t = Local();
    ImageButton& religion = *strip->icons[ResourcePanel::kMana];
    t.SetReligion(ToUnderlying(ReligionId::Death));  // Death; the tribe becomes active
    ASSERT_TRUE(strip->Refresh());
    EXPECT_EQ(religion.normalFrame, 6);
    EXPECT_EQ(religion.hidden, 0);
    pages.hideMana = true;
    strip->Refresh();
    EXPECT_EQ(religion.hidden, 1);
    EXPECT_EQ(strip->labels[ResourcePanel::kMana]->hidden, 1);
    pages.hideMana = false;
    t.SetActive(false);
    strip->Refresh();
    EXPECT_EQ(religion.hidden, 1) << "no religion yet";

    const int32_t r = t.GetCurrentResearch();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 29);
    const int32_t cost = Tech().GetCost(r, 1);
    t.researchProgress[r] = cost / 2;
    strip->Refresh();
    EXPECT_NEAR(strip->researchBar->fillValue, 512, 1);
    t.researchProgress[r] = cost * 3;
    strip->Refresh();
    EXPECT_EQ(strip->researchBar->fillValue, 1024);
    EXPECT_EQ(strip->researchBar->hidden, 0);
    pages.quest = true;
    strip->Refresh();
    EXPECT_EQ(strip->researchBar->hidden, 1);
    EXPECT_EQ(strip->icons[ResourcePanel::kResearch]->hidden, 1);
}

// Both stocks short: one notice naming both, then nothing for a minute.
TEST_F(InfoPanelsTest, AShortageIsNoticedOnceAMinute)
{
    ResourcePanel* strip = OpenStripShortOfBoth();
    ASSERT_NE(strip, nullptr);
    struct Step {
        uint32_t now;
        std::vector<std::string> notices;
    } const steps[] = {
        {60000, {}},         // not yet a minute since the start
        {60001, {"t556"}},   // both short
        {100000, {}},
        {120001, {}},        // exactly a minute later: not yet
        {120002, {"t556"}},
    };
    for (const Step& s : steps) {
        now = s.now;
        panels.RefreshFixedPanels();  // as every tick does, under the manager lock
        EXPECT_EQ(pages.notices, s.notices) << s.now;
        pages.notices.clear();
    }
    // Only wood short; then nothing short, which still counts as a check.
    Local().stone = 50;
    now = 200000;
    strip->Refresh();
    EXPECT_EQ(pages.notices, std::vector<std::string>{"t558"});
    pages.notices.clear();
    Local().wood = 50;
    now = 300000;
    strip->Refresh();
    EXPECT_TRUE(pages.notices.empty());
    EXPECT_EQ(strip->lastWarningCheck, 300000u);
    // Without the message log nothing is checked.
    Local().wood = 0;
    pages.messageLogOpen = false;
    now = 400000;
    strip->Refresh();
    EXPECT_TRUE(pages.notices.empty());
    EXPECT_EQ(strip->lastWarningCheck, 300000u);
}

// The store against what the sites still need, at the edge: a store that
// holds exactly what the sites need is not short, one a unit less is; stone
// and wood are told apart. Each check comes a minute after the last.
TEST_F(InfoPanelsTest, ASiteIsShortOnlyWhenTheStoreHoldsLessThanItStillNeeds)
{
    ResourcePanel* strip = OpenStrip();
    ASSERT_NE(strip, nullptr);
    pages.messageLogOpen = true;
    PlanHut(0, 0);
    ObjectType& hut = types.Type(kHut);
    struct Case {
        const char* what;
        int32_t stone, wood;
        uint8_t stoneNeeded, woodNeeded;
        std::vector<std::string> notices;
    } const cases[] = {
        {"both exactly as needed", 10, 20, 10, 20, {}},
        {"a stone less than needed", 9, 20, 10, 20, {"t557"}},
        {"a wood less than needed", 10, 19, 10, 20, {"t558"}},
        {"a stone and a wood less", 9, 19, 10, 20, {"t556"}},
        {"stone exactly, wood far short", 10, 0, 10, 20, {"t558"}},
        {"wood exactly, stone far short", 0, 20, 10, 20, {"t557"}},
        {"more of both than needed", 11, 21, 10, 20, {}},
        {"nothing needed, nothing held", 0, 0, 0, 0, {}},
        {"as much stone as the sites need of wood", 20, 20, 21, 20, {"t557"}},
        {"as much wood as the sites need of stone", 20, 20, 20, 21, {"t558"}},
    };
    uint32_t minute = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Local().stone = c.stone;
        Local().wood = c.wood;
        hut.StoneNeeded = c.stoneNeeded;
        hut.WoodNeeded = c.woodNeeded;
        now = (minute += 60001);
        strip->Refresh();
        EXPECT_EQ(pages.notices, c.notices);
        EXPECT_EQ(strip->lastWarningCheck, now);
        pages.notices.clear();
    }
}

// The clock's 32-bit milliseconds wrap to 0 about every 49.7 days: a
// minute across the wrap is a minute as anywhere else.
TEST_F(InfoPanelsTest, AMinuteBetweenShortageNoticesIsCountedAcrossTheClocksWrap)
{
    ResourcePanel* strip = OpenStripShortOfBoth();
    ASSERT_NE(strip, nullptr);
    constexpr uint32_t kLast = 0xFFFFFF00u;  // 256 ms before the wrap
    now = kLast;
    strip->Refresh();
    ASSERT_EQ(pages.notices, std::vector<std::string>{"t556"});
    pages.notices.clear();
    struct Step {
        uint32_t now;
        std::vector<std::string> notices;
    } const steps[] = {
        {kLast + 16u, {}},           // before the wrap
        {0, {}},                     // at it
        {kLast + 60000u, {}},        // a minute after, past it: not yet
        {kLast + 60001u, {"t556"}},  // more than a minute
        {kLast + 60002u, {}},
    };
    for (const Step& s : steps) {
        now = s.now;
        strip->Refresh();
        EXPECT_EQ(pages.notices, s.notices) << s.now;
        pages.notices.clear();
    }
}

TEST_F(InfoPanelsTest, AClickOnAGroupOpensItsDetails)
{
    ResourcePanel* strip = OpenStrip();
    ASSERT_NE(strip, nullptr);
    Tribe& t = Local();
    t.stone = 3;
    t.wood = 12;
    t.food = 9;
    t.foodNeeded = 4;
    PlanHut(10, 2);
    t.manaLimit = 900;  // reads as 2000
    const struct {
        int32_t x;
        const char* text;
    } clicks[] = {
        {176 + 10, "t390: -7"}, {176 + 80, "t392: +10"}, {176 + 150, "t158: 9, t159 4"}, {176 + 220, "t396 20"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(strip->OnLButtonUp(c.x, 8, 0), kNotHandled);
        auto* menu = dynamic_cast<PopupMenu*>(panels.FindPanel(PANEL_POPUP_MENU));
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu->lines[0].text, c.text);
        panels.ClosePanelsOfType(PANEL_POPUP_MENU);
    }
    pages.hideMana = true;
    strip->OnLButtonUp(176 + 220, 8, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr) << "no mana details while mana is hidden";
    strip->OnLButtonUp(176 + 72, 8, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr) << "between two groups";
}

TEST_F(InfoPanelsTest, TheTribeListStacksTheLivingTribesAboveTheLocalOne)
{
    TribeListPanel* list = OpenList();
    ASSERT_NE(list, nullptr);
    gs->localPlayer = 3;
    for (int p : {2, 3, 5, 7}) gs->tribes[p]->lastTypeCounts[0] = 4;
    ASSERT_TRUE(list->Refresh());
    // Icons 20 high in slots 22 apart; the local player's at the bottom.
    auto slot = [&](int p) { return list->icons[size_t(p - 1)]->hidden ? -1 : list->icons[size_t(p - 1)]->top; };
    EXPECT_EQ(slot(3), 480 - 22);
    EXPECT_EQ(slot(2), 480 - 44);
    EXPECT_EQ(slot(5), 480 - 66);
    EXPECT_EQ(slot(7), 480 - 88);
    EXPECT_EQ(slot(1), -1);
    // Tribe 5 loses its last member: 7 moves down into its slot.
    gs->tribes[5]->lastTypeCounts[0] = 0;
    list->SetNeedsRedraw(0);
    list->Refresh();
    EXPECT_EQ(slot(5), -1);
    EXPECT_EQ(slot(7), 480 - 66);
    EXPECT_EQ(list->NeedsRedraw(), 1);
    EXPECT_EQ(list->PlayerAt(480 - 60), 7);
    EXPECT_EQ(list->PlayerAt(480 - 80), 0);
    // The local tribe gone: its slot stays empty.
    gs->tribes[3]->lastTypeCounts[0] = 0;
    list->Refresh();
    EXPECT_EQ(slot(2), 480 - 44);
}

TEST_F(InfoPanelsTest, ATribesPopUpOrTheChatLineGoesToThePlayerClicked)
{
    TribeListPanel* list = OpenList();
    ASSERT_NE(list, nullptr);
    for (int p : {1, 2}) gs->tribes[p]->lastTypeCounts[0] = 1;
    gs->tribes[2]->name = "Hill folk";
    gs->tribes[2]->SetRace(ToUnderlying(RaceId::Saurian));
    gs->tribes[2]->SetReligion(ToUnderlying(ReligionId::Sky));
    Local().allied[2] = 1;
    list->Refresh();
    EXPECT_EQ(list->DetailLines(2), (std::vector<std::string>{"Hill folk", "t128", "t54", "t143"}));
    Local().SetActive(false);
    const std::vector<std::string> own = list->DetailLines(1);
    ASSERT_EQ(own.size(), 2u) << "no religion yet, and no alliance line for oneself";

    list->OnLButtonUp(630, 480 - 30, 0);  // player 2's icon
    auto* menu = dynamic_cast<PopupMenu*>(panels.FindPanel(PANEL_POPUP_MENU));
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->lines[0].text, "Hill folk");
    EXPECT_STREQ(menu->lines[3].text, "t143");
    panels.ClosePanelsOfType(PANEL_POPUP_MENU);

    pages.chatActive = true;
    list->OnLButtonUp(630, 480 - 30, 0);
    EXPECT_EQ(pages.chatSentTo, std::vector<int32_t>{2});
    EXPECT_EQ(panels.FindPanel(PANEL_POPUP_MENU), nullptr);
}

}  // namespace

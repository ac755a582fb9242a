// The build page on a fixture world: which buildings each race sees, how
// technology greys or hides them, the cost texts, placement and the removal
// of the player's own plans.
#include "side_bar_fixture.h"

#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/sound_id.h"

#include <algorithm>
#include <functional>

namespace {

class BuildPageTest : public SideBarPageTest {
protected:
    void SetTech(int32_t tech, bool owned, bool allowed)
    {
        Tech().state[tech].owned[1] = owned;
        Tech().state[tech].allowed[1] = allowed;
    }
    // "+" usable, "g" greyed, "-" hidden, per button 0..18.
    static std::string States(const BuildPage& page)
    {
        std::string out;
        for (const IconButton* b : page.buttons) out += b->hidden ? '-' : b->greyed ? 'g' : '+';
        return out;
    }
};

}  // namespace

TEST_F(BuildPageTest, ButtonsFollowTheRaceAndTheTechnologiesOwnedOrAllowed)
{
    for (int t = 1; t < kTechnologyCount; ++t) SetTech(t, false, false);
    SetTech(9, false, true);   // armories allowed, not yet owned: greyed
    SetTech(8, true, true);    // walls owned
    SetTech(25, true, true);   // the rock shrine owned
    SetTech(16, false, true);  // the tower allowed
    struct Case {
        int32_t race;
        int32_t hut, carver, armory;  // the race's buildings
        const char* states;
    };
    const Case cases[] = {
        {IdIndex(RaceId::Neanderthal), IdIndex(ObjectTypeId::NeanderthalHut), IdIndex(ObjectTypeId::NeanderthalCarver), IdIndex(ObjectTypeId::NeanderthalArmory),
         "g++++--++--g----+--"},
        {IdIndex(RaceId::Cromagnon), IdIndex(ObjectTypeId::CroMagnonHut), IdIndex(ObjectTypeId::CroMagnonCarver), IdIndex(ObjectTypeId::CroMagnonArmory),
         "g++++--++--g----g--"},
        {IdIndex(RaceId::Saurian), IdIndex(ObjectTypeId::DinosaurNest), IdIndex(ObjectTypeId::SaurianCarver), IdIndex(ObjectTypeId::SaurianArmory), "g++++--++--g-------"},
        {IdIndex(RaceId::None), IdIndex(ObjectTypeId::CroMagnonHut), IdIndex(ObjectTypeId::CroMagnonCarver), IdIndex(ObjectTypeId::CroMagnonArmory),
         "g++++--++--g----g--"},  // any other race builds as the Cromagnons
    };
    for (const Case& c : cases) {
        Local().race = c.race;
        auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(BuildPage::TypeForButton(3), c.hut) << c.race;
        EXPECT_EQ(BuildPage::TypeForButton(2), c.carver) << c.race;
        EXPECT_EQ(BuildPage::TypeForButton(11), c.armory) << c.race;
        EXPECT_EQ(BuildPage::TypeForButton(0), -1);
        EXPECT_EQ(BuildPage::TypeForButton(19), -1);
        EXPECT_EQ(States(*page), c.states) << c.race;
        // Icons: frame f + 1 normally, f while pressed.
        EXPECT_EQ(page->buttons[3]->iconFrame, BuildPage::IconFrameForButton(3) + 1);
        EXPECT_EQ(page->buttons[3]->iconHighlightFrame, BuildPage::IconFrameForButton(3));
        panels.DestroyPanel(page);
    }
}

TEST_F(BuildPageTest, CostTextsAndTheLabelsOfThePointedBuilding)
{
    types.Type(ObjectTypeId::YakCorral).StoneNeeded = 4, types.Type(ObjectTypeId::YakCorral).WoodNeeded = 6;
    types.Type(ObjectTypeId::BeeHive).StoneNeeded = 3, types.Type(ObjectTypeId::BeeHive).WoodNeeded = 0;
    types.Type(ObjectTypeId::WheatField).StoneNeeded = 0, types.Type(ObjectTypeId::WheatField).WoodNeeded = 2;
    types.Type(ObjectTypeId::Campfire).StoneNeeded = types.Type(ObjectTypeId::Campfire).WoodNeeded = 0;
    const std::pair<int32_t, std::string> costs[] = {
        {51, "4 t214 6 t35"}, {52, "3 t34"}, {53, "2 t35"}, {50, ""}, {34, "1+ t35"}, {100, "1+ t34"},
    };
    for (const auto& [type, text] : costs) EXPECT_EQ(BuildPage::CostText(type), text) << type;

    for (int t = 1; t < kTechnologyCount; ++t) SetTech(t, true, true);
    SetTech(9, false, true);
    auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    ASSERT_NE(page, nullptr);
    struct Case {
        int button;
        std::string name, cost;
        int32_t style;
    };
    const Case cases[] = {
        {8, GetObjectTypeText(IdIndex(ObjectTypeId::YakCorral)), "4 t214 6 t35", kStyleEmphasis},  // usable: its cost
        {1, GetObjectTypeText(IdIndex(ObjectTypeId::Campfire)), "", kStyleEmphasis},              // no cost: empty, emphasised
        {11, GetObjectTypeText(IdIndex(ObjectTypeId::CroMagnonArmory)), "t24", kStylePlain},             // greyed: the hint
        {0, "t216", "t108", kStyleEmphasis},                          // remove plans
        {-1, "t215", "t108", kStylePlain},                            // nothing pointed at
    };
    for (const Case& c : cases) {
        if (c.button >= 0) PointAt(*page->buttons[size_t(c.button)]);
        else pages.pointerX = pages.pointerY = -100;
        page->Refresh();
        EXPECT_EQ(page->nameLabel->GetText(), c.name) << c.button;
        EXPECT_EQ(page->costLabel->GetText(), c.cost) << c.button;
        EXPECT_EQ(page->nameLabel->style, c.style) << c.button;
        EXPECT_EQ(page->costLabel->style, c.style) << c.button;
    }
    // The pointed button shows its hover look unless a modal panel is up,
    // which also leaves the labels on the hint.
    PointAt(*page->buttons[8]);
    page->Refresh();
    EXPECT_TRUE(page->buttons[8]->iconHighlight);
    pages.modal = 1;
    page->Refresh();
    EXPECT_FALSE(page->buttons[8]->iconHighlight);
    EXPECT_EQ(page->nameLabel->GetText(), "t215");
}

TEST_F(BuildPageTest, ClicksStartPlacementAndRemoveOnlyTheOwnPlans)
{
    for (int t = 1; t < kTechnologyCount; ++t) SetTech(t, true, true);
    SetTech(9, false, true);
    auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    ASSERT_NE(page, nullptr);

    // A greyed building: no sound, nothing placed, but the player is told
    // which building it is and why it cannot be built.
    ClickOn(*page, *page->buttons[11]);
    EXPECT_TRUE(pages.sounds.empty());
    EXPECT_EQ(gs->placementType, 0);
    EXPECT_EQ(page->nameLabel->GetText(), GetObjectTypeText(IdIndex(ObjectTypeId::CroMagnonArmory)));
    EXPECT_EQ(page->costLabel->GetText(), "t24");
    EXPECT_EQ(pages.notices, std::vector<std::string>{std::string(GetObjectTypeText(IdIndex(ObjectTypeId::CroMagnonArmory))) + ": t24"});

    // A usable one starts placement; while it is placed, its button stays
    // pressed and the labels show it wherever the pointer is.
    ClickOn(*page, *page->buttons[8]);
    EXPECT_EQ(pages.sounds, std::vector<int32_t>{ToUnderlying(SoundId::ButtonPress1)});
    EXPECT_EQ(gs->placementType, 51);
    EXPECT_EQ(pages.log, std::vector<std::string>{"cursor on"});
    pages.pointerX = pages.pointerY = -100;
    page->Refresh();
    EXPECT_TRUE(page->buttons[8]->pressed);
    EXPECT_EQ(page->nameLabel->GetText(), GetObjectTypeText(IdIndex(ObjectTypeId::YakCorral)));
    EXPECT_EQ(page->nameLabel->style, kStyleEmphasis);

    // Without plans the removal button is greyed; a plan enables it at the
    // next refresh, and a click removes the player's plans alone.
    EXPECT_TRUE(page->buttons[0]->greyed);
    Add(1, 102, 1);
    Add(2, 102, 2);
    Add(3, 102, 1);
    Add(4, 40, 1);
    Local().lastTypeCounts[102] = 2;
    page->SetNeedsRedraw(0);
    page->Refresh();
    EXPECT_FALSE(page->buttons[0]->greyed);
    EXPECT_TRUE(page->NeedsRedraw());
    pages.log.clear();
    ClickOn(*page, *page->buttons[0]);
    std::sort(pages.log.begin(), pages.log.end());
    EXPECT_EQ(pages.log, (std::vector<std::string>{"destroy 1", "destroy 3"}));
}

TEST_F(BuildPageTest, ARefusalStaysShownUntilThePointerNamesAnotherBuilding)
{
    // The refusal is made with the pointer on the greyed button and read
    // after the pointer has gone on, as a player's hand goes on to the
    // ground; every refresh that changes what the labels say marks the page
    // for redraw, since the window draws the page only when marked.
    for (int t = 1; t < kTechnologyCount; ++t) SetTech(t, true, true);
    SetTech(9, false, true);  // the armory (button 11) greyed
    const std::string armory = GetObjectTypeText(IdIndex(ObjectTypeId::CroMagnonArmory)), wheat = GetObjectTypeText(IdIndex(ObjectTypeId::WheatField));
    enum Step { kAway, kOnRefused, kOnOther, kPlacingCorral, kArmoryLearned };
    struct Case {
        const char* what;
        std::vector<Step> after;  // what happens after the refused click
        std::string name, cost;
    };
    const Case cases[] = {
        {"pointer gone to the view", {kAway}, armory, "t24"},
        {"pointer back on the refused button, then gone", {kOnRefused, kAway}, armory, "t24"},
        {"pointer on another building, then gone", {kOnOther, kAway}, "t215", "t108"},
        {"a building still being placed", {kPlacingCorral, kAway}, armory, "t24"},
        {"the building became usable", {kAway, kArmoryLearned}, "t215", "t108"},
    };
    for (const Case& c : cases) {
        SetTech(9, false, true);
        pages.placementMode = false;
        gs->placementType = 0;
        auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
        ASSERT_NE(page, nullptr);
        PointAt(*page->buttons[11]);
        ClickOn(*page, *page->buttons[11]);
        EXPECT_EQ(gs->placementType, 0) << c.what;
        for (Step step : c.after) {
            switch (step) {
            case kAway: pages.pointerX = pages.pointerY = 300; break;
            case kOnRefused: PointAt(*page->buttons[11]); break;
            case kOnOther: PointAt(*page->buttons[10]); break;
            case kPlacingCorral:
                gs->placementType = 51;
                pages.placementMode = true;
                break;
            case kArmoryLearned: SetTech(9, true, true); break;
            }
            const std::string shownBefore = page->nameLabel->GetText() + "|" + page->costLabel->GetText();
            page->SetNeedsRedraw(0);
            page->Refresh();
            const std::string shown = page->nameLabel->GetText() + "|" + page->costLabel->GetText();
            if (shown != shownBefore) {
                EXPECT_TRUE(page->NeedsRedraw()) << c.what << ": " << shown;
            }
            if (step == kOnOther) {
                EXPECT_EQ(page->nameLabel->GetText(), wheat) << c.what;
            }
        }
        EXPECT_EQ(page->nameLabel->GetText(), c.name) << c.what;
        EXPECT_EQ(page->costLabel->GetText(), c.cost) << c.what;
        panels.DestroyPanel(page);
    }
}

TEST_F(BuildPageTest, ARefreshThatChangesTheLabelsOrButtonsMarksThePageForRedraw)
{
    for (int t = 1; t < kTechnologyCount; ++t) SetTech(t, true, true);
    SetTech(9, false, true);
    auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    ASSERT_NE(page, nullptr);
    pages.pointerX = pages.pointerY = 300;
    page->Refresh();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"the pointer on a usable building", [&] { PointAt(*page->buttons[8]); }, true},
        {"the pointer still there", [] {}, false},
        {"the pointer on a greyed building", [&] { PointAt(*page->buttons[11]); }, true},
        {"the pointer gone", [&] { pages.pointerX = pages.pointerY = 300; }, true},
        {"the armory learned", [&] { SetTech(9, true, true); }, true},
        {"the wall no longer allowed", [&] { SetTech(8, false, false); }, true},
    };
    for (const Case& c : cases) {
        c.change();
        page->SetNeedsRedraw(0);
        page->Refresh();
        EXPECT_EQ(page->NeedsRedraw(), c.redraw) << c.what;
    }
}

TEST_F(BuildPageTest, TheTabIsOfferedOnlyOutsideQuestsWhileThePageIsEnabled)
{
    auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    ASSERT_NE(page, nullptr);
    // The second tab: x from 40 to 85, in the 40 pixels above the bottom.
    EXPECT_EQ(page->tabLeft, 40);
    EXPECT_EQ(page->tabRight, 85);
    EXPECT_EQ(page->tabBottom, kPageTop + 321);
    EXPECT_TRUE(page->HitTab(60, kPageTop + 300));
    EXPECT_FALSE(page->HitTab(60, kPageTop + 250));
    pages.quest = true;
    EXPECT_FALSE(page->HitTab(60, kPageTop + 300));
    EXPECT_FALSE(page->HitTab(-999, -999));
    pages.quest = false;
    pages.buildDisabled = true;
    EXPECT_FALSE(page->HitTab(-999, -999));
}

TEST_F(BuildPageTest, DrawingShowsTheBackgroundTheOfferedTabsAndTheButtons)
{
    Local().SetReligion(ToUnderlying(ReligionId::Death));
    auto* page = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    ASSERT_NE(page, nullptr);
    for (int32_t frame = 0; frame < 80; ++frame) art.AddFrame(kBuildingIconArt, frame, 30, 30);
    auto draw = [&] {
        art.drawn.clear();
        page->SetNeedsRedraw(1);
        page->Draw(0, 0, 0, nullptr, 1, 0);
    };
    draw();
    const std::vector<FakeArt::Drawn> background = art.DrawnOf(kSideBarArt);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0].frame, 5);  // the build page's own background
    EXPECT_EQ(background[0].x, kPageLeft);
    EXPECT_EQ(background[0].y, kPageTop);
    EXPECT_EQ(background[0].clip.right, 176);
    EXPECT_EQ(background[0].clip.bottom, 480);
    auto tabs = [&] {
        std::vector<std::pair<int32_t, int32_t>> out;  // frame, x
        for (const FakeArt::Drawn& d : art.DrawnOf(kTabIconArt)) {
            EXPECT_EQ(d.y, kPageTop + 282);
            out.emplace_back(d.frame, d.x);
        }
        return out;
    };
    // The selection tab dimmed, the build tab lit, research dimmed, the
    // Death tribe's ritual tab dimmed.
    using Tabs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(tabs(), (Tabs{{8, kPageLeft + 19}, {1, kPageLeft + 60}, {10, kPageLeft + 100}, {15, kPageLeft + 140}}));
    // Every shown button draws its icon, and only a usable one its face.
    size_t shown = 0, usable = 0;
    for (const IconButton* b : page->buttons) {
        shown += !b->hidden;
        usable += !b->hidden && !b->greyed;
    }
    ASSERT_GT(shown, usable);
    EXPECT_EQ(art.DrawnOf(kBuildingIconArt).size(), shown);
    EXPECT_EQ(art.DrawnOf(kPageButtonArt).size(), usable);
    EXPECT_FALSE(page->NeedsRedraw());

    // A quest hides the build and research tabs; a tribe without religion
    // has no ritual tab.
    pages.quest = true;
    Local().active = 0;
    draw();
    EXPECT_EQ(tabs(), (Tabs{{8, kPageLeft + 19}}));
    // Without a game controller only the controls draw.
    pages.controller = false;
    draw();
    EXPECT_TRUE(art.DrawnOf(kSideBarArt).empty());
    EXPECT_FALSE(art.DrawnOf(kBuildingIconArt).empty());
}

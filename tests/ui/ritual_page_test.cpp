// The ritual page on a fixture world: buttons by religion, greyed when the
// tribe cannot pay and hidden when it has not learned the ritual, icons by
// religion and race, the label texts and styles, the mana label and the
// pending ritual a click chooses.
#include "side_bar_fixture.h"

#include "objects/object_texts.h"
#include "objects/ritual_id.h"
#include "world/religion_id.h"
#include "world/sound_id.h"

namespace {

class RitualPageTest : public SideBarPageTest {
protected:
    RitualPageTest()
    {
        Local().SetReligion(ToUnderlying(ReligionId::Earth));
        Local().knownRituals = 2;
        Local().mana = 1000;
        for (int r = 0; r < kRitualCount; ++r) types.Ritual(r).Cost = 50;
    }
    // "+" usable, "g" greyed, "-" hidden, per button 0..13.
    static std::string States(const RitualPage& page)
    {
        std::string out;
        for (const IconButton* b : page.buttons) out += b->hidden ? '-' : b->greyed ? 'g' : '+';
        return out;
    }
};

}  // namespace

TEST_F(RitualPageTest, ButtonsFollowTheReligionTheLearnedRitualsAndTheMana)
{
    types.Ritual(6).Cost = 5000;   // button 0: more than the tribe's mana
    types.Ritual(10).Cost = 5000;  // button 7 for an Earth tribe
    struct Case {
        int32_t religion;
        int32_t first;  // the ritual of button 6
        const char* states;
    };
    const Case cases[] = {{0, 9, "g++++++g----++"}, {1, 15, "g+++++++----++"}, {2, 21, "g+++++++----++"}};
    for (const Case& c : cases) {
        Local().SetReligion(c.religion);
        auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
        ASSERT_NE(page, nullptr);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(RitualPage::RitualForButton(6 + k), c.first + k);
        EXPECT_EQ(RitualPage::RitualForButton(0), 6);
        EXPECT_EQ(RitualPage::RitualForButton(12), 4);
        EXPECT_EQ(RitualPage::RitualForButton(14), 0);
        EXPECT_EQ(States(*page), c.states) << c.religion;
        panels.DestroyPanel(page);
    }
    // A tribe without a religion value maps the religion buttons to rituals 0..5.
    Local().religion = 7;
    EXPECT_EQ(RitualPage::RitualForButton(6), 0);
    EXPECT_EQ(RitualPage::RitualForButton(11), 5);
}

TEST_F(RitualPageTest, IconsByReligionAndRace)
{
    types.Ritual(1).RitualValueA = 1, types.Ritual(1).RitualValueB = 48;
    types.Ritual(3).RitualValueA = 0, types.Ritual(3).RitualValueB = 0;
    types.Ritual(7).RitualValueA = 1, types.Ritual(7).RitualValueB = 8;
    struct Case {
        int32_t religion, race, ritual, art, frame;
    };
    const Case cases[] = {
        {0, 1, 1, 306, 48 + 2 + 8},  {1, 3, 1, 306, 48 + 6 + 16}, {2, 2, 1, 306, 48 + 4},
        {0, 2, 3, 305, 14},          {1, 2, 3, 305, 28},          {2, 2, 3, 305, 0},
        {0, 2, 7, 306, 8 + 2},       {2, 2, 7, 306, 8 + 6},       {1, 2, 7, 306, 8},
    };
    for (const Case& c : cases) {
        Local().SetReligion(c.religion);
        Local().race = c.race;
        const RitualPage::Icon icon = RitualPage::RitualIcon(c.ritual);
        EXPECT_EQ(icon.art, c.art) << c.ritual << " " << c.religion;
        EXPECT_EQ(icon.frame, c.frame) << c.ritual << " " << c.religion;
    }
}

TEST_F(RitualPageTest, LabelsNameThePointedOrPendingRitualWithItsCostAndTheManaLimit)
{
    types.Ritual(2).Cost = 450;    // button 3: castable, cost 4
    types.Ritual(6).Cost = 2500;   // button 0: greyed, cost 25
    types.Ritual(8).Cost = 99;     // button 2: cost below 100
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    struct Case {
        int button;
        int32_t pending;
        std::string name, cost;
        int32_t style;
    };
    const Case cases[] = {
        {3, 0, GetRitualText(IdIndex(RitualId::Hero)), "4 t40", kStyleEmphasis},
        {0, 0, GetRitualText(IdIndex(RitualId::RaiseTotemPole)), "25 t589", kStyleWarning},
        {2, 0, GetRitualText(IdIndex(RitualId::RaiseTemple)), "", kStyleEmphasis},
        {-1, 0, "t292", "", kStylePlain},
        {-1, 2, GetRitualText(IdIndex(RitualId::Hero)), "4 t40", kStylePlain},
    };
    for (const Case& c : cases) {
        gs->pendingSpell = c.pending;
        if (c.button >= 0) PointAt(*page->buttons[size_t(c.button)]);
        else pages.pointerX = pages.pointerY = -100;
        page->Refresh();
        EXPECT_EQ(page->nameLabel->GetText(), c.name) << c.button;
        EXPECT_EQ(page->costLabel->GetText(), c.cost) << c.button;
        EXPECT_EQ(page->nameLabel->style, c.style) << c.button;
        EXPECT_EQ(page->costLabel->style, c.style) << c.button;
    }
    for (const auto& [limit, shown] : {std::pair{1500u, "t251: 20"}, {4550u, "t251: 45"}, {0u, "t251: 20"}}) {
        Local().manaLimit = limit;
        page->Refresh();
        EXPECT_EQ(page->manaLabel->GetText(), shown) << limit;
    }
}

// Neighbouring buttons touch: a pointer on their shared edge lies on both.
// The labels then speak of one ritual only, the first, with its own cost
// and its own verdict, and only that button is lit; the other's verdict
// must not turn the first one's cost into a refusal, nor the other way.
TEST_F(RitualPageTest, APointerOnTheEdgeBetweenTwoRitualsNamesOneWithItsOwnVerdict)
{
    Local().mana = 2300;
    types.Ritual(6).Cost = 2000;   // button 0, the totem pole: castable
    types.Ritual(7).Cost = 4000;   // button 1, the altar: greyed
    types.Ritual(2).Cost = 4000;   // button 3, the hero: greyed
    types.Ritual(1).Cost = 2000;   // button 4, the shaman: castable
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    page->Refresh();
    struct Case {
        int left, right;  // two touching buttons, the pointer on their edge
        RitualId named;
        std::string cost;
        int32_t style;
    };
    const Case cases[] = {
        {0, 1, RitualId::RaiseTotemPole, "20 t40", kStyleEmphasis},
        {3, 4, RitualId::Hero, "40 t589", kStyleWarning},
    };
    for (const Case& c : cases) {
        IconButton& a = *page->buttons[size_t(c.left)];
        IconButton& b = *page->buttons[size_t(c.right)];
        pages.pointerX = a.originX + a.right;
        pages.pointerY = a.originY + (a.top + a.bottom) / 2;
        ASSERT_TRUE(b.HitTest(pages.pointerX, pages.pointerY)) << "the buttons touch";
        page->Refresh();
        EXPECT_EQ(page->nameLabel->GetText(), GetRitualText(IdIndex(c.named))) << c.left;
        EXPECT_EQ(page->costLabel->GetText(), c.cost) << c.left;
        EXPECT_EQ(page->costLabel->style, c.style) << c.left;
        EXPECT_EQ(a.iconHighlight, c.style == kStyleWarning ? 0 : 1) << "the button named is lit unless it is greyed";
        EXPECT_EQ(b.iconHighlight, 0) << "only the button named is lit";
    }
}

// The world's refresh finds the pointer at rest on a button after the
// page was last drawn: whatever the labels now say must be drawn, for a
// ritual the tribe can cast as for one it cannot; a refresh that changes
// nothing leaves the page as drawn.
TEST_F(RitualPageTest, ARefreshThatRenamesThePointedRitualRedrawsThePage)
{
    types.Ritual(6).Cost = 2500;   // button 0: greyed
    types.Ritual(7).Cost = 2500;   // button 1: greyed
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    struct Step {
        int button;  // -1: the pointer off the page
        bool redrawn;
    };
    // Off the page, onto a castable ritual, held there, onto another castable
    // one, onto a greyed one, another greyed one, off again.
    const Step steps[] = {{-1, false}, {3, true}, {3, false}, {4, true}, {0, true}, {1, true}, {-1, true}};
    page->Refresh();
    for (const Step& s : steps) {
        if (s.button >= 0) PointAt(*page->buttons[size_t(s.button)]);
        else pages.pointerX = pages.pointerY = -100;
        page->SetNeedsRedraw(0);
        page->Refresh();
        EXPECT_EQ(page->NeedsRedraw(), s.redrawn) << "pointing at " << s.button << ", named " << page->nameLabel->GetText();
    }
}

TEST_F(RitualPageTest, AClickMakesThePendingRitualAndSendsNothing)
{
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    gs->placementType = 51;
    pages.placementMode = true;
    gs->spellTargetCol = 4;
    ClickOn(*page, *page->buttons[3]);
    EXPECT_EQ(gs->pendingSpell, 2);
    EXPECT_EQ(gs->placementType, 0);
    EXPECT_EQ(gs->spellTargetCol, -1);
    EXPECT_EQ(pages.log, std::vector<std::string>{"cursor off"});
    EXPECT_TRUE(pages.messages.empty());
    EXPECT_EQ(pages.sounds, std::vector<int32_t>{ToUnderlying(SoundId::ButtonPress1)});
    page->Refresh();
    EXPECT_TRUE(page->buttons[3]->pressed);

    // Another ritual replaces it.
    ClickOn(*page, *page->buttons[12]);
    EXPECT_EQ(gs->pendingSpell, 4);
    page->Refresh();
    EXPECT_FALSE(page->buttons[3]->pressed);
    EXPECT_TRUE(page->buttons[12]->pressed);

    // Releasing: a non-negative index changes nothing, a negative one
    // releases every button.
    page->ReleaseButtons(0);
    EXPECT_TRUE(page->buttons[12]->pressed);
    page->ReleaseButtons(-1);
    EXPECT_FALSE(page->buttons[12]->pressed);
}

// A click on a ritual the tribe knows but cannot cast now (its mana is too
// little) says so in the message log; nothing becomes pending.
TEST_F(RitualPageTest, AClickOnARitualWithoutTheManaSaysSo)
{
    types.Ritual(6).Cost = 2500;  // button 0: greyed
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    page->Refresh();
    ASSERT_TRUE(page->buttons[0]->greyed);
    ASSERT_FALSE(page->buttons[0]->hidden);
    ClickOn(*page, *page->buttons[0]);
    EXPECT_EQ(gs->pendingSpell, 0);
    EXPECT_TRUE(pages.sounds.empty());
    ASSERT_EQ(pages.notices.size(), 1u);
    EXPECT_EQ(pages.notices[0], std::string(GetRitualText(IdIndex(RitualId::RaiseTotemPole))) + ": t589");
}

TEST_F(RitualPageTest, TheTabNeedsAReligionAndAnEnabledPage)
{
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->HitTab(-999, -999));
    EXPECT_TRUE(page->HitTab(150, 470));
    Local().active = 0;
    EXPECT_FALSE(page->HitTab(-999, -999));
    Local().active = 1;
    pages.ritualDisabled = true;
    EXPECT_FALSE(page->HitTab(-999, -999));
}

TEST_F(RitualPageTest, EveryPageRefreshesUnderThePanelLock)
{
    // The window thread draws the pages under the panel manager's lock; the
    // game thread's refresh takes it too, so no frame shows half a refresh.
    auto* ritual = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    auto* build = OpenPage<BuildPage>(PANEL_PAGE_BUILD);
    auto* research = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    auto* selection = OpenPage<SelectionInfoPage>(PANEL_PAGE_SELECTION);
    for (SideBarPage* page : std::initializer_list<SideBarPage*>{ritual, build, research, selection}) {
        ASSERT_NE(page, nullptr);
        pages.refreshedUnderLock = false;
        EXPECT_TRUE(page->Refresh());
        EXPECT_TRUE(pages.refreshedUnderLock) << page->panelType;
        EXPECT_FALSE(panels.Lock().HeldByThisThread());
    }
}

TEST_F(RitualPageTest, AnInactivePageKeepsItsControlsAndAForcedDrawOnlyClearsItsFlag)
{
    auto* page = OpenPage<RitualPage>(PANEL_PAGE_RITUALS);
    ASSERT_NE(page, nullptr);
    gs->pendingSpell = 2;
    EXPECT_FALSE(page->SetActive(false));
    EXPECT_FALSE(page->buttons[3]->pressed);  // the refresh stopped at once
    art.drawn.clear();
    page->SetNeedsRedraw(1);
    page->Draw(0, 0, 0, nullptr, 1, 0);
    EXPECT_TRUE(art.drawn.empty());
    // A child page the panel manager draws without force draws nothing and
    // keeps its flag.
    page->SetActive(true);
    page->Draw(0, 0, 0, nullptr, 0, 0);
    EXPECT_TRUE(page->NeedsRedraw());
    EXPECT_TRUE(art.drawn.empty());
}

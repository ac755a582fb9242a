// The research page on a fixture world: rows by category and race, hidden
// rows, bars and percentages (full and above 100 per cent), the description,
// and the research-category message a click sends.
#include "side_bar_fixture.h"

#include "net/game_messages.h"

namespace {

class ResearchPageTest : public SideBarPageTest {
protected:
    ResearchPageTest()
    {
        for (int t = 1; t < kTechnologyCount; ++t) {
            Tech().state[t].allowed[1] = 0;
            Tech().state[t].owned[1] = 0;
        }
    }
    void Allow(int32_t tech, int32_t progress)
    {
        Tech().state[tech].allowed[1] = 1;
        Local().researchProgress[tech] = progress;
    }
};

}  // namespace

TEST_F(ResearchPageTest, RowsShowProgressAsBarsAndPercentagesAndHideEmptyCategories)
{
    const int32_t cost6 = Tech().GetCost(6, 1), cost8 = Tech().GetCost(8, 1), cost1 = Tech().GetCost(1, 1);
    ASSERT_GT(cost6, 0);
    Allow(6, cost6);              // row 0: exactly the cost
    Allow(8, cost8 * 5 / 2);      // row 2: beyond the cost
    Allow(1, cost1 / 4);          // row 3: a quarter
    Local().currentResearch = 8;
    auto* page = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    ASSERT_NE(page, nullptr);
    struct Row {
        bool shown;
        int32_t fill;
        const char* percent;
        int32_t low;  // the current research takes the bar's third colour
    };
    const Row rows[ResearchPage::kRows] = {
        {true, 1024, "100%", 1024}, {false, 0, "", 0},      {true, 1024, "250%", -1},
        {true, 256, "25%", 1024},   {false, 0, "", 0},      {false, 0, "", 0},
    };
    for (int j = 0; j < ResearchPage::kRows; ++j) {
        const Row& r = rows[j];
        EXPECT_EQ(!page->bars[size_t(j)]->hidden, r.shown) << j;
        EXPECT_EQ(!page->percentLabels[size_t(j)]->hidden, r.shown) << j;
        EXPECT_EQ(!page->rowButtons[size_t(j)]->hidden, r.shown) << j;
        EXPECT_EQ(!page->rowButtons[size_t(j)]->greyed, r.shown) << j;
        if (!r.shown) continue;
        EXPECT_EQ(page->bars[size_t(j)]->fillValue, r.fill) << j;
        EXPECT_EQ(page->percentLabels[size_t(j)]->GetText(), r.percent) << j;
        EXPECT_EQ(page->bars[size_t(j)]->lowThreshold, r.low) << j;
    }
    // Row icons by technology: 6 shows frame 50, the pressed look 50 itself.
    EXPECT_EQ(page->rowButtons[0]->iconFrame, 51);
    EXPECT_EQ(page->rowButtons[0]->iconHighlightFrame, 50);

    // Progress that changes asks for a redraw; the same progress does not.
    page->SetNeedsRedraw(0);
    page->Refresh();
    EXPECT_FALSE(page->NeedsRedraw());
    Local().researchProgress[1] += 1;
    page->Refresh();
    EXPECT_TRUE(page->NeedsRedraw());
}

TEST_F(ResearchPageTest, TheLastRowGoesByRace)
{
    const int32_t categories[4] = {7, 5, 6, 5};  // races 1, 2, 3 and any other
    const int32_t techs[4] = {25, 16, 20, 16};
    for (int32_t race = 1; race <= 4; ++race) {
        Local().race = race == 4 ? 0 : race;
        EXPECT_EQ(ResearchPage::RowCategory(5), categories[race - 1]) << race;
        EXPECT_EQ(ResearchPage::RowTechnology(5), techs[race - 1]) << race;
    }
    Local().race = 1;
    EXPECT_EQ(ResearchPage::TechnologyIcon(9, 0), 18);
    EXPECT_EQ(ResearchPage::TechnologyIcon(24, 5), 4);
    EXPECT_EQ(ResearchPage::TechnologyIcon(0, 3), 70);
}

TEST_F(ResearchPageTest, TheDescriptionFollowsThePointerUnlessAModalPanelIsUp)
{
    Allow(6, 0);
    Allow(1, 0);
    Local().currentResearch = 1;
    auto* page = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->description->GetText(), Tech().FormatResearchText(1));
    EXPECT_EQ(page->description->style, kStylePlain);
    PointAt(*page->rowButtons[0]);
    page->Refresh();
    EXPECT_EQ(page->description->GetText(), Tech().FormatNextLevelText(6));
    EXPECT_EQ(page->description->style, kStyleEmphasis);
    pages.modal = 1;
    page->Refresh();
    EXPECT_EQ(page->description->GetText(), Tech().FormatResearchText(1));
}

// The world's refresh finds the pointer at rest on a row after the page's
// last draw: a changed highlight or description must be drawn.
TEST_F(ResearchPageTest, ARefreshThatDescribesThePointedRowRedrawsThePage)
{
    Allow(6, 0);   // row 0
    Allow(8, 0);   // row 2
    Local().currentResearch = 6;
    auto* page = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    ASSERT_NE(page, nullptr);
    struct Step {
        int row;  // -1: the pointer off the page
        bool redrawn;
    };
    // Off the page, onto a row, held there, onto another row, onto a hidden
    // row, off again.
    const Step steps[] = {{-1, false}, {0, true}, {0, false}, {2, true}, {1, true}, {-1, false}};
    page->Refresh();
    for (const Step& s : steps) {
        if (s.row >= 0) PointAt(*page->rowButtons[size_t(s.row)]);
        else pages.pointerX = pages.pointerY = -100;
        page->SetNeedsRedraw(0);
        page->Refresh();
        EXPECT_EQ(page->NeedsRedraw(), s.redrawn) << "pointing at row " << s.row << ", described "
                                                  << page->description->GetText();
    }
}

// The description may change alone: with the pointer off the rows, a level
// gained in the current research (wood carving, shown as its next factor)
// changes no highlight and no row's progress.
TEST_F(ResearchPageTest, ADescriptionChangedAloneRedrawsThePage)
{
    constexpr int32_t kCarving = ToUnderlying(TechnologyId::WoodCarving);
    Allow(kCarving, 0);
    Local().currentResearch = kCarving;
    auto* page = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    ASSERT_NE(page, nullptr);
    pages.pointerX = pages.pointerY = -100;
    page->Refresh();
    const struct {
        int32_t level;
        bool redrawn;
    } steps[] = {{0, false}, {1, true}, {1, false}, {2, true}};
    for (const auto& s : steps) {
        Tech().state[kCarving].level[1] = s.level;
        page->SetNeedsRedraw(0);
        page->Refresh();
        EXPECT_EQ(page->description->GetText(), Tech().FormatResearchText(kCarving)) << s.level;
        EXPECT_EQ(page->NeedsRedraw(), s.redrawn) << "at level " << s.level;
    }
}

TEST_F(ResearchPageTest, AClickSendsTheCategoryMessageForTheLocalPlayer)
{
    Allow(6, 0);
    Allow(16, 0);
    gs->localPlayer = 1;
    auto* page = OpenPage<ResearchPage>(PANEL_PAGE_RESEARCH);
    ASSERT_NE(page, nullptr);
    ClickOn(*page, *page->rowButtons[0]);
    ClickOn(*page, *page->rowButtons[0]);  // the same category again is sent again
    ClickOn(*page, *page->rowButtons[5]);
    ClickOn(*page, *page->rowButtons[1]);  // a hidden row: nothing
    ASSERT_EQ(pages.messages.size(), 3u);
    const std::vector<uint8_t> expected = {0xF3, 0x03, 16, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(pages.messages[0], expected);
    EXPECT_EQ(pages.messages[2][12], 5);  // the Cromagnons' last row
    EXPECT_EQ(pages.sounds.size(), 3u);
    // The chosen row stays pressed, the others are released.
    EXPECT_TRUE(page->rowButtons[5]->pressed);
    EXPECT_FALSE(page->rowButtons[0]->pressed);

    // Executed at its turn, the message sets the tribe's category.
    ResearchCategoryCommand parsed;
    ASSERT_TRUE(ParseGameMessage(pages.messages[2].data(), pages.messages[2].size(), parsed));
    EXPECT_EQ(parsed.tribe, 1);
    EXPECT_EQ(parsed.category, 5);
}

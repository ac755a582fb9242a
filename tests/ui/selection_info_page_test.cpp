// The selection page on a fixture world: summaries of single units and
// groups, titles by quest, owner, shield and sex, the tribe overview with its
// counts, unit, site, signpost, carver, food and hut displays, redraws only
// on change, and the clicks: commands to the selection, selection by job or
// item, and destroying a structure with its plans.
#include "side_bar_fixture.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"

#include <algorithm>

namespace {

class SelectionPageTest : public SideBarPageTest {
protected:
    SelectionPageTest()
    {
        // Every tribe member may take every job and item here; the tribe
        // offers what its buildings allow.
        Local().race = 2;
    }
    // The page; null when it did not open (the caller asserts).
    SelectionInfoPage* Open() { return OpenPage<SelectionInfoPage>(PANEL_PAGE_SELECTION); }
    PageUnit& Select(PageUnit& o)
    {
        pages.selected = &o;
        pages.selectionCount = 1;
        o.selected = true;
        return o;
    }
    std::string Text(const SelectionInfoPage& p, int label) { return p.labels[size_t(label)]->GetText(); }
    // "+" usable, "g" greyed, "-" hidden, "p" pressed, per button 0..14.
    static std::string States(const SelectionInfoPage& page)
    {
        std::string out;
        for (const IconButton* b : page.buttons)
            out += b->hidden ? '-' : b->greyed ? 'g' : b->pressed ? 'p' : '+';
        return out;
    }
};

}  // namespace

TEST_F(SelectionPageTest, SingleTitlesByQuestOwnerShieldAndSex)
{
    struct Case {
        int32_t type, owner, item;
        bool quest;
        std::string title;
    };
    // Age 5 x 1024 shows as 20; the glyphs 28, 29, 30 stand for the sexes.
    const Case cases[] = {
        {3, 1, 0, false, "t126 \x1c 20"},
        {4, 1, 0, false, "t126 \x1d 20"},
        {10, 1, 0, false, "t128 \x1e 20"},
        {3, 1, 6, false, "t126 t162"},   // a male warrior: no age
        {4, 1, 6, false, "t126 \x1d 20"},  // a female never shows the warrior text
        {3, 1, 0, true, "t126 \x1c"},    // no age in a quest
        {3, 2, 0, false, "t126 \x1c"},   // nor for a foreign unit
        {50, 1, 0, false, GetObjectTypeText(IdIndex(ObjectTypeId::Campfire))},
    };
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    int id = 1;
    for (const Case& c : cases) {
        PageUnit& o = Add(id++, c.type, c.owner);
        o.item = uint8_t(c.item);
        o.age = 5 << 10;
        Select(o);
        pages.quest = c.quest;
        page->Refresh();
        EXPECT_EQ(Text(*page, 0), c.title) << c.type << " " << c.owner;
    }
}

TEST_F(SelectionPageTest, ForeignUnitsShowTheOwnersStandingAndNoButtons)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& enemy = Select(Add(1, 3, 2));
    enemy.job = 12;
    page->Refresh();
    EXPECT_EQ(Text(*page, 1), std::string("t144 ") + GetJobText(IdIndex(JobId::Hunt)));
    EXPECT_EQ(States(*page).substr(0, 14), std::string(14, '-'));
    // An ally by the local player's alliances.
    Local().allied[2] = 1;
    page->Refresh();
    EXPECT_EQ(Text(*page, 1), std::string("t143 ") + GetJobText(IdIndex(JobId::Hunt)));
    EXPECT_EQ(page->shown.allied, 1);
}

TEST_F(SelectionPageTest, GroupsSumHitPointsAndMixJobsAndItems)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& a = Add(1, 3, 1);
    PageUnit& b = Add(2, 3, 1);
    a.selected = b.selected = true;
    pages.selectionCount = 2;
    a.hitPoints = 10, a.maxHitPoints = 100;
    b.hitPoints = 90, b.maxHitPoints = 300;
    struct Case {
        int32_t jobA, jobB, itemA, itemB;
        std::string jobLine, itemLine;
    };
    // The first in the object list decides where the group keeps one value.
    PageUnit& first = gs->objectList->Next(nullptr) == &a ? a : b;
    PageUnit& second = &first == &a ? b : a;
    const std::string carrying = std::string(" ") + GetText(50);
    const Case cases[] = {
        {12, 12, 5, 4, GetJobText(IdIndex(JobId::Hunt)) + carrying, GetItemKindText(IdIndex(ItemKind::Bow))},  // two ranged weapons: the first
        {12, 14, 5, 0, GetJobText(-1) + carrying, GetItemKindText(-1)},  // mixed: the texts of -1
        {2, 2, 13, 13, GetJobText(IdIndex(JobId::Research)) + carrying, GetItemKindText(IdIndex(ItemKind::WaterBucket))},
    };
    for (const Case& c : cases) {
        first.job = c.jobA, second.job = c.jobB;
        first.item = uint8_t(c.itemA), second.item = uint8_t(c.itemB);
        page->Refresh();
        EXPECT_EQ(Text(*page, 0), "t25");
        EXPECT_EQ(Text(*page, 1), c.jobLine);
        EXPECT_EQ(Text(*page, 2), c.itemLine);
        // 100 of 400 hit points, not the mean of 10 % and 30 %.
        EXPECT_EQ(page->healthBar->fillValue, 256);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(page->pictures[size_t(k)]->GetText(), "-");
    }
    // A group whose objects are all gone shows the overview, untitled.
    a.selected = b.selected = false;
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "");
}

TEST_F(SelectionPageTest, TheTribeOverviewCountsJobsAndItems)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    Local().lastJobCounts[12] = 1;  // button 1: one hunter
    Local().lastJobCounts[14] = 3;  // button 0: three guards
    Local().lastShownItemCounts[3] = 2;  // button 8: torches
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "t26");
    EXPECT_EQ(States(*page), "++ggggg" "g+ggggg" "-");
    struct Case {
        int button;
        std::string jobLine, itemLine;
    };
    const Case cases[] = {
        {0, "3 work", "t197"}, {1, "1 work", "t549"}, {8, "2 carry", "t15"},
    };
    for (const Case& c : cases) {
        PointAt(*page->buttons[size_t(c.button)]);
        page->Refresh();
        EXPECT_EQ(Text(*page, 1), c.jobLine) << c.button;
        EXPECT_EQ(Text(*page, 2), c.itemLine) << c.button;
        EXPECT_EQ(page->labels[1]->style, kStyleEmphasis);
    }
    // A count that falls to 0 under the pointer: "No" once, then disabled.
    PointAt(*page->buttons[1]);
    Local().lastJobCounts[12] = 0;
    page->Refresh();
    EXPECT_EQ(Text(*page, 1), "No");
    EXPECT_TRUE(page->buttons[1]->greyed);
    page->Refresh();
    EXPECT_EQ(Text(*page, 1), "");  // a disabled button is not hovered
    EXPECT_EQ(page->labels[1]->style, kStylePlain);

    // Nothing changed: no redraw.
    page->SetNeedsRedraw(0);
    page->Refresh();
    EXPECT_FALSE(page->NeedsRedraw());
}

TEST_F(SelectionPageTest, UnitButtonsFollowTheFlagsTheTribeAndTheType)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& o = Select(Add(1, 3, 1));
    o.job = 12;
    o.item = 5;
    o.minDamage = -3, o.maxDamage = 7;
    page->Refresh();
    // Guard, hunt and gather are always offered; the others need buildings.
    EXPECT_EQ(States(*page), "+p++ggg" "+gggggg" "-");
    EXPECT_EQ(Text(*page, 1), std::string(GetJobText(IdIndex(JobId::Hunt))) + " t50");
    EXPECT_EQ(Text(*page, 2), std::string(GetItemKindText(IdIndex(ItemKind::Bow))) + " (0-7)");
    EXPECT_EQ(page->buttons[9]->GetText(), "t12");  // the Cromagnon male's weapon

    PointAt(*page->buttons[0]);
    page->Refresh();
    EXPECT_EQ(Text(*page, 1), "t395");
    EXPECT_EQ(Text(*page, 2), "t0");

    // An own T-rex without the breeding technology: guard and hunt only.
    PageUnit& rex = Select(Add(2, 17, 1));
    pages.pointerX = pages.pointerY = -100;
    page->Refresh();
    EXPECT_EQ(States(*page).substr(0, 14), "++------------");
    Tech().state[22].owned[1] = 1;
    page->Refresh();
    EXPECT_EQ(States(*page).substr(0, 14), "++----g-------");
    rex.owner = rex.lastOwner = 2;
    page->Refresh();
    EXPECT_EQ(States(*page).substr(0, 14), std::string(14, '-'));
}

TEST_F(SelectionPageTest, StatisticPicturesAndPointerTexts)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& wall = Select(Add(1, 34, 1));
    wall.strength = 150, wall.speed = 0, wall.armour = 12;
    wall.damageTaken = 200;
    page->Refresh();
    const char* expected[5] = {"-", "-", "-", "-", "12"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(page->pictures[size_t(k)]->GetText(), expected[k]) << k;
    PointAt(*page->pictures[0]);
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "t27");
    // The pointer moved to another picture: its name is drawn at once, and
    // with the pointer still nothing is drawn again.
    page->SetNeedsRedraw(0);
    PointAt(*page->pictures[4]);
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "t31 12");
    EXPECT_TRUE(page->NeedsRedraw());
    page->SetNeedsRedraw(0);
    page->Refresh();
    EXPECT_FALSE(page->NeedsRedraw());
    PointAt(*page->healthBar);
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "t145 1300/1500");

    pages.selected = nullptr;
    pages.selectionCount = 0;
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), "t145");
}

TEST_F(SelectionPageTest, SitesPlansAndStructureDisplays)
{
    types.Type(ObjectTypeId::YakCorral).StoneNeeded = 6, types.Type(ObjectTypeId::YakCorral).WoodNeeded = 10;
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);

    // A signpost planning a road: dashes, the road's needs, an empty bar.
    PageUnit& plan = Select(Add(1, 102, 1));
    plan.buildType = 100;
    page->Refresh();
    EXPECT_EQ(Text(*page, 0), GetObjectTypeText(IdIndex(ObjectTypeId::Road)));
    EXPECT_EQ(Text(*page, 6), "-");
    EXPECT_EQ(Text(*page, 7), "-");
    EXPECT_EQ(Text(*page, 9), "1+");
    EXPECT_EQ(page->healthBar->fillValue, 0);
    EXPECT_FALSE(page->buttons[14]->hidden);

    Local().stone = 40, Local().wood = 5;
    Local().food = 9, Local().foodNeeded = 12;
    struct Case {
        int32_t type;
        std::vector<std::string> labels;  // labels 5 on that are shown
        int pictures;
    };
    const Case cases[] = {
        {43, {"t155", "40", "5", "t152", "0", "0", "t154", "40", "5", "t23", "x1", "x1"}, 8},
        {53, {"t158: 9", "t159: 12", "t157: -3"}, 0},
        {50, {"t473", "t170: 0"}, 0},
        {33, {"t482"}, 0},
        {30, {}, 0},
    };
    int id = 10;
    for (const Case& c : cases) {
        Select(Add(id++, c.type, 1));
        page->Refresh();
        for (int i = 5; i < SelectionInfoPage::kLabels; ++i) {
            const bool shown = i - 5 < int(c.labels.size());
            EXPECT_EQ(!page->labels[size_t(i)]->hidden, shown) << c.type << " label " << i;
            if (shown) {
                EXPECT_EQ(Text(*page, i), c.labels[size_t(i - 5)]) << c.type << " label " << i;
            }
        }
        for (int i = 5; i < SelectionInfoPage::kPictures; ++i)
            EXPECT_EQ(!page->pictures[size_t(i)]->hidden, i - 5 < c.pictures) << c.type << " picture " << i;
    }
    // The fourth food line from farming level 1 on.
    Tech().state[3].level[1] = 1;
    Select(Add(30, 53, 1));
    page->Refresh();
    EXPECT_FALSE(page->labels[8]->hidden);
    EXPECT_EQ(Text(*page, 8), "t160: +1");
}

TEST_F(SelectionPageTest, AConstructionSiteShowsItsDeliveriesAndFillsItsBar)
{
    types.Type(ObjectTypeId::YakCorral).StoneNeeded = 6, types.Type(ObjectTypeId::YakCorral).WoodNeeded = 10;
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& site = Select(Add(1, 51, 1));
    site.State = 21;
    site.deliveredStone = 2, site.deliveredWood = 6;
    page->Refresh();
    EXPECT_EQ(Text(*page, 6), "2");
    EXPECT_EQ(Text(*page, 7), "6");
    EXPECT_EQ(Text(*page, 9), "6");
    EXPECT_EQ(Text(*page, 10), "10");
    EXPECT_EQ(page->healthBar->fillValue, 8 * 1024 / 16);
    EXPECT_EQ(page->healthBar->lowThreshold, -1);
    // A site that needs nothing shows an empty bar.
    types.Type(ObjectTypeId::YakCorral).StoneNeeded = types.Type(ObjectTypeId::YakCorral).WoodNeeded = 0;
    page->Refresh();
    EXPECT_EQ(page->healthBar->fillValue, 0);
}

TEST_F(SelectionPageTest, HutsShowTheDefaultJobAndItem)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    Local().defaultJob = 12;
    Local().defaultItem = 6;  // a shield weapon presses no button
    Select(Add(1, 41, 1));
    pages.buildDisabled = true;
    page->Refresh();
    EXPECT_EQ(States(*page).substr(0, 14), "+p+ggg++gggggg");
    EXPECT_EQ(Text(*page, 1), "t386");
    EXPECT_EQ(Text(*page, 2), "t2");
    EXPECT_EQ(page->buttons[9]->GetText(), "t208");
    EXPECT_EQ(page->buttons[9]->iconFrame, 9);

    // A foreign hut: every button usable, no lines.
    Select(Add(2, 40, 2));
    page->Refresh();
    EXPECT_EQ(States(*page).substr(0, 14), std::string(14, '+'));
    EXPECT_TRUE(page->labels[1]->hidden);
}

TEST_F(SelectionPageTest, ButtonsCommandTheSelectionOrSelectOwnUnits)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& a = Add(1, 3, 1);
    PageUnit& b = Add(2, 3, 1);
    PageUnit& c = Add(3, 3, 2);
    PageUnit& d = Add(4, 3, 1);
    a.job = 14, b.job = 12, c.job = 14, d.job = 14;
    a.item = 5, b.item = 0, d.item = 9;
    Local().lastJobCounts[14] = 2;
    Local().lastShownItemCounts[5] = 1;
    page->Refresh();

    // Nothing own selected: the guard button selects own guards only.
    ClickOn(*page, *page->buttons[0]);
    EXPECT_TRUE(a.selected);
    EXPECT_FALSE(b.selected);
    EXPECT_FALSE(c.selected);
    EXPECT_TRUE(d.selected);
    // The weapon button selects every own unit with any weapon.
    page->Refresh();
    ClickOn(*page, *page->buttons[9]);
    EXPECT_TRUE(a.selected);
    EXPECT_TRUE(d.selected);
    EXPECT_FALSE(b.selected);

    // A group: each selected own unit gets the command and its voice.
    pages.selectionCount = 2;
    pages.log.clear();
    page->buttons[0]->greyed = 0;
    ClickOn(*page, *page->buttons[0]);
    std::sort(pages.log.begin(), pages.log.end());
    EXPECT_EQ(pages.log,
              (std::vector<std::string>{"command 1000 to 1", "command 1000 to 4", "voice 1", "voice 4"}));

    // A disabled button: no sound, nothing sent.
    pages.sounds.clear();
    pages.log.clear();
    page->buttons[3]->greyed = 1;
    ClickOn(*page, *page->buttons[3]);
    EXPECT_TRUE(pages.sounds.empty());
    EXPECT_TRUE(pages.log.empty());
}

TEST_F(SelectionPageTest, DestroyingASiteSendsItsPlansAndTheRefundFirst)
{
    SelectionInfoPage* page = Open();
    ASSERT_NE(page, nullptr);
    PageUnit& site = Select(Add(1, 51, 1));
    site.State = 21;
    site.HexPosition = HexPos(12, 14, 0);
    PageUnit& post = Add(2, 102, 1);
    post.target = &site;
    PageUnit& road = Add(3, 103, 1);
    road.buildType = 100;
    road.target = &site;
    PageUnit& other = Add(4, 102, 1);  // another plan
    other.target = nullptr;
    page->Refresh();
    ASSERT_FALSE(page->buttons[14]->hidden);
    ClickOn(*page, *page->buttons[14]);
    ASSERT_FALSE(pages.log.empty());
    EXPECT_EQ(pages.log.back(), "destroy 1");
    std::vector<std::string> before(pages.log.begin(), pages.log.end() - 1);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(before, (std::vector<std::string>{"destroy 2", "destroy 3", "spell 5 by 1 at 12,14 for 1"}));
}

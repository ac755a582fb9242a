// The command vocabulary and the command pop-up: which jobs and items a unit
// or a selection may be given, issuing them as commands, and the pop-up's
// grid of job buttons, drawn and clicked, with the commands it sends.
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/object_type_table.h"
#include "support/queued_commands.h"
#include "support/world_host.h"
#include "ui/command_panel.h"
#include "ui/command_vocabulary.h"
#include "ui/fake_art.h"
#include "ui/panel_fixture.h"
#include "ui/toolkit/panel_factory.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/test_objects.h"
#include "world/tribe.h"
#include "world/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kLocal = 1, kEnemy = 2;
constexpr int32_t kCell = 32;  // the button cell of the fake art

// A unit that takes the jobs and items it is told.
class Unit : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    bool CanDoJob(int32_t job) override { return jobs.count(job) != 0; }
    bool CanFetchItem(int32_t item) override { return items.count(item) != 0; }
    bool selected = false;
    std::set<int32_t> jobs, items;
};

int32_t Job(int32_t j) { return kJobCommand + j; }
int32_t Item(int32_t i) { return kItemCommand + i; }

class CommandPanelTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gs->localPlayer = kLocal;
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();
        SetTheNetSession(&session);
        SetCommandSender(&sender);
        const struct {
            int type, category;
        } kinds[] = {{0, 1}, {3, 2}, {15, 6}, {16, 6}, {31, 9}, {40, 11}, {42, 14}, {50, 10}, {102, 25}};
        for (const auto& k : kinds) types->Type(k.type).Category = uint8_t(k.category);
        art.AddFrame(CommandPanel::kCellSprite, 0, kCell, kCell);
        for (int f = 0; f < 20; ++f) art.AddFrame(CommandPanel::kGlyphSprite, f, 24, 24);
    }
    void TearDown() override
    {
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        WorldTest::TearDown();
    }

    Unit& Add(int32_t type, int32_t owner = kLocal, std::set<int32_t> jobs = {}, std::set<int32_t> items = {})
    {
        auto* o = new Unit;
        o->Id = nextId++;
        o->DrawKey = o->Id;
        o->Type = uint8_t(type);
        o->owner = int8_t(owner);
        o->lastOwner = int8_t(owner);
        o->jobs = std::move(jobs);
        o->items = std::move(items);
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        return *o;
    }
    // The local tribe's buildings that make jobs and items available.
    void Own(int32_t type, int32_t count = 1) { tribe(kLocal).lastTypeCounts[type] = count; }

    // A pop-up for the object with its top-left corner at (x, y); null when
    // none opened (the caller asserts).
    CommandPanel* Popup(Unit& unit, uint8_t forSelection = 0, int32_t x = 300, int32_t y = 200)
    {
        const UiRect at{x, y, x, y};
        auto* panel = dynamic_cast<CommandPanel*>(panels.OpenPanel(PANEL_COMMANDS, &at));
        if (!panel) return nullptr;
        EXPECT_TRUE(panel->Setup(unit.Id, 0, forSelection));
        panels.DrawAll(nullptr);  // a panel takes clicks once it was shown
        return panel;
    }

    FakePanelServices services;
    FakeArt art;
    PanelManager panels;
    WorldHost host;
    NetSession session{&host};
    CommandSender sender;
    QueuedCommands queued{session};
    int32_t nextId = 1;
};

TEST_F(CommandPanelTest, ItemsAndDropsAreAvailableByUnitTribeAndType)
{
    Own(50);  // a campfire: torches
    Unit& man = Add(0, kLocal, {}, {3});
    Unit& loaded = Add(0, kLocal);
    loaded.item = 17;
    Unit& hut = Add(40);
    Unit& campfire = Add(50, kLocal, {}, {3});
    Unit& stranger = Add(0, kEnemy, {}, {3});
    Unit& unwilling = Add(3, kLocal);
    Unit& pterodactyl = Add(16);
    Unit& carried = Add(3, kEnemy);
    struct Case {
        const char* what;
        int32_t code;
        Unit* unit;
        bool expected;
    } const cases[] = {
        {"a torch for a man near a campfire", Item(3), &man, true},
        {"a bow the tribe has no armory for", Item(5), &man, false},
        {"a torch the man cannot take", Item(3), &unwilling, false},
        {"another player's man", Item(3), &stranger, false},
        {"anything for a hut", Item(5), &hut, true},
        {"a torch for the campfire itself", Item(3), &campfire, false},
        {"drop for a loaded man", kDropCommand, &loaded, true},
        {"drop for an empty man", kDropCommand, &man, false},
        {"drop for an empty pterodactyl", kDropCommand, &pterodactyl, false},
        {"the hut's own action", kHutCommand, &hut, true},
        {"the hut's action for a man", kHutCommand, &man, false},
        {"no object", Item(3), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsCommandAvailable(c.code, c.unit, true), c.expected);
    }
    // A pterodactyl holding a tribe member can drop it, and has no pop-up.
    pterodactyl.LinkedObject = &carried;
    EXPECT_TRUE(IsCommandAvailable(kDropCommand, &pterodactyl, true));
    EXPECT_FALSE(HasCommandPanel(&pterodactyl));
    pterodactyl.LinkedObject = nullptr;
    EXPECT_TRUE(HasCommandPanel(&pterodactyl));
}

TEST_F(CommandPanelTest, JobsAreAvailableByUnitTribeAndTechnology)
{
    Own(40);  // a hut: breeding
    Unit& man = Add(0, kLocal, {12, 7, 9});
    Unit& raptor = Add(15, kLocal, {7});
    Unit& shaman = Add(0, kLocal, {});
    shaman.item = 12;  // the fetish
    EXPECT_TRUE(IsJobAvailable(Job(12), &man, true));
    EXPECT_FALSE(IsJobAvailable(Job(15), &man, true)) << "the man cannot gather";
    EXPECT_FALSE(IsJobAvailable(Job(9), &man, true)) << "no totem pole: no prayer";
    EXPECT_TRUE(IsJobAvailable(Job(7), &man, true));
    EXPECT_FALSE(IsJobAvailable(Job(7), &raptor, true)) << "raptors breed with their technology only";
    tech().SetOwned(20, kLocal, true);
    EXPECT_TRUE(IsJobAvailable(Job(7), &raptor, true));
    // A fetish carrier prays at the temple when the tribe has one.
    EXPECT_FALSE(IsJobAvailable(Job(9), &shaman, true));
    Own(69);
    EXPECT_TRUE(IsJobAvailable(Job(9), &shaman, true));
    // A hut and the nest take every job.
    EXPECT_TRUE(IsJobAvailable(Job(2), &Add(42), true));
}

TEST_F(CommandPanelTest, AGroupIsAskedAsAWhole)
{
    Own(46);  // an armory: weapons
    Unit& a = Add(0, kLocal, {14}, {});
    Unit& b = Add(3, kLocal, {}, {5});
    Unit& site = Add(40);
    a.selected = b.selected = true;
    links.ui.selectionCount = [] { return 2; };
    // One member takes the job, another the item: the group may have both.
    EXPECT_TRUE(IsJobAvailable(Job(14), nullptr, false));
    EXPECT_TRUE(IsCommandAvailable(Item(5), nullptr, false));
    EXPECT_FALSE(IsCommandAvailable(Item(3), nullptr, false)) << "no campfire";
    // Alone, each answers for itself.
    EXPECT_FALSE(IsJobAvailable(Job(14), &b, true));
    // A member carrying something makes drop available to the group.
    b.item = 17;
    EXPECT_TRUE(IsCommandAvailable(kDropCommand, nullptr, false));
    // A group of structures takes no item.
    a.selected = b.selected = false;
    site.selected = true;
    Unit& fire = Add(50, kLocal, {}, {3});
    fire.selected = true;
    Own(50);
    EXPECT_FALSE(IsCommandAvailable(Item(3), nullptr, false));
}

TEST_F(CommandPanelTest, AJobIsSentOnlyWhereAvailableAndOnlyASentCommandCounts)
{
    Own(50);
    Unit& man = Add(0, kLocal, {12}, {3});
    EXPECT_TRUE(IssueCommand(Job(12), &man, 0));
    EXPECT_FALSE(IssueCommand(Job(15), &man, 0));
    EXPECT_TRUE(IssueCommand(Item(3), &man, 0));
    EXPECT_FALSE(IssueCommand(Item(5), &man, 0)) << "a refused item sends nothing and says so";
    EXPECT_FALSE(IssueCommand(-1, &man, 0));
    EXPECT_FALSE(IssueCommand(Job(12), nullptr, 0));
    const std::vector<std::vector<int32_t>> expected = {{kCmdSetState, man.Id, 12}, {kCmdAction, man.Id, Item(3)}};
    EXPECT_EQ(queued.Take(), expected);
}

TEST_F(CommandPanelTest, WhoGetsAPopup)
{
    Unit& man = Add(0);
    Unit& catapult = Add(31);
    Unit& hut = Add(40);
    Unit& signpost = Add(102);
    Unit& stranger = Add(0, kEnemy);
    EXPECT_TRUE(HasCommandPanel(&man));
    EXPECT_TRUE(HasCommandPanel(&catapult));
    EXPECT_FALSE(HasCommandPanel(&hut));
    EXPECT_FALSE(HasCommandPanel(&signpost));
    EXPECT_FALSE(HasCommandPanel(&stranger));
    EXPECT_FALSE(HasCommandPanel(nullptr));
}

TEST_F(CommandPanelTest, EnabledButtonsFillTheGridRowByRow)
{
    Own(40);
    Own(50);
    Own(61);
    const int32_t x = 300, y = 200;
    struct Case {
        const char* what;
        std::set<int32_t> jobs;
        // The slot at each cell of the two rows, -1 none.
        std::vector<int32_t> grid;
    } const cases[] = {
        {"guard, hunt and gather", {14, 12, 15}, {0, 1, 2, -1, -1, -1, -1, -1}},
        {"all seven", {14, 12, 15, 1, 2, 9, 7}, {0, 1, 2, 3, 4, 5, 6, -1}},
        {"hunt and breed", {12, 7}, {1, 6, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit& u = Add(0, kLocal, c.jobs);
        CommandPanel* opened = Popup(u, 0, x, y);
        ASSERT_NE(opened, nullptr);
        CommandPanel& panel = *opened;
        EXPECT_EQ(panel.right, x + 4 * kCell);
        EXPECT_EQ(panel.bottom, y + 2 * kCell);
        for (int32_t cell = 0; cell < 8; ++cell)
            EXPECT_EQ(panel.ButtonAt(x + (cell % 4) * kCell + 5, y + (cell / 4) * kCell + 5), c.grid[size_t(cell)])
                << "cell " << cell;
        EXPECT_EQ(panel.ButtonAt(x - 1, y + 5), -1);
        panels.ClosePanelsOfType(PANEL_COMMANDS);
    }
}

TEST_F(CommandPanelTest, TheGridIsDrawnFromTheCellAndGlyphArt)
{
    Own(40);
    Own(50);
    Own(61);
    Unit& u = Add(0, kLocal, {14, 12, 15, 1, 2, 9, 7});
    CommandPanel* opened = Popup(u, 0, 100, 200);  // over the side bar
    ASSERT_NE(opened, nullptr);
    CommandPanel& panel = *opened;
    art.drawn.clear();
    services.dirty.clear();
    // The pointer over the second row's first button: research, the fifth.
    panel.Draw(100 + 5, 200 + kCell + 5, 0, nullptr, 1, 0);
    const std::vector<FakeArt::Drawn> cells = art.DrawnOf(CommandPanel::kCellSprite);
    const std::vector<FakeArt::Drawn> glyphs = art.DrawnOf(CommandPanel::kGlyphSprite);
    ASSERT_EQ(cells.size(), 7u);
    ASSERT_EQ(glyphs.size(), 7u);
    const int32_t glyphFrames[7] = {0, 2, 4, 5, 6 + 10, 7, 3};  // research hovered
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(cells[i].x, 100 + int32_t(i % 4) * kCell);
        EXPECT_EQ(cells[i].y, 200 + int32_t(i / 4) * kCell);
        EXPECT_EQ(glyphs[i].x, cells[i].x + 4);
        EXPECT_EQ(glyphs[i].y, cells[i].y + 4);
        EXPECT_EQ(glyphs[i].frame, glyphFrames[i]);
    }
    EXPECT_EQ(panel.buttonState[4], CommandPanel::kHovered);
    // The panel's area, taken from the world view's corner, is drawn again.
    int32_t viewLeft = 0, viewTop = 0;
    services.WorldViewOrigin(viewLeft, viewTop);
    ASSERT_FALSE(services.dirty.empty());
    EXPECT_EQ(services.dirty.back().left, 100 - viewLeft);
    EXPECT_EQ(services.dirty.back().top, 200 - viewTop);
    EXPECT_EQ(services.dirty.back().right, 100 + 4 * kCell - viewLeft);
}

TEST_F(CommandPanelTest, AClickGivesTheJobAndClosesThePopup)
{
    Own(40);
    Unit& u = Add(0, kLocal, {14, 12, 15});
    Unit& other = Add(0, kLocal, {14, 12, 15});
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t forSelection;
        std::vector<std::vector<int32_t>> sent;
    } const cases[] = {
        {"hunt", 300 + kCell + 5, 205, 0, {{kCmdSetState, u.Id, 12}}},
        {"the fourth cell: no button", 300 + 3 * kCell + 5, 205, 0, {}},
        {"a disabled job's place", 300 + 5, 200 + kCell + 5, 0, {}},
        {"outside", 250, 205, 0, {}},
        {"gather for the selection", 300 + 2 * kCell + 5, 205, 1, {{kCmdSetState, u.Id, 15}, {kCmdSetState, other.Id, 15}}},
    };
    u.selected = other.selected = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Popup(u, c.forSelection), nullptr);
        panels.OnLButtonUp(c.x, c.y);
        EXPECT_EQ(panels.FindPanel(PANEL_COMMANDS), nullptr);
        // Objects are visited in the object list's order.
        std::vector<std::vector<int32_t>> sent = queued.Take(), expected = c.sent;
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
    }
    // Opened by a press on the unit's icon: the press let go in place gives
    // nothing (the guard button lies under it); moved onto a job, it gives
    // that job.
    u.selected = other.selected = false;
    CommandPanel* opened = Popup(u);
    ASSERT_NE(opened, nullptr);
    opened->SetOpeningPress(300 + 5, 205);
    panels.OnLButtonUp(300 + 6, 204);
    EXPECT_EQ(panels.FindPanel(PANEL_COMMANDS), nullptr);
    EXPECT_TRUE(queued.Take().empty());
    opened = Popup(u);
    ASSERT_NE(opened, nullptr);
    opened->SetOpeningPress(300 + 5, 205);
    panels.OnLButtonUp(300 + 5, 209);
    EXPECT_EQ(queued.Take(), (std::vector<std::vector<int32_t>>{{kCmdSetState, u.Id, 14}}));
    opened = Popup(u);
    ASSERT_NE(opened, nullptr);
    opened->SetOpeningPress(300 + 5, 205);
    panels.OnLButtonUp(300 + kCell + 5, 205);
    EXPECT_EQ(queued.Take(), (std::vector<std::vector<int32_t>>{{kCmdSetState, u.Id, 12}}));

    ASSERT_NE(Popup(u), nullptr);
    panels.OnRButtonUp(300 + 5, 205);
    EXPECT_EQ(panels.FindPanel(PANEL_COMMANDS), nullptr);
    EXPECT_TRUE(queued.Take().empty());
}

}  // namespace

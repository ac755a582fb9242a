// The small operations behind the terrain and unit commands, on a real world.
#include "console/console_small_ops.h"
#include "console_world.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "objects/base_object.h"
#include "objects/static_object.h"
#include "world/object_list.h"
#include "world/tribe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test a fresh map and game state and keeps plain pointers to both, so the tests can
// run a console line and then look straight at cells, objects and tribes. The pointers own
// nothing: the base class deletes the current map in TearDown. A test that deletes the map itself
// must stop using the stored pointer.
class ConsoleSmallOps : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since it installs the object types and the hooks through
        // which a new map makes its game state. For the same reason gs is fetched only after
        // MakeMap.
        ConsoleWorldTest::SetUp();
        map = &MakeMap();
        gs = GetGamestate();
    }

    int32_t CountGround(int32_t type) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < map->GetHexCount(); ++i) count += map->GetCells()[i].Ground() == type ? 1 : 0;
        return count;
    }

    BaseObject* Make(int32_t type, int32_t owner, int32_t column, int32_t row)
    {
        // The hex is turned into a world position because the factory takes one. A refusal is
        // recorded but does not stop the test, so the result may be null, and callers assert on it
        // before use.
        BaseObject* o = gs->CreateObject(type, owner, HexToWorld(HexPos(column, row, 0)), false);
        EXPECT_NE(o, nullptr) << type;
        return o;
    }

    HexMap* map = nullptr;
    Gamestate* gs = nullptr;
};

// One entry per printed piece, not per report, because the replies are compared as lists. Joining
// or splitting a piece in the command would break the match even if the text stayed the same.
const std::vector<std::string> kGroundHelp = {"GRND type [x y]\n", "SNOW\n", "STONE\n", "QUARRY\n", "GRASS\n",
                                              "SAND\n", "DIRT\n", "BURNT\n", "LAVAWARM\n", "LAVAHOT\n", "LAVA\n",
                                              "LAVACOLD\n", "ROAD\n", "VOID\n", "INVALID\n", "\n"};

// Takes the first list by value so that it can be extended and returned, which lets a case put its
// own replies in front of the shared help.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(ConsoleSmallOps, GroundPainting)
{
    const int32_t all = map->GetHexCount();
    struct Case {
        const char* line;
        bool result;
        std::vector<std::string> replies;
        // The type numbers as the cases show them are 0 for SNOW, 4 for SAND and 7 for LAVA.
        int32_t type, count;  // afterwards: this many hexes of the type
    } cases[] = {
        {"grnd sand", true, {"Changed to: sand.\n\n"}, 4, all},
        {"grnd VOID", false, Concat({"Could not change terrain to: VOID.\n\n"}, kGroundHelp), 4, all},
        {"grnd ?", false, Concat({"Function \"ground\" requires ONE or THREE parameters:\n"}, kGroundHelp), 4, all},
        {"grnd", false, Concat({"Function \"ground\" requires ONE or THREE parameters:\n"}, kGroundHelp), 4, all},
        {"grnd SNOW 5 6", true, {"Changed to: SNOW.\n\n"}, 0, 1},
        {"grnd SNOW 500 6", false,
         Concat({"Hex is outside of range - 500 6\n\n", "Could not change terrain to: SNOW.\n\n"}, kGroundHelp), 0, 1},
        {"grnd LAVA 0", true, {}, 7, 0},
        {"grnd LAVA 100", true, {}, 7, all},
    };
    // The cases share one map and depend on their order. The refused lines still count a full map
    // of sand because the first case painted it, and the refused SNOW line still finds the single
    // hex painted just before it.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(CountGround(c.type), c.count) << c.line;
    }
    // The full lava paint also took the hex that had been turned to snow.
    EXPECT_EQ(map->GetCell(5, 6)->Ground(), 7);
}

TEST_F(ConsoleSmallOps, PercentagePaintDrawsOncePerHex)
{
    FreeGameRandomTable();
    BuildGameRandomTable();
    // Uses up one draw for each hex, 16384 in all, so that the value taken next is the one a
    // correct command must leave for the next caller.
    for (int32_t i = 0; i < map->GetHexCount(); ++i) GameRandom(1, 100);
    const int32_t next = GameRandom(0, 30000);
    FreeGameRandomTable();
    BuildGameRandomTable();
    // At 0 percent no hex changes, but the draws must still happen: the count may not depend on
    // the outcome.
    EXPECT_TRUE(Run("grnd SAND 0"));
    EXPECT_EQ(CountGround(4), 0);
    // The table was rebuilt to the same start, so the values agree when the command has used as
    // many draws as the loop above. One more or one fewer would leave the sequence at another
    // place.
    EXPECT_EQ(GameRandom(0, 30000), next);
}

TEST_F(ConsoleSmallOps, RaiseReportsThePoint)
{
    EXPECT_TRUE(Run("raise 5 5 60")) << Output();
    const auto replies = host.Replies();
    // Stops here if there are too few replies, since the next checks index the list. A successful
    // raise is followed by the hex report of the same point.
    ASSERT_GE(replies.size(), 3u);
    EXPECT_EQ(replies[0], "Point Raised: 5 5 - New altitude 60.\n\n");
    EXPECT_EQ(replies[1], "Hex 5 5\n");
    EXPECT_EQ(map->GetCell(5, 5)->Height(), 60);
    // The refusals cover three different reasons: an altitude that is too high, a column beyond
    // 127 and a missing parameter.
    EXPECT_FALSE(Run("raise 5 5 1500"));
    EXPECT_EQ(Output(), "Cannot Raise Point 5 5 to altitude 1500.\n\n");
    EXPECT_FALSE(Run("raise 500 5 100"));
    EXPECT_EQ(Output(), "Hex is outside of range - 500 5.\n\n");
    EXPECT_FALSE(Run("raise 5 5"));
    EXPECT_EQ(Output(), "Function \"raise\" requires three parameters.\n\n");
}

TEST_F(ConsoleSmallOps, JobsAndItemsGoToSelectedTribeMembersOnly)
{
    // Between them the five objects cover the cases that matter: selected members of tribes 2 and
    // 3, an unselected member, and a selected raptor that may not be given anything.
    BaseObject* neanderthal = Make(0, 2, 10, 10);
    BaseObject* female = Make(4, 2, 12, 10);
    BaseObject* male = Make(3, 3, 14, 10);
    BaseObject* idle = Make(3, 3, 16, 10);
    BaseObject* raptor = Make(15, 3, 18, 10);
    ASSERT_TRUE(neanderthal && female && male && idle && raptor);
    for (BaseObject* o : {neanderthal, female, raptor}) o->SetSelectedFlag(true);
    // Remembered instead of assumed, so the checks hold whatever item a new object starts with.
    const uint8_t idleItem = idle->GetItem(), raptorItem = raptor->GetItem();

    // The same word gives each type its own weapon, 8 for type 0 and 4 for type 4.
    EXPECT_TRUE(Run("item weapon"));
    EXPECT_EQ(neanderthal->GetItem(), 8);  // club
    EXPECT_EQ(female->GetItem(), 4);       // boomerang
    EXPECT_EQ(idle->GetItem(), idleItem);
    EXPECT_EQ(raptor->GetItem(), raptorItem);

    neanderthal->SetSelectedFlag(false);
    female->SetSelectedFlag(false);
    male->SetSelectedFlag(true);
    // Starts tribe 3 without rituals, so that the religion, the active mark and the first ritual
    // seen below must come from giving its man the sword.
    gs->tribes[3]->SetRitualsKnown(0);
    EXPECT_TRUE(Run("item sword"));
    EXPECT_EQ(male->GetItem(), 6);  // the hero's Spear & Shield
    EXPECT_EQ(gs->tribes[3]->GetReligion(), 2);
    EXPECT_TRUE(gs->tribes[3]->IsActive());
    EXPECT_EQ(gs->tribes[3]->knownRituals, 1);

    // An unknown job word is not an error: the line succeeds and the job becomes 0. Only a missing
    // word is refused.
    EXPECT_TRUE(Run("state nonsense"));
    EXPECT_EQ(male->GetJob(), 0);
    EXPECT_TRUE(Run("state HUNT"));
    EXPECT_EQ(male->GetJob(), 12);
    EXPECT_FALSE(Run("state"));
    EXPECT_EQ(Output(), "Function \"state\" requires one parameter.\n\n");
    EXPECT_FALSE(Run("item"));
    EXPECT_EQ(Output(), "Function \"item\" requires one parameter.\n\n");
}

TEST_F(ConsoleSmallOps, FireToggleAndLostTimers)
{
    BaseObject* mine = Make(3, 2, 10, 10);
    BaseObject* theirs = Make(3, 4, 12, 10);
    ASSERT_TRUE(mine && theirs);
    map->SetItem(HexPos(30, 30), 17, 0);  // wood
    // With a tribe named, the toggle reaches that owner's objects and leaves the other tribe and
    // the loose wood alone.
    EXPECT_TRUE(Run("cool tribe 2"));
    EXPECT_TRUE(mine->IsBurning());
    EXPECT_FALSE(theirs->IsBurning());
    EXPECT_FALSE(map->GetCell(30, 30)->Burning());  // one owner's objects only
    // Without a tribe each thing is flipped from its own state, not set to a common one: the
    // burning man goes out while the other man and the wood catch fire.
    EXPECT_TRUE(Run("cool"));
    EXPECT_FALSE(mine->IsBurning());
    EXPECT_TRUE(theirs->IsBurning());
    EXPECT_TRUE(map->GetCell(30, 30)->Burning());

    // With nobody lost the line still succeeds and prints nothing.
    EXPECT_TRUE(Run("when"));
    EXPECT_TRUE(host.Replies().empty());
    // Lost objects carry the status mark and their wake-up tick.
    for (BaseObject* o : {mine, theirs}) static_cast<StaticObject*>(o)->SetStatusFlag(kStLost, true);
    BaseObject* third = Make(3, 2, 14, 10);
    ASSERT_TRUE(third);
    static_cast<StaticObject*>(third)->SetStatusFlag(kStLost, true);
    // Two of the three lost objects share tick 900 and the third keeps 0, so the list has two
    // entries, numbered from 0.
    mine->SetScenarioTag(900);
    third->SetScenarioTag(900);
    EXPECT_TRUE(Run("when"));
    EXPECT_EQ(host.Replies(), (std::vector<std::string>{"0:900\n", "1:0\n"}));  // each distinct timer once
}

TEST_F(ConsoleSmallOps, QuickStartRunsItsLinesInPlace)
{
    // The quick start makes its own map, so the fixture's one goes first and its stored pointer
    // must not be used from here on. TearDown deletes the new map.
    delete GetHexMap();
    EXPECT_TRUE(RunQuickStart(host, 2, false));
    ASSERT_NE(GetHexMap(), nullptr);
    std::vector<std::string> logs;
    // Replies are printed in between, so only the log lines are kept to show which commands ran
    // and in what order.
    for (const std::string& p : host.printed)
        if (p.find("COMMAND") != std::string::npos) logs.push_back(p);
    ASSERT_EQ(logs.size(), 5u);  // init, stat, add edge, add show, run
    EXPECT_EQ(logs[0], "LOCAL COMMAND: \"init 2\"\n");
    // The "add edge" and "run" logs carry a "[0]" that the "init" log lacks. Only their beginnings
    // are compared.
    EXPECT_EQ(logs[2].rfind("LOCAL COMMAND[0]: \"add edge\"", 0), 0u);
    EXPECT_EQ(logs[4].rfind("LOCAL COMMAND[0]: \"run\"", 0), 0u);
    // Nothing was sent or queued: the lines ran directly, one after another.
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.queued.empty());
}

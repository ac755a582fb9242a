// The object and order commands with the real object factory on a 128 x 128 map.
#include "console_world.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "objects/base_object.h"
#include "objects/animate_object.h"
#include "objects/job_id.h"
#include "objects/static_object.h"
#include "world/object_list.h"
#include "world/timed_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs console command lines against a live world and checks both what the console answers and
// what happens to the objects, hexes and timed events. Each test builds on the fixture, which
// makes a map and picks up the game state, places objects directly, sends lines through Run, and
// then reads the replies back from the host. Later steps in a test lean on the selection, damage
// and tags left by earlier ones, so the lines cannot be reordered freely. Object, item and ritual
// kinds appear as plain numbers, for example 15 for the raptor.
class ConsoleObjects : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; map then keeps the address of what MakeMap returns by
        // reference, so the fixture does not own it.
        ConsoleWorldTest::SetUp();
        map = &MakeMap();
        gs = GetGamestate();
    }

    // Creates the object directly, without a console line, at level 0 of the given hex. A failed
    // creation is recorded but does not stop the test: null is still returned, so a test that
    // depends on the object asserts it itself.
    BaseObject* Make(int32_t type, int32_t owner, int32_t column, int32_t row)
    {
        BaseObject* o = gs->CreateObject(type, owner, HexToWorld(HexPos(column, row, 0)), false);
        EXPECT_NE(o, nullptr) << type;
        return o;
    }

    // Walks the world's object list and leaves out objects that are flagged deleted or have 2560
    // or more damage, since those can still be in the list. A negative type matches every type.
    std::vector<BaseObject*> Live(int32_t type = -1) const
    {
        std::vector<BaseObject*> found;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if ((type < 0 || o->GetTypeIndex() == type) && !o->HasObjectFlag(kObjDeleted) && o->GetDamage() < 2560)
                found.push_back(o);
        return found;
    }

    HexMap* map = nullptr;
    Gamestate* gs = nullptr;
};

std::vector<std::string> AddUsage()
{
    return {"Function \"add\" requires ONE to FOUR parameters:\n", "ADD object x y tribe\n"};
}

}  // namespace

// What the numbers mean depends on how many there are: one is the tribe, two are a hex, three are
// a hex and then the tribe. Without a tribe the object goes to tribe 1.
TEST_F(ConsoleObjects, AddReadsItsNumbersByCount)
{
    struct Case {
        const char* line;
        bool result;
        const char* reply;
        int32_t owner, column, row;  // of the new raptor; column -1: anywhere
    } cases[] = {
        {"add raptor", true, "ADDED: raptor.\n\n", 1, -1, -1},
        {"add raptor 2", true, "ADDED: raptor.\n\n", 2, -1, -1},
        {"add raptor 10 20", true, "ADDED: raptor.\n\n", 1, 10, 20},
        {"add raptor 12 20 3", true, "ADDED: raptor.\n\n", 3, 12, 20},
        {"add dragon", true, "Could not create object: dragon.\n\n", -2, -1, -1},
    };
    for (const Case& c : cases) {
        // The cases share one world, so each is judged by the change in the count and not by the
        // total.
        const size_t before = Live(15).size();
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(host.Replies().back(), c.reply) << c.line;
        // Owner -2 marks the case that creates nothing. The line still returns true, so only the
        // reply and the unchanged count show the failure.
        if (c.owner == -2) {
            EXPECT_EQ(Live(15).size(), before) << c.line;
            continue;
        }
        ASSERT_EQ(Live(15).size(), before + 1) << c.line;
        // The new raptor is taken to be the one with the highest Id, which avoids relying on the
        // order of the list.
        BaseObject* made = Live(15).front();
        for (BaseObject* o : Live(15))
            if (o->Id > made->Id) made = o;
        EXPECT_EQ(made->GetOwner(), c.owner) << c.line;
        if (c.column >= 0) {
            EXPECT_EQ(made->HexPosition.col, c.column) << c.line;
            EXPECT_EQ(made->HexPosition.row, c.row) << c.line;
        }
    }
    for (const char* line : {"add", "add raptor 1 2 3 4", "add ?"}) {
        Run(line);
        // Only the first two replies are compared, so further lines may follow the usage text.
        const auto replies = host.Replies();
        ASSERT_GE(replies.size(), 2u) << line;
        EXPECT_EQ(std::vector<std::string>(replies.begin(), replies.begin() + 2), AddUsage()) << line;
    }
    EXPECT_TRUE(Run("*3 add raptor"));
    // Four raptors from the table and three from the repeat; the usage lines added none.
    EXPECT_EQ(Live(15).size(), 7u);
}

TEST_F(ConsoleObjects, BuildAndDrop)
{
    EXPECT_TRUE(Run("*3 build HUT"));
    ASSERT_EQ(Live(41).size(), 3u);
    for (BaseObject* hut : Live(41)) EXPECT_EQ(hut->GetOwner(), 1);
    EXPECT_TRUE(Run("build ARMORY 30 40"));
    ASSERT_EQ(Live(47).size(), 1u);
    EXPECT_EQ(Live(47)[0]->HexPosition.col, 30);
    EXPECT_EQ(Live(47)[0]->HexPosition.row, 40);
    EXPECT_TRUE(Run("build HUT 4 60 40"));
    EXPECT_EQ(Live(41).size(), 4u);

    Run("drop WOOD 5");
    EXPECT_EQ(Output(), "Function \"DROP\" requires ONE or THREE parameters:\n");
    EXPECT_TRUE(Run("drop STONE 20 20"));
    EXPECT_EQ(Output(), "Dropped: STONE.\n\n");
    int32_t free = 0;
    // The expected number is worked out before the drop, because afterwards the filled hexes would
    // already hold item 21 and no longer count. Each hex adds 1 if it can take the item and does
    // not have it yet.
    for (int32_t c = 0; c < 128; ++c)
        for (int32_t r = 0; r < 128; ++r) free += map->CanPlaceItem(21, c, r) && map->GetCell(c, r)->Item() != 21;
    EXPECT_TRUE(Run("drop WOOD -1 0"));
    EXPECT_EQ(Output(), "Dropped: WOOD on " + std::to_string(free) + " hexes.\n\n");
    // An unknown item name also returns true; the refusal shows only in the reply.
    EXPECT_TRUE(Run("drop PEBBLES -1 0"));
    EXPECT_EQ(host.Replies().back(), "NOT Dropped: PEBBLES.\n\n");
}

TEST_F(ConsoleObjects, KillByOwnerKeepsTheHexItems)
{
    Make(3, 2, 20, 20);
    Make(4, 2, 22, 20);
    BaseObject* other = Make(3, 3, 24, 20);
    ASSERT_TRUE(map->CanPlaceItem(23, 30, 30));
    // This item tells the two forms of kill apart: with a tribe number it stays on its hex, with
    // no number it is cleared to 0.
    map->SetItem(HexPos(30, 30, 0), 23, -1);
    EXPECT_TRUE(Run("kill 2"));
    EXPECT_EQ(Live(3).size() + Live(4).size(), 1u);
    EXPECT_EQ(Live(3)[0], other);
    EXPECT_EQ(map->GetCell(30, 30)->Item(), 23);
    EXPECT_TRUE(Run("kill"));
    EXPECT_TRUE(Live(3).empty());
    EXPECT_EQ(map->GetCell(30, 30)->Item(), 0);
}

TEST_F(ConsoleObjects, SelectionOrdersAndDamage)
{
    BaseObject* a = Make(3, 2, 20, 20);
    BaseObject* b = Make(3, 2, 22, 20);
    BaseObject* c = Make(4, 3, 24, 20);
    a->SetJob(ToUnderlying(JobId::Hunt));
    c->SetJob(ToUnderlying(JobId::Hunt));
    // Picks the two objects given the Hunt job, whatever their tribe, and passes over b.
    EXPECT_TRUE(Run("select 12"));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    // Replaces the selection instead of adding to it: c drops out, so the damage lines below leave
    // it untouched.
    EXPECT_TRUE(Run("tribeselect 2"));
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    EXPECT_FALSE(c->IsSelected());

    const int32_t strength = a->GetStrength(false);
    EXPECT_TRUE(Run("hurt"));
    EXPECT_EQ(a->GetDamage(), 5 * strength);
    EXPECT_TRUE(Run("damage"));
    // The total ends one point short of ten times the strength. With a strength of 20, hurt gives
    // 100 and damage then brings it to 199.
    EXPECT_EQ(a->GetDamage(), 10 * strength - 1);
    EXPECT_EQ(c->GetDamage(), 0);
    EXPECT_TRUE(Run("heal"));
    EXPECT_EQ(a->GetDamage(), 0);

    EXPECT_TRUE(Run("check"));
    EXPECT_EQ(host.Replies(), (std::vector<std::string>{"TRIBES\n", "-Tribe 2: 2\n"}));

    EXPECT_FALSE(Run("face"));
    EXPECT_EQ(Output(), "Function \"face\" requires one parameter.\n\n");
    EXPECT_TRUE(Run("face 8"));
    // Direction 8 reads back as 2, which is 8 less one full turn of six hex sides. It is checked
    // on c, which is not selected at this point.
    EXPECT_EQ(HexDirection::FromPacked(static_cast<StaticObject*>(c)->StepRecord.Packed()).dir, 2);
    EXPECT_FALSE(Run("goto 5"));
    EXPECT_EQ(Output(), "Function \"goto\" requires coordinate pair.\n\n");

    EXPECT_TRUE(Run("weapons"));
    // The expected item differs by type: 5 for type 3 and 4 for type 4.
    EXPECT_EQ(a->GetItem(), 5);
    EXPECT_EQ(c->GetItem(), 4);
}

TEST_F(ConsoleObjects, PetrifyingNearTheEdgeStaysOnTheMap)
{
    // A walker at the map's corner: its stone ring reaches beyond the edge.
    // No unit is put so near the edge; it walked there.
    BaseObject* corner = Make(3, 2, 10, 20);
    BaseObject* inside = Make(3, 2, 40, 40);
    ASSERT_TRUE(corner && inside);
    corner->SetHexPosition(1, 2, corner->HexPosition.level);
    // The stone ground follows Station and not the object's own hex, which is (1, 2) here.
    static_cast<AnimateObject*>(corner)->Station = HexPos(0, 0, 0);
    static_cast<AnimateObject*>(inside)->Station = HexPos(-1, -1, -1);  // stands nowhere
    EXPECT_TRUE(Run("brisko"));
    EXPECT_TRUE(corner->IsPetrified());
    EXPECT_EQ(map->GetCell(0, 0)->Ground(), 1);
    EXPECT_EQ(map->GetCell(1, 0)->Ground(), 1);
    EXPECT_TRUE(inside->IsPetrified());
    // The object turned to stone, but with no station the ground under it did not become 1 as it
    // did at the corner.
    EXPECT_EQ(map->GetCell(40, 40)->Ground(), 3);
}

TEST_F(ConsoleObjects, PetrifiedRidersBreakAndTheWildStaysFlesh)
{
    BaseObject* raft = Make(15, -1, 62, 60);  // a wild mount: stays flesh
    BaseObject* rider = Make(3, 2, 60, 60);
    BaseObject* wild = Make(3, -1, 70, 70);
    ASSERT_TRUE(raft && rider && wild);
    static_cast<AnimateObject*>(rider)->Vehicle = raft;
    rider->SetSelectedFlag(true);
    EXPECT_TRUE(Run("brisko"));
    EXPECT_TRUE(rider->IsPetrified());
    EXPECT_FALSE(rider->IsSelected());
    EXPECT_EQ(rider->GetLastOwner(), 2);  // stone remembers its tribe
    // This is the damage at which Live stops listing an object, so a petrified rider would not be
    // found through it.
    EXPECT_EQ(rider->GetDamage(), 2560);
    EXPECT_TRUE(rider->HasObjectFlag(kObjShatters));
    EXPECT_FALSE(wild->IsPetrified());  // only owned objects turn to stone
    static_cast<AnimateObject*>(rider)->Vehicle = nullptr;
}

TEST_F(ConsoleObjects, RequestsForTheNextClick)
{
    EXPECT_TRUE(Run("put raptor 4"));
    EXPECT_EQ(Output(), "Left click on map to place object.\n");
    EXPECT_EQ(host.placement, "raptor");
    EXPECT_EQ(host.placementTribe, 4);
    EXPECT_TRUE(Run("place"));
    EXPECT_EQ(host.placement, "nm");
    EXPECT_EQ(host.placementTribe, 1);

    // A bare ritual line passes on the number typed, or 0 if there is none, while the named ones
    // stand for a fixed number: "volcano 3" asks for ritual 14.
    const struct {
        const char* line;
        bool result;
        int32_t number, value;
    } cases[] = {{"ritual 7", true, 7, 0},      {"ritual", true, 0, 0},     {"volcano 3", true, 14, 3},
                 {"earthquake 2", true, 13, 2}, {"tarpit 1", true, 18, 1},  {"geyser 9", true, 25, 9},
                 {"volcano", false, -1, 0},     {"geyser", false, -1, 0}};
    for (const auto& c : cases) {
        // Reset for each case, so that a refused line shows as -1 and not as the number of the
        // case before.
        host.ritual = -1;
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(host.ritual, c.number) << c.line;
        if (c.result) {
            EXPECT_EQ(Output(), "Left click on map to trigger ritual.\n") << c.line;
        }
    }
    // Reads the reply to the last case in the table, so "geyser" without a value has to stay last.
    EXPECT_EQ(Output(), "Function \"geyser\" requires a value.\n\n");
}

TEST_F(ConsoleObjects, ClickLinesStartEventsAndNoRitualsEndsThem)
{
    ASSERT_TRUE(Run("ritual 13 0 60 60 1"));
    ASSERT_EQ(gs->timedEvents->Count(), 1u);
    EXPECT_FALSE(Run("ritual 13 0 600 60 1"));
    EXPECT_EQ(Output(), "Hex is outside of range - 600 60\n\n");
    EXPECT_TRUE(Run("add volcano 90 90"));
    // One event from the ritual line and one from the volcano; the refused line between them
    // started nothing.
    EXPECT_EQ(gs->timedEvents->Count(), 2u);
    EXPECT_TRUE(Run("norituals"));
    EXPECT_EQ(gs->timedEvents->Count(), 0u);
}

TEST_F(ConsoleObjects, ClickLinesTakeTheLastHexRitualAndTribeAndRefuseOnePast)
{
    struct Case {
        const char* line;
        bool taken;
        const char* reply;  // when refused
    };
    // Pairs each limit with the first value past it: hexes run from 0 to 127, rituals from 1 to 26
    // and tribes from 0 to 8.
    const Case cases[] = {
        {"ritual 13 0 127 127 1", true, ""},
        {"ritual 13 0 0 0 1", true, ""},
        {"ritual 13 0 128 127 1", false, "Hex is outside of range - 128 127\n\n"},
        {"ritual 13 0 127 128 1", false, "Hex is outside of range - 127 128\n\n"},
        {"ritual 13 0 -1 0 1", false, "Hex is outside of range - -1 0\n\n"},
        {"ritual 1 0 5 5 0", true, ""},
        {"ritual 26 0 127 127 8", true, ""},
        {"ritual 0 0 5 5 1", false, "No ritual 0 for tribe 1.\n\n"},
        {"ritual 27 0 5 5 1", false, "No ritual 27 for tribe 1.\n\n"},
        {"ritual 26 0 5 5 9", false, "No ritual 26 for tribe 9.\n\n"},
        {"ritual 1 0 5 5 -1", false, "No ritual 1 for tribe -1.\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.taken) << c.line;
        if (!c.taken) {
            EXPECT_EQ(Output(), c.reply) << c.line;
        }
    }
    // The two earthquakes at the corners started; nothing else did.
    EXPECT_EQ(gs->timedEvents->Count(), 2u);
}

TEST_F(ConsoleObjects, UnaffiliatedAndMarks)
{
    BaseObject* a = Make(3, 2, 20, 20);
    BaseObject* b = Make(3, 2, 22, 20);
    a->SetSelectedFlag(true);
    EXPECT_TRUE(Run("Activate 500"));
    EXPECT_EQ(Output(), "Total Unaffiliated: 1\n\n");  // counts the timed ones
    EXPECT_TRUE(a->IsLost(true));
    EXPECT_EQ(a->GetScenarioTag(), 500);  // wakes at tick 500
    EXPECT_FALSE(b->IsLost(true));

    // Timings scale every activation time; short ones become 10.
    EXPECT_TRUE(Run("timings 1.5"));
    // 500 times 1.5.
    EXPECT_EQ(a->GetScenarioTag(), 750);
    EXPECT_TRUE(Run("timings 0.001"));
    // 750 times 0.001 is below 1, so the minimum of 10 applies.
    EXPECT_EQ(a->GetScenarioTag(), 10);

    EXPECT_TRUE(Run("Assassinate"));
    EXPECT_EQ(Output(), "Total Targets: 1\n\n");
    EXPECT_TRUE(a->GetScenarioFlag20());
    EXPECT_FALSE(b->GetScenarioFlag20());
    a->SetMarked(true);

    EXPECT_TRUE(Run("clear"));
    EXPECT_EQ(Output(), "CLEARED!\n\n");
    EXPECT_FALSE(a->IsLost(true));
    EXPECT_EQ(a->GetScenarioTag(), 0);
    EXPECT_FALSE(a->GetScenarioFlag20());
    EXPECT_FALSE(a->IsMarked());

    // b is not selected, so this checks that clearall reaches beyond the selection.
    b->SetScenarioFlag20(true);
    EXPECT_TRUE(Run("clearall"));
    EXPECT_EQ(Output(), "ALL CLEARED!\n\n");
    EXPECT_FALSE(b->GetScenarioFlag20());
}

TEST_F(ConsoleObjects, ZombiesAreRaisedFromTheSelectedFreeMembers)
{
    BaseObject* a = Make(3, 2, 20, 20);
    BaseObject* posted = Make(3, 2, 24, 20);
    for (BaseObject* o : {a, posted}) o->SetSelectedFlag(true);
    posted->SetGarrisoned(true);
    a->SetWaterWalking(true);
    // A tick other than zero, so that the effect start checked below can be told from an unset
    // one.
    gs->tick = 321;
    EXPECT_TRUE(Run("Zombie"));
    EXPECT_TRUE(a->IsZombie());
    EXPECT_EQ(a->GetSmarts(true), 1);
    EXPECT_FALSE(a->IsWaterWalking());  // its effects end
    EXPECT_EQ(a->GetEffectStart(), 321);
    EXPECT_FALSE(posted->IsZombie());  // posted at a building
}

// Creation by keyword with the real object factory on a 128 x 128 map.
#include "console/console_creation.h"
#include "console_world.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Gives each test a fresh map and finds what a command made by searching the draw list, since the
// commands return only whether they succeeded. Both pointers are borrowed and are set again for
// every test.
class ConsoleCreation : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        ConsoleWorldTest::SetUp();
        map = &MakeMap();
        gs = GetGamestate();
    }

    // Every object of the draw list of one type.
    std::vector<BaseObject*> OfType(int32_t type) const
    {
        std::vector<BaseObject*> found;
        for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext)
            if (o->GetTypeIndex() == type) found.push_back(o);
        return found;
    }

    // The object of that type made last.
    BaseObject* Newest(int32_t type) const
    {
        // Relies on ids rising as objects are made, so the highest id is the latest. Returns null
        // when no object has the type.
        BaseObject* newest = nullptr;
        for (BaseObject* o : OfType(type))
            if (!newest || o->Id > newest->Id) newest = o;
        return newest;
    }

    HexMap* map = nullptr;
    Gamestate* gs = nullptr;
};

}  // namespace

TEST_F(ConsoleCreation, KeywordsAreWholeWordsInAnyCase)
{
    struct Case {
        const char* keyword;
        bool made;
        int32_t type;
    } cases[] = {
        {"hut", true, 41}, {"Hut", true, 41}, {"HUT", true, 41}, {"HUTS", false, -1},
        {"SHA", false, -1}, {"cat", false, -1}, {"raptor", true, 15}, {"Javelin", true, 31},
    };
    int32_t column = 10;
    for (const Case& c : cases) {
        // Steps of 6 put the attempts on columns 16 to 58, so no object has to share its ground
        // with an earlier one.
        column += 6;
        const size_t before = c.type >= 0 ? OfType(c.type).size() : 0;
        EXPECT_EQ(AddObjectByName(host, c.keyword, HexPos(column, 20, 0), 1), c.made) << c.keyword;
        if (c.type >= 0) {
            EXPECT_EQ(OfType(c.type).size(), before + 1) << c.keyword;
        }
    }
}

TEST_F(ConsoleCreation, OwnerAndHexRules)
{
    // A height of 77 differs from the level 5 asked for below, so the z of 77 * 1024 can only come
    // from the ground.
    map->GetCell(30, 31)->SetHeight(77);
    ASSERT_TRUE(AddObjectByName(host, "raptor", HexPos(30, 31, 5), 9));
    BaseObject* first = Newest(15);
    EXPECT_EQ(first->GetOwner(), 0);  // tribe 9 is slot 0
    // At the hex's ground, whatever level was asked for.
    EXPECT_EQ(first->WorldPosition, (WorldPos{30 * 21504, 31 * 24576, 77 * 1024}));

    ASSERT_TRUE(AddObjectByName(host, "raptor", HexPos(15, 17, 0), 255));
    // Out-of-range tribes fit a remainder after division by nine: 9 leaves 0, and 255 = 28 x 9 + 3
    // leaves 3.
    EXPECT_EQ(Newest(15)->GetOwner(), 3);

    // Off the map, or a level above 1022: a random hex, column drawn first.
    // The stream is started a few draws in so that the hex drawn lies away
    // from the map's edges and from the raptors made before, where a raptor
    // may stand.
    const auto restart = [](int skipped) {
        // Rebuilding the table puts the stream back at its start, so the same number of skipped
        // draws leads to the same next values.
        FreeGameRandomTable();
        BuildGameRandomTable();
        for (int i = 0; i < skipped; ++i) GameRandom(0, 127);
    };
    std::vector<HexCoord> used = {{30, 31}, {15, 17}};
    // Each position breaks one rule: a column beyond 127, a negative row, a level above 1022.
    for (const HexPos where : {HexPos(500, 3, 0), HexPos(3, -1, 0), HexPos(3, 3, 1023)}) {
        int skipped = 0;
        int32_t column = 0, row = 0;
        // Searches for a number of skipped draws after which the next two values form a usable
        // hex: more than 6 away from earlier raptors and within 16 to 111 on both axes.
        for (;; ++skipped) {
            restart(skipped);
            column = GameRandom(0, 127);
            row = GameRandom(0, 127);
            const bool apart = std::all_of(used.begin(), used.end(),
                                           [&](HexCoord h) { return HexDistance(h.col, h.row, column, row) > 6; });
            if (apart && column >= 16 && column < 112 && row >= 16 && row < 112) break;
        }
        used.push_back({column, row});
        // The search used up the draws, so the stream is put back to the same point. The command
        // must then draw exactly this column and row, with no other draw before them.
        restart(skipped);
        ASSERT_TRUE(AddObjectByName(host, "raptor", where, 1));
        BaseObject* made = Newest(15);
        EXPECT_EQ(made->WorldPosition.x, column * 21504);
        // Odd columns lie half a row lower, 24576 / 2 = 12288.
        EXPECT_EQ(made->WorldPosition.y, row * 24576 + ((column & 1) ? 12288 : 0));
    }
}

TEST_F(ConsoleCreation, TribesFollowWhatIsMade)
{
    struct Case {
        const char* keyword;
        int32_t race;
    } races[] = {{"cf", 2}, {"nm", 1}, {"lg", 3}};
    int32_t column = 20;
    for (const Case& c : races) {
        // All three units go to tribe 2, so each one changes the race left by the one before.
        ASSERT_TRUE(AddObjectByName(host, c.keyword, HexPos(column += 5, 40, 0), 2)) << c.keyword;
        EXPECT_EQ(gs->tribes[2]->GetRace(), c.race) << c.keyword;
    }

    Tribe& four = *gs->tribes[4];
    const int32_t religion = four.GetReligion();
    ASSERT_TRUE(AddObjectByName(host, "SHRINE", HexPos(60, 60, 0), 4));
    EXPECT_EQ(four.GetReligion(), religion);
    ASSERT_TRUE(AddObjectByName(host, "TEMPLED", HexPos(80, 80, 0), 4));
    EXPECT_EQ(four.GetReligion(), 1);
    EXPECT_TRUE(four.IsActive());
    EXPECT_EQ(four.knownRituals, 6);
    // The log covers the whole test, so neither the three units nor the shrine caused a call; only
    // the temple did.
    EXPECT_EQ(host.calls, std::vector<std::string>{"rituals"});
}

TEST_F(ConsoleCreation, HexItemsFlamesAndVolcanoes)
{
    EXPECT_TRUE(AddObjectByName(host, "landmine", HexPos(10, 10, 0), 5));
    EXPECT_EQ(map->GetCell(10, 10)->Item(), 23);
    EXPECT_EQ(map->GetCell(10, 10)->ItemOwner(), 5);
    EXPECT_TRUE(AddObjectByName(host, "bone", HexPos(11, 10, 0), 5));
    EXPECT_EQ(map->GetCell(11, 10)->Item(), 26);
    // A bone drops the tribe it was asked for, while the landmine above keeps it.
    EXPECT_EQ(map->GetCell(11, 10)->ItemOwner(), 0);
    EXPECT_TRUE(AddObjectByName(host, "EGGS", HexPos(12, 10, 0), 1));
    EXPECT_EQ(map->GetCell(12, 10)->Item(), 27);

    // A hex that cannot take the item: still true, nothing changes.
    HexCell& full = *map->GetCell(13, 10);
    full.SetGround(ToUnderlying(GroundType::LavaHot));  // hot lava takes no item
    // The cell's four words are copied first, so the comparison would notice a change anywhere in
    // them, not just in the item.
    const HexCell before = full;
    EXPECT_TRUE(AddObjectByName(host, "wood", HexPos(13, 10, 0), 1));
    EXPECT_EQ(std::make_tuple(full.w0, full.w1, full.w2, full.w3),
              std::make_tuple(before.w0, before.w1, before.w2, before.w3));

    map->GetCell(40, 41)->SetHeight(100);
    EXPECT_TRUE(AddObjectByName(host, "volcanoHole", HexPos(40, 41, 0), 2));
    ASSERT_EQ(OfType(163).size(), 1u);
    // The hole is placed ten levels above the ground: 100 + 10 = 110.
    EXPECT_EQ(OfType(163)[0]->WorldPosition.z, 110 * 1024);

    // A fire stands only on a liquid's surface: on dry ground it is refused
    // whatever liquid level the hex records.
    HexCell& dry = *map->GetCell(50, 50);
    dry.SetLiquidLevel(12);
    EXPECT_FALSE(AddObjectByName(host, "FLAME", HexPos(50, 50, 0), 2));
    EXPECT_TRUE(OfType(126).empty());
    HexCell& tar = *map->GetCell(52, 50);
    // Ground at 8 and liquid at 12 tell the two apart: the flame's z of 12 * 1024 shows that it
    // stands on the surface. It also belongs to nobody, though tribe 2 was given.
    tar.SetHeight(8);
    tar.SetLiquid(LiquidType::Tar);
    tar.SetLiquidLevel(12);
    EXPECT_TRUE(AddObjectByName(host, "FLAME", HexPos(52, 50, 0), 2));
    ASSERT_FALSE(OfType(126).empty());
    EXPECT_EQ(Newest(126)->WorldPosition.z, 12 * 1024);
    EXPECT_EQ(Newest(126)->GetOwner(), -1);
}

TEST_F(ConsoleCreation, DropBuildAndGrantKeepToTheirOwnLists)
{
    EXPECT_TRUE(DropResource(host, HexPos(20, 20, 0), "rock"));
    EXPECT_EQ(map->GetCell(20, 20)->Item(), 20);
    for (const char* keyword : {"EGGS", "landmine", "volcano"}) {
        // Cleared for each keyword, because the comparison takes in everything printed since. Eggs
        // and landmines can be added by name but are not resources to drop, so the answer is false
        // and the list of accepted words.
        host.printed.clear();
        EXPECT_FALSE(DropResource(host, HexPos(21, 20, 0), keyword)) << keyword;
        EXPECT_EQ(host.printed, (std::vector<std::string>{"STONE\n", "WOOD\n", "BONE\n", "EGG-P\n", "EGG-R\n",
                                                          "EGG-T\n", "\n"}));
    }

    EXPECT_TRUE(BuildByName(host, "hut", 3, 30, 30, 0));
    ASSERT_EQ(OfType(41).size(), 1u);
    EXPECT_EQ(OfType(41)[0]->GetOwner(), 3);
    for (const char* keyword : {"SMITH", "TEMPLE", "Altar"}) {
        host.printed.clear();
        EXPECT_FALSE(BuildByName(host, keyword, 1, 40, 40, 0)) << keyword;
        EXPECT_EQ(host.printed.front(), "BUILD type [tribe[x y]]\n");
    }
    host.printed.clear();
    // Columns run from 0 to 127, so 128 is the first one outside. The refusal must leave the
    // number of huts at one.
    EXPECT_FALSE(BuildByName(host, "HUT", 1, 128, 5, 0));
    EXPECT_EQ(host.printed, std::vector<std::string>{"Hex is outside of range - 128 5\n\n"});
    EXPECT_EQ(OfType(41).size(), 1u);

    auto owned = [&](int32_t player) {
        int32_t count = 0;
        for (int32_t t = 0; t < kTechnologyCount; ++t) count += gs->technology->IsOwned(player, t) ? 1 : 0;
        return count;
    };
    const int32_t before = owned(3);
    host.printed.clear();
    GrantAllResearch(host, "some", 3);
    // "ALL" passes as the keyword here, so the message is about the tribe. Unlike when adding
    // objects, tribe 9 is refused rather than turned into slot 0.
    GrantAllResearch(host, "ALL", 9);
    EXPECT_EQ(host.printed, (std::vector<std::string>{"You nimrod!\n", "Tribe out of range\n"}));
    EXPECT_EQ(owned(3), before);
    GrantAllResearch(host, "all", 3);
    // Checked as an increase and not a total, since the tribe may own some technologies
    // beforehand.
    EXPECT_GT(owned(3), before);
}

TEST_F(ConsoleCreation, AddHelpIsPrintedWordForWord)
{
    PrintAddHelp(host);
    // Each line of help is a separate print, so 30 entries are 30 lines. The test stops here if
    // the count is wrong, before indexing up to 29.
    ASSERT_EQ(host.printed.size(), 30u);
    EXPECT_EQ(host.printed[0], "ADD object x y tribe\n");
    EXPECT_EQ(host.printed[19], "FIELD - wheat feild\n");
    EXPECT_EQ(host.printed[29], "\n");
}

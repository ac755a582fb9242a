// The terrain editing commands on a real 128 x 128 map.
#include "console/console_editor.h"
#include "console_world.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/object_type_table.h"
#include "sample_heightmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Terrain editing lines are run against a real map, and the tests then look at its cells or at the
// editor modes kept by the fake host. The fixture makes a fresh map before each test and keeps a
// pointer to it, so a test can prepare cells directly, run a line and count the cells that match a
// condition. Several tests run a chain of commands in which each step relies on the modes, liquid
// or fog left by the one before.
class ConsoleEditor : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        ConsoleWorldTest::SetUp();
        map = &MakeMap();
    }

    // Takes a plain function pointer, so a lambda passed here must capture nothing. It visits the
    // cells as one flat array, without regard to rows or columns.
    int32_t CountCells(bool (*test)(const HexCell&)) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < map->GetHexCount(); ++i) n += test(map->GetCells()[i]) ? 1 : 0;
        return n;
    }

    // Reads the name from the loaded type table, so the expected replies follow the table's data
    // and only the type numbers are fixed in the tests.
    std::string TypeName(int32_t type) const { return types->Type(type).TypeName; }

    // Not owned by the fixture. It must not be used once a test has deleted the map.
    HexMap* map = nullptr;
};

}  // namespace

TEST_F(ConsoleEditor, ModesNeedTheEditorAndClearEachOther)
{
    EXPECT_FALSE(Run("paint"));
    EXPECT_EQ(Output(), "Not in terrain edit mode!  Type editterrain\n");
    EXPECT_FALSE(Run("delete"));
    EXPECT_EQ(Output(), "Not in terrain edit mode!  Type editterrain");
    EXPECT_EQ(host.alerts, 1);
    EXPECT_FALSE(Run("flood 40"));
    EXPECT_TRUE(Run("selectmode"));  // silently nothing
    // The whole set of modes is compared with a fresh one, so none of the refused lines may have
    // left a trace, "flood 40" included.
    EXPECT_EQ(host.editor, ConsoleEditorModes{});

    EXPECT_TRUE(Run("editterrain"));
    EXPECT_EQ(Output(), "Entering Terrain Edit Mode.\n");
    EXPECT_TRUE(Run("align 1"));
    // The same word switches painting on and then off again.
    EXPECT_TRUE(Run("paint"));
    EXPECT_EQ(host.editor.ground, 1);
    EXPECT_TRUE(Run("paint"));
    EXPECT_EQ(host.editor.ground, 0);
    EXPECT_TRUE(Run("flood 40"));
    EXPECT_EQ(host.editor.liquid, 1);
    EXPECT_EQ(host.editor.floodLevel, 40);
    // Without a level, flood ends the liquid mode but still reports failure for the missing
    // number.
    EXPECT_FALSE(Run("flood"));
    EXPECT_EQ(host.editor.liquid, 0);
    EXPECT_TRUE(Run("delete"));
    EXPECT_TRUE(Run("paint"));  // painting ends delete mode
    EXPECT_EQ(host.editor.remove, 0);
    EXPECT_EQ(host.editor.ground, 1);

    // Leaving the editor keeps the align mode and clears the rest.
    EXPECT_TRUE(Run("editterrain"));
    EXPECT_EQ(Output(), "Exiting Terrain Edit Mode.\n");
    // Starting from default modes and setting only align means that each other field must be back
    // at its default, including the flood level that was 40 earlier.
    ConsoleEditorModes expected;
    expected.align = 1;
    EXPECT_EQ(host.editor, expected);

    EXPECT_TRUE(Run("editground"));
    EXPECT_EQ(Output(), "Entering Ground Edit Mode.\n");
    EXPECT_TRUE(Run("mountain"));
    EXPECT_EQ(Output(), "Entering MOUNTAIN RANGE Mode.\n");
    // Mountain mode shares the ground field with painting: 1 is painting, 2 is mountains, so the
    // two cannot be on together.
    EXPECT_EQ(host.editor.ground, 2);
    EXPECT_TRUE(Run("mountain"));
    EXPECT_EQ(Output(), "Exiting MOUNTAIN RANGE Mode.\n");
}

TEST_F(ConsoleEditor, MoveStepsThroughTheMovementClasses)
{
    // Set directly, so this test does not depend on the editterrain command.
    host.editor.terrainEdit = 1;
    // A bare "move" goes on to the next class, so the first four rows must stay in this order to
    // give 1, 2, 3 and 4. A number picks the class itself. Classes 12 and 19 offer no sample,
    // which is stored as -1, and the last row shows that a valid class works again after them.
    const struct {
        const char* line;
        std::vector<std::string> replies;
        int32_t sample;
    } cases[] = {
        {"move", {"WallImmobile", "(1)" + TypeName(34) + "\n"}, 34},
        {"move", {"SmallImmobile", "(2)" + TypeName(61) + "\n"}, 61},
        {"move", {"MediumImmobile", "(3)" + TypeName(53) + "\n"}, 53},
        {"move", {"LargeImmobile", "(4)" + TypeName(47) + "\n"}, 47},
        {"move 12", {"", "---none---\n"}, -1},
        {"move 19", {"", "---none---\n"}, -1},
        {"move 16", {"Flying", "(16)" + TypeName(16) + "\n"}, 16},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(host.editor.sampleType, c.sample) << c.line;
    }
}

TEST_F(ConsoleEditor, TreesChooseTheBrushAndDropTreePaints)
{
    // The brush item is the plant kind plus 35: kind 2 gives item 37 and kind 5 gives 40. Kinds -1
    // and 60 are accepted as lines but leave the brush off, whereas a missing kind makes the line
    // fail.
    struct Case {
        const char* line;
        bool result;
        uint8_t on;
        int32_t item;
        uint8_t dead;
    } cases[] = {
        {"tree 2", true, 1, 37, 0},   {"deadtree 5", true, 1, 40, 1}, {"tree -1", true, 0, 0, 0},
        {"tree 60", true, 0, 0, 0},   {"tree", false, 0, 0, 0},       {"deadtree", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh modes for each row, so a brush switched on by an earlier row cannot hide one that
        // should stay off.
        host.editor = ConsoleEditorModes{};
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(host.editor.brushOn, c.on) << c.line;
        // The item is checked only while the brush is on; for the other rows the zero in the table
        // is just a filler.
        if (c.on) {
            EXPECT_EQ(host.editor.brushItem, c.item) << c.line;
        }
        EXPECT_EQ(host.editor.brushDead, c.dead) << c.line;
    }
    EXPECT_EQ(Output(), "Function \"deadtree\" requires a plant kind.\n\n");
    // The second number is the row, the third the column.
    EXPECT_TRUE(Run("droptree 2 10 20"));
    // GetCell takes the column first, so row 10 and column 20 become (20, 10). The mirrored cell
    // checked next must stay empty, which would catch swapped numbers.
    EXPECT_EQ(map->GetCell(20, 10)->Item(), 37);
    EXPECT_EQ(map->GetCell(10, 20)->Item(), 0);
}

TEST_F(ConsoleEditor, SeaLevelRules)
{
    // Both conditions look at the level as well as the liquid, so sea at any level other than 300
    // does not count as a match.
    const auto sea = [](const HexCell& c) { return c.Liquid() == LiquidType::Sea && c.LiquidLevel() == 300; };
    const auto dry = [](const HexCell& c) { return c.Liquid() == LiquidType::None && c.LiquidLevel() == 0; };
    // Raises a block of 7 by 7 cells around (60, 60) to 500, well above the sea level of 300 used
    // below. The block must be wide enough to have an inside that does not touch the water.
    for (int32_t column = 57; column <= 63; ++column)
        for (int32_t row = 57; row <= 63; ++row) map->GetCell(column, row)->SetHeight(500);
    const int32_t cells = map->GetHexCount();

    EXPECT_FALSE(Run("sea 1001"));
    EXPECT_EQ(Output(), "Sea Level must be from 0 to 1000, try again.\n\n");
    EXPECT_FALSE(Run("sea"));
    EXPECT_TRUE(Run("sea 300 7"));  // no liquid 7: sea
    EXPECT_EQ(Output(), "Setting Sea Level to 300.\nDONE!\n\n");
    EXPECT_TRUE(sea(*map->GetCell(10, 10)));
    EXPECT_TRUE(dry(*map->GetCell(60, 60)));  // the hill's top stands out
    // Every cell below the level holds the sea, and so do the hill's shore
    // cells (ground above it, sea beside them).
    EXPECT_EQ(CountCells(+[](const HexCell& c) { return c.Height() < 300 && !(c.Liquid() == LiquidType::Sea && c.LiquidLevel() == 300); }),
              0);
    // On the edge of the block: its ground is at 500, above the sea, but its neighbour at column
    // 56 is under water. The centre is three cells from the edge and stays dry.
    EXPECT_TRUE(sea(*map->GetCell(57, 60)));

    // A lower sea replaces the higher one where the ground lies below it.
    EXPECT_TRUE(Run("sea 100"));
    EXPECT_EQ(map->GetCell(10, 10)->LiquidLevel(), 100);
    // Zero here means that no cell kept the old level of 300, the shore cells of the hill
    // included.
    EXPECT_EQ(CountCells(sea), 0);
    // Another liquid at the same level replaces the sea.
    EXPECT_TRUE(Run("sea 100 2"));
    EXPECT_EQ(map->GetCell(10, 10)->Liquid(), LiquidType::Lava);
    EXPECT_TRUE(Run("sea 0 4"));
    // Level 0 drains the map: the count must equal the number of all cells, the hill among them.
    EXPECT_EQ(CountCells(dry), cells);
}

TEST_F(ConsoleEditor, GrowthCyclesNormalFastSlow)
{
    // 16384 cells: normal 65; fast 2080 is more than the update takes, so
    // it is kept as the largest budget and still leads on to slow.
    map->SetUpdateBudget(65);
    const struct {
        const char* reply;
        int32_t budget;
    } cycle[] = {{"Fast growth.\n", kMaxUpdateBudget}, {"Slow growth.\n", 1}, {"Normal growth.\n", 65},
                 {"Fast growth.\n", kMaxUpdateBudget}};
    for (const auto& step : cycle) {
        EXPECT_TRUE(Run("growth"));
        EXPECT_EQ(Output(), step.reply);
        EXPECT_EQ(map->GetUpdateBudget(), step.budget);
    }
    // 7 is none of the three speeds in the cycle, and any such budget is expected to lead back to
    // normal.
    map->SetUpdateBudget(7);
    EXPECT_TRUE(Run("growth"));
    EXPECT_EQ(Output(), "Normal growth.\n");
}

TEST_F(ConsoleEditor, RandomWeightDrawsOncePerChosenCell)
{
    for (int32_t column = 0; column < 128; ++column) map->GetCell(column, 3)->SetGround(ToUnderlying(GroundType::Sand));  // one row of sand
    // Rebuilding the table restarts the random sequence. The test first draws by hand 5 passes
    // times 128 sand cells, 640 numbers, and notes the one that follows. After a second restart
    // the command must leave the sequence at the same place; a draw too many or too few would move
    // it. Any other use of GameRandom between the restart and the check would break this.
    FreeGameRandomTable();
    BuildGameRandomTable();
    for (int i = 0; i < 5 * 128; ++i) GameRandom(1, 12);
    const int32_t next = GameRandom(0, 30000);
    FreeGameRandomTable();
    BuildGameRandomTable();
    EXPECT_TRUE(Run("*5 randomweight SAND"));
    EXPECT_EQ(GameRandom(0, 30000), next);
    EXPECT_TRUE(Run("randomweight lava"));  // no lava: no draw, no change
    EXPECT_TRUE(Run("randomweight nonsense"));

    int counts[4] = {};
    EXPECT_TRUE(Run("randomweight"));
    // The variant is used as an index without a check, so it has to lie between 0 and 3.
    for (int32_t i = 0; i < map->GetHexCount(); ++i) ++counts[map->GetCells()[i].GroundVariant()];
    // 4, 2, 2 and 4 of twelve.
    for (int v : {0, 3}) EXPECT_NEAR(counts[v], map->GetHexCount() / 3, map->GetHexCount() / 30);
    for (int v : {1, 2}) EXPECT_NEAR(counts[v], map->GetHexCount() / 6, map->GetHexCount() / 30);

    // Kept to the end because the fixture's map pointer is useless from here on. Without a map the
    // command does nothing and still succeeds.
    delete GetHexMap();
    EXPECT_TRUE(Run("randomweight"));
}

TEST_F(ConsoleEditor, HexItemsAndPlantsAreChecked)
{
    const struct {
        const char* line;
        const char* reply;
    } refused[] = {
        {"hexobject 77 5 5", "Function \"hexobject\" requires an item from 0 to 76 [x y].\n\n"},
        {"hexobject -1 5 5", "Function \"hexobject\" requires an item from 0 to 76 [x y].\n\n"},
        {"hexobject", "Function \"hexobject\" requires an item from 0 to 76 [x y].\n\n"},
        {"plant 22 5 5", "Function \"plant\" requires a kind from 0 to 21 [x y].\n\n"},
        {"plant -1 5 5", "Function \"plant\" requires a kind from 0 to 21 [x y].\n\n"},
        {"plant 5000 5 5", "Function \"plant\" requires a kind from 0 to 21 [x y].\n\n"},
    };
    // Placing commands repeat, so their usage errors end only the pass.
    for (const auto& c : refused) {
        Run(c.line);
        EXPECT_EQ(Output(), c.reply) << c.line;
    }
    // All the refused lines aimed at this cell, so one look shows that none of them placed
    // anything.
    EXPECT_EQ(map->GetCell(5, 5)->Item(), 0);
    EXPECT_TRUE(Run("hexobject 23 5 5"));
    EXPECT_EQ(map->GetCell(5, 5)->Item(), 23);
    EXPECT_TRUE(Run("plant 2 8 8"));
    // A plant kind becomes the same item as in the tree commands: 2 + 35 = 37.
    EXPECT_EQ(map->GetCell(8, 8)->Item(), 37);
    // Only the low seven bits of the record's full amount are expected in the cell.
    EXPECT_EQ(map->GetCell(8, 8)->ItemAmount(), HexMap::ItemRecord(37).FullAmount & 0x7f);
    EXPECT_TRUE(Run("*3 hexobject 13"));
    // No position was given, so the three passes have to end on three different cells for the
    // count to reach 3.
    EXPECT_EQ(CountCells(+[](const HexCell& c) { return c.Item() == HexItemId::WaterBucket; }), 3);
}

TEST_F(ConsoleEditor, FogWordsExploreAndHide)
{
    EXPECT_TRUE(Run("vorlon 3"));
    // Player 3 owns bit 2 of the mask, which is the value 4. The whole map has to match, not just
    // a sample.
    EXPECT_EQ(CountCells(+[](const HexCell& c) { return c.ExploredMask() == 4u && c.LocalFog() == 31; }),
              map->GetHexCount());
    EXPECT_TRUE(Run("vorlon"));
    // The bare word adds bit 0 to the bit already there: 4 + 1 = 5. "morden 3" below takes away
    // only bit 2 and leaves 1.
    EXPECT_EQ(map->GetCell(7, 7)->ExploredMask(), 5u);
    EXPECT_TRUE(Run("morden 3"));
    EXPECT_EQ(CountCells(+[](const HexCell& c) { return c.ExploredMask() == 1u && c.LocalFog() == 0; }),
              map->GetHexCount());
    EXPECT_TRUE(Run("vorlon 3"));
    // One cell is darkened by hand, as the rest are already at 31 and spotlight would have nothing
    // visible to change.
    map->GetCell(9, 9)->SetLocalFog(0);
    EXPECT_TRUE(Run("spotlight"));
    EXPECT_EQ(map->GetCell(9, 9)->LocalFog(), 31);
    EXPECT_TRUE(Run("mordon"));
    // Before this line the mask was 5 again, so both bits must have been cleared.
    EXPECT_EQ(CountCells(+[](const HexCell& c) { return c.ExploredMask() == 0u && c.LocalFog() == 0; }),
              map->GetHexCount());
}

TEST_F(ConsoleEditor, SculptTakesBareNamesAndSmoothsInPlace)
{
    EXPECT_FALSE(Run("sculpt"));
    EXPECT_EQ(Output(), "Function \"sculpt\" requires a file name.\n\n");
    EXPECT_FALSE(Run("sculpt ../hills"));
    // Refused names must not switch the editor on; the accepted name at the end of this test does.
    EXPECT_EQ(host.editor.terrainEdit, 0);

    // A network game: the smoothing belongs to the sculpt line and is never
    // sent as a line of its own.
    host.network = true;
    EXPECT_TRUE(ExecuteConsoleCommand(host, "smooth", false, true));
    // Drops the replies of the separate smooth line, so that what follows comes from sculpt alone.
    host.printed.clear();
    EXPECT_TRUE(ExecuteConsoleCommand(host, "sculpt missing", false, true));
    EXPECT_TRUE(host.sent.empty());
    const std::vector<std::string> replies = host.Replies();
    EXPECT_EQ(replies.front(), "Attempting to sculpt from BMP file...");
    // A missing file does not end the command: smoothing still runs, which is why its closing
    // message is the last reply, and edit mode is entered as well.
    EXPECT_EQ(replies[1], "failure!\n\n");
    EXPECT_EQ(replies.back(), "Done smoothing!\n\n");
    EXPECT_EQ(host.editor.terrainEdit, 1);
}

// The sample height map is "Hills.BMP" in the scenario folder: named with
// or without its ending (any letter case), sculpt reads that file.
TEST_F(ConsoleEditor, SculptTakesTheHeightMapByItsFileNameToo)
{
    std::filesystem::create_directories(folder / "scenario");
    {
        // The inner block closes the stream, so the bitmap is completely written before sculpt
        // opens it.
        std::ofstream out(folder / "scenario" / "Hills.BMP", std::ios::binary);
        const std::vector<uint8_t> bytes = SampleHillsBitmap();
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Sculpt looks for the scenario folder below the program folder, which is therefore pointed at
    // the test's own directory.
    links.shell.programFolder = folder.string();
    for (const char* line : {"sculpt Hills 0 11", "sculpt Hills.BMP 0 11", "sculpt hills.bmp 0 11"}) {
        EXPECT_TRUE(Run(line));
        const std::vector<std::string> replies = host.Replies();
        // Stops the test before index 1 is read from a list that is too short. That entry holds
        // the outcome, after the line announcing the attempt.
        ASSERT_GE(replies.size(), 2u) << line;
        EXPECT_EQ(replies[1], "success!\n\n") << line;
    }
    // Only one ending may be left out or added. With it doubled, the name no longer matches the
    // file written above.
    EXPECT_TRUE(Run("sculpt Hills.BMP.BMP 0 11"));
    EXPECT_EQ(host.Replies()[1], "failure!\n\n");
}

TEST_F(ConsoleEditor, WindReportsTheDirection)
{
    EXPECT_TRUE(Run("wind"));
    const std::string before = Output();
    EXPECT_EQ(before.rfind("Wind direction: ", 0), 0u);
    GetGamestate()->tick = 100;  // the wind may change again
    EXPECT_TRUE(Run("wind 8"));
    // 8 is not refused as too large but reported as 2, which is 8 modulo 6.
    EXPECT_EQ(Output(), "New wind direction: 2\n");
}

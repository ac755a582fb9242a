// The console's reports and report files on a real 128 x 128 world.
#include "console/console_reports.h"
#include "console_world.h"
#include "map/terrain_type_table.h"
#include "world/tribe.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ConsoleReports = ConsoleWorldTest;

// Compares whole pieces: a text counts as printed only if one entry of host.printed equals it
// exactly, newline included. A line the report prints in two pieces would not be found this way.
bool Printed(const FakeConsoleHost& host, const std::string& text)
{
    for (const std::string& p : host.printed)
        if (p == text) return true;
    return false;
}

}  // namespace

TEST_F(ConsoleReports, MapReportCountsTheMapAndItsFreeResources)
{
    // Every value planted below comes back in the report, so a change to one of these cells needs
    // the matching change in the expected text.
    HexMap& map = MakeMap();
    host.title = "Valley";
    host.fileName = "valley";
    // Flag 1 alone selects the quest line and leaves the magic-only line in its "NOT" form.
    GetVictoryRule().flags = 1;
    map.GetCell(3, 4)->SetItemBits(17);  // wood
    map.GetCell(5, 4)->SetItemBits(26);  // bone
    // Two stone hexes against one wood and one bone show that the report adds up hexes per kind
    // instead of only noting that a kind exists.
    map.GetCell(6, 4)->SetItemBits(20);  // stone
    map.GetCell(7, 4)->SetItemBits(20);
    // These two heights are the extremes the report must find, 400 and 2. That holds only while
    // the rest of the new map lies between them.
    map.GetCell(7, 5)->SetHeight(400);
    map.GetCell(8, 5)->SetHeight(2);
    map.GetCell(9, 5)->SetRaftHere(true);

    PrintMapInfo(host);
    // The report reaches the host in several pieces, so they are joined first; where one piece
    // ends and the next begins does not matter to this test.
    const std::string out = [&] {
        std::string all;
        for (const std::string& p : host.printed) all += p;
        return all;
    }();
    // The size rating is the 2 that MakeMap hands to Create. 128 x 128 gives 16384 hexes, and 256K
    // spread over them comes to 16 bytes a hex.
    const std::string expectedStart = "MAP INFO: Valley\nFile name: valley\n-Size rating:\t\t2\n"
                                      "THIS IS A QUEST SCENARIO!.\nThis is NOT a MAGIC ONLY Scenario!\n"
                                      "-Number of hexes:\t16384 (128 x 128)\nMEMORY USED\n-Hexes:\t\t256K\n"
                                      "Viewpoint:0 x 0\nELEVATION\n-Minimum:\t2  -Maximum:\t400  \nOBJECTS\n";
    // Only the start is compared, because the object counts after the OBJECTS heading are not
    // pinned here.
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart);
    // Zero counts print nothing; the spacing after each colon is its own.
    const std::string resources = out.substr(out.find("FREE RESOURCES\n"));
    // Cutting at "-Marked" makes the three planted kinds the only ones allowed before it; a stray
    // count of another kind would break the equality.
    EXPECT_EQ(resources.substr(0, resources.find("-Marked")),
              "FREE RESOURCES\n-Wood: 1\n-Bone: 1\n-Stone:2\n");
    // The raft was set through its own flag on the cell, not as an item, and still belongs among
    // the free resources.
    EXPECT_NE(resources.find("-Raft:1\n"), std::string::npos);
    EXPECT_EQ(resources.find("-Eggs"), std::string::npos);
    EXPECT_EQ(host.printed.back(), "\n");
}

TEST_F(ConsoleReports, HexReportRunsItsTextsTogetherAsWritten)
{
    HexMap& map = MakeMap();
    HexCell& cell = *map.GetCell(10, 12);
    cell.SetItemBits(17);
    // The report shows the item amount as "Age" and the variant as "Variation", which is where the
    // 3 and the 5 in the expected text come from.
    cell.SetItemAmount(3);
    cell.SetItemVariant(5);
    cell.SetTarred(true);
    cell.SetBurning(true);
    // Bits 0 and 2 are set and bit 1 is clear, so the report lists altitudes 0 and 2 and has no
    // line for 1.
    cell.SetStoreys(1u | (1u << 2));
    // The comparison below covers the whole report, so these settings are pinned instead of being
    // left as Create made them.
    cell.SetOcclusion(0);
    cell.SetEdgeTop(false);
    cell.SetEdgeRight(false);

    PrintHexInfo(host, 10, 12);
    std::string out;
    for (const std::string& p : host.printed) out += p;
    // Name, height and ground number are read from the live table and cell, so the test does not
    // depend on what a new map starts with. No newline follows the name, hence "Altitude:0" runs
    // straight on.
    const std::string ground = GetTerrainTypeTable()->Ground(cell.Ground()).name;
    EXPECT_EQ(out, "Hex 10 12\nHex is owned by:0\nELEVATION:" + std::to_string(cell.Height()) +
                       "\nGround Type:" + std::to_string(cell.Ground()) + "\n" + ground +
                       "Altitude:0 marked\nAltitude:2 marked\n"
                       "Hex is contains:17\nof Age:3\nof Variation:5\n Item is tar covered Item is on fire\n");

    host.printed.clear();
    // Column 128 is one past the last, 127. The heading is still printed before the refusal, and
    // nothing of the hex itself follows.
    PrintHexInfo(host, 128, 0);
    EXPECT_EQ(host.printed, (std::vector<std::string>{"Hex 128 0\n", "Hex is outside of range - 128 0\n\n"}));
}

TEST_F(ConsoleReports, TribeReportEndsEarlyForTheUnownedAndRaisesTheManaLimit)
{
    MakeMap();
    Gamestate& gs = *GetGamestate();
    gs.tribes[3]->manaLimit = 1500;
    gs.tribes[3]->mana = 700;

    PrintTribeInfo(host, 3);
    EXPECT_TRUE(Printed(host, "TRIBE 3 INFO \n"));
    // The limit was set to 1500 above, yet the line must name 2000, so the printed limit is not
    // simply the value stored beforehand.
    EXPECT_TRUE(Printed(host, "-Mana: 700(of 2000)\n"));
    EXPECT_EQ(host.printed.back(), "\n");

    host.printed.clear();
    // Owner -1 is accepted as the unowned side. It gets a heading too, but its report stops at the
    // draw list instead of the lone newline that closes a tribe's report.
    PrintTribeInfo(host, -1);
    ASSERT_FALSE(host.printed.empty());
    EXPECT_EQ(host.printed.front(), "TRIBE -1 INFO \n");
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test and leaves the rest of the piece open.
    EXPECT_EQ(host.printed.back().rfind("-DrawList", 0), 0u);

    // The slots run from 0 to 8, so 9 is one past the end. Such numbers give no output at all, not
    // even the heading.
    for (int32_t player : {9, -3}) {
        host.printed.clear();
        PrintTribeInfo(host, player);
        EXPECT_TRUE(host.printed.empty()) << player;
    }
    host.printed.clear();
    // Unlike the tribe report, this one answers a bad number with a message.
    PrintAiMode(host, 12);
    EXPECT_EQ(host.printed, std::vector<std::string>{"Bad Tribe number: 12\n"});
}

TEST_F(ConsoleReports, ScenarioSummaryReplacesItsOwnSectionOnly)
{
    HexMap& map = MakeMap();
    host.fileName = "valley";
    host.title = "First";
    {
        // The enclosing block closes the stream, and so flushes it, before the report reads the
        // file. Binary mode keeps the \r\n pairs as written on each platform.
        std::ofstream other(folder / "ScenarioInfo.txt", std::ios::binary);
        other << "[:other:]\r\nTITLE=Kept\r\n";
    }
    map.GetCell(1, 1)->SetItemBits(28);  // an egg
    WriteScenarioInfo(host);
    host.title = "Second";
    // Title, egg and condition differ between the two runs, so anything left over from the first
    // section shows up in the checks below.
    map.GetCell(1, 1)->SetItemBits(0);
    GetVictoryRule().condition = 6;
    WriteScenarioInfo(host);

    const std::string file = ReadFile("ScenarioInfo.txt");
    // Position 0 means that the foreign section keeps its bytes and also its place at the head of
    // the file.
    EXPECT_EQ(file.find("[:other:]\r\nTITLE=Kept\r\n"), 0u);
    // Takes everything from the heading to the end of the file. A missing heading makes substr
    // throw, which fails the test.
    const std::string own = file.substr(file.find("[:valley:]"));
    EXPECT_EQ(own.find("TITLE=First"), std::string::npos);
    EXPECT_NE(own.find("TITLE=Second\r\nSIZE=2\r\nCONDITION=Assassinate\r\nQUEST=FALSE\r\nMAGIC-ONLY=FALSE\r\n"),
              std::string::npos);
    EXPECT_EQ(own.find("FREEEGGS"), std::string::npos);  // a zero count leaves no key
    EXPECT_NE(own.find("GRND_"), std::string::npos);
    EXPECT_EQ(own.find("TRIBE TYPE"), std::string::npos);  // no tribe has objects
}

TEST_F(ConsoleReports, ScenarioSummarySkipsGroundOutsideTheTable)
{
    HexMap& map = MakeMap();
    host.fileName = "odd";
    // One cell of 16384 gets a ground number that the table does not hold, which leaves 16383 to
    // be counted.
    map.GetCell(0, 0)->SetGround(40);
    WriteScenarioInfo(host);
    const std::string file = ReadFile("ScenarioInfo.txt");
    // 16383 cells of one ground, the odd one counted nowhere.
    EXPECT_NE(file.find("=16383\r\n"), std::string::npos);
    // Had the odd cell been counted, some key would read 1. The check spans the whole file, so no
    // other key may be 1 in this setup either.
    EXPECT_EQ(file.find("=1\r\n"), std::string::npos);
}

TEST_F(ConsoleReports, GlobalsFileMatchesItsGoldenBytes)
{
    EXPECT_TRUE(WriteGlobals(host));
    // Both sections carry the same seven pairs, keyed first by number and then by name. They
    // follow a fixed order and not a numeric one: 162 comes after 328.
    const std::string golden =
        "[GLOBAL Offsets by number]\r\n0=OBJECT_SPRITE_OFFSET\r\n180=HEX_SPRITE_OFFSET\r\n"
        "240=RESOURCE_SPRITE_OFFSET\r\n272=EFFECT_SPRITE_OFFSET\r\n285=INTERFACE_SPRITE_OFFSET\r\n"
        "328=FONT_SPRITE_OFFSET\r\n162=NUMBER_OF_SOUNDS\r\n\r\n"
        "[GLOBAL Files Offsets by name]\r\nOBJECT_SPRITE_OFFSET=0\r\nHEX_SPRITE_OFFSET=180\r\n"
        "RESOURCE_SPRITE_OFFSET=240\r\nEFFECT_SPRITE_OFFSET=272\r\nINTERFACE_SPRITE_OFFSET=285\r\n"
        "FONT_SPRITE_OFFSET=328\r\nNUMBER_OF_SOUNDS=162\r\n";
    EXPECT_EQ(ReadFile("Globals.txt"), golden);
    // Written again, the file stays the same.
    EXPECT_TRUE(WriteGlobals(host));
    EXPECT_EQ(ReadFile("Globals.txt"), golden);
}

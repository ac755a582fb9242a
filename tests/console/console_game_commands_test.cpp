// The game, map and file commands on a real world, with the program's side
// (files, windows, play) recorded by the fake host.
#include "console_world.h"
#include "core/world_lock.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using ConsoleGameCommands = ConsoleWorldTest;

const std::string kBadSize = "Invalid map size, use value from 2 to 5.\n\n";
const std::string kExists = "Could not create map - already exists or bad parameters.\n\n";

}  // namespace

TEST_F(ConsoleGameCommands, InitMakesOneMapAndSaysWhy)
{
    struct Case {
        const char* line;
        bool result;
        std::string reply;
    } cases[] = {
        {"init", false, "Function \"init\" requires one parameter.\n\n"},
        {"init 6", false, kBadSize},
        {"init 1", false, kBadSize},
        {"init 2", true, "Size 2 map created.\n\n"},
        {"init 3", true, kExists},  // a map exists already: still true
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(Output(), c.reply) << c.line;
    }
    ASSERT_NE(GetHexMap(), nullptr);
    EXPECT_EQ(GetHexMap()->GetSize(), std::make_pair(128, 128));
    ASSERT_NE(GetGamestate(), nullptr);
    EXPECT_EQ(GetGamestate()->GetMode(), 0);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "created"), 1);
}

TEST_F(ConsoleGameCommands, StartAndEditRunTheirLinesInPlace)
{
    EXPECT_FALSE(Run("start 7"));
    EXPECT_EQ(Output(), kBadSize);

    EXPECT_TRUE(Run("start"));
    ASSERT_NE(GetGamestate(), nullptr);
    EXPECT_EQ(GetHexMap()->GetSize().first, 128);
    EXPECT_EQ(GetGamestate()->endHandled, 1);  // never won or lost
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "play"), host.calls.end());
    // The nested lines log as typed and never travel.
    const std::vector<std::string> logs(host.printed.begin(), host.printed.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "LOCAL COMMAND: \"init 2\"\n"), logs.end());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.queued.empty());

    delete GetHexMap();
    host.calls.clear();
    host.started = false;
    EXPECT_FALSE(Run("edit 6"));
    EXPECT_EQ(Output(), "Invalid map size, use value from 0 to 5.\n\n");
    // Size 0 passes edit's own test; init refuses it and run follows all the
    // same, to meet the missing map.
    EXPECT_TRUE(Run("edit 0"));
    EXPECT_NE(Output().find(kBadSize + "LOCAL COMMAND: \"run\"\nNo map exists"), std::string::npos);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"editor", "prepare"}));
}

TEST_F(ConsoleGameCommands, FileNamesAndTheirCalls)
{
    struct Case {
        const char* line;
        bool result;
        const char* call;  // what the program was asked, or "" for nothing
    } cases[] = {
        {"load mygame", true, "load mygame.sav"},
        {"load mygame.sav", true, "load mygame.sav"},
        {"load a.b.c", true, "load a.b.c"},
        {"load ab.c", true, "load ab.c.sav"},
        {"load", false, ""},
        {"load ../../etc/x", false, ""},
        {"load /tmp/x", false, ""},
        {"load Stuck Builder M3", true, "load Stuck Builder M3.sav"},
        {"sload scen", true, "sload scen 0 0"},
        {"slaod scen 0x103", true, "sload scen 3 0"},
        {"sedit scen 7", true, "sload scen 7 0"},
        {"shiftedit scen 5", true, "sload scen 0 5"},
        {"shiftedit scen", false, ""},
        {"sload", false, ""},
        {"sload sub/scen", false, ""},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        const std::string call = host.calls.empty() ? "" : host.calls.front();
        EXPECT_EQ(call, c.call) << c.line;
    }
    host.calls.clear();
    EXPECT_TRUE(Run("sedit scen"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"sload scen 0 0", "editor"}));

    host.filesSucceed = false;
    EXPECT_FALSE(Run("sload scen"));
    EXPECT_EQ(Output(), "FAILED to load scenario!\n\n");
    EXPECT_TRUE(Run("load g"));
    EXPECT_EQ(Output(), "FAILED to load saved game!\n\n");
}

// Typed over the main menu, a scenario load makes the world at once: the
// front end's screens close, the world is shown and plays; over a running game the
// load is only queued and nothing closes here.
TEST_F(ConsoleGameCommands, AScenarioLoadedOverTheMenuTakesTheScreen)
{
    // The load makes the map when none is there, as the program's does.
    host.onLoad = [this] {
        if (!GetHexMap()) MakeMap();
    };
    for (const char* line : {"sload scen", "sedit scen"}) {
        delete GetHexMap();
        host.calls.clear();
        EXPECT_TRUE(Run(line));
        host.clock = false;
        std::vector<std::string> expected = {"sload scen 0 0", "front end closed", "shown", "play"};
        if (std::string(line) == "sedit scen") expected.push_back("editor");
        EXPECT_EQ(host.calls, expected) << line;
    }
    // A running game: the load is queued; the menu is not there to close.
    host.calls.clear();
    EXPECT_TRUE(Run("sload scen"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"sload scen 0 0"}));
    // A failed load leaves the menu up.
    delete GetHexMap();
    host.filesSucceed = false;
    host.calls.clear();
    EXPECT_FALSE(Run("sload scen"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"sload scen 0 0"}));
}

TEST_F(ConsoleGameCommands, SavingScenariosAndGames)
{
    MakeMap();
    EXPECT_FALSE(Run("ssave"));
    EXPECT_EQ(Output(), "Function \"ssave\" requires a file name.\n\n");

    host.fileName = "/games/emberfall/scenario/valley.SCN";
    EXPECT_TRUE(Run("ssave"));
    EXPECT_EQ(host.calls.back(), "ssave valley");

    EXPECT_TRUE(Run("ssave map.SCN  My   map"));
    EXPECT_EQ(host.calls.back(), "ssave map");
    EXPECT_EQ(host.title, "My   map");

    // A saved game's name is the rest of the line, kept whole as the save
    // page keeps it, and the answer names the file written.
    struct Case {
        const char* line;
        const char* call;  // what the program was asked, or "" for nothing
        const char* answer;
    } const cases[] = {
        {"save g1", "save g1.sav", "Game saved as \"g1.sav\" in the saved games folder.\n\n"},
        {"save Stuck Builder M3", "save Stuck Builder M3.sav",
         "Game saved as \"Stuck Builder M3.sav\" in the saved games folder.\n\n"},
        {"save   Stuck  Builder M3 \t ", "save Stuck  Builder M3.sav",
         "Game saved as \"Stuck  Builder M3.sav\" in the saved games folder.\n\n"},
        {"save Stuck Builder.sav", "save Stuck Builder.sav",
         "Game saved as \"Stuck Builder.sav\" in the saved games folder.\n\n"},
        {"save Stuck ../Builder", "",
         "\"Stuck ../Builder\" is not a plain file name: give the name alone, without folders.\n\n"},
        {"save", "", "Function \"save\" requires a file name.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.calls.clear();
        EXPECT_EQ(Run(c.line), *c.call != 0);
        EXPECT_EQ(host.calls.empty() ? "" : host.calls.back(), c.call);
        EXPECT_EQ(Output(), c.answer);
    }

    host.filesSucceed = false;
    const int alerts = host.alerts;
    EXPECT_FALSE(Run("ssave map"));
    EXPECT_EQ(Output(), "Save scenario FAILED!\n\n");
    EXPECT_EQ(host.alerts, alerts + 1);
    EXPECT_FALSE(Run("save g1"));
    EXPECT_EQ(Output(), "Save game FAILED!\n\n");
}

TEST_F(ConsoleGameCommands, RulesTitlePlayAndTheEnd)
{
    MakeMap();
    struct Case {
        const char* line;
        bool result;
        std::string reply;
    } cases[] = {
        {"QUEST", true, "This is now a Quest Scenario!.\n"},
        {"quest", true, "This is NOT a Quest Scenario anymore!\n"},
        {"MAGIC", true, "This is now a MagicOnly Scenario!.\n"},
        {"sname", false, "Function \"sname\" requires a Title .\n\n"},
        {"sname   The  Long Valley", true, ""},
        {"hex 5", false, "Function \"hex\" requires two parameters.\n\n"},
        {"hex 500 0x10", true, "Hex 500 16\nHex is outside of range - 500 16\n\n"},
        {"run", true, ""},
        {"run", false, ""},
        {"win", true, ""},
        {"quit", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(Output(), c.reply) << c.line;
    }
    EXPECT_EQ(GetVictoryRule().flags, 2u);
    EXPECT_EQ(host.title, "The  Long Valley");
    EXPECT_EQ(GetGamestate()->forcedResult, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"play", "quit"}));
}

TEST_F(ConsoleGameCommands, ClimateToggleActsAndTheSearchGoesOn)
{
    HexMap& map = MakeMap();
    map.LoadTerrainTypes(2);
    EXPECT_FALSE(Run("arctic"));  // toggles, then nothing else matches: invalid
    EXPECT_EQ(map.GetClimate(), 3);
    EXPECT_EQ(host.Replies().front(), "ARTIC Climate - Only effects SAVED GAMES and unloaded sprites.\n\n");
    EXPECT_EQ(host.alerts, 1);

    EXPECT_TRUE(Run("ssave artic"));
    EXPECT_EQ(map.GetClimate(), 0);
    EXPECT_EQ(host.Replies().front(), "TROPICAL Climate - Only effects SAVED GAMES and unloaded sprites.\n\n");
    EXPECT_EQ(host.calls.back(), "ssave artic");
}

TEST_F(ConsoleGameCommands, ReportCommandsWriteTheirFiles)
{
    MakeMap();
    host.fileName = "valley";
    EXPECT_TRUE(Run("dump"));
    EXPECT_NE(ReadFile("ScenarioInfo.txt").find("[:valley:]"), std::string::npos);
    EXPECT_TRUE(Run("globals"));
    EXPECT_EQ(Output(), "GLOBALS saved to file.\n\n");
    EXPECT_TRUE(Run("stat"));
    EXPECT_EQ(host.Replies().front(), "MAP INFO: \n");

    // A report file that cannot be written says so.
    std::filesystem::create_directory(folder / "Globals.txt.blocked");
    host.folder = (folder / "missing" / "deeper").string();
    EXPECT_TRUE(Run("globals"));
    EXPECT_EQ(Output(), "Problem - ask the programmers!\n\n");
}

TEST_F(ConsoleGameCommands, NestedLinesKeepTheirParentsOrigin)
{
    host.network = true;
    EXPECT_TRUE(ExecuteConsoleCommand(host, "start", true));
    std::vector<std::string> logs;
    for (const std::string& p : host.printed)
        if (p.find("COMMAND") != std::string::npos) logs.push_back(p);
    ASSERT_EQ(logs.size(), 4u);
    EXPECT_EQ(logs[1], "NET COMMAND: \"init 2\"\n");
    EXPECT_EQ(logs[2].rfind("NET COMMAND[0]: \"run\"", 0), 0u);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.queued.empty());
    ASSERT_NE(GetHexMap(), nullptr);
}

TEST_F(ConsoleGameCommands, TypedLinesHoldTheWorldWhileTheGameTicks)
{
    HexMap& map = MakeMap();
    std::atomic<bool> stop{false};
    // The game's side: every tick changes the world under WorldLock.
    std::thread game([&] {
        for (int32_t tick = 0; !stop.load(); ++tick) {
            std::lock_guard<WorldLockType> world(WorldLock);
            map.GetCell(1, 1)->SetHeight(tick % 100);
            GetGamestate()->tick += 1;
        }
    });
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(Run("hex 1 1"));
        EXPECT_TRUE(Run("grnd SNOW 2 2"));
    }
    stop = true;
    game.join();
    EXPECT_EQ(map.GetCell(2, 2)->Ground(), 0);
}

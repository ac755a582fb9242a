#include "console/console_interpreter.h"
#include "console/fake_console_host.h"

#include <gtest/gtest.h>

namespace {

const std::string kNoMap = "No map exists, use \"init\" command to create map.\n\n";

std::string Invalid(const std::string& text)
{
    return "Invalid command:\"" + text + "\" type '?' or 'help' to get a list of commands.\n\n";
}

}  // namespace

TEST(ConsoleInterpreter, RefusesEverythingUntilTheGameIsReady)
{
    for (const char* line : {"help", "?", "net x", "kep"}) {
        FakeConsoleHost host;
        host.ready = false;
        EXPECT_FALSE(ExecuteConsoleCommand(host, line, false)) << line;
        EXPECT_EQ(host.printed, std::vector<std::string>{"Game still loading. Please wait...\n"}) << line;
        EXPECT_EQ(host.placementCleared, 0);
    }
}

TEST(ConsoleInterpreter, LogLineNamesTheOriginAndTick)
{
    struct Case {
        bool fromNetwork, gamestate;
        const char* log;
    } cases[] = {
        {false, false, "LOCAL COMMAND: \"kep 1\"\n"},
        {false, true, "LOCAL COMMAND[42]: \"kep 1\"\n"},
        {true, false, "NET COMMAND: \"kep 1\"\n"},
        {true, true, "NET COMMAND[42]: \"kep 1\"\n"},
    };
    for (const Case& c : cases) {
        FakeConsoleHost host;
        host.gamestate = c.gamestate;
        host.tick = 42;
        EXPECT_TRUE(ExecuteConsoleCommand(host, "kep 1", c.fromNetwork));
        ASSERT_FALSE(host.printed.empty());
        EXPECT_EQ(host.printed[0], c.log);
        EXPECT_EQ(host.placementCleared, 1);
    }
}

TEST(ConsoleInterpreter, EmptyLinesAreRefusedSilently)
{
    for (const char* line : {"", "   ", "\t"}) {
        FakeConsoleHost host;
        EXPECT_FALSE(ExecuteConsoleCommand(host, line, false));
        EXPECT_TRUE(host.printed.empty());
    }
    // The prefix alone leaves an empty command text: the log line only.
    FakeConsoleHost host;
    EXPECT_FALSE(ExecuteConsoleCommand(host, "*5", false));
    EXPECT_EQ(host.printed.size(), 1u);
    EXPECT_EQ(host.alerts, 0);
}

TEST(ConsoleInterpreter, RepeatPrefix)
{
    struct Case {
        const char* line;
        int32_t count;
        const char* text;
    } cases[] = {
        {"add raptor", 1, "add raptor"},     {"*5 add raptor", 5, "add raptor"}, {"*0 add", 10, "add"},
        {"*h rand", 100, "rand"},           {"*K x", 1000, "x"},                 {"*t x", 10000, "x"},
        {"*x add raptor", 1, "add raptor"}, {"*5add raptor", 5, "dd raptor"},    {"*5", 5, ""},
        {"*5 ", 5, ""},                     {"*", 1, ""},
    };
    for (const Case& c : cases) {
        const ConsoleRepeat r = SplitRepeatPrefix(c.line);
        EXPECT_EQ(r.count, c.count) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
}

TEST(ConsoleInterpreter, KeywordOrderSubstringsAndCase)
{
    struct Case {
        const char* text;
        const char* keyword;
    } cases[] = {
        {"HeLp", "help"},
        {"?anything", "help"},
        {"sload showcase", "show"},       // a substring inside another word
        {"save grand", "rand"},
        {"add show", "show"},
        {"x randomweight", "randomweight"},  // tested before "rand"
        {"SOUNDLOAD", "soundload"},
        {"sound", "sound"},
        {"slaod x", "sload"},
        {"spells", "spell"},
        {"NEANDERTHAL", "NEA"},
        {"morden", "mordon"},
        {"ssave arctic", "ssave"},        // the climate test does not end the search
        {"Stone 100", "stone"},
        {"traceon", "traceON"},
        {"send hello", ""},
        {"filename x", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchConsoleKeyword(c.text, true), c.keyword) << c.text;
}

TEST(ConsoleInterpreter, MapIsRequiredAfterTheCut)
{
    struct Case {
        const char* line;
        bool result;
        std::vector<std::string> replies;
        int alerts;
    } cases[] = {
        {"stat", false, {kNoMap}, 1},
        {"frobnicate", false, {kNoMap}, 1},  // unknown without a map: the no-map message
        {"kep", true, {}, 0},                // before the cut
        {"KEP", true, {}, 0},
    };
    for (const Case& c : cases) {
        FakeConsoleHost host;
        EXPECT_EQ(ExecuteConsoleCommand(host, c.line, false), c.result) << c.line;
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(host.alerts, c.alerts) << c.line;
    }
    FakeConsoleHost host;
    host.map = true;
    EXPECT_FALSE(ExecuteConsoleCommand(host, "send hello", false));
    EXPECT_EQ(host.Replies(), std::vector<std::string>{Invalid("send hello")});
    EXPECT_EQ(host.alerts, 1);
    EXPECT_EQ(host.redrawCleared, 1);
}

TEST(ConsoleInterpreter, HelpPrintsItsTable)
{
    FakeConsoleHost host;
    EXPECT_TRUE(ExecuteConsoleCommand(host, "?", false));
    const auto replies = host.Replies();
    ASSERT_EQ(replies.size(), 27u);
    EXPECT_EQ(replies.front(), "COMMAND\t\t\t\tACTION\n");
    EXPECT_EQ(replies[14], "raise x y #\t\t\tChanges the altitude of a specified point # (max 11).\n\n");
    EXPECT_EQ(replies.back(), "play ####\t\t\tPlays track ####, use 99 to play a random track, -1 to play all.\n");
}

TEST(ConsoleInterpreter, EveryKeywordHasItsCommand)
{
    // A keyword without a handler would answer as an unknown word.
    EXPECT_EQ(ConsoleKeywordsWithoutHandler(), std::vector<std::string>{});
}

TEST(ConsoleInterpreter, NetLinesGoToTheSessionAndNeverTravel)
{
    FakeConsoleHost host;
    host.network = true;
    EXPECT_TRUE(ExecuteConsoleCommand(host, "NET status", false));
    EXPECT_EQ(host.netCommands, std::vector<std::string>{"NET status"});
    EXPECT_TRUE(host.sent.empty());
}

TEST(ConsoleInterpreter, TypedLinesTravelInANetworkGame)
{
    FakeConsoleHost host;
    host.network = true;
    EXPECT_TRUE(ExecuteConsoleCommand(host, "*k add raptor", false));
    EXPECT_EQ(host.sent, std::vector<std::string>{"*k add raptor"});  // once, as typed
    EXPECT_TRUE(host.printed.empty());  // not run here yet: announced where it runs

    // The same line from the network runs; a line from the network never travels again.
    FakeConsoleHost peer;
    peer.network = true;
    peer.map = true;
    EXPECT_TRUE(ExecuteConsoleCommand(peer, "kep", true));
    EXPECT_TRUE(peer.sent.empty());
}

// The server takes console lines from the host's machine alone: a guest's
// line that would travel is not sent, and its console says so. What runs on
// the guest alone (a save) still runs there.
TEST(ConsoleInterpreter, AGuestsLineThatWouldTravelIsNotSentAndItsConsoleSaysSo)
{
    FakeConsoleHost guest;
    guest.network = true;
    guest.hosts = false;
    guest.gamestate = true;
    guest.tick = 340;
    EXPECT_FALSE(ExecuteConsoleCommand(guest, "*k add raptor", false));
    EXPECT_TRUE(guest.sent.empty());
    EXPECT_EQ(guest.printed, (std::vector<std::string>{
                                 "LOCAL COMMAND[340]: \"*k add raptor\"\n",
                                 "Not sent: in a network game only the host's machine gives console lines.\n"}));
    EXPECT_EQ(guest.alerts, 1);

    guest.printed.clear();
    guest.map = true;
    EXPECT_TRUE(ExecuteConsoleCommand(guest, "save game1", false));
    EXPECT_EQ(guest.calls, std::vector<std::string>{"save game1.sav"});
    EXPECT_TRUE(guest.sent.empty());
    EXPECT_EQ(guest.alerts, 1);
}

TEST(ConsoleInterpreter, FilesAndQuittingStayWithTheMachineThatTypedThem)
{
    struct Case {
        const char* line;
        bool typedRunsHere;  // typed in a network game: runs unsent (true) or is refused (false)
    } cases[] = {
        {"save game1", true},      {"ssave scen", true},     {"rsave r", true},       {"globals", true},
        {"dump", true},            {"quit", true},           {"*5 save x", true},     {"ssave arctic", true},
        {"load game1", false},     {"sload scen", false},    {"slaod scen", false},   {"sedit scen", false},
        {"shiftedit scen", false}, {"sculpt a.bmp 1 9", false}, {"rload r", false},
    };
    for (const Case& c : cases) {
        // From a peer: one log line and one refusal, nothing run.
        FakeConsoleHost peer;
        peer.map = true;
        EXPECT_FALSE(ExecuteConsoleCommand(peer, c.line, true)) << c.line;
        ASSERT_EQ(peer.printed.size(), 2u) << c.line;
        EXPECT_EQ(peer.printed[1].rfind("Refused from the network: ", 0), 0u) << c.line;
        EXPECT_EQ(peer.redrawCleared, 0) << c.line;

        // Typed in a network game: never sent.
        FakeConsoleHost typed;
        typed.map = true;
        typed.network = true;
        ExecuteConsoleCommand(typed, c.line, false);
        EXPECT_TRUE(typed.sent.empty()) << c.line;
        EXPECT_EQ(typed.redrawCleared, c.typedRunsHere ? 1 : 0) << c.line;
    }
    // A substring command hiding in a file keyword is no file command.
    FakeConsoleHost host;
    host.network = true;
    ExecuteConsoleCommand(host, "save grand", false);
    EXPECT_EQ(host.sent, std::vector<std::string>{"save grand"});
}

TEST(ConsoleInterpreter, OverlongLinesAreRefused)
{
    const std::string longest = "kep " + std::string(kConsoleCommandLength - 4, 'x');
    FakeConsoleHost host;
    EXPECT_TRUE(ExecuteConsoleCommand(host, longest, false));
    EXPECT_FALSE(ExecuteConsoleCommand(host, longest + "x", false));
    EXPECT_EQ(host.alerts, 1);

    // A line that is to travel must fit a console-line message.
    FakeConsoleHost net;
    net.network = true;
    const std::string fits = "add " + std::string(kConsoleNetworkLineLength - 4, 'x');
    EXPECT_TRUE(ExecuteConsoleCommand(net, fits, false));
    EXPECT_FALSE(ExecuteConsoleCommand(net, fits + "x", false));
    EXPECT_EQ(net.sent, std::vector<std::string>{fits});
}

TEST(ConsoleInterpreter, Numbers)
{
    struct Case {
        const char* word;
        std::optional<int32_t> value;
    } cases[] = {
        {"42", 42},      {"-7", -7},          {"0x1F", 31},      {"017", 15},
        {"0", 0},        {"", std::nullopt},  {"12ab", std::nullopt}, {"x", std::nullopt},
        {"99999999999", std::nullopt},        {"2147483647", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseConsoleNumber(c.word), c.value) << c.word;
}

TEST(ConsoleInterpreter, TypedWorldLinesWaitForTheirTurnWhileTheClockRuns)
{
    struct Case {
        const char* line;
        bool queued;  // waits for the next turn; otherwise runs at once
    } cases[] = {
        {"*5 add raptor", true}, {"QUEST", true},  {"win", true},   {"stat", false},
        {"hex 1 1", false},      {"help", false},  {"save g", false}, {"quit", false},
        {"frobnicate", false},  // no command: refused at once
    };
    for (const Case& c : cases) {
        FakeConsoleHost host;
        host.map = true;
        host.clock = true;
        ExecuteConsoleCommand(host, c.line, false);
        EXPECT_EQ(host.queued, c.queued ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.line;
        EXPECT_EQ(host.redrawCleared, c.queued ? 0 : 1) << c.line;
        EXPECT_TRUE(host.sent.empty()) << c.line;

        // At its turn the same line runs in place and waits no more.
        FakeConsoleHost turn;
        turn.map = true;
        turn.clock = true;
        ExecuteConsoleCommand(turn, c.line, false, true);
        EXPECT_TRUE(turn.queued.empty()) << c.line;
        EXPECT_EQ(turn.printed.at(0).rfind("LOCAL COMMAND", 0), 0u) << c.line;
    }
    // A line that waits for a turn must fit a console-line message.
    FakeConsoleHost host;
    host.map = true;
    host.clock = true;
    EXPECT_FALSE(ExecuteConsoleCommand(host, "add " + std::string(kConsoleNetworkLineLength, 'x'), false));
    EXPECT_TRUE(host.queued.empty());
    EXPECT_EQ(host.alerts, 1);
}

TEST(ConsoleInterpreter, ALineTypedOnceShowsAsRunOnce)
{
    // Typed while the clock runs, "win" waits for its turn and runs there:
    // the log names it once, at the turn it runs.
    FakeConsoleHost host;
    host.map = true;
    host.clock = true;
    host.gamestate = true;
    host.tick = 1037;
    ExecuteConsoleCommand(host, "win", false);
    ASSERT_EQ(host.queued, std::vector<std::string>{"win"});
    host.tick = 1038;
    ExecuteConsoleCommand(host, host.queued[0], false, true);
    size_t headings = 0;
    for (const std::string& line : host.printed)
        if (line.find("COMMAND") != std::string::npos) {
            ++headings;
            EXPECT_EQ(line, "LOCAL COMMAND[1038]: \"win\"\n");
        }
    EXPECT_EQ(headings, 1u);
}

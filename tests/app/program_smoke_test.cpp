// Starts the real program headless in a prepared data folder, waits until it
// is ready, asks it to end with SIGTERM and checks that it shut down cleanly.
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "files/files_fixture.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/server_handoff.h"
#include "platform/child_process.h"
#include "support/test_paths.h"
#include "world/victory.h"

extern char** environ;

namespace {

// The exit status a sanitizer report gives the program, apart from every
// status the program gives itself: the sanitizers' own default is 1, which
// the program also gives, so a report would pass for a refusal.
constexpr int kSanitizerExit = 86;

struct RunResult {
    bool exited = false;
    int exitCode = -1000;
    std::string log;
};

// Runs the program in `folder` with `args`; sends SIGTERM once the log shows
// `readyLine` (never when it is empty). Gives up after 60 seconds.
RunResult RunProgram(const std::filesystem::path& folder, const std::vector<std::string>& args,
                     const std::string& readyLine)
{
    RunResult run;
    const std::filesystem::path logPath = folder / "run.log";
    const std::filesystem::path configDir = folder / "config";
    std::filesystem::create_directories(configDir);

    const std::string sanitizerExit = "exitcode=" + std::to_string(kSanitizerExit);
    std::vector<std::string> env = {"EMBERFALL_HEADLESS=1", "EMBERFALL_CONFIG_DIR=" + configDir.string(),
                                    "ASAN_OPTIONS=detect_leaks=1:" + sanitizerExit,
                                    "UBSAN_OPTIONS=print_stacktrace=1:" + sanitizerExit,
                                    "LSAN_OPTIONS=" + sanitizerExit};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = EMBERFALL_PROGRAM;
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool signalled = false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (!signalled && !readyLine.empty() && TempDir::Read(logPath).find(readyLine) != std::string::npos) {
            kill(pid, SIGTERM);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.log = TempDir::Read(logPath);
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

void WriteCompleteData(const TempDir& dir)
{
    dir.Write("text.ini", "[Text]\n462=Movie missing\n571=Insert the disc\n");
    dir.Write("avi/Boot.avi", "");
    dir.Write("Art16/Object/CromagnonMale.sprt", "");
    dir.Write("art/Interface/cursor.sprt", "");
    dir.Write("art/Fonts/Font-Large.sprt", "");
}

}  // namespace

TEST(ProgramSmoke, HeadlessWithNothingToDoSaysSoAndEnds)
{
    // No window, no terminal and no scenario named: nothing could ever drive
    // it, so it says how to and ends instead of waiting forever.
    TempDir dir;
    WriteCompleteData(dir);
    const RunResult run = RunProgram(dir.Path(), {}, "");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 2) << run.log;
    EXPECT_NE(run.log.find("give play:SCENARIO [ticks:N]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("No display"), std::string::npos) << run.log;
}

TEST(ProgramSmoke, AScenarioThatCannotBeReadEndsTheRunWithOne)
{
    // A scenario that cannot be read ends the run with 1; the start-up
    // before it ran whole.
    TempDir dir;
    WriteCompleteData(dir);
    const RunResult run = RunProgram(dir.Path(), {"play:nowhere"}, "");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_NE(run.log.find("Creating Direct Draw Objects."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Headless (EMBERFALL_HEADLESS=1): running without a window."), std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("The scenario nowhere could not be loaded"), std::string::npos) << run.log;
    // A name outside the scenario folder is refused before the start-up,
    // with the same status.
    for (const char* name : {"play:../x", "play:/tmp/x", "play:a/b"}) {
        const RunResult refused = RunProgram(dir.Path(), {name}, "");
        EXPECT_TRUE(refused.exited) << name << refused.log;
        EXPECT_EQ(refused.exitCode, 1) << name << refused.log;
        EXPECT_NE(refused.log.find("is not a bare scenario name."), std::string::npos) << name << refused.log;
    }
}

TEST(ProgramSmoke, RefusesWithoutDataAsStartUpSays)
{
    struct Case {
        const char* name;
        bool movie;
        bool art;
        std::vector<std::string> args;
        int exitCode;
        const char* logText;
        std::string missing = {};  // a file of the complete folder left out
    };
    // The texts' box names the file and where it was looked for, in built-in
    // words; so do the interface art's.
    const Case cases[] = {
        {"no memory", true, true, {"MEMORY1"}, 0, "You must have at least 32 megs"},
        {"no movie", false, true, {}, 255, "Insert the disc"},
        {"no art", true, false, {}, 1, "Unable to find the game art."},
        {"no interface art", true, true, {}, 1, "Unable to find the game's interface art.", "cursor"},
        {"no fonts", true, true, {}, 1, "Art/Fonts/Font-Large.sprt", "fonts"},
        {"no texts", true, true, {}, 1, "Unable to find the game's texts.", "texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto without = [&](const char* what) { return c.missing == what; };
        if (!without("texts")) dir.Write("text.ini", "[Text]\n462=Movie missing\n571=Insert the disc\n");
        if (c.movie) dir.Write("avi/boot.AVI", "");
        if (c.art) dir.Write("art8/object/cmpcromagnonmale.sprt", "");
        if (!without("cursor")) dir.Write("art/Interface/cursor.sprt", "");
        if (!without("fonts")) dir.Write("art/Fonts/Font-Large.sprt", "");
        const RunResult run = RunProgram(dir.Path(), c.args, "");
        EXPECT_TRUE(run.exited) << run.log;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.log;
        EXPECT_NE(run.log.find(c.logText), std::string::npos) << run.log;
    }
}

TEST(ProgramSmoke, AnEmptyFolderNamesWhatIsMissingInPlainWords)
{
    // No texts, no movie, no art: the box still says what is missing and
    // where it was looked for, and ends the program.
    TempDir dir;
    const RunResult run = RunProgram(dir.Path(), {}, "");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 255) << run.log;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    for (const std::string& expected : {std::string("[Emberfall] The opening movie cannot be found."),
                                        "Missing: " + folder + "/avi/Boot.avi",
                                        "Also missing: " + folder + "/text.ini"})
        EXPECT_NE(run.log.find(expected), std::string::npos) << expected << "\n" << run.log;
}

TEST(ProgramSmoke, ServerWithoutItsHandOverExitsWithOne)
{
    TempDir dir;
    const RunResult run = RunProgram(dir.Path(), {"server"}, "");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 1) << run.log;
}

TEST(ProgramSmoke, ServerTakesItsHandOverHostsAndEndsCleanly)
{
    // This test process stands for the hosting game process: the server
    // looks for the block under the id of the process that started it.
    ServerHandoffBlock block;
    block.address = MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0");
    block.slots.gameName = "Handed over";
    block.slots.maxClients = 4;
    block.mapCode = 77;
    const std::string name = NetSession::ServerHandoffName(0, platform::CurrentProcessId());
    ASSERT_TRUE(platform::WriteSharedBlock(name, block.Write()));
    TempDir dir;
    const RunResult run = RunProgram(dir.Path(), {"server"}, "Server process: hosting the session.");
    const bool left = platform::SharedBlockExists(name);
    platform::RemoveSharedBlock(name);
    EXPECT_FALSE(left) << "the server removes the block it has read";
    // It answered with the session it hosted and where it answers.
    const std::string answer = NetSession::HostedSessionName(platform::CurrentProcessId());
    std::vector<uint8_t> bytes;
    HostedSessionNote note;
    const bool answered = platform::ReadSharedBlock(answer, kHostedSessionNoteSize, bytes);
    platform::RemoveSharedBlock(answer);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(note.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(note.address.rfind("127.0.0.1:", 0), 0u) << note.address;
    EXPECT_NE(note.address, "127.0.0.1:0");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("Server process: hosting the session."), std::string::npos) << run.log;
    // Its last line goes into the game's log too: there it must not read as
    // the end of the game program.
    EXPECT_NE(run.log.find("Server process ended (exit status 0)."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Program ended"), std::string::npos) << run.log;
}

TEST(ProgramSmoke, ServerRefusesABadHandOverWithOne)
{
    std::vector<uint8_t> bytes(kServerHandoffSize, 0);
    bytes[0] = 0x10, bytes[1] = 0x03;  // an address of 784 bytes cannot fit
    const std::string name = NetSession::ServerHandoffName(0, platform::CurrentProcessId());
    ASSERT_TRUE(platform::WriteSharedBlock(name, bytes));
    TempDir dir;
    const RunResult run = RunProgram(dir.Path(), {"server"}, "");
    platform::RemoveSharedBlock(name);
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 1) << run.log;
}

#ifdef EMBERFALL_SAMPLE_DATA
TEST(ProgramSmoke, HeadlessPlaysTheNamedScenarioForItsTicksAndEnds)
{
    TempDir dir;
    const std::string make = std::string(EMBERFALL_SAMPLE_DATA) + " " + dir.Path().string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const RunResult run = RunProgram(dir.Path(), {"play:small_valley", "ticks:64"}, "");
    EXPECT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("Playing scenario small_valley."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Played 64 ticks: ending."), std::string::npos) << run.log;
}

// The sample data in a test folder, with scenarios more: Small Valley under
// other victory rules, decided at the first check.
// Reading and writing a scenario sets the world's globals, which the other
// tests of this program share, so the decided scenarios are written by a
// child process with a files fixture of its own.
class DrivenRunEnd : public ::testing::Test {
protected:
    struct ScenarioWriter : FilesTest {
        void TestBody() override {}
        using FilesTest::folder;
        using FilesTest::SetUp;
    };

    void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }

    // The sample data in the test's folder, with copies of Small Valley
    // decided by `won` and by `lost`.
    bool WriteDecidedScenarios(const VictoryRule& won, const VictoryRule& lost)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            ScenarioWriter writer;
            writer.SetUp();
            std::filesystem::remove_all(writer.folder);
            writer.folder = folder();
            const std::string make =
                std::string(EMBERFALL_SAMPLE_DATA) + " " + folder().string() + " > /dev/null 2>&1";
            bool ok = std::system(make.c_str()) == 0;
            for (const auto& [name, rule] : {std::pair{"soon_won", won}, std::pair{"soon_lost", lost}}) {
                GameFileState state;
                ok = ok && ReadScenario(folder() / "scenario" / "small_valley.scn", ScenarioReadOptions{}, state);
                GetScenarioRules().victory = rule;
                ok = ok && WriteScenario(folder() / "scenario" / (std::string(name) + ".scn"), name);
                DiscardLoadedWorld();
            }
            std::_Exit(ok ? 0 : 1);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::filesystem::path folder() const { return dir.Path(); }

    TempDir dir;
};

TEST_F(DrivenRunEnd, AGameDecidedBeforeItsTicksEndsTheRunAndSaysHow)
{
    // Reached at once: the tribe has members. Lost at once: it has neither
    // shaman nor temple.
    VictoryRule won;
    won.condition = kVictoryTotalUnits;
    won.counts[0] = 1;
    VictoryRule lost;
    lost.condition = kVictoryShamanTakesTemple;
    ASSERT_TRUE(WriteDecidedScenarios(won, lost));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* line;
    };
    const Case cases[] = {
        {{"play:soon_won", "ticks:1000000"}, 3, "The game was won at tick "},
        {{"play:soon_lost", "ticks:1000000"}, 4, "The game was lost at tick "},
        // Headless with no tick given, no one could lead it past the end.
        {{"play:soon_lost"}, 4, "The game was lost at tick "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        const RunResult run = RunProgram(folder(), c.args, "");
        EXPECT_TRUE(run.exited) << run.log;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.log;
        EXPECT_NE(run.log.find("Playing scenario " + c.args.front().substr(5) + "."), std::string::npos) << run.log;
        EXPECT_NE(run.log.find(c.line), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("ticks: ending."), std::string::npos) << run.log;
    }
}
#endif

// Two game processes play one network game on 127.0.0.1 through a server
// process, as a hosting machine and a joining one do: the host starts the
// server (this program with the word "server"), hands it the session's
// set-up, joins the session it hosts, and both load the same scenario,
// start, play in lockstep with commands from either side, pause and resume,
// take console lines typed on the host at one tick on both (among them
// random heights, ground variants and promotions), refuse a file
// command the other machine sends as a console line, and end with the same
// world. Each process is this test program run again
// with a role; the test reads what each wrote into their common folder.
#include <gtest/gtest.h>


#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/byte_io.h"
#include "console/console_interpreter.h"
#include "core/game_random.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "files/saved_game.h"
#include "map/hex_map.h"
#include "net/command_execution.h"
#include "net/command_sender.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"
#include "platform/thread.h"
#include "sample_scenarios.h"
#include "support/child_process.h"
#include "support/session_roles.h"
#include "support/machine_folder.h"
#include "support/fake_links.h"
#include "support/world_checksum.h"
#include "support/world_machine.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/path_worker.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/world_tick.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScenario = "small_valley.scn";
// Both machines stop here and compare their worlds.
constexpr uint32_t kEndTick = 2048;
// The host asks for a pause at this tick; the other machine resumes.
constexpr uint32_t kPauseTick = 300;
// The host types a console line that changes the world after this tick;
// each machine sends a forged file command as a console-line message,
// past its own console: the server drops the joining machine's, and every
// machine's console refuses the host's.
constexpr uint32_t kConsoleTick = 100;
constexpr const char* kTypedLine = "grnd BURNT 6 6";
// Lines the host types after it at the same tick: random heights, ground
// variants and Saurian promotions, each drawn on every machine alike.
constexpr const char* kMoreTypedLines[] = {"drovis rough", "randomweight", "powertrip"};
constexpr const char* kLastTypedLine = "powertrip";
constexpr const char* kForgedLine = "save forged";
constexpr const char* kHostForgedLine = "save forged_by_host";
// The tick at which the joining machine tells the test it plays (kill test).
constexpr uint32_t kRunningTick = 200;
// Ticks the host plays alone before it reports having carried on.
constexpr uint32_t kAloneTicks = 10;
// The server's clock runs this many times faster than the wall clock, so
// that two thousand turns of 100 ms take seconds.
constexpr uint32_t kClockSpeedUp = 25;
constexpr uint32_t kServerPassMs = 2;
// Nothing a role does may take longer than this.
constexpr uint32_t kRoleDeadlineMs = 120000;
// Within the limit the runner gives a network case of its own, and most of
// it: a deadline written in seconds, or in microseconds, breaks this.
static_assert(kRoleDeadlineMs < EMBERFALL_CASE_TIMEOUT_S * 1000 && kRoleDeadlineMs > EMBERFALL_CASE_TIMEOUT_S * 1000 / 2,
              "a role's deadline lies within a network case's limit, close to it");

// ---- the server process ----

int RunServerRole()
{
    EndRoleOnTerminate();
    return RunTestServerProcess(MachineSessionOptions(), kClockSpeedUp, kServerPassMs, RoleTerminateAsked);
}

// ---- a game process ----

// What the session asks of a game with no window, and what it was told.
class GameProcess final : public WorldMachine {
public:
    explicit GameProcess(const fs::path& folder) : WorldMachine(folder / "scenario") {}

    int menus = 0;
    int notices = 0;
    int pauses = 0;
    int resumes = 0;

    void ShowNetworkNotice(const std::string&, bool) override { ++notices; }
    void ReturnToMultiplayerMenu() override { ++menus; }
    void PauseWithDialog() override
    {
        GetGamestate()->SetMode(kModePaused, true);
        ++pauses;
    }
    void ClosePauseDialog() override
    {
        GetGamestate()->SetMode(kModeRunning, false);
        ++resumes;
    }
};

// The console of a game process: typed lines travel through the session,
// and a save writes a real saved game into the process's folder, as the
// program's own would, so a save that ran would leave a file behind.
class ProcessConsole final : public ConsoleHost {
public:
    ProcessConsole(fs::path folder, NetSession& session) : folder_(std::move(folder)), session_(session) {}

    void Print(const std::string& text) override { std::fputs(text.c_str(), stdout); }
    bool HasMap() override { return GetHexMap() != nullptr; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    int32_t CurrentTick() override { return GetGamestate() ? int32_t(GetGamestate()->tick) : 0; }
    bool NetworkGame() override { return session_.open() && !session_.singleMachine(); }
    bool SendConsoleLine(const std::string& line) override { return session_.SendConsoleLine(line.c_str()); }
    bool TurnClockRunning() override { return session_.open() && GetGamestate(); }
    bool SaveGame(const std::string& name) override
    {
        fs::create_directories(folder_ / "Games");
        return WriteSavedGame(folder_ / "Games" / name, GameFileState{}, GlobalsBlock{});
    }
    std::string ProgramFolder() override { return folder_.string() + "/"; }

private:
    fs::path folder_;
    NetSession& session_;
};

// One scripted order of this machine's player: a unit of its own walks to
// a hex a few steps away, chosen by the tick.
void SendScriptedOrder(CommandSender& sender, uint32_t tick)
{
    Gamestate* gs = GetGamestate();
    PlayerObjectList* list = gs->GetPlayerList(gs->localPlayer);
    if (!list) return;
    std::vector<BaseObject*> units;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        const int type = o->GetTypeIndex();
        if (type == 0 || type == 1 || type == 3 || type == 4 || type == 10) units.push_back(o);
    }
    if (units.empty()) return;
    BaseObject* unit = units[tick % units.size()];
    const int32_t dc = int32_t(tick % 7) - 3, dr = int32_t((tick / 7) % 7) - 3;
    const HexPos at = unit->HexPosition;
    sender.SendMoveOrder(unit, at.col + dc, at.row + dr, at.level, 0);
}

struct Script {
    bool kill = false;  // the kill test: no end, the joining machine is killed
};

int RunGameRole(const std::string& role, const fs::path& folder, const Script& script)
{
    const bool hosting = role == "host";
    EndRoleOnTerminate();
    GameProcess game(folder);
    NetSession session(&game);
    game.session = &session;
    SetTheNetSession(&session);
    session.SetTransportOptions(MachineSessionOptions());
    NetworkProcessWorld world(folder, session);
    FakeLinks& links = world.links;
    CommandSender& sender = world.sender;

    // A console line from the session runs at its turn, on the game thread;
    // the world is compared just before and just after the typed one.
    std::ostringstream log;
    ProcessConsole console(folder, session);
    int networkLines = 0;
    links.shell.executeConsoleLine = [&](const std::string& line, bool fromNetwork) {
        ++networkLines;
        bool typed = line == kTypedLine;
        for (const char* more : kMoreTypedLines) typed = typed || line == more;
        Gamestate* gs = GetGamestate();
        if (line == kTypedLine && gs)
            log << "consoleBefore=" << WorldChecksum(folder / (role + ".console.before")) << "\n";
        const bool accepted = ExecuteConsoleCommand(console, line, fromNetwork, true);
        if (line == kLastTypedLine && gs)
            log << "consoleTick=" << gs->tick << "\nconsoleAfter=" << WorldChecksum(folder / (role + ".console.after"))
                << "\n";
        if (!typed) log << "forgedAccepted=" << accepted << "\n";
        return accepted;
    };

    const uint32_t start = platform::TimeMs();
    auto timedOut = [&] { return platform::TimeMs() - start > kRoleDeadlineMs || RoleTerminateAsked(); };

    session.settings().playerName = hosting ? "Hostess" : "Guest";
    if (!session.Initialize()) return 10;
    if (hosting) {
        session.SetHosting(true);
        session.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
        session.slotTable().gameName = "Lockstep";
        session.slotTable().maxClients = 2;
        session.slotTable().scenario = kScenario;
        session.slotTable().effectsLevel = 2;
        session.slotTable().openMask = session.slotTable().OpenSlotMask();
        if (const int failed = HostOwnSession(session, folder, 2, timedOut)) return failed;
        if (!session.SendStartRequest(0)) return 15;
    } else {
        if (const int failed = JoinOwnSession(session, folder, "address", "Guest", 1, 0, -1, timedOut)) return failed;
    }

    bool pauseAsked = false, resumeAsked = false, ended = false, kicked = false, reported = false;
    uint32_t pausedSince = 0, syncsSent = 0, ordersSent = 0, leftAtTick = 0;
    int exitCode = -1;
    while (exitCode < 0) {
        if (timedOut()) return 30;
        session.ReceiveMessages();
        game.RunTimer();
        Gamestate* gs = GetGamestate();
        const bool network = session.open() && !session.singleMachine();

        // The joining machine resumes a pause the host asked for.
        if (!hosting && network && game.WorldMode() == kModePaused && !resumeAsked) {
            if (pausedSince == 0) pausedSince = platform::TimeMs();
            if (platform::TimeMs() - pausedSince > 200) {
                resumeAsked = session.SendGameMessage(BuildGameMessage(PauseToggleMessage{}));
            }
        }
        // Kicked, the joining machine is back at the menu.
        if (!hosting && game.menus > 0 && !kicked) {
            kicked = true;
            WriteFile(folder / "guest.kicked", "open=" + std::to_string(session.open()) + "\n");
            exitCode = 0;
            continue;
        }
        // The host left alone plays on by itself.
        if (hosting && (ended || script.kill) && session.singleMachine() && gs) {
            if (leftAtTick == 0) leftAtTick = gs->tick + 1;
            if (gs->tick >= leftAtTick + kAloneTicks) {
                WriteFile(folder / "host.alone", "tick=" + std::to_string(gs->tick) + "\nnotices=" +
                                                     std::to_string(game.notices) + "\n");
                exitCode = 0;
                continue;
            }
        }

        const uint32_t endTick = script.kill || (hosting && leftAtTick) ? 0xFFFFFFFFu : kEndTick;
        const bool due = gs && game.tickReady && gs->GetMode() == kModeRunning && gs->tick < endTick &&
                         uint32_t(session.turn()) >= gs->tick;
        if (!due) {
            if (gs && gs->tick >= endTick && !ended) {
                ended = true;
                log << "tick=" << gs->tick << "\nchecksum=" << WorldChecksum(folder / (role + ".world")) << "\nsyncLost=" << game.syncLost
                    << "\nsyncsSent=" << syncsSent << "\nordersSent=" << ordersSent << "\npauses=" << game.pauses
                    << "\nresumes=" << game.resumes << "\nobjects=" << gs->objectList->Count()
                    << "\nnetworkLines=" << networkLines << "\n";
                WriteFile(folder / (role + ".result"), log.str());
            }
            if (hosting && ended && !kicked && fs::exists(folder / "guest.result")) {
                // Both have compared: the host sends the other player away.
                for (int slot = 1; slot < kSessionSlots; ++slot) {
                    const PlayerSlot& s = session.slotTable().slots[size_t(slot)];
                    if (s.HasPlayer() && s.playerId != session.ownPlayer()) session.RemoveSlotPlayer(slot);
                }
                kicked = true;
            }
            platform::Sleep(1);
            continue;
        }
        session.ExecuteTurnCommands();
        gs = GetGamestate();
        if (!gs) continue;
        gs->objectList->UpdateAll(uint32_t(session.turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1 == 0 ? 1 : gs->tick + 1;
        const uint32_t tick = gs->tick;
        if (network && tick % 32 == 0) {
            session.SendSyncValue(tick, GameRandom(0, 1000));
            ++syncsSent;
        }
        if (network && tick % 40 == (hosting ? 5u : 25u)) {
            SendScriptedOrder(sender, tick);
            ++ordersSent;
        }
        if (network && !script.kill && tick == kConsoleTick) {
            // The host types a line that changes the world and saves by
            // hand; both forge a save as a console-line message.
            if (hosting) {
                bool sent = ExecuteConsoleCommand(console, kTypedLine, false);
                for (const char* more : kMoreTypedLines) sent = ExecuteConsoleCommand(console, more, false) && sent;
                log << "typedSent=" << sent << "\n";
                log << "savedByHand=" << ExecuteConsoleCommand(console, "save typed", false) << "\n";
                log << "hostForgedSent=" << session.SendConsoleLine(kHostForgedLine) << "\n";
            } else {
                log << "forgedSent=" << session.SendConsoleLine(kForgedLine) << "\n";
            }
        }
        if (hosting && network && tick == kPauseTick && !pauseAsked)
            pauseAsked = session.SendGameMessage(BuildGameMessage(PauseToggleMessage{}));
        if (!hosting && script.kill && tick >= kRunningTick && !reported) {
            reported = true;
            WriteFile(folder / "guest.running", "tick=" + std::to_string(tick) + "\n");
        }
        if (uint32_t(session.turn()) < gs->tick) game.tickReady = false;
    }

    // Leave as a player would: the session (and with the host's, its server)
    // ends, then the world goes.
    session.Disconnect(false);
    SetTheNetSession(nullptr);
    return exitCode;
}

// ---- the test's side ----

class Lockstep : public ::testing::Test {
protected:
    fs::path folder;
    Child host, guest;

    void SetUp() override
    {
        folder = MakeMachineFolder("emberfall_lockstep_", WriteSampleScenarios);
        ASSERT_FALSE(folder.empty());
    }

    void TearDown() override
    {
        Stop(host);
        Stop(guest);
        if (HasFailure())
            for (const char* log : {"host.log", "guest.log"})
                std::printf("---- %s\n%s\n", log, ReadFile(folder / log).c_str());
        if (!std::getenv("EMBERFALL_KEEP_LOCKSTEP")) fs::remove_all(folder);
    }

    void StartBoth(const std::string& mode)
    {
        host = SpawnSelf(folder, {"game", "host", folder.string(), mode}, "host.log");
        guest = SpawnSelf(folder, {"game", "guest", folder.string(), mode}, "guest.log");
        ASSERT_GT(host.pid, 0);
        ASSERT_GT(guest.pid, 0);
    }

    // Waits until `done` holds, both children being watched; false after the deadline.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRoleDeadlineMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Poll(host);
            Poll(guest);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

}  // namespace

TEST_F(Lockstep, TwoMachinesPlayTheSameGameAndTheHostSendsTheOtherAway)
{
    StartBoth("play");
    ASSERT_TRUE(WaitFor([&] { return host.done && guest.done; }));
    EXPECT_TRUE(ExitedCleanly(host)) << host.status;
    EXPECT_TRUE(ExitedCleanly(guest)) << guest.status;

    const auto a = ReadResult(folder / "host.result");
    const auto b = ReadResult(folder / "guest.result");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.at("tick"), std::to_string(kEndTick));
    EXPECT_EQ(b.at("tick"), std::to_string(kEndTick));
    // Every synchronisation test agreed, and the worlds are the same.
    EXPECT_EQ(a.at("syncLost"), "0");
    EXPECT_EQ(b.at("syncLost"), "0");
    EXPECT_EQ(a.at("syncsSent"), std::to_string(kEndTick / 32));
    EXPECT_EQ(a.at("checksum"), b.at("checksum"));
    EXPECT_EQ(a.at("objects"), b.at("objects"));
    // Orders came from both sides; the pause reached both and so did the resume.
    EXPECT_GT(std::stoi(a.at("ordersSent")), 40);
    EXPECT_GT(std::stoi(b.at("ordersSent")), 40);
    for (const auto* r : {&a, &b}) {
        EXPECT_EQ(r->at("pauses"), "1");
        EXPECT_EQ(r->at("resumes"), "1");
    }
    // The lines typed on the host ran on both machines at one tick and
    // changed both worlds alike (the last one's tick is the one logged).
    for (const auto* r : {&a, &b}) {
        EXPECT_EQ(r->at("consoleTick"), a.at("consoleTick"));
        EXPECT_NE(r->at("consoleBefore"), r->at("consoleAfter"));
        EXPECT_EQ(r->at("consoleAfter"), a.at("consoleAfter"));
        // The typed lines and the host's forged save arrived, the latter
        // refused; the joining machine's never passed the server.
        EXPECT_EQ(r->at("networkLines"), "5");
        EXPECT_EQ(r->at("forgedAccepted"), "0");
    }
    EXPECT_GT(std::stoul(a.at("consoleTick")), kConsoleTick);
    EXPECT_EQ(a.at("typedSent"), "1");
    EXPECT_EQ(a.at("hostForgedSent"), "1");
    EXPECT_EQ(b.at("forgedSent"), "1");
    // The save typed on the host wrote there; the save the other machine
    // forged wrote nothing anywhere.
    EXPECT_EQ(a.at("savedByHand"), "1");
    EXPECT_TRUE(fs::exists(folder / "Games" / "typed.sav"));
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("forged"), std::string::npos) << entry.path();
    // The kicked machine left its session; the host played on alone.
    EXPECT_EQ(ReadResult(folder / "guest.kicked").at("open"), "0");
    const auto alone = ReadResult(folder / "host.alone");
    ASSERT_FALSE(alone.empty());
    EXPECT_GE(std::stoul(alone.at("tick")), kEndTick + kAloneTicks);
}

TEST_F(Lockstep, KillingTheOtherMachineMidGameLeavesTheHostPlaying)
{
    StartBoth("kill");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / "guest.running") || guest.done; }));
    ASSERT_FALSE(guest.done);
    kill(guest.pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return host.done; }));
    EXPECT_TRUE(ExitedCleanly(host)) << host.status;
    const auto alone = ReadResult(folder / "host.alone");
    ASSERT_FALSE(alone.empty());
    EXPECT_GE(std::stoul(alone.at("tick")), kRunningTick + kAloneTicks);
    EXPECT_EQ(alone.at("notices"), "1");  // the connection-lost notice
}

// Connect pressed again while the hosted game's server starts starts no
// second server: the session keeps the one it launched, joins it with one
// player, and ends it when the session ends.
TEST(ServerLaunch, ASecondLaunchWhileTheServerRunsStartsNoOther)
{
    NetSession session;
    session.SetTransportOptions(MachineSessionOptions());
    ASSERT_TRUE(session.Initialize());
    session.settings().playerName = "Hostess";
    session.SetHosting(true);
    session.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
    session.slotTable().gameName = "Once";
    session.slotTable().maxClients = 2;
    session.slotTable().scenario = kScenario;
    session.slotTable().openMask = session.slotTable().OpenSlotMask();
    ASSERT_TRUE(session.BuildAddress(IdIndex(ConnectionKindId::TcpIp), "127.0.0.1:0"));
    ASSERT_TRUE(session.LaunchServerProcess(IdIndex(ConnectionKindId::TcpIp)));
    const int32_t server = session.serverProcess();
    ASSERT_GT(server, 0);
    for (int press = 0; press < 2; ++press) {
        EXPECT_TRUE(session.LaunchServerProcess(IdIndex(ConnectionKindId::TcpIp)));
        EXPECT_EQ(session.serverProcess(), server);
    }
    const uint32_t start = platform::TimeMs();
    auto waitFor = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (platform::TimeMs() - start > kRoleDeadlineMs) return false;
            session.ReceiveMessages();
            platform::Sleep(1);
        }
        return true;
    };
    ASSERT_TRUE(waitFor([&] { return session.ownPlayer() != kNoPlayer; }));
    ASSERT_TRUE(waitFor([&] { return session.slotTable().FindPlayerSlot(session.ownPlayer()) > 0; }));
    EXPECT_EQ(session.slotTable().clients, 1);
    EXPECT_TRUE(platform::ChildRunning(server));
    session.Disconnect(false);
    EXPECT_EQ(session.serverProcess(), -1);
    EXPECT_FALSE(platform::ChildRunning(server));
}

int RunThreeMachineRole(const std::string& role, const std::filesystem::path& folder, const std::string& mode);
int RunPartingRole(const std::string& role, const std::filesystem::path& folder, const std::string& mode);

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "server") == 0) return RunServerRole();
    if (argc >= 5 && std::strcmp(argv[1], "trio") == 0) return RunThreeMachineRole(argv[2], argv[3], argv[4]);
    if (argc >= 5 && std::strcmp(argv[1], "parting") == 0) return RunPartingRole(argv[2], argv[3], argv[4]);
    if (argc >= 5 && std::strcmp(argv[1], "game") == 0) {
        Script script;
        script.kill = std::strcmp(argv[4], "kill") == 0;
        return RunGameRole(argv[2], argv[3], script);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

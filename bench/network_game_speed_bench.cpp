// Ticks per second of a network game of three machines on 127.0.0.1: the
// hosting game program starts the program's own server process (this
// benchmark program with the word "server", which runs the program entry as
// `emberfall server` does: its turn clock looked at every 20 ms by the
// millisecond clock), and two more game programs join its session, as the
// three-machine tests start them. Every game program is this program again
// with a role word, and plays as the program's game thread does: a tick when
// its turn is granted, its objects' updates spread over the game speed's
// period (a tick granted two turns ahead catches up at once), a
// synchronisation value every 32 ticks. The network game's turns come every
// 100 ms whatever speed the players chose (the speed choice is the single
// machine's); the choice still sets how long each machine spends on a tick,
// so the game is measured at Normal and at Fast. Counted: the host's ticks of
// 20 seconds once the first seconds' slow start is over.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/game_random.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "platform/clock.h"
#include "platform/temp_dir.h"
#include "platform/thread.h"
#include "sample_scenarios.h"
#include "support/session_roles.h"
#include "support/world_machine.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/object_list.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoleWord = "netspeed";
constexpr const char* kMap = "mplay4_00.scn";
constexpr int kMachines = 3;
// The network game's turn: the server's interval without lag.
constexpr uint32_t kTurnMs = 100;
// The slow start's turns of a second each last 15 seconds; counting begins
// well after them.
constexpr uint32_t kFirstCountedTick = 40;
constexpr uint32_t kCountedTicks = 200;
// Nothing a run does may take longer than this.
constexpr uint32_t kRoleDeadlineMs = 180000;

// ---- a game program ----

// One machine of the game; the host also reports what it counted.
int PlayGame(const std::string& role, const fs::path& folder, uint32_t periodMs)
{
    const bool hosting = role == "host";
    const int ownSlot = hosting ? 1 : role == "guest1" ? 2 : 3;
    WorldMachine game(folder / "scenario");
    NetSession session(&game);
    game.session = &session;
    SetTheNetSession(&session);
    NetworkProcessWorld world(folder, session);
    // The world's updates spread over the game speed's period, resting
    // between sub-steps, as the program's world does.
    world.links.shell.gameSpeedMs = [periodMs] { return int32_t(periodMs); };
    world.links.shell.waitForSubStep = [](uint32_t ms) { platform::Sleep(ms); };

    const uint32_t start = platform::TimeMs();
    auto timedOut = [&] { return platform::TimeMs() - start > kRoleDeadlineMs; };
    session.settings().playerName = role;
    session.settings().colour = ownSlot - 1;
    session.settings().race = 1;
    if (!session.Initialize()) return 10;
    if (hosting) {
        session.SetHosting(true);
        session.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
        SessionSlotTable& table = session.slotTable();
        table.gameName = "Speed";
        table.maxClients = kMachines;
        table.scenario = kMap;
        table.effectsLevel = 2;
        table.openMask = table.OpenSlotMask();
        if (const int failed = HostOwnSession(session, folder, kMachines, timedOut)) return failed;
        if (!session.SendStartRequest(0)) return 15;
    } else {
        // One after the other, each to the slot its role names.
        const std::string after = role == "guest1" ? "address" : "guest1.joined";
        if (const int failed = JoinOwnSession(session, folder, after, role, 1, 0, ownSlot - 1, timedOut)) return failed;
    }

    Clock::time_point countStart;
    bool counted = false;
    for (;;) {
        if (timedOut()) return 30;
        if (!session.open() || session.singleMachine() || session.worldHeld()) return 31;
        if (fs::exists(folder / "host.result")) break;
        session.ReceiveMessages();
        Gamestate* gs = GetGamestate();
        const bool due = gs && game.tickReady && gs->GetMode() == kModeRunning && uint32_t(session.turn()) >= gs->tick;
        if (!due) {
            platform::Sleep(1);
            continue;
        }
        session.ExecuteTurnCommands();
        gs = GetGamestate();
        if (!gs) continue;
        gs->objectList->UpdateAll(uint32_t(session.turn()) - gs->tick > 1);
        gs->tick = gs->tick + 1;
        const uint32_t tick = gs->tick;
        if (uint32_t(session.turn()) < tick) game.tickReady = false;
        if (tick % 32 == 0) session.SendSyncValue(tick, GameRandom(0, 1000));
        if (!hosting) continue;
        if (tick == kFirstCountedTick) countStart = Clock::now();
        if (tick == kFirstCountedTick + kCountedTicks && !counted) {
            counted = true;
            const double seconds = std::chrono::duration<double>(Clock::now() - countStart).count();
            std::ostringstream out;
            out << "ticks=" << kCountedTicks << "\nseconds=" << seconds << "\nsyncLost=" << game.syncLost << "\n";
            WriteFile(folder / "host.result", out.str());
        }
    }
    if (hosting) {
        // The others leave first, so that the server ends with its game
        // program rather than playing on.
        for (const char* other : {"guest1", "guest2"}) {
            while (!fs::exists(folder / (std::string(other) + ".done"))) {
                if (timedOut()) return 40;
                session.ReceiveMessages();
                platform::Sleep(1);
            }
        }
    } else {
        WriteFile(folder / (role + ".done"), "");
    }
    session.Disconnect(false);
    SetTheNetSession(nullptr);
    return 0;
}

// ---- the benchmark's side ----

// The multiplayer maps, written by a child process: writing scenarios sets
// the world's globals, which this process keeps untouched.
bool WriteMaps(const fs::path& folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        const auto types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        FakeLinks links;
        const bool written = WriteMultiplayerScenarios(folder / "scenario");
        std::_Exit(written ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Measured {
    uint32_t ticks = 0;
    double seconds = 0;
    std::string failure;
};

// One whole game in a fresh folder.
Measured PlayOneGame(uint32_t periodMs)
{
    Measured m;
    TempDir dir;
    const fs::path folder = dir.Path();
    if (!WriteMaps(folder)) {
        m.failure = "the maps could not be written";
        return m;
    }
    fs::create_directories(folder / "config");
    // The game programs' own settings and no window; this program's
    // environment stays as it is for the benchmarks after this one.
    const std::vector<std::string> environment = {"EMBERFALL_CONFIG_DIR=" + (folder / "config").string(),
                                                  "EMBERFALL_HEADLESS=1"};
    RoleProcesses machines;
    machines.Open(folder, Clock::now() + std::chrono::milliseconds(kRoleDeadlineMs + 10000));
    for (const char* role : {"host", "guest1", "guest2"})
        machines.Start(role, {kRoleWord, role, folder.string(), std::to_string(periodMs)}, environment);
    machines.WaitFor([&] { return machines.AllEnded(); });
    // What still runs ends, and a server left over (it ends with its game
    // program normally).
    machines.EndAll();
    const auto result = ReadResult(folder / "host.result");
    for (auto& [role, child] : machines.children) {
        if (!ExitedCleanly(child)) {
            m.failure = role + " ended with " + std::to_string(child.status) + ":\n" + ReadFile(folder / (role + ".log"));
            return m;
        }
    }
    if (result.count("ticks") == 0 || result.count("seconds") == 0) {
        m.failure = "the host counted nothing:\n" + ReadFile(folder / "host.log");
        return m;
    }
    if (result.at("syncLost") != "0") {
        m.failure = "the machines lost step";
        return m;
    }
    m.ticks = uint32_t(std::stoul(result.at("ticks")));
    m.seconds = std::stod(result.at("seconds"));
    return m;
}

void BM_NetworkGameSpeed(benchmark::State& state)
{
    const uint32_t periodMs = uint32_t(state.range(1));
    uint32_t ticks = 0;
    double seconds = 0;
    for (auto _ : state) {
        const Measured m = PlayOneGame(periodMs);
        if (!m.failure.empty()) {
            state.SkipWithError(m.failure.c_str());
            return;
        }
        state.SetIterationTime(m.seconds);
        ticks += m.ticks;
        seconds += m.seconds;
    }
    state.counters["ticks_per_s"] = ticks / seconds;
    state.counters["set_ticks_per_s"] = 1000.0 / kTurnMs;
    state.counters["of_set_speed"] = ticks / seconds * kTurnMs / 1000.0;
}

}  // namespace

bool RunNetworkGameSpeedRole(int argc, char** argv, int& exitCode)
{
    if (argc < 5 || std::strcmp(argv[1], kRoleWord) != 0) return false;
    exitCode = PlayGame(argv[2], argv[3], uint32_t(std::atoi(argv[4])));
    return true;
}

// The players' choice of Normal (100 ms a tick) and Fast (50 ms).
BENCHMARK(BM_NetworkGameSpeed)
    ->ArgNames({"speed", "period_ms"})
    ->Args({1, 100})
    ->Args({2, 50})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Ticks per second of the whole program at each game speed: the first
// Cromagnon mission of the sample data, played as `emberfall play:cromag01`
// plays it (the window thread with its turn timer, the game thread with its
// main loop and the world's sub-step clock), with the speed chosen as the
// Speed menu chooses it. Each run is a child process of its own, so that the
// program starts afresh; it counts the ticks of about 12 seconds of play once
// the game has run a few ticks at its speed. The counters give the ticks a
// second measured and those the speed sets (Slow 5, Normal 10, Fast 20).
// Headless by default; with EMBERFALL_HEADLESS unset and DISPLAY naming an X
// server, the program plays in a real window there.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/program_entry.h"
#include "core/world_lock.h"
#include "platform/temp_dir.h"
#include "sample_data_set.h"
#include "world/gamestate.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kSettleTicks = 8;   // ticks at the new speed before counting
constexpr double kCountSeconds = 12;   // play counted a run, at the set speed
constexpr auto kGiveUp = std::chrono::seconds(180);

struct Measured {
    uint32_t ticks = 0;
    double seconds = 0;
};

// The world's tick, or 0 while there is none.
uint32_t WorldTick()
{
    std::lock_guard<WorldLockType> world(WorldLock);
    const Gamestate* gs = GetGamestate();
    return gs ? gs->tick : 0;
}

// Polls until the world's tick reaches `tick`; false on giving up.
bool WaitForTick(uint32_t tick, Clock::time_point deadline)
{
    while (WorldTick() < tick) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The child's part: plays the mission in `data` at speed `speedIndex` and
// writes what it measured to `out`. Never returns.
[[noreturn]] void PlayAndMeasure(const fs::path& data, int speedIndex, int periodMs, int out)
{
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 2);  // the program's log
    fs::current_path(data);
    const fs::path config = data / "config";
    fs::create_directories(config);
    setenv("EMBERFALL_CONFIG_DIR", config.c_str(), 1);

    std::thread program([] { WinMain("play:cromag01"); });
    const auto deadline = Clock::now() + kGiveUp;
    Measured m;
    if (WaitForTick(2, deadline)) {
        {
            // As the Speed menu chooses it, with the world still.
            std::lock_guard<WorldLockType> world(WorldLock);
            if (GameController* controller = GameController::Get()) controller->SetGameSpeed(speedIndex, true);
        }
        const uint32_t from = WorldTick() + kSettleTicks;
        const uint32_t count = uint32_t(kCountSeconds * 1000 / periodMs);
        if (WaitForTick(from, deadline)) {
            const uint32_t first = WorldTick();
            const Clock::time_point start = Clock::now();
            if (WaitForTick(first + count, deadline)) {
                const uint32_t last = WorldTick();
                m.ticks = last - first;
                m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
    }
    RequestProgramClose();
    program.join();
    const ssize_t written = write(out, &m, sizeof m);
    std::_Exit(written == ssize_t(sizeof m) ? 0 : 1);
}

// Runs one measured play in a child process.
bool MeasureInChild(const fs::path& data, int speedIndex, int periodMs, Measured& m)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        PlayAndMeasure(data, speedIndex, periodMs, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    const bool read_ = pid > 0 && read(pipeEnds[0], &m, sizeof m) == ssize_t(sizeof m);
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return read_ && m.ticks > 0 && m.seconds > 0;
}

// The sample data set, written once by a child process: writing scenarios
// sets the world's globals, which the measured runs must find untouched.
const fs::path& SampleData()
{
    static TempDir dir;
    static bool written = [] {
        const pid_t pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0) dup2(devNull, 2);
            std::_Exit(WriteSampleDataSet(dir.Path()) ? 0 : 1);
        }
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    static const fs::path none;
    return written ? dir.Path() : none;
}

void BM_GameSpeed(benchmark::State& state)
{
    const int speedIndex = int(state.range(0));
    const int periodMs = int(state.range(1));
    const fs::path& data = SampleData();
    if (data.empty()) {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    Measured total;
    for (auto _ : state) {
        Measured m;
        if (!MeasureInChild(data, speedIndex, periodMs, m)) {
            state.SkipWithError("the game did not play its ticks");
            return;
        }
        state.SetIterationTime(m.seconds);
        total.ticks += m.ticks;
        total.seconds += m.seconds;
    }
    state.counters["ticks_per_s"] = total.ticks / total.seconds;
    state.counters["set_ticks_per_s"] = 1000.0 / periodMs;
    state.counters["of_set_speed"] = total.ticks / total.seconds * periodMs / 1000.0;
}

}  // namespace

// Slow, Normal and Fast with the default periods of 200, 100 and 50 ms.
BENCHMARK(BM_GameSpeed)
    ->ArgNames({"speed", "period_ms"})
    ->Args({0, 200})
    ->Args({1, 100})
    ->Args({2, 50})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

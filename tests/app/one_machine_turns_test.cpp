// One machine's play as the program runs it: the real session, its turn
// timer on the window thread and the game thread's main loop. The world is a
// stand-in whose ticks take no time, its tick kept as the program keeps it (a
// plain number the game thread writes under WorldLock), so that
// ThreadSanitizer sees any other thread that reads it. Where a check is about
// what wakes the game thread, the test runs the turn timer's passes itself,
// on the window thread, and the loop's own looks after a wait come only after
// an hour: whatever the loop does then, something woke it. Every check counts
// what happened; none measures time (a deadline only cuts a hang short).
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "core/world_lock.h"
#include "fake_shell.h"
#include "net/net_session.h"
#include "platform/clock.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

namespace {

// The loop's shell with the session in it: turns are granted, received and
// taken as in the program.
class SessionShell : public FakeShell {
public:
    int32_t GamestateMode() override
    {
        ++modeReads;
        return FakeShell::GamestateMode();
    }
    uint32_t GamestateTick() override { return worldTick; }
    void SetGamestateTick(uint32_t t) override { worldTick = t; }
    int32_t GrantedTurn() override { return session ? session->turn() : -1; }
    bool SingleMachine() override { return session && session->singleMachine(); }
    bool MessagesWaiting() override
    {
        ++passes;  // once in every pass of the game thread's loop that may tick
        return session && session->loopbackBytes() > 0;
    }
    void ReceiveMessages() override
    {
        bool receive = true;
        {
            std::lock_guard<std::mutex> lock(callLock);
            if (windowCall) {
                windowCall();
                windowCall = nullptr;
                receive = std::exchange(receiveAfterCall, true);
            }
        }
        if (!session || !receive) return;
        const int32_t before = session->turn();
        session->ReceiveMessages();
        const int32_t taken = session->turn() - before;
        if (before >= 0 && taken > 0) {
            ++turnReceives;
            if (taken > 1) ++receivesOfSeveralTurns;
        }
    }
    bool StartLocalPlay() override { return session && session->StartLocalPlay(); }
    void RestartLocalTurnTimer() override
    {
        if (session) session->RestartLocalTurnTimer();
    }

    NetSession* session = nullptr;
    // What the next receive runs first (on the window thread), and whether
    // that receive then takes what waits.
    std::mutex callLock;
    std::function<void()> windowCall;
    bool receiveAfterCall = true;
    uint32_t worldTick = 1;  // the game thread's, under WorldLock
    std::atomic<int> passes{0}, modeReads{0}, turnReceives{0}, receivesOfSeveralTurns{0};
};

// The program's own answers for everything turns need; the screens that
// open with play are left out.
class TurnsHost : public NetSessionHost {
public:
    bool WorldExists() const override { return program.WorldExists(); }
    uint32_t WorldTick() const override { return program.WorldTick(); }
    bool WorldHoldsTurns() const override
    {
        // Asked only as the game thread tells the turn timer where the world
        // stands, right after its tick: what the timer now sees.
        published.store(program.WorldTick());
        return program.WorldHoldsTurns();
    }
    bool TerrainEditMode() const override
    {
        // The timer asks this at every pass that finds a turn due. Relaxed, so
        // that the test orders nothing between the threads that the program
        // does not order itself.
        if (platform::CurrentThreadId() != gameThread.load(std::memory_order_relaxed))
            timerLooks.fetch_add(1, std::memory_order_relaxed);
        return program.TerrainEditMode();
    }
    uint32_t GameSpeedMs() const override { return program.GameSpeedMs(); }
    void SetTickReady() override { program.SetTickReady(); }
    void ResetTickReady() override { program.ResetTickReady(); }
    void ResumePlay(int32_t turn) override { program.ResumePlay(turn); }
    uint32_t StartTurnTimer(uint32_t periodMs) override
    {
        return testRunsTimer ? 1 : program.StartTurnTimer(periodMs);
    }
    void KillTurnTimer(uint32_t handle) override
    {
        if (!testRunsTimer) program.KillTurnTimer(handle);
    }
    void TurnGrantWaiting() override { program.TurnGrantWaiting(); }

    mutable std::atomic<int> timerLooks{0};
    std::atomic<uint32_t> gameThread{0};
    // The world's tick as the game thread last told the turn timer.
    mutable std::atomic<uint32_t> published{0};
    // No platform timer: the test runs the timer's passes (TimerPass).
    bool testRunsTimer = false;

private:
    NetSessionHost& program = *ShellSessionHost();
};

class OneMachineTurns : public ::testing::Test {
protected:
    void SetUp() override { setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1); }
    // A test that stopped half-way still ends the program it started.
    void TearDown() override
    {
        if (result.valid()) Finish();
    }

    // Starts the program's threads with a loaded world and opens its play at
    // speed `speedIndex` (0 Slow, 1 Normal, 2 Fast), as the menus do. With
    // `testRunsTimer` the test runs the turn timer's passes, and the game
    // thread looks on its own only an hour after it went to sleep.
    void StartPlay(int32_t speedIndex, bool testRunsTimer = false)
    {
        host.testRunsTimer = testRunsTimer;
        ShellOptions options;
        if (testRunsTimer) options.longestIdleWaitMs = 3600000;
        shell.worldExists = true;
        shell.mode = 3;
        // The shutdown deletes the session with the program's other objects.
        shell.session = new NetSession(&host);
        SetTheNetSession(shell.session);
        GameReadyEvent.Reset();  // still set from an earlier run
        result = std::async(std::launch::async, [options] { return GameThreadMain("", options); });
        ASSERT_TRUE(GameReadyEvent.Wait(120000)) << "the game thread never became ready";
        GameController* controller = GameController::Get();
        ASSERT_NE(controller, nullptr);
        controller->SetGameSpeed(speedIndex, false);
        SendDisplayMessage(MSG_START_PLAY, 0, 0);
    }

    uint32_t WorldTick()
    {
        std::lock_guard<WorldLockType> world(WorldLock);
        return shell.worldTick;
    }

    // Waits until the world has run `ticks` more ticks; false when it has
    // not within a minute (a busy machine takes a few seconds at most).
    bool PlayTicks(uint32_t ticks)
    {
        const uint32_t until = WorldTick() + ticks;
        for (int i = 0; i < 12000 && WorldTick() < until; ++i) platform::Sleep(5);
        return WorldTick() >= until;
    }

    // Runs `call` on the window thread and returns when it has. The receive
    // that runs it takes nothing unless `thenReceive` is set: as in the
    // program, the world's turns are received only while the game thread
    // waits for them, never beside a tick it runs.
    void OnWindowThread(const std::function<void()>& call, bool thenReceive = false)
    {
        {
            std::lock_guard<std::mutex> lock(shell.callLock);
            shell.windowCall = call;
            shell.receiveAfterCall = thenReceive;
        }
        SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
    }

    // A pass of the turn timer `ms` after the last, on the window thread as
    // the program's timer runs; what it grants waits in the loop-back for
    // the game thread, which only the grant's wake-up tells. The turns
    // granted (the last granted before and after).
    std::pair<int32_t, int32_t> TimerPass(uint32_t ms)
    {
        timerNow += ms;
        std::pair<int32_t, int32_t> granted;
        OnWindowThread(
            [&] {
                granted.first = shell.session->lastTurnGranted();
                shell.session->GrantDueTurns(timerNow);
                granted.second = shell.session->lastTurnGranted();
            },
            false);
        return granted;
    }

    // Waits until `done` holds; false when it has not within a minute (it
    // holds at once unless something is broken).
    static bool Eventually(const std::function<bool()>& done)
    {
        for (int i = 0; i < 12000 && !done(); ++i) platform::Sleep(5);
        return done();
    }

    int32_t Finish()
    {
        RequestProgramClose();
        if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            ADD_FAILURE() << "the program did not shut down";
            std::abort();
        }
        shell.session = nullptr;
        return result.get();
    }

    TempDir dir;
    SessionShell shell;
    TurnsHost host;
    std::future<int32_t> result;
    uint32_t timerNow = 0;  // the test's clock for the timer's passes
};

}  // namespace

// Each turn the timer grants wakes the sleeping game thread, which takes it
// alone and runs its tick: the game thread looks on its own only after an
// hour here, so a grant that did not wake it would stand untaken.
TEST_F(OneMachineTurns, EachGrantedTurnWakesTheGameThreadWhichTakesItAlone)
{
    StartPlay(2, true);
    const uint32_t period = host.GameSpeedMs();
    for (int turn = 1; turn <= 30; ++turn) {
        const uint32_t tick = WorldTick();
        const auto [before, after] = TimerPass(period);
        ASSERT_EQ(after, before + 1) << "turn " << turn << ": one pass a period grants one turn";
        ASSERT_TRUE(Eventually([&] { return WorldTick() == tick + 1; }))
            << "turn " << turn << ": the grant did not wake the game thread";
    }
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(shell.turnReceives, 30);
    EXPECT_EQ(shell.receivesOfSeveralTurns, 0);
}

// Between turns the game thread sleeps: a wake-up it never cleared would
// make every wait return at once, thousands of passes while the test waits
// for the next tick. It takes a few passes a turn.
TEST_F(OneMachineTurns, TheGameThreadSleepsBetweenTurns)
{
    StartPlay(2, true);
    const uint32_t period = host.GameSpeedMs();
    TimerPass(period);
    ASSERT_TRUE(Eventually([&] { return WorldTick() == 2; })) << "the world did not play";
    const int passesBefore = shell.passes;
    for (uint32_t tick = 2; tick < 42; ++tick) {
        TimerPass(period);
        ASSERT_TRUE(Eventually([&] { return WorldTick() == tick + 1; })) << "the world did not play";
        // The world ticked: any wake-up left set shows as passes meanwhile.
        for (int look = 0; look < 5; ++look) OnWindowThread([] {}, false);
    }
    const int passes = shell.passes - passesBefore;
    EXPECT_EQ(Finish(), 0);
    EXPECT_LE(passes, 3 * 40) << passes << " passes for 40 ticks";
}

// As soon as the world has run a tick the turn timer knows it: the game
// thread tells it before it goes to sleep, not at its next wake-up. A timer
// pass that finds the world behind then grants up to four turns beyond its
// tick, never more: a world that could not keep up runs at most four ticks
// in a rush before it is back at the game speed.
TEST_F(OneMachineTurns, TheTimerSeesEachTickBeforeTheGameThreadSleepsAndGrantsFourTurnsAhead)
{
    StartPlay(1, true);
    const uint32_t period = host.GameSpeedMs();
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        const uint32_t tick = WorldTick();
        TimerPass(period);
        ASSERT_TRUE(Eventually([&] { return WorldTick() == tick + 1; })) << "the world did not play";
        ASSERT_TRUE(Eventually([&] { return host.published == tick + 1; }))
            << "the game thread went to sleep with the timer still seeing tick " << host.published.load();
        // The timer comes a second late: the world is at tick + 1, and the
        // timer grants to tick + 1 + 4.
        const int32_t after = TimerPass(10 * period).second;
        EXPECT_EQ(after, int32_t(tick + 1) + 4);
        // The world takes the turns granted, then stands until the next.
        ASSERT_TRUE(Eventually([&] { return WorldTick() == uint32_t(after) + 1; })) << "the world did not catch up";
        ASSERT_TRUE(Eventually([&] { return host.published == uint32_t(after) + 1; }));
    }
    EXPECT_EQ(Finish(), 0);
}

// The world ticks on the game thread while the window thread's timer grants
// turns by it, the speed changes from a third thread (as the speed benchmark
// changes it) and from the window thread (as the Speed menu does), and the
// world pauses and resumes: ThreadSanitizer checks that the timer reads
// nothing the game thread writes unguarded, and the schedule goes on.
TEST_F(OneMachineTurns, AWorldTicksUnderTheRealTimerThroughSpeedChangesAndAPause)
{
    // Each tick lasts until the timer has looked at the schedule while it
    // runs, as a real world's work keeps the game thread while the timer
    // looks. A timer held up elsewhere (the window thread waiting for the
    // world) lets the tick end after a while.
    shell.onUpdate = [this] {
        host.gameThread.store(platform::CurrentThreadId(), std::memory_order_relaxed);
        const int seen = host.timerLooks.load(std::memory_order_relaxed);
        for (int i = 0; i < 300 && host.timerLooks.load(std::memory_order_relaxed) == seen; ++i) platform::Sleep(1);
    };
    StartPlay(1);
    GameController* controller = GameController::Get();
    ASSERT_TRUE(PlayTicks(10)) << "the world did not play at Normal";
    {
        std::lock_guard<WorldLockType> world(WorldLock);
        controller->SetGameSpeed(2, true);
    }
    ASSERT_TRUE(PlayTicks(20)) << "the world did not play at Fast";
    OnWindowThread([&] { controller->SetGameSpeed(1, true); });
    ASSERT_TRUE(PlayTicks(10)) << "the world did not play at Normal again";

    OnWindowThread([&] { shell.mode = 5; });
    // Paused, the world stands while the game thread goes on looking (each
    // look reads the mode, every 25 ms while paused) and the timer with it.
    auto looks = [&](int more) {
        const int until = shell.modeReads + more;
        for (int i = 0; i < 12000 && shell.modeReads < until; ++i) platform::Sleep(5);
        return shell.modeReads >= until;
    };
    ASSERT_TRUE(looks(10)) << "the paused game thread stopped";
    const uint32_t pausedAt = WorldTick();
    ASSERT_TRUE(looks(40)) << "the paused game thread stopped";
    EXPECT_EQ(WorldTick(), pausedAt) << "the world ticked while paused";
    OnWindowThread([&] { shell.mode = 3; });
    ASSERT_TRUE(PlayTicks(10)) << "the world did not play on after the pause";
    EXPECT_EQ(Finish(), 0);
}

// One machine's play as the program runs it: the real session, its turn
// timer on the window thread and the game thread's main loop, at the real
// timer's rate. The world is a stand-in whose ticks take no time, its tick
// kept as the program keeps it (a plain number the game thread writes under
// WorldLock), so that ThreadSanitizer sees any other thread that reads it.
// Every check counts what happened; none measures time.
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
        {
            std::lock_guard<std::mutex> lock(callLock);
            if (windowCall) {
                windowCall();
                windowCall = nullptr;
            }
        }
        if (!session) return;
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
    // What the next receive runs first (on the window thread).
    std::mutex callLock;
    std::function<void()> windowCall;
    uint32_t worldTick = 1;  // the game thread's, under WorldLock
    std::atomic<int> passes{0}, modeReads{0}, turnReceives{0}, receivesOfSeveralTurns{0};
};

// The program's own answers for everything turns need; the screens that
// open with play are left out.
class TurnsHost : public NetSessionHost {
public:
    bool WorldExists() const override { return program.WorldExists(); }
    uint32_t WorldTick() const override { return program.WorldTick(); }
    bool WorldHoldsTurns() const override { return program.WorldHoldsTurns(); }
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
    uint32_t StartTurnTimer(uint32_t periodMs) override { return program.StartTurnTimer(periodMs); }
    void KillTurnTimer(uint32_t handle) override { program.KillTurnTimer(handle); }
    void TurnGrantWaiting() override { program.TurnGrantWaiting(); }

    mutable std::atomic<int> timerLooks{0};
    std::atomic<uint32_t> gameThread{0};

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
    // speed `speedIndex` (0 Slow, 1 Normal, 2 Fast), as the menus do.
    void StartPlay(int32_t speedIndex)
    {
        shell.worldExists = true;
        shell.mode = 3;
        // The shutdown deletes the session with the program's other objects.
        shell.session = new NetSession(&host);
        SetTheNetSession(shell.session);
        GameReadyEvent.Reset();  // still set from an earlier run
        result = std::async(std::launch::async, [] { return GameThreadMain("", ShellOptions{}); });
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

    // Runs `call` on the window thread and returns when it has.
    void OnWindowThread(const std::function<void()>& call)
    {
        {
            std::lock_guard<std::mutex> lock(shell.callLock);
            shell.windowCall = call;
        }
        SendDisplayMessage(MSG_RECEIVE_NETWORK, 0, 0);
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
};

}  // namespace

// At Fast a turn is granted every 50 ms, while the idle game thread looks
// again on its own only after 100 ms: unless the grant wakes it, it finds two
// turns or more at every look.
TEST_F(OneMachineTurns, EachGrantedTurnWakesTheGameThreadWhichTakesItAlone)
{
    StartPlay(2);
    ASSERT_TRUE(PlayTicks(60)) << "the world did not play";
    EXPECT_EQ(Finish(), 0);
    EXPECT_GE(shell.turnReceives, 30);
    // A busy machine may be late for a turn now and then, not for most.
    EXPECT_LT(shell.receivesOfSeveralTurns * 4, shell.turnReceives.load())
        << shell.receivesOfSeveralTurns << " of " << shell.turnReceives << " receives took more than one turn";
}

// Between turns the game thread sleeps: a wake-up it never cleared would
// make every wait return at once, thousands of passes a turn.
TEST_F(OneMachineTurns, TheGameThreadSleepsBetweenTurns)
{
    StartPlay(2);
    const int passesBefore = shell.passes;
    const uint32_t tickBefore = WorldTick();
    ASSERT_TRUE(PlayTicks(40)) << "the world did not play";
    const int passes = shell.passes - passesBefore;
    const int ticks = int(WorldTick() - tickBefore);
    EXPECT_EQ(Finish(), 0);
    // About one pass a turn; the margin is for frames and late wake-ups.
    EXPECT_LE(passes, 10 * ticks + 50) << passes << " passes for " << ticks << " ticks";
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

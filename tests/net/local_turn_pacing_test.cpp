// The single machine's turns on a clock the test runs, millisecond by
// millisecond: the window thread's turn timer grants turns into the
// loop-back, and the game thread's world runs one tick per granted turn. A
// tick that is granted at least two turns ahead catches up at once; any other
// spreads its sub-steps over one turn period (or over its work, when that
// takes longer). The game thread sees the loop-back when it takes a granted
// tick, and otherwise only when it looks again after a wait.
#include "net/net_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class PacedWorld : public NetSessionHost {
public:
    bool WorldExists() const override { return true; }
    uint32_t WorldTick() const override { return tick; }
    bool WorldHoldsTurns() const override { return paused; }
    uint32_t GameSpeedMs() const override { return period; }
    uint32_t StartTurnTimer(uint32_t periodMs) override
    {
        timerPeriods.push_back(periodMs);
        return 1;
    }

    uint32_t tick = 1;  // the next tick to run
    uint32_t period = 100;
    bool paused = false;
    std::vector<uint32_t> timerPeriods;  // each start of the turn timer
};

struct Pacing {
    const char* what;
    uint32_t period;    // the game speed: ms a turn
    uint32_t workMs;    // what a tick's own work takes
    uint32_t lookMs;    // how long the idle game thread waits before it looks again
    int latePass;       // the timer pass the window thread holds up (0: none)
    uint32_t lateByMs;  // and by how long
    uint32_t heavyUntilMs = 0;  // until then each tick's work takes 1.5 periods
};

struct Outcome {
    int ticks = 0;         // ticks run
    int ticksAfterHeavy = 0;
    int32_t mostAhead = 0;  // the most turns granted beyond the next tick the world runs
};

// Runs `periods` turn periods of play.
Outcome Play(const Pacing& p, int periods)
{
    PacedWorld world;
    world.period = p.period;
    NetSession session(&world);
    session.PublishWorld();
    EXPECT_TRUE(session.StartLocalPlay());
    session.ReceiveMessages();  // play opens at turn 0

    Outcome out;
    uint32_t nextPass = p.period;  // the platform timer: due one period after it was taken
    int passes = 0;
    bool running = false;
    uint32_t tickEnds = 0;
    uint32_t nextLook = 0;
    const uint32_t end = uint32_t(periods) * p.period;
    for (uint32_t now = 0; now < end; ++now) {
        if (now >= nextPass) {
            session.GrantDueTurns(now);
            // The lead as the grant leaves it, before the world takes its tick.
            out.mostAhead = std::max(out.mostAhead, int32_t(uint32_t(session.lastTurnGranted()) - world.tick));
            nextPass = now + p.period;
            if (++passes == p.latePass) nextPass += p.lateByMs;
        }
        if (running && now >= tickEnds) {
            running = false;
            world.tick += 1;
            session.PublishWorld();
            out.ticks += 1;
            if (p.heavyUntilMs != 0 && now > p.heavyUntilMs) out.ticksAfterHeavy += 1;
            nextLook = now + p.lookMs;
        }
        if (running) continue;
        const bool granted = int32_t(uint32_t(session.turn()) - world.tick) >= 0;
        if (granted || now >= nextLook) {
            session.ReceiveMessages();
            if (!granted) nextLook = now + p.lookMs;
        }
        const int32_t ahead = int32_t(uint32_t(session.turn()) - world.tick);
        if (ahead < 0) continue;
        const uint32_t work = now < p.heavyUntilMs ? p.period * 3 / 2 : p.workMs;
        running = true;
        tickEnds = now + (ahead > 1 ? work : std::max(work, p.period));
    }
    return out;
}

}  // namespace

TEST(LocalTurnPacing, EachTurnPeriodGivesATickWhenTheWorkFits)
{
    const Pacing cases[] = {
        {"Normal, seen at once", 100, 10, 0, 0, 0},
        {"Normal, seen after the frame wait", 100, 10, 26, 0, 0},
        {"Normal, seen after the longest wait", 100, 10, 100, 0, 0},
        {"Slow, seen after the frame wait", 200, 10, 26, 0, 0},
        {"Fast, seen after the frame wait", 50, 10, 26, 0, 0},
        {"Fast, heavy work that still fits", 50, 45, 26, 0, 0},
    };
    constexpr int kPeriods = 300;
    for (const Pacing& p : cases) {
        const Outcome out = Play(p, kPeriods);
        // The world may be a few turns behind at the end, never more.
        EXPECT_GE(out.ticks, kPeriods - NetSession::kMaxTurnLead - 1) << p.what;
        EXPECT_LE(out.ticks, kPeriods) << p.what;
    }
}

TEST(LocalTurnPacing, ALateTurnIsMadeUpNotAddedToEveryTick)
{
    const Pacing cases[] = {
        {"a timer pass 250 ms late", 100, 10, 26, 20, 250},
        {"a timer pass 150 ms late at Fast", 50, 10, 10, 20, 150},
        {"a timer pass 90 ms late at Slow", 200, 10, 26, 20, 90},
    };
    constexpr int kPeriods = 300;
    for (const Pacing& p : cases) {
        const Outcome out = Play(p, kPeriods);
        EXPECT_GE(out.ticks, kPeriods - NetSession::kMaxTurnLead - 1) << p.what;
        EXPECT_LE(out.ticks, kPeriods) << p.what;
    }
}

TEST(LocalTurnPacing, AWorldThatCannotKeepUpSlowsDownAndOwesNothingAfterwards)
{
    // Every tick takes one and a half periods for the first 20 seconds.
    const Pacing p{"heavy, then light", 100, 10, 26, 0, 0, 20000};
    const Outcome out = Play(p, 400);
    // Granted up to the lead and never beyond it: four turns, so that a
    // world that could not keep up runs at most four ticks in a rush before
    // it is back at the game speed. (The value is what the game promises,
    // not whatever the constant holds.)
    EXPECT_EQ(out.mostAhead, 4);
    EXPECT_EQ(out.mostAhead, NetSession::kMaxTurnLead);
    // Afterwards the world keeps the period: the turns it lost while it was
    // slow are not run in a rush.
    EXPECT_LE(out.ticksAfterHeavy, 200 + NetSession::kMaxTurnLead);
    EXPECT_GE(out.ticksAfterHeavy, 200 - NetSession::kMaxTurnLead - 1);
    EXPECT_LT(out.ticks, 200 + 20000 / 100);
}

namespace {

// A world whose ticks take no time, under a timer that looks every 10 ms as
// the program's does at Fast: every granted turn is taken as soon as it is
// granted, so what is granted when shows alone.
class QuickPlay {
public:
    explicit QuickPlay(uint32_t period)
    {
        world.period = period;
        session.PublishWorld();
        EXPECT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();  // play opens at turn 0
    }

    // Runs the clock on to `until`; returns the turns granted meanwhile.
    int RunUntil(uint32_t until)
    {
        int grants = 0;
        for (; now < until; ++now) {
            if (now % 10 == 0) {
                const int32_t before = session.lastTurnGranted();
                session.GrantDueTurns(now);
                grants += session.lastTurnGranted() - before;
            }
            if (world.paused) continue;
            session.ReceiveMessages();
            while (int32_t(uint32_t(session.turn()) - world.tick) >= 0) {
                world.tick += 1;
                session.PublishWorld();
            }
        }
        return grants;
    }

    // The world pauses or resumes, and says so as the game thread does.
    void Pause(bool on)
    {
        world.paused = on;
        session.PublishWorld();
    }

    PacedWorld world;
    NetSession session{&world};
    uint32_t now = 0;
};

}  // namespace

TEST(LocalTurnPacing, PlayResumesFromAPauseOwingNoTurnOfIt)
{
    QuickPlay play(100);
    EXPECT_EQ(play.RunUntil(2000), 20);
    play.Pause(true);
    EXPECT_EQ(play.RunUntil(3000), 0) << "a turn granted while paused";
    play.Pause(false);
    // One turn at the first look, the next a period later: the second of
    // pause is not made up in a rush.
    EXPECT_EQ(play.RunUntil(3050), 1);
    EXPECT_EQ(play.RunUntil(4000), 9);
}

TEST(LocalTurnPacing, ASpeedChangeTakesEffectAtTheTimersNextLook)
{
    const struct {
        const char* what;
        uint32_t from, to;
        int grantedIn200Ms;  // after the change, just after a grant
    } cases[] = {
        {"Slow to Fast", 200, 50, 4},
        {"Normal to Fast", 100, 50, 4},
        {"Slow to Normal", 200, 100, 2},
    };
    for (const auto& c : cases) {
        QuickPlay play(c.from);
        play.RunUntil(2001);  // a turn was granted at 2000
        // As the Speed menu changes it, on another thread than the timer's.
        play.world.period = c.to;
        play.session.RestartLocalTurnTimer();
        // The new speed from the next look on, not after the rest of the
        // old period.
        EXPECT_EQ(play.RunUntil(2201), c.grantedIn200Ms) << c.what;
        ASSERT_FALSE(play.world.timerPeriods.empty()) << c.what;
        EXPECT_EQ(play.world.timerPeriods.back(), c.to) << c.what << ": the timer looks at the old rate";
        EXPECT_EQ(play.RunUntil(4001), int(1800 / c.to)) << c.what;
    }
}

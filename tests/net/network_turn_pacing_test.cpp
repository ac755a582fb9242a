// A network game's turns on a clock the test runs, millisecond by
// millisecond: the server's turn clock is looked at every 20 ms or so (some
// looks come late), and each turn it grants reaches every machine at once.
// Each machine runs one tick per granted turn; a tick granted at least two
// turns ahead catches up at once, any other spreads over the game speed's
// period (or over its work, when that takes longer). A machine reports its
// lag when it takes a turn, by the session's own rule, and the server takes
// the reports at its next look, as its message handler does.
#include "net/turn_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/game_messages.h"
#include "net/net_session.h"

namespace {

class Machine : public NetSessionHost {
public:
    bool WorldExists() const override { return true; }
    uint32_t WorldTick() const override { return tick; }

    uint32_t tick = 0;      // the tick it runs or runs next
    int32_t granted = -1;   // the last turn it was granted
    bool running = false;
    uint32_t tickEnds = 0;
    uint32_t ticks = 0;     // ticks run
    int32_t mostAhead = 0;  // the most turns granted beyond its tick
};

struct Game {
    uint32_t periodMs = 100;  // the players' game speed
    // A machine's work for a tick begun at `now` (ms).
    std::function<uint32_t(int machine, uint32_t now)> workMs = [](int, uint32_t) { return 10u; };
    // How long after a look the next one comes (ms), by the look's number.
    std::function<uint32_t(int look)> nextLookMs = [](int) { return 20u; };
    uint32_t playStartsMs = 1000;
};

struct Outcome {
    std::vector<uint32_t> turnTimes;  // when each turn was granted
    int mostTurnsInOneLook = 0;
    int lagReports = 0;
    int32_t mostAhead = 0;           // of any machine
    std::vector<uint32_t> ticks;     // of each machine

    // Turns granted in [from, to).
    int TurnsBetween(uint32_t from, uint32_t to) const
    {
        return int(std::count_if(turnTimes.begin(), turnTimes.end(),
                                 [&](uint32_t t) { return t >= from && t < to; }));
    }
};

// Runs the game for `endMs` of the test's clock with three machines.
Outcome Play(const Game& g, uint32_t endMs)
{
    std::vector<Machine> machines(3);
    std::vector<std::unique_ptr<NetSession>> sessions;
    for (Machine& m : machines) sessions.push_back(std::make_unique<NetSession>(&m));

    Outcome out;
    uint32_t now = 0;
    std::vector<int32_t> reports;  // lag reports on their way to the server
    int turnsThisLook = 0;
    TurnClock clock([&](const uint8_t* message, size_t size) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(message, size, h) || h.type != kMsgTurnTick) return true;
        out.turnTimes.push_back(now);
        turnsThisLook += 1;
        for (size_t i = 0; i < machines.size(); ++i) {
            Machine& m = machines[i];
            m.granted = h.turn;
            const std::vector<uint8_t> report = sessions[i]->LagReportFor(m.granted, m.tick);
            LagReportMessage lag;
            if (!report.empty() && ParseGameMessage(report, lag)) reports.push_back(lag.lag);
            m.mostAhead = std::max(m.mostAhead, int32_t(uint32_t(m.granted) - m.tick));
        }
        return true;
    });

    uint32_t nextLook = 0;
    int looks = 0;
    bool started = false;
    for (; now < endMs; ++now) {
        if (!started && now >= g.playStartsMs) {
            clock.Start(0);
            started = true;
        }
        if (now >= nextLook) {
            turnsThisLook = 0;
            clock.RunTurnClock(now, [&] {
                for (int32_t lag : reports) clock.OnLagReport(std::min(lag, 40), now);
                out.lagReports += int(reports.size());
                reports.clear();
            });
            out.mostTurnsInOneLook = std::max(out.mostTurnsInOneLook, turnsThisLook);
            nextLook = now + g.nextLookMs(looks++);
        }
        for (size_t i = 0; i < machines.size(); ++i) {
            Machine& m = machines[i];
            if (m.running && now >= m.tickEnds) {
                m.running = false;
                m.tick += 1;
                m.ticks += 1;
            }
            if (m.running || m.granted < 0 || int32_t(uint32_t(m.granted) - m.tick) < 0) continue;
            const uint32_t work = g.workMs(int(i), now);
            const bool catchUp = uint32_t(m.granted) - m.tick > 1;
            m.running = true;
            m.tickEnds = now + (catchUp ? work : std::max(work, g.periodMs));
        }
    }
    for (const Machine& m : machines) {
        out.mostAhead = std::max(out.mostAhead, m.mostAhead);
        out.ticks.push_back(m.ticks);
    }
    return out;
}

// The slow start's 15 seconds are over by then.
constexpr uint32_t kPaced = 17000;

}  // namespace

TEST(NetworkTurnPacing, LateLooksAreMadeUp)
{
    struct Case {
        const char* what;
        std::function<uint32_t(int)> nextLookMs;
    };
    const Case cases[] = {
        {"every look on time", [](int) { return 20u; }},
        {"looks 20 to 36 ms apart", [](int look) { return 20u + uint32_t(look * 7 % 17); }},
        {"every tenth look 150 ms late", [](int look) { return look % 10 == 9 ? 170u : 20u; }},
        {"a look 170 ms late every two seconds", [](int look) { return look % 100 == 99 ? 190u : 20u; }},
        {"looks 70 ms apart", [](int) { return 70u; }},
    };
    constexpr uint32_t kSeconds = 60;
    for (const Case& c : cases) {
        Game g;
        g.nextLookMs = c.nextLookMs;
        const Outcome out = Play(g, kPaced + kSeconds * 1000 + 1000);
        // One turn every 100 ms, as set: the time of the late looks is not lost.
        const int turns = out.TurnsBetween(kPaced, kPaced + kSeconds * 1000);
        EXPECT_GE(turns, int(kSeconds * 10) - 1) << c.what;
        EXPECT_LE(turns, int(kSeconds * 10) + 1) << c.what;
        EXPECT_LE(out.mostTurnsInOneLook, TurnClock::kMaxTurnLead) << c.what;
        // Nobody fell behind, so nobody reported lag.
        EXPECT_EQ(out.lagReports, 0) << c.what;
        EXPECT_LE(out.mostAhead, 2) << c.what;
    }
}

TEST(NetworkTurnPacing, ALookLaterThanTheLeadGrantsTheLeadAndSkipsTheRest)
{
    // Once, at 30 s, the server looks a whole second late.
    Game g;
    g.nextLookMs = [](int look) { return look == 1500 ? 1020u : 20u; };
    const Outcome out = Play(g, kPaced + 61000);
    EXPECT_EQ(out.mostTurnsInOneLook, TurnClock::kMaxTurnLead);
    // The ten turns of that second: two are granted, eight skipped; the
    // rest keep the beat.
    const int turns = out.TurnsBetween(kPaced, kPaced + 60000);
    EXPECT_GE(turns, 600 - 10 + TurnClock::kMaxTurnLead - 1);
    EXPECT_LE(turns, 600 - 10 + TurnClock::kMaxTurnLead + 1);
    // The machines took the two turns at once without falling behind.
    EXPECT_EQ(out.lagReports, 0);
    EXPECT_LE(out.mostAhead, TurnClock::kMaxTurnLead);
}

TEST(NetworkTurnPacing, AMachineThatCannotKeepUpSlowsTheGameAndNothingIsOwedAfterwards)
{
    // The third machine needs 150 ms a tick from 20 s to 50 s; the looks are
    // late now and then throughout.
    Game g;
    g.workMs = [](int machine, uint32_t now) { return machine == 2 && now >= 20000 && now < 50000 ? 150u : 10u; };
    g.nextLookMs = [](int look) { return 20u + uint32_t(look * 7 % 17); };
    const Outcome out = Play(g, 80000);
    // It reported its lag, and the game went at about its pace, not at the set one.
    EXPECT_GT(out.lagReports, 0);
    const int slowTurns = out.TurnsBetween(25000, 50000);
    EXPECT_LT(slowTurns, 250 * 8 / 10);
    EXPECT_GT(slowTurns, 250 / 2);
    // It never fell far behind: the lag stretched the turns first.
    EXPECT_LE(out.mostAhead, 8);
    // Caught up again, the game keeps its set speed and rushes nothing.
    const int after = out.TurnsBetween(55000, 80000);
    EXPECT_GE(after, 249);
    EXPECT_LE(after, 251);
    EXPECT_LE(out.mostTurnsInOneLook, TurnClock::kMaxTurnLead);
    // Every machine ran every turn granted, but for the last one or two.
    for (uint32_t ticks : out.ticks) {
        EXPECT_LE(ticks, uint32_t(out.turnTimes.size()));
        EXPECT_GE(ticks + 2, uint32_t(out.turnTimes.size()));
    }
}

TEST(NetworkTurnPacing, TheFirstFifteenSecondsGiveATurnASecondHoweverLateTheLooks)
{
    struct Case {
        const char* what;
        std::function<uint32_t(int)> nextLookMs;
    };
    const Case cases[] = {
        {"looks on time", [](int) { return 20u; }},
        {"looks 20 to 36 ms apart", [](int look) { return 20u + uint32_t(look * 7 % 17); }},
        {"a look 1.5 s late", [](int look) { return look == 200 ? 1520u : 20u; }},
    };
    for (const Case& c : cases) {
        Game g;
        g.nextLookMs = c.nextLookMs;
        const Outcome out = Play(g, 20000);
        ASSERT_FALSE(out.turnTimes.empty()) << c.what;
        // No turn before play starts; then a turn a second for 15 seconds.
        EXPECT_GE(out.turnTimes.front(), g.playStartsMs) << c.what;
        const uint32_t first = out.turnTimes.front();
        EXPECT_GE(out.TurnsBetween(first, first + 15000), 14) << c.what;
        EXPECT_LE(out.TurnsBetween(first, first + 15000), 16) << c.what;
        // Then the set pace.
        EXPECT_GE(out.TurnsBetween(first + 16000, first + 19000), 29) << c.what;
        EXPECT_LE(out.TurnsBetween(first + 16000, first + 19000), 31) << c.what;
    }
}

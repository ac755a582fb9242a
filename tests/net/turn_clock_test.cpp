#include "net/turn_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/game_messages.h"

namespace {

struct Sent {
    uint16_t type;
    uint16_t length;
    int32_t turn;
    std::vector<uint8_t> bytes;
};

struct Recorder {
    std::vector<Sent> sent;
    TurnClock::SendFn Fn()
    {
        return [this](const uint8_t* m, size_t n) {
            GameMessageHeader h;
            EXPECT_TRUE(ReadGameMessageHeader(m, n, h));
            sent.push_back({h.type, h.length, h.turn, std::vector<uint8_t>(m, m + n)});
            return true;
        };
    }
};

}  // namespace

TEST(TurnClock, IntervalFollowsLagAndSlowStart)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    EXPECT_EQ(clock.CurrentInterval(5000), 1000u);  // before play: idle pacing
    clock.Start(0);
    EXPECT_EQ(clock.CurrentInterval(5000), 1000u);  // slow start begins
    EXPECT_EQ(clock.CurrentInterval(19999), 1000u);
    EXPECT_EQ(clock.CurrentInterval(20001), 100u);  // 15 s later: normal pacing

    const struct {
        int32_t lag;
        uint32_t interval;
    } cases[] = {{1, 150}, {3, 250}, {17, 950}, {18, 1000}, {40, 1000}};
    for (const auto& c : cases) {
        TurnClock t(rec.Fn());
        t.Start(0);
        t.CurrentInterval(1);
        t.CurrentInterval(16000);  // past the slow start
        t.OnLagReport(c.lag, 16000);
        EXPECT_EQ(t.CurrentInterval(16001), c.interval) << "lag " << c.lag;
    }
}

TEST(TurnClock, FlushStampsBundlesAndGrants)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    clock.Start(5);

    // A turn without commands sends only the tick.
    clock.FlushCommandQueue();
    ASSERT_EQ(rec.sent.size(), 1u);
    EXPECT_EQ(rec.sent[0].type, kMsgTurnTick);
    EXPECT_EQ(rec.sent[0].turn, 5);
    EXPECT_EQ(clock.turn(), 6);

    // 40,000 bytes of commands go out as two bundles cut at byte 31,992.
    rec.sent.clear();
    auto cmd = BuildGameMessage(DestroyCommand{});  // 12 bytes
    const int count = 40000 / 12 + 1;               // 40,008 bytes
    for (int i = 0; i < count; ++i) clock.QueueCommand(cmd.data(), cmd.size());
    clock.FlushCommandQueue();
    ASSERT_EQ(rec.sent.size(), 3u);
    EXPECT_EQ(rec.sent[0].type, kMsgBundle);
    EXPECT_EQ(rec.sent[0].length, 8 + 31992);
    EXPECT_EQ(rec.sent[1].length, 8 + (count * 12 - 31992));
    EXPECT_EQ(rec.sent[2].type, kMsgTurnTick);
    EXPECT_EQ(clock.queuedBytes(), 0u);

    // Glued back together, every command carries the turn stamp.
    std::vector<uint8_t> glued(rec.sent[0].bytes.begin() + 8, rec.sent[0].bytes.end());
    glued.insert(glued.end(), rec.sent[1].bytes.begin() + 8, rec.sent[1].bytes.end());
    for (size_t pos = 0; pos < glued.size(); pos += 12) {
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(glued.data() + pos, glued.size() - pos, h));
        ASSERT_EQ(h.turn, 6);
    }
}

TEST(TurnClock, PauseHoldsTurnsUntilToggledAgain)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    clock.Start(0);
    clock.OnPauseToggle();
    clock.OnPauseToggle();  // a pause is already asked: ignored
    EXPECT_TRUE(clock.pauseAsked());
    clock.FlushCommandQueue();
    ASSERT_EQ(rec.sent.size(), 2u);
    EXPECT_EQ(rec.sent[0].type, kMsgTurnTick);
    EXPECT_EQ(rec.sent[0].turn, 0);
    EXPECT_EQ(rec.sent[1].type, kMsgPauseToggle);
    EXPECT_EQ(rec.sent[1].turn, 1);
    EXPECT_TRUE(clock.paused());

    rec.sent.clear();
    clock.FlushCommandQueue();
    EXPECT_TRUE(rec.sent.empty());

    clock.OnPauseToggle();  // resumes at once
    ASSERT_EQ(rec.sent.size(), 1u);
    EXPECT_EQ(rec.sent[0].type, kMsgPauseToggle);
    EXPECT_FALSE(clock.paused());
}

TEST(TurnClock, LagReportsFollowTheHighLagRules)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    const uint32_t now = 600000;  // long after start-up

    // No high-lag period runs, so the clock itself is measured: a lag above
    // 10 is dropped at once and reports are ignored for 10 s.
    clock.OnLagReport(15, now);
    EXPECT_EQ(clock.lag(), 0);
    clock.OnLagReport(12, now + 9999);
    EXPECT_EQ(clock.lag(), 0);  // held

    clock.OnLagReport(25, now + 10001);  // the hold is over: a high-lag period starts
    EXPECT_EQ(clock.lag(), 25);
    EXPECT_EQ(clock.highLagBegin(), now + 10001);
    clock.OnLagReport(26, now + 60000);  // within two minutes: the lag stands
    EXPECT_EQ(clock.lag(), 26);
    clock.OnLagReport(30, now + 130002);  // two minutes on: cut to 0, held 10 s
    EXPECT_EQ(clock.lag(), 0);
    EXPECT_EQ(clock.highLagBegin(), 0u);
    clock.OnLagReport(5, now + 140001);
    EXPECT_EQ(clock.lag(), 0);  // held
    clock.OnLagReport(5, now + 140003);
    EXPECT_EQ(clock.lag(), 5);  // a lag of 10 or below is kept
    clock.OnLagReport(4, now + 140004);
    EXPECT_EQ(clock.lag(), 5);  // only a higher report counts

    // A report of 8 ends a running period.
    TurnClock early(rec.Fn());
    early.OnLagReport(25, 1000);
    EXPECT_EQ(early.highLagBegin(), 1000u);
    for (uint32_t t = 1101; t < 3400; t += 101) early.RunTurnClock(t);  // the lag decays
    ASSERT_LT(early.lag(), 8);
    early.OnLagReport(8, 3500);
    EXPECT_EQ(early.lag(), 8);
    EXPECT_EQ(early.highLagBegin(), 0u);
}

TEST(TurnClock, LagDecaysByOneEveryTenthOfASecond)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    clock.OnLagReport(5, 1000);
    ASSERT_EQ(clock.lag(), 5);
    clock.RunTurnClock(1101);
    EXPECT_EQ(clock.lag(), 4);
    clock.RunTurnClock(1201);  // exactly 100 ms later: not yet
    EXPECT_EQ(clock.lag(), 4);
    clock.RunTurnClock(1202);
    EXPECT_EQ(clock.lag(), 3);
    for (uint32_t t = 1303; t < 2000; t += 101) clock.RunTurnClock(t);
    EXPECT_EQ(clock.lag(), 0);  // never below 0
}

TEST(TurnClock, RunTurnClockWaitsForTheInterval)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    int receives = 0;
    auto receive = [&] { ++receives; };
    clock.RunTurnClock(1000, receive);  // not started: idle pacing of a second
    EXPECT_EQ(receives, 1);
    EXPECT_TRUE(rec.sent.empty());      // no ticks before play
    clock.RunTurnClock(1500, receive);
    EXPECT_EQ(receives, 1);
    clock.Start(0);
    clock.RunTurnClock(2100, receive);
    EXPECT_EQ(receives, 2);
    ASSERT_EQ(rec.sent.size(), 1u);
    EXPECT_EQ(rec.sent[0].type, kMsgTurnTick);
}

TEST(TurnClock, EachTurnWritesSpeedAndTurnToStatusLineOne)
{
    Recorder rec;
    TurnClock clock(rec.Fn());
    std::vector<std::pair<int, std::string>> lines;
    clock.SetStatusLine([&lines](int line, const char* text) { lines.emplace_back(line, text); });
    clock.RunTurnClock(1000);  // idle pacing: the turn is still -1
    clock.RunTurnClock(1500);  // no turn yet: no line
    clock.Start(7);
    clock.RunTurnClock(2100);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<int, std::string>(1, "Speed 1000 Turn 4294967295")));
    EXPECT_EQ(lines[1], (std::pair<int, std::string>(1, "Speed 1000 Turn 7")));
}

// Each pacing threshold at its value and one either side: the slow start's
// 15 seconds, the wait for the interval, the high-lag period's start above
// 20 and end below 10, its two minutes, the lag above 10 dropped once the
// clock is past them, and the hold of 10 seconds.
TEST(TurnClock, PacingThresholdsTurnExactlyAtTheirValues)
{
    Recorder rec;
    {
        TurnClock clock(rec.Fn());
        clock.Start(0);
        EXPECT_EQ(clock.CurrentInterval(5000), 1000u);
        EXPECT_EQ(clock.CurrentInterval(19999), 1000u);
        EXPECT_EQ(clock.CurrentInterval(20000), 100u) << "15 s after the start";
    }
    {
        // The turn comes when exactly the interval has passed.
        TurnClock clock(rec.Fn());
        int receives = 0;
        auto receive = [&] { ++receives; };
        clock.RunTurnClock(1000, receive);
        clock.RunTurnClock(1999, receive);
        EXPECT_EQ(receives, 1);
        clock.RunTurnClock(2000, receive);
        EXPECT_EQ(receives, 2);
    }
    struct Start {
        int32_t lag;
        uint32_t begin;
    };
    for (const Start& s : {Start{20, 0}, Start{21, 1000}}) {
        TurnClock clock(rec.Fn());
        clock.OnLagReport(s.lag, 1000);
        EXPECT_EQ(clock.lag(), s.lag);
        EXPECT_EQ(clock.highLagBegin(), s.begin) << "lag " << s.lag;
    }
    // A report below 10 ends a running period; 10 does not.
    struct End {
        int32_t lag;
        uint32_t begin;
    };
    for (const End& e : {End{9, 0}, End{10, 1000}}) {
        TurnClock clock(rec.Fn());
        clock.OnLagReport(25, 1000);
        for (uint32_t t = 1101; clock.lag() > 2; t += 101) clock.RunTurnClock(t);
        clock.OnLagReport(e.lag, 5000);
        EXPECT_EQ(clock.lag(), e.lag);
        EXPECT_EQ(clock.highLagBegin(), e.begin) << "lag " << e.lag;
    }
    // Two minutes to the millisecond keep the period; one more cuts it.
    struct Period {
        uint32_t after;
        int32_t lag;
        uint32_t begin;
    };
    for (const Period& p : {Period{120000, 26, 1000}, Period{120001, 0, 0}}) {
        TurnClock clock(rec.Fn());
        clock.OnLagReport(25, 1000);
        clock.OnLagReport(26, 1000 + p.after);
        EXPECT_EQ(clock.lag(), p.lag) << p.after << " ms on";
        EXPECT_EQ(clock.highLagBegin(), p.begin) << p.after << " ms on";
    }
    // Past two minutes with no period: 10 is kept, 11 dropped and reports
    // held until exactly 10 s later.
    const uint32_t now = 600000;
    struct Late {
        int32_t lag;
        int32_t kept;
    };
    for (const Late& l : {Late{10, 10}, Late{11, 0}}) {
        TurnClock clock(rec.Fn());
        clock.OnLagReport(l.lag, now);
        EXPECT_EQ(clock.lag(), l.kept) << "lag " << l.lag;
    }
    TurnClock held(rec.Fn());
    held.OnLagReport(11, now);
    held.OnLagReport(3, now + 9999);
    EXPECT_EQ(held.lag(), 0);
    held.OnLagReport(3, now + 10000);
    EXPECT_EQ(held.lag(), 3);
}

TEST(TurnClock, ABundleHoldsExactlyTheLimitLessItsHeader)
{
    struct Case {
        int commands;  // of 12 bytes; a bundle limit of 128 leaves 120
        std::vector<uint16_t> lengths;
    };
    const Case cases[] = {{9, {8 + 108}}, {10, {8 + 120}}, {11, {8 + 120, 8 + 12}}, {20, {128, 128}}, {21, {128, 128, 20}}};
    const auto cmd = BuildGameMessage(DestroyCommand{});
    ASSERT_EQ(cmd.size(), 12u);
    for (const Case& c : cases) {
        Recorder rec;
        TurnClock clock(rec.Fn(), 128);
        clock.Start(3);
        for (int i = 0; i < c.commands; ++i) clock.QueueCommand(cmd.data(), cmd.size());
        clock.FlushCommandQueue();
        std::vector<uint16_t> lengths;
        for (const Sent& s : rec.sent)
            if (s.type == kMsgBundle) lengths.push_back(s.length);
        EXPECT_EQ(lengths, c.lengths) << c.commands << " commands";
    }
}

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

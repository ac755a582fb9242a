// What the server takes from the machines of a game in play: a start only
// from the host and only in the lobby, a lag report only for the sender's
// own machine and within the turns the game has had, and, when the host's
// machine is lost, the host's role handed to a machine still playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>

#include "core/log.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/turn_clock.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"

namespace {

constexpr uint32_t kDeadlineMs = 5000;

struct Machine {
    NetSessionHost host;
    NetSession s{&host};
    Machine() { s.SetTransportOptions(QuickSessionOptions()); }
};

std::vector<uint8_t> Start(uint8_t request)
{
    StartGameMessage start;
    start.request = request;
    return BuildGameMessage(start);
}

class ServerGuard : public ::testing::Test {
protected:
    Machine server;
    Log log;

    void SetUp() override
    {
        server.s.slotTable().maxClients = 8;
        server.s.slotTable().scenario = "mplay4test";
        server.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet), MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        ASSERT_TRUE(server.s.StartNetworkThread(true));
    }

    // Places a player in the server's table as its join would.
    uint32_t Place(uint32_t id, const std::string& name, int32_t colour, bool hosts)
    {
        SessionPlayerData data;
        data.colour = colour;
        data.host = hosts ? 1 : 0;
        EXPECT_GE(PlaceNewPlayer(server.s.slotTable(), id, name, data.Write(), [] { return 7u; }), 1);
        ++server.s.slotTable().clients;
        return id;
    }

    void From(uint32_t sender, const std::vector<uint8_t>& m) { server.s.HandleHostMessage(sender, m.data(), m.size()); }

    void Ready(uint32_t sender)
    {
        ReadyMessage ready;
        ready.playerId = int32_t(sender);
        From(sender, BuildGameMessage(ready));
    }

    // The host "Hostess" and a guest start a game and play 100 turns.
    struct TwoPlayers {
        uint32_t hostess, guest;
    };
    TwoPlayers PlayHundredTurns()
    {
        const TwoPlayers p{Place(0x300, "Hostess", 0, true), Place(0x301, "Guest", 1, false)};
        From(p.hostess, Start(0));
        Ready(p.hostess);
        Ready(p.guest);
        for (int turn = 0; turn < 100; ++turn) server.s.turnClock()->FlushCommandQueue();
        return p;
    }

    bool Logged(const std::string& text) const
    {
        const std::vector<std::string> lines = log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

}  // namespace

TEST_F(ServerGuard, AStartRequestCountsOnlyFromTheHostInTheLobby)
{
    const uint32_t hostess = Place(0x300, "Hostess", 0, true);
    const uint32_t guest = Place(0x301, "Guest", 1, false);

    From(guest, Start(3));
    EXPECT_EQ(server.s.slotTable().startRequest, 0);
    EXPECT_TRUE(Logged("Start request from player 769 refused"));

    From(hostess, Start(5));
    EXPECT_EQ(server.s.slotTable().startRequest, 5);
    Ready(hostess);
    Ready(guest);
    ASSERT_TRUE(server.s.turnClock()->started());
    EXPECT_EQ(server.s.readyCount(), 2);

    // During play a start from anyone, the host too, is refused: the count
    // of Ready machines and the clock stay as they are.
    for (uint32_t sender : {hostess, guest}) {
        From(sender, Start(9));
        EXPECT_EQ(server.s.slotTable().startRequest, 5);
        EXPECT_EQ(server.s.readyCount(), 2);
        EXPECT_TRUE(server.s.turnClock()->started());
        EXPECT_TRUE(Logged("Start request from player " + std::to_string(sender) + " refused: the game has already started"));
    }
}

TEST_F(ServerGuard, ALagReportCountsOnlyForItsSendersMachineAndWithinThePlayedTurns)
{
    const auto [hostess, guest] = PlayHundredTurns();
    TurnClock& clock = *server.s.turnClock();
    const int32_t guestSlot = server.s.slotTable().FindPlayerSlot(guest);
    const int32_t hostSlot = server.s.slotTable().FindPlayerSlot(hostess);

    auto report = [](int32_t player, int32_t lag) {
        LagReportMessage m;
        m.player = player;
        m.lag = lag;
        return BuildGameMessage(m);
    };
    const struct {
        const char* what;
        uint32_t sender;
        int32_t player, lag;
        int32_t lagAfter;
    } cases[] = {
        {"the largest lag there is", guest, guestSlot, 0x7FFFFFFF, 0},
        {"more turns than the game has had", guest, guestSlot, 101, 0},
        {"a negative lag", guest, guestSlot, -5, 0},
        {"a report for the host's machine", guest, hostSlot, 6, 0},
        {"a report from a player not in the game", 0x999, guestSlot, 6, 0},
        {"the guest's own lag", guest, guestSlot, 6, 6},
        {"the host's own lag", hostess, hostSlot, 9, 9},
        {"a long lag, counted as the longest that paces", guest, guestSlot, 90, 40},
    };
    for (const auto& c : cases) {
        From(c.sender, report(c.player, c.lag));
        EXPECT_EQ(clock.lag(), c.lagAfter) << c.what;
    }
    EXPECT_TRUE(Logged("Lag report of 2147483647 turns for player " + std::to_string(guestSlot) + " from player 769 refused"));
}

// Lag reports are timed by the clock that paces the turns, which may run
// apart from the wall clock (a test's server runs it faster): a clock that
// has run for a second has no two minutes of play behind it after which a
// moderate lag would be dropped and further reports held for ten seconds.
TEST_F(ServerGuard, ALagReportIsTimedByTheTurnClock)
{
    server.s.RunTurnClock(1000);  // a pass in the lobby, one second into the clock
    const auto [hostess, guest] = PlayHundredTurns();
    TurnClock& clock = *server.s.turnClock();
    LagReportMessage m;
    m.player = server.s.slotTable().FindPlayerSlot(guest);
    m.lag = 15;
    From(guest, BuildGameMessage(m));
    EXPECT_EQ(clock.lag(), 15);
}

// Three machines joined over 127.0.0.1; the host's machine goes.
TEST_F(ServerGuard, LosingTheHostsMachineHandsTheHostsRoleToAMachineStillPlaying)
{
    const std::string address = "127.0.0.1:" + std::to_string(server.s.transport()->Port());
    Machine a, b, c;
    std::vector<Machine*> pumped{&server, &a, &b, &c};
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const uint32_t start = platform::TimeMs();
        while (!done()) {
            if (platform::TimeMs() - start > kDeadlineMs) return false;
            for (Machine* m : pumped) m->s.ReceiveMessages();
        }
        return true;
    };
    auto join = [&](Machine& m, const char* name, int32_t colour, bool hosting) {
        ASSERT_TRUE(m.s.Initialize());
        ASSERT_TRUE(m.s.SetTcpIpAddress(address.c_str()));
        m.s.SetHosting(hosting);
        auto call = std::async(std::launch::async, [&] {
            return m.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)) && m.s.CreateLocalPlayer(name, 1, 0, colour);
        });
        while (call.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) server.s.ReceiveMessages();
        ASSERT_TRUE(call.get());
    };
    join(a, "Alice", 0, true);
    join(b, "Bob", 2, false);
    join(c, "Cid", 1, false);
    ASSERT_TRUE(pumpUntil([&] { return b.s.slotTable().clients == 3 && c.s.slotTable().clients == 3; }));
    for (Machine* m : {&a, &b, &c}) Ready(m->s.ownPlayer());
    ASSERT_TRUE(server.s.turnClock()->started());
    EXPECT_TRUE(server.s.PlaysOnWithoutItsGameProcess());
    EXPECT_FALSE(b.s.hosting());
    EXPECT_FALSE(c.s.hosting());

    // Alice's machine leaves; Cid holds the lowest slot left (2).
    const int aliceSlot = server.s.slotTable().FindPlayerSlot(a.s.ownPlayer());
    pumped = {&server, &b, &c};
    a.s.Disconnect(false);
    ASSERT_TRUE(pumpUntil([&] { return c.s.hosting(); }));
    const SessionSlotTable& table = server.s.slotTable();
    EXPECT_EQ(table.FindPlayerSlot(c.s.ownPlayer()), 2);
    EXPECT_EQ(table.slots[2].host, 1);
    EXPECT_EQ(table.slots[size_t(aliceSlot)].host, 0);
    EXPECT_FALSE(b.s.hosting());
    EXPECT_TRUE(server.s.server());
    // Two machines play on, so the server serves on; its departure notice
    // for Alice's slot waits for the next turn.
    EXPECT_TRUE(server.s.PlaysOnWithoutItsGameProcess());
    EXPECT_GT(server.s.turnClock()->queuedBytes(), 0u);

    // The new host's commands for the computer tribes are taken; Bob's not.
    ResearchCategoryCommand research;
    research.tribe = 6;
    const size_t before = server.s.turnClock()->queuedBytes();
    From(b.s.ownPlayer(), BuildGameMessage(research));
    EXPECT_EQ(server.s.turnClock()->queuedBytes(), before);
    From(c.s.ownPlayer(), BuildGameMessage(research));
    EXPECT_GT(server.s.turnClock()->queuedBytes(), before);
}

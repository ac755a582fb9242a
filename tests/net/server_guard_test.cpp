// What the server takes from the machines of a game in play: a start only
// from the host and only in the lobby, a lag report and a synchronisation
// value only for the sender's own machine (the report within the turns the
// game has had), a pause only from the host, and, when the host's machine is
// lost, the host's role handed to a machine still playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/text_table.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/turn_clock.h"
#include "platform/clock.h"
#include "platform/session_test_options.h"
#include "platform/temp_dir.h"

namespace {

constexpr uint32_t kDeadlineMs = 5000;
// Seconds to a busy machine, well within the runner's limit: a deadline
// written in seconds, or in microseconds, breaks this.
static_assert(kDeadlineMs >= 1000 && kDeadlineMs < EMBERFALL_CASE_TIMEOUT_S * 1000 / 2,
              "a wait bounds a hang in seconds, within the runner's limit");

struct Machine {
    NetSessionHost host;
    NetSession s{&host};
    Machine() { s.SetTransportOptions(QuickSessionOptions()); }
};

// A game process with a world in play: which slots people play in it, its
// tick and its own slot, and what it is told when its game is lost.
class PlayingHost : public NetSessionHost {
public:
    NetSession* session = nullptr;
    std::set<int> people;
    uint32_t tick = 0;
    int ownSlot = 0;
    std::vector<std::string> notices;
    std::vector<std::string> dialogs;  // the notices shown in a dialog too
    std::string held;
    bool WorldExists() const override { return true; }
    uint32_t WorldTick() const override { return tick; }
    int PresentMachines() const override { return std::max<int>(1, int(people.size())); }
    int32_t LocalPlayer() const override { return ownSlot; }
    int LocalPlayerSlot() const override { return ownSlot; }
    bool SlotPlayedByPerson(int slot) const override { return people.count(slot) != 0; }
    void SetSlotPlayer(int slot, bool present, const std::string&) override
    {
        if (present) people.insert(slot);
        else people.erase(slot);
    }
    // A departure frees its slot in the world, as the game's execution does.
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        PlayerCommand pc;
        if (h.type == kCmdPlayer && ParseGameMessage(m, h.length, pc) && pc.subCommand == kPlayerDeparted)
            people.erase(pc.value1);
        return true;
    }
    void LeaveNetworkGame() override { session->LeaveGame(); }
    int grants = 0;  // turns granted
    void SetTickReady() override { ++grants; }
    void ShowNetworkNotice(const std::string& text, bool dialog) override
    {
        notices.push_back(text);
        if (dialog) dialogs.push_back(text);
    }
    void HoldWorldAfterNetworkGame(const std::string& notice) override { held = notice; }
};

struct PlayingMachine {
    PlayingHost host;
    NetSession s{&host};
    PlayingMachine()
    {
        host.session = &s;
        s.SetTransportOptions(QuickSessionOptions());
    }
    // Runs the commands due at the turn granted last, as the world's tick.
    void ExecuteGrantedTurn()
    {
        host.tick = uint32_t(s.turn());
        s.ExecuteTurnCommands();
    }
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

    // Pumps the server and `machines` until `done` holds; false at the deadline.
    template <class M>
    bool PumpUntil(std::initializer_list<M*> machines, const std::function<bool()>& done)
    {
        const uint32_t start = platform::TimeMs();
        while (!done()) {
            if (platform::TimeMs() - start > kDeadlineMs) return false;
            server.s.ReceiveMessages();
            for (M* m : machines) m->s.ReceiveMessages();
        }
        return true;
    }

    // Joins `m` over 127.0.0.1 with a player of its own.
    template <class M>
    void Join(M& m, const char* name, int32_t colour, bool hosting)
    {
        const std::string address = "127.0.0.1:" + std::to_string(server.s.transport()->Port());
        ASSERT_TRUE(m.s.Initialize());
        ASSERT_TRUE(m.s.SetTcpIpAddress(address.c_str()));
        m.s.SetHosting(hosting);
        auto call = std::async(std::launch::async, [&] {
            return m.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)) && m.s.CreateLocalPlayer(name, 1, 0, colour);
        });
        while (call.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) server.s.ReceiveMessages();
        ASSERT_TRUE(call.get());
    }

    // The machines join in order, each in the slot of its place in the
    // list (the first hosts), and play.
    void StartGame(std::initializer_list<std::pair<PlayingMachine*, const char*>> players)
    {
        int32_t colour = 0;
        for (const auto& [m, name] : players) {
            ASSERT_NO_FATAL_FAILURE(Join(*m, name, colour, colour == 0));
            m->host.ownSlot = ++colour;
        }
        const int32_t count = colour;
        auto all = [&](const std::function<bool(PlayingMachine&)>& holds) {
            for (const auto& player : players)
                if (!holds(*player.first)) return false;
            return true;
        };
        ASSERT_TRUE(PumpUntil<PlayingMachine>({}, [&] {
            for (const auto& player : players) player.first->s.ReceiveMessages();
            return all([&](PlayingMachine& m) { return m.s.slotTable().clients == count; });
        }));
        for (const auto& player : players) {
            for (const auto& other : players) player.first->host.people.insert(other.first->host.ownSlot);
            EXPECT_EQ(server.s.slotTable().FindPlayerSlot(player.first->s.ownPlayer()), player.first->host.ownSlot);
            Ready(player.first->s.ownPlayer());
        }
        ASSERT_TRUE(PumpUntil<PlayingMachine>({}, [&] {
            for (const auto& player : players) player.first->s.ReceiveMessages();
            return all([](PlayingMachine& m) { return m.s.started(); });
        }));
    }

    // Alice hosts and Bob joins; both play.
    void StartTwoPlayerGame(PlayingMachine& alice, PlayingMachine& bob) { StartGame({{&alice, "Alice"}, {&bob, "Bob"}}); }

    // The server grants `turns` more turns, and every machine of `players`
    // takes them.
    void GrantTurns(int turns, std::initializer_list<PlayingMachine*> players)
    {
        std::vector<int> granted;
        for (PlayingMachine* m : players) granted.push_back(m->host.grants + turns);
        for (int k = 0; k < turns; ++k) server.s.turnClock()->FlushCommandQueue();
        const int32_t turn = server.s.turnClock()->turn() - 1;  // the last one granted
        ASSERT_TRUE(PumpUntil(players, [&] {
            size_t k = 0;
            for (PlayingMachine* m : players)
                if (m->host.grants < granted[k++]) return false;
            return true;
        }));
        for (PlayingMachine* m : players) ASSERT_EQ(m->s.turn(), turn);
    }

    // The texts of the notices a lost game shows, so that a notice can be
    // compared whole; `Left` is the notice that names who left.
    void LoadNoticeTexts()
    {
        ASSERT_TRUE(LoadTextTableFrom(texts.Write("text.ini", "[Text]\n496=%s has left the game.\n"
                                                              "497=The network game has been lost.\n"
                                                              "560=Out of step:\n"
                                                              "561=This machine has lost step.\n")));
    }
    static std::string Left(const std::string& name)
    {
        return name + " has left the game. The network game has been lost.";
    }
    void TearDown() override { FreeTextTable(); }

    TempDir texts;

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

// Play opens at the start turn, where every machine's world begins: a Ready
// counts only from a player of the game, in its own name and for that turn.
// The last Ready's turn once started the clock: at -1 it never granted a
// turn, at the last turn there is the next one overflowed, and a million
// turns ahead every machine had as many ticks to catch up on.
TEST_F(ServerGuard, PlayOpensAtTheStartTurnWhateverTurnAReadyNames)
{
    const uint32_t hostess = Place(0x300, "Hostess", 0, true);
    const uint32_t guest = Place(0x301, "Guest", 1, false);
    From(hostess, Start(0));
    Ready(hostess);
    auto ready = [](uint32_t id, int32_t turn) {
        ReadyMessage r;
        r.playerId = int32_t(id);
        return BuildGameMessage(r, turn);
    };
    const struct {
        const char* what;
        uint32_t sender, named;
        int32_t turn;
    } refused[] = {
        {"the guest's Ready for turn -1", guest, guest, -1},
        {"the guest's Ready for turn 1", guest, guest, 1},
        {"the guest's Ready a million turns ahead", guest, guest, 1000000},
        {"the guest's Ready for the last turn there is", guest, guest, INT32_MAX},
        {"the guest's Ready for the lowest turn there is", guest, guest, INT32_MIN},
        {"the guest's Ready in the host's name", guest, hostess, 0},
        {"the guest's Ready in a stranger's name", guest, 0x999, 0},
        {"a stranger's Ready in the guest's name", 0x999, guest, 0},
        {"the host's Ready again", hostess, hostess, 0},
    };
    for (const auto& c : refused) {
        From(c.sender, ready(c.named, c.turn));
        EXPECT_EQ(server.s.readyCount(), 1) << c.what;
        EXPECT_FALSE(server.s.turnClock()->started()) << c.what;
    }
    EXPECT_TRUE(Logged("Ready of player 769 for turn 1000000 from player 769 ignored: not for the start turn"));
    EXPECT_TRUE(Logged("Ready of player 768 for turn 0 from player 769 ignored: not in its sender's name"));

    From(guest, ready(guest, NetSession::kStartTurn));
    TurnClock& clock = *server.s.turnClock();
    ASSERT_TRUE(clock.started());
    EXPECT_EQ(clock.turn(), NetSession::kStartTurn);
    EXPECT_EQ(server.s.turn(), NetSession::kStartTurn);
    clock.FlushCommandQueue();
    EXPECT_EQ(clock.turn(), NetSession::kStartTurn + 1);
}

// A command travels at its kind's own length, and only the kinds the game
// gives travel at all: anything else would only be dropped where it
// executes, and a command longer than a bundle's payload would reach every
// machine cut in two, the first half a corrupt stream there.
TEST_F(ServerGuard, ACommandIsPassedOnOnlyAtItsKindsOwnLength)
{
    const auto [hostess, guest] = PlayHundredTurns();
    // `m` with `length` in its header, cut or padded with zeros to it.
    auto sized = [](std::vector<uint8_t> m, size_t length) {
        m.resize(length);
        m[2] = uint8_t(length);
        m[3] = uint8_t(length >> 8);
        return m;
    };
    auto bare = [&](uint16_t type, size_t length) { return sized(BuildRawGameMessage(type, 0, nullptr, 0), length); };
    DestroyCommand destroy;
    destroy.objectId = 5;
    const std::vector<uint8_t> order = BuildGameMessage(destroy);
    ConsoleLineMessage line;
    line.text = "reveal";
    const std::vector<uint8_t> console = BuildGameMessage(line);
    PlayerCommand nothing;
    nothing.subCommand = kPlayerNothing;
    const struct {
        const char* what;
        uint32_t sender;
        std::vector<uint8_t> message;
        bool queued;
    } cases[] = {
        {"an order", guest, order, true},
        {"an order cut short", guest, sized(order, order.size() - 1), false},
        {"an order with a byte after it", guest, sized(order, order.size() + 1), false},
        {"an order longer than a bundle holds", guest, sized(order, 40000), false},
        {"an order as long as a header can say", guest, sized(order, 65535), false},
        {"a player command", guest, BuildGameMessage(nothing), true},
        {"a player command with bytes after it", guest, sized(BuildGameMessage(nothing), 24), false},
        {"the host's console line", hostess, console, true},
        {"the host's console line cut short", hostess, sized(console, console.size() - 1), false},
        {"a command of type 1000", guest, bare(1000, 8), false},
        {"a command of a type the game never gives", guest, bare(1234, 20), false},
        {"a command of the reserved type 1500", guest, bare(kMsgReserved1500, 8), false},
        {"a command of the highest type", guest, bare(0xFFFF, 100), false},
    };
    for (const auto& c : cases) {
        const size_t before = server.s.turnClock()->queuedBytes();
        From(c.sender, c.message);
        EXPECT_EQ(server.s.turnClock()->queuedBytes(), before + (c.queued ? c.message.size() : 0)) << c.what;
    }
    EXPECT_TRUE(Logged("Command 1013 of 40000 bytes from player 769 refused: no command has that type and length"));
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

// A forged synchronisation value would end the game on every machine, a
// value sent in another machine's name would stand in for its test, and
// values under made-up ids would fill the test slots of every machine: a
// value is passed on only in its sender's own name, for a test that can
// have been taken by the turn it is stamped with.
TEST_F(ServerGuard, ASynchronisationValueIsTakenOnlyForItsSendersOwnSlotAndARecentTest)
{
    const auto [hostess, guest] = PlayHundredTurns();
    ASSERT_EQ(server.s.turnClock()->turn(), 100);
    const int32_t guestSlot = server.s.slotTable().FindPlayerSlot(guest);
    const int32_t hostSlot = server.s.slotTable().FindPlayerSlot(hostess);
    auto value = [](int32_t slot, uint32_t id) {
        PlayerCommand pc;
        pc.subCommand = kPlayerSyncValue;
        pc.value1 = int32_t((id << 16) | 77u);
        pc.value2 = slot;
        return BuildGameMessage(pc);
    };
    const struct {
        const char* what;
        uint32_t sender;
        int32_t slot;
        uint32_t id;
        bool taken;
    } cases[] = {
        {"the guest's value in the host's name", guest, hostSlot, 96, false},
        {"the guest's value in no one's name", guest, 0, 96, false},
        {"the host's value in the guest's name", hostess, guestSlot, 96, false},
        {"a value from a player not in the game", 0x999, guestSlot, 96, false},
        {"the guest's value for a test still to come", guest, guestSlot, 128, false},
        {"the guest's value for a far test", guest, guestSlot, 3200, false},
        {"the guest's value for no test's tick", guest, guestSlot, 97, false},
        {"the guest's value for a tick before the game", guest, guestSlot, 0xFFE0, false},
        {"the guest's own value", guest, guestSlot, 96, true},
        {"the guest's own value of the test before", guest, guestSlot, 64, true},
        {"the host's own value", hostess, hostSlot, 96, true},
    };
    for (const auto& c : cases) {
        const size_t before = server.s.turnClock()->queuedBytes();
        From(c.sender, value(c.slot, c.id));
        EXPECT_EQ(server.s.turnClock()->queuedBytes() > before, c.taken) << c.what;
    }
    EXPECT_TRUE(Logged("Command 1005 from player 769 (slot " + std::to_string(guestSlot) + ") refused"));
    EXPECT_TRUE(Logged("Command 1005 from player 2457 (slot -1) refused"));
}

// The hosting player's machine pauses the game and any player's resumes
// it; the server refuses a pause from anyone else, and any toggle from a
// stranger, naming the sender.
TEST_F(ServerGuard, OnlyTheHostPausesTheGameAndOnlyItsPlayersResumeIt)
{
    const auto [hostess, guest] = PlayHundredTurns();
    TurnClock& clock = *server.s.turnClock();
    const std::vector<uint8_t> pause = BuildGameMessage(PauseToggleMessage{});
    From(0x999, pause);
    EXPECT_FALSE(clock.pauseAsked());
    EXPECT_TRUE(Logged("Pause from player 2457 refused: not a player of the game"));
    From(guest, pause);
    EXPECT_FALSE(clock.pauseAsked());
    EXPECT_TRUE(Logged("Pause from player 769 refused: only the host pauses the game"));

    From(hostess, pause);
    EXPECT_TRUE(clock.pauseAsked());
    clock.FlushCommandQueue();
    ASSERT_TRUE(clock.paused());
    From(0x999, pause);
    EXPECT_TRUE(clock.paused());
    From(guest, pause);
    EXPECT_FALSE(clock.paused());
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
    Machine a, b, c;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 2, false);
    Join(c, "Cid", 1, false);
    ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return b.s.slotTable().clients == 3 && c.s.slotTable().clients == 3; }));
    for (Machine* m : {&a, &b, &c}) Ready(m->s.ownPlayer());
    ASSERT_TRUE(server.s.turnClock()->started());
    EXPECT_TRUE(server.s.PlaysOnWithoutItsGameProcess());
    EXPECT_FALSE(b.s.hosting());
    EXPECT_FALSE(c.s.hosting());

    // Alice's machine leaves; Cid holds the lowest slot left (2).
    const int aliceSlot = server.s.slotTable().FindPlayerSlot(a.s.ownPlayer());
    a.s.Disconnect(false);
    ASSERT_TRUE(PumpUntil({&b, &c}, [&] { return c.s.hosting(); }));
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

// The only guest of a game leaves: the server ends the session, and the
// hosting machine names who left and plays on alone, the guest's tribe with
// a computer player.
TEST_F(ServerGuard, TheHostIsToldWhichGuestLeftAndPlaysOnAlone)
{
    ASSERT_NO_FATAL_FAILURE(LoadNoticeTexts());
    PlayingMachine alice, bob;
    StartTwoPlayerGame(alice, bob);
    ASSERT_FALSE(HasFatalFailure());
    const int aliceSlot = server.s.slotTable().FindPlayerSlot(alice.s.ownPlayer());
    bob.s.Disconnect(false);
    ASSERT_TRUE(PumpUntil({&alice}, [&] { return alice.s.singleMachine(); }));
    EXPECT_EQ(alice.host.notices, std::vector<std::string>{Left("Bob")});
    EXPECT_FALSE(alice.s.worldHeld());
    EXPECT_TRUE(alice.host.held.empty());
    EXPECT_EQ(alice.host.people, std::set<int>{aliceSlot});
}

// The host's machine goes with its server: the guest is told the host is
// gone and its world is held where it stood; the hosting machine, had its
// game process outlived its server, would play on alone.
TEST_F(ServerGuard, AGuestWhoseHostIsGoneKeepsItsWorldWhereItStood)
{
    ASSERT_NO_FATAL_FAILURE(LoadNoticeTexts());
    PlayingMachine alice, bob;
    StartTwoPlayerGame(alice, bob);
    ASSERT_FALSE(HasFatalFailure());
    server.s.ShutDownServer();
    ASSERT_TRUE(PumpUntil({&alice, &bob}, [&] { return bob.s.worldHeld() && alice.s.singleMachine(); }));
    EXPECT_EQ(bob.host.held, Left("Alice"));
    EXPECT_TRUE(bob.host.notices.empty());
    EXPECT_TRUE(bob.s.singleMachine());
    // Its local timer grants no turn.
    const size_t before = bob.s.loopbackBytes();
    bob.s.OnLocalTurnTimer();
    EXPECT_EQ(bob.s.loopbackBytes(), before);

    EXPECT_FALSE(alice.s.worldHeld());
    EXPECT_EQ(alice.host.notices.size(), 1u);
    // A new game of its own runs again.
    bob.s.Reset(false);
    EXPECT_FALSE(bob.s.worldHeld());
}

// The host's game process goes and the host's role passes to Bob; later the
// server, which ran on the host's machine, goes too. The machine lost is
// Alice's: both guests name her, and nobody names Bob, who plays on.
TEST_F(ServerGuard, AfterTheHostsRoleWasHandedOnTheLostServerNamesThePlayerWhoseMachineRanIt)
{
    ASSERT_NO_FATAL_FAILURE(LoadNoticeTexts());
    PlayingMachine alice, bob, cid;
    ASSERT_NO_FATAL_FAILURE(StartGame({{&alice, "Alice"}, {&bob, "Bob"}, {&cid, "Cid"}}));
    alice.s.Disconnect(false);
    ASSERT_TRUE(PumpUntil({&bob, &cid}, [&] { return bob.s.hosting(); }));
    // Alice's departure reaches both worlds.
    ASSERT_NO_FATAL_FAILURE(GrantTurns(1, {&bob, &cid}));
    for (PlayingMachine* m : {&bob, &cid}) {
        m->ExecuteGrantedTurn();
        EXPECT_EQ(m->host.people, (std::set<int>{2, 3}));
    }

    server.s.ShutDownServer();
    ASSERT_TRUE(PumpUntil({&bob, &cid}, [&] { return bob.s.worldHeld() && cid.s.worldHeld(); }));
    for (PlayingMachine* m : {&bob, &cid}) {
        EXPECT_EQ(m->host.held, Left("Alice"));
        EXPECT_TRUE(m->host.notices.empty());
    }
}

// A machine's next session knows nothing of the server of the game it played
// before: which slot's machine runs the server is found again when play
// begins. Here Alice hosted the first game from slot 1; in Bob's next lobby
// slot 1 is Dave's, a guest like Bob, and when that lobby's server goes,
// nobody is named as gone.
TEST_F(ServerGuard, ANewSessionDoesNotNameThePlayerWhoseMachineRanTheServerBefore)
{
    ASSERT_NO_FATAL_FAILURE(LoadNoticeTexts());
    PlayingMachine alice, bob, cid;
    ASSERT_NO_FATAL_FAILURE(StartGame({{&alice, "Alice"}, {&bob, "Bob"}, {&cid, "Cid"}}));
    // Bob ends his game; the server ends with the game.
    bob.s.Disconnect(false);
    bob.host.people.clear();
    server.s.ShutDownServer();

    // The next lobby, on a server of its own.
    server.s.slotTable().maxClients = 8;
    server.s.slotTable().scenario = "mplay4test";
    server.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet),
                                  MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
    ASSERT_TRUE(server.s.StartNetworkThread(true));
    PlayingMachine dave;
    ASSERT_NO_FATAL_FAILURE(Join(dave, "Dave", 0, false));
    ASSERT_NO_FATAL_FAILURE(Join(bob, "Bob", 1, false));
    ASSERT_TRUE(PumpUntil({&dave, &bob}, [&] { return bob.s.slotTable().clients == 2; }));
    ASSERT_EQ(bob.s.slotTable().FindPlayerSlot(dave.s.ownPlayer()), 1);
    bob.host.notices.clear();

    server.s.ShutDownServer();
    ASSERT_TRUE(PumpUntil({&bob}, [&] { return !bob.s.open() || bob.s.singleMachine(); }));
    EXPECT_EQ(bob.host.notices, std::vector<std::string>{"The network game has been lost."});
}

// Three machines play; Alice's synchronisation value differs from the
// others'. Alice and Bob run the test and say that step was lost; Alice
// leaves, and her server with her, before Cid has run it: Cid finds the
// loss in the values it holds and says the same, naming nobody as gone.
// Each shows one dialog, the lost-step text, and plays on alone.
TEST_F(ServerGuard, EveryMachineOfAGameThatLostStepSaysSoAndNamesNobodyAsGone)
{
    ASSERT_NO_FATAL_FAILURE(LoadNoticeTexts());
    PlayingMachine alice, bob, cid;
    ASSERT_NO_FATAL_FAILURE(StartGame({{&alice, "Alice"}, {&bob, "Bob"}, {&cid, "Cid"}}));
    ASSERT_NO_FATAL_FAILURE(GrantTurns(40, {&alice, &bob, &cid}));
    // The values reach the server one after the other, in this order.
    for (auto [m, value] : {std::pair{&alice, 500}, std::pair{&bob, 501}, std::pair{&cid, 501}}) {
        const size_t before = server.s.turnClock()->queuedBytes();
        ASSERT_TRUE(m->s.SendSyncValue(32, value));
        ASSERT_TRUE(PumpUntil<PlayingMachine>({}, [&] { return server.s.turnClock()->queuedBytes() > before; }));
    }
    ASSERT_NO_FATAL_FAILURE(GrantTurns(1, {&alice, &bob, &cid}));

    alice.ExecuteGrantedTurn();
    ASSERT_TRUE(alice.s.singleMachine());
    bob.ExecuteGrantedTurn();
    ASSERT_TRUE(bob.s.singleMachine());
    server.s.ShutDownServer();  // as Alice's server process ends with her session
    ASSERT_TRUE(PumpUntil({&cid}, [&] { return cid.s.singleMachine(); }));

    const std::vector<std::string> lost = {"Out of step: 32, 500, 501", "This machine has lost step."};
    for (const auto& [name, m] : {std::pair{"Alice", &alice}, std::pair{"Bob", &bob}, std::pair{"Cid", &cid}}) {
        EXPECT_EQ(m->host.notices, lost) << name;
        EXPECT_EQ(m->host.dialogs, std::vector<std::string>{lost[1]}) << name;
        EXPECT_TRUE(m->host.held.empty()) << name << ": " << m->host.held;
        EXPECT_FALSE(m->s.worldHeld()) << name;
        EXPECT_EQ(m->host.people, std::set<int>{m->host.ownSlot}) << name;
    }
}

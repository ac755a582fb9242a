#include "net/net_session.h"

#include "core/log.h"

#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

namespace {

// Stands in for the game: records what the session asks of it.
class FakeHost : public NetSessionHost {
public:
    bool worldExists = true;
    uint32_t tick = 0;
    bool holds = false;
    bool terrainEdit = false;
    int machines = 2;
    std::vector<uint32_t> executed;  // object ids of executed commands
    std::vector<uint32_t> refuseIds;  // ids refused while listed
    bool tickReady = false;
    int resumedAt = -100;
    int lost = 0;
    int left = 0;
    uint32_t timerPeriod = 0;
    int timersStarted = 0;
    int32_t localPlayer = 3;
    int cursorCleared = 0;

    bool WorldExists() const override { return worldExists; }
    uint32_t WorldTick() const override { return tick; }
    bool WorldHoldsTurns() const override { return holds; }
    bool TerrainEditMode() const override { return terrainEdit; }
    uint32_t GameSpeedMs() const override { return 100; }
    int PresentMachines() const override { return machines; }
    int32_t LocalPlayer() const override { return localPlayer; }
    void ClearCursorBusy() override { ++cursorCleared; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        DestroyCommand d;
        if (h.type != kCmdDestroy || !ParseGameMessage(m, h.length, d)) return true;
        for (uint32_t id : refuseIds)
            if (id == d.objectId) return false;
        executed.push_back(d.objectId);
        return true;
    }
    void SetTickReady() override { tickReady = true; }
    void ResetTickReady() override { tickReady = false; }
    void ResumePlay(int32_t turn) override { resumedAt = turn; }
    void StoreLag(int32_t) override {}
    uint32_t StartTurnTimer(uint32_t period) override
    {
        timerPeriod = period;
        return uint32_t(++timersStarted);
    }
    void KillTurnTimer(uint32_t) override {}
    void OnSyncLost(uint32_t, uint32_t, uint32_t) override { ++lost; }
    void LeaveNetworkGame() override { ++left; }
    void ShowChat(int32_t sender, const std::string& text) override { chats.emplace_back(sender, text); }
    std::vector<std::pair<int32_t, std::string>> chats;
};

std::vector<uint8_t> Destroy(uint32_t id, int32_t turn)
{
    DestroyCommand d;
    d.objectId = id;
    return BuildGameMessage(d, turn);
}

void Queue(NetSession& s, const std::vector<uint8_t>& m) { s.AppendToExecuteQueue(m.data(), m.size()); }

// What a network client receives from its server.
void FromServer(NetSession& s, const std::vector<uint8_t>& m) { s.HandleClientMessage(m.data(), m.size()); }

// The server's Ready -1 opens a network client's play at the start turn.
void OpenNetworkPlay(NetSession& s)
{
    ReadyMessage ready;
    ready.playerId = -1;
    FromServer(s, BuildGameMessage(ready, NetSession::kStartTurn));
    ASSERT_TRUE(s.started());
}

}  // namespace

TEST(NetSession, SingleMachineLoopBackRunsACommandAtTheNextTick)
{
    FakeHost host;
    NetSession s(&host);
    ASSERT_TRUE(s.StartLocalPlay());
    EXPECT_TRUE(s.singleMachine());
    EXPECT_EQ(host.timerPeriod, 100u);

    s.ReceiveMessages();  // the Ready (-1) starts play at turn 0
    EXPECT_EQ(host.resumedAt, 0);

    ASSERT_TRUE(s.SendGameMessage(Destroy(42, 0)));
    s.OnLocalTurnTimer();  // grants turn 1
    s.ReceiveMessages();
    EXPECT_EQ(s.turn(), 1);
    EXPECT_TRUE(host.tickReady);
    EXPECT_TRUE(host.executed.empty());

    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, std::vector<uint32_t>{42});
    EXPECT_TRUE(s.executeQueue().empty());

    // Paused worlds and terrain editing grant no new turn. The timer knows
    // of the pause as the world's thread tells it.
    host.holds = true;
    s.PublishWorld();
    s.OnLocalTurnTimer();
    EXPECT_EQ(s.loopbackBytes(), 0u);
    host.holds = false;
    s.PublishWorld();
    host.terrainEdit = true;
    s.OnLocalTurnTimer();
    s.ReceiveMessages();
    EXPECT_EQ(s.turn(), 1);
}

TEST(NetSession, ExecutionKeepsOrderRetriesRefusedAndStopsAtFutureTurns)
{
    FakeHost host;
    NetSession s(&host);  // network mode: stamps count

    // Stamped 5 then 4, executed at tick 4: the first is not due and stops all.
    host.tick = 4;
    Queue(s, Destroy(1, 5));
    Queue(s, Destroy(2, 4));
    s.ExecuteTurnCommands();
    EXPECT_TRUE(host.executed.empty());

    // At tick 5 both run, in arrival order.
    host.tick = 5;
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, (std::vector<uint32_t>{1, 2}));

    // A refused command is retried before commands first queued later.
    host.executed.clear();
    host.refuseIds = {10};
    host.tick = 10;
    Queue(s, Destroy(10, 10));
    Queue(s, Destroy(11, 10));
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, std::vector<uint32_t>{11});
    host.refuseIds.clear();
    host.tick = 11;
    Queue(s, Destroy(12, 11));
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, (std::vector<uint32_t>{11, 10, 12}));
    EXPECT_TRUE(s.executeQueue().empty());
}

TEST(NetSession, CorruptStreamIsDiscardedNotLeftToFreezeTheQueue)
{
    FakeHost host;
    NetSession s(&host);
    host.tick = 3;
    Queue(s, Destroy(1, 3));
    std::vector<uint8_t> junk = {0, 0, 0, 0, 0, 0};  // length 0 and cut short
    Queue(s, junk);
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, std::vector<uint32_t>{1});
    EXPECT_TRUE(s.executeQueue().empty());

    // Later commands are not stuck behind the damage.
    Queue(s, Destroy(2, 3));
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, (std::vector<uint32_t>{1, 2}));
}

TEST(NetSession, SyncValuesTravelAsCommandsAndALossLeavesTheGame)
{
    FakeHost host;
    NetSession s(&host);
    host.tick = 64;
    PlayerCommand a;
    a.subCommand = kPlayerSyncValue;
    a.value1 = int32_t((64u << 16) | 500u);
    a.value2 = 1;
    PlayerCommand b = a;
    b.value1 = int32_t((64u << 16) | 501u);
    b.value2 = 2;
    Queue(s, BuildGameMessage(a, 64));
    Queue(s, BuildGameMessage(b, 64));
    s.ExecuteTurnCommands();
    EXPECT_TRUE(s.syncLost());
    EXPECT_EQ(host.lost, 1);
    EXPECT_EQ(host.left, 1);
}

// A machine whose game has ended at its end test (tick 64 here) stays in
// the network game until every machine still in it has sent its value for
// that test, and with it run its own end test there; then it leaves, once.
// A machine gone meanwhile is not waited for: a later test that passes
// without it will do. Older tests count for nothing.
TEST(NetSession, AMachineWhoseGameHasEndedLeavesOnceEveryOtherHasRunTheEndTestOfThatTick)
{
    // A value for `test` from the machine of `reporter`; test 0: a machine
    // leaves the game instead.
    struct Value {
        uint32_t test;
        int32_t reporter;
    };
    auto syncValue = [](const Value& v) {
        PlayerCommand pc;
        pc.subCommand = kPlayerSyncValue;
        pc.value1 = int32_t((v.test << 16) | 77u);
        pc.value2 = v.reporter;
        return BuildGameMessage(pc, int32_t(v.test + 3));
    };
    struct Case {
        const char* what;
        int machines;
        std::vector<Value> values;
        size_t leavesAfter;  // values executed when it leaves
    };
    const Case cases[] = {
        {"two machines", 2, {{32, 1}, {32, 2}, {64, 3}, {64, 1}}, 4},
        {"three machines", 3, {{64, 3}, {64, 1}, {32, 2}, {64, 2}}, 4},
        {"one of three gone before its value", 3, {{64, 3}, {64, 1}, {0, 2}, {96, 3}, {96, 1}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.localPlayer = 3;
        host.machines = c.machines;
        NetSession s(&host);
        OpenNetworkPlay(s);
        host.tick = 64;
        s.LeaveGameAfterEndTest();
        EXPECT_EQ(host.left, 0) << "left before the others had come as far";
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (c.values[i].test == 0) {
                host.machines -= 1;
            } else {
                Queue(s, syncValue(c.values[i]));
                host.tick = std::max(host.tick, c.values[i].test + 3);
                s.ExecuteTurnCommands();
            }
            EXPECT_EQ(host.left, i + 1 >= c.leavesAfter ? 1 : 0) << "after value " << i + 1;
        }
        s.ExecuteTurnCommands();
        EXPECT_EQ(host.left, 1);
        EXPECT_FALSE(s.syncLost());
    }
}

// The player ends the game (Quit, End Game) while its end box still waits
// for the others: the reset that would take this machine's server away is
// held until the leave has happened, and a machine that never answers
// holds it no longer than the session's own time-out, wherever the clock
// stands (here just before it wraps).
TEST(NetSession, EndingAGameWhoseEndBoxWaitsForTheOthersIsHeldUntilTheyHaveComeAsFar)
{
    auto syncValue = [](int32_t reporter) {
        PlayerCommand pc;
        pc.subCommand = kPlayerSyncValue;
        pc.value1 = int32_t((64u << 16) | 77u);
        pc.value2 = reporter;
        return BuildGameMessage(pc, 67);
    };
    const uint32_t t0 = UINT32_MAX - 100;
    const uint32_t limit = NetSession::kEndLeaveHoldMs;
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the other machine comes as far" : "the other machine stays silent");
        FakeHost host;
        host.localPlayer = 3;
        NetSession s(&host);
        OpenNetworkPlay(s);
        host.tick = 64;
        EXPECT_FALSE(s.HoldsEndOfGame(t0)) << "held with no end box waiting";
        s.LeaveGameAfterEndTest();
        EXPECT_TRUE(s.HoldsEndOfGame(t0));
        Queue(s, syncValue(3));
        host.tick = 67;
        s.ExecuteTurnCommands();
        EXPECT_TRUE(s.HoldsEndOfGame(t0 + limit / 2)) << "let go before the other machine came as far";
        if (answered) {
            Queue(s, syncValue(1));
            s.ExecuteTurnCommands();
            ASSERT_EQ(host.left, 1);
            EXPECT_FALSE(s.HoldsEndOfGame(t0 + limit / 2)) << "held after this machine had left";
        } else {
            EXPECT_TRUE(s.HoldsEndOfGame(t0 + limit - 1));
            EXPECT_FALSE(s.HoldsEndOfGame(t0 + limit)) << "held past the session's time-out";
            EXPECT_EQ(host.left, 0);
        }
    }
}

// The local turn timer ticks on the window thread while the game thread
// resets the session: the timer is stopped first, so no tick can find the
// session half reset (a held world no longer held, the synchronisation test
// cleared, the server gone).
TEST(NetSession, AResetStopsTheTurnTimerBeforeItResetsAnything)
{
    struct TimerHost : FakeHost {
        NetSession* session = nullptr;
        int kills = 0;
        std::string atKill;  // what the session held when the timer was stopped
        void KillTurnTimer(uint32_t) override
        {
            ++kills;
            atKill = "open " + std::to_string(session->open()) + ", turn " + std::to_string(session->turn()) +
                     ", sync passed " + std::to_string(session->syncChecksPassed());
        }
    } host;
    host.machines = 1;
    NetSession s(&host);
    host.session = &s;
    ASSERT_TRUE(s.StartLocalPlay());
    s.ReceiveMessages();  // play starts at turn 0
    s.OnLocalTurnTimer();
    s.ReceiveMessages();
    host.tick = 32;  // the first synchronisation test
    PlayerCommand sync;
    sync.subCommand = kPlayerSyncValue;
    sync.value1 = int32_t((32u << 16) | 500u);
    sync.value2 = host.localPlayer;
    Queue(s, BuildGameMessage(sync, 32));
    s.ExecuteTurnCommands();
    ASSERT_EQ(s.syncChecksPassed(), 1u);

    s.Reset(false);
    EXPECT_EQ(host.kills, 1);
    EXPECT_EQ(host.atKill, "open 1, turn 1, sync passed 1");
    EXPECT_FALSE(s.singleMachine());
    EXPECT_FALSE(s.open());
}

TEST(NetSession, StaleTurnTickLeavesTheNetworkGameInsteadOfQuitting)
{
    FakeHost host;
    NetSession s(&host);
    OpenNetworkPlay(s);
    for (int32_t turn = 0; turn <= 5; ++turn) FromServer(s, BuildGameMessage(TurnTickMessage{}, turn));
    EXPECT_EQ(s.turn(), 5);
    auto t4 = BuildGameMessage(TurnTickMessage{}, 4);
    s.HandleClientMessage(t4.data(), t4.size());
    EXPECT_EQ(host.left, 1);
    EXPECT_EQ(s.turn(), 5);
}

// A network client opens play once, at the start turn its world begins at,
// and then takes every turn after the one before, as the server grants
// them. A grant of any other turn has parted from this machine: it leaves
// the game, where a grant of -1 would have had its world tick for good and
// one far ahead would have had it catch up on as many ticks.
TEST(NetSession, ANetworkClientTakesOnlyTheTurnAfterTheOneBefore)
{
    const struct {
        const char* what;
        int32_t granted;  // after turns 0..5
        bool leaves;
    } cases[] = {
        {"the next turn", 6, false},
        {"the same turn again", 5, false},
        {"a turn already taken", 4, true},
        {"a turn skipped", 7, true},
        {"a million turns ahead", 1000000, true},
        {"the last turn there is", INT32_MAX, true},
        {"no turn (-1)", -1, true},
        {"the lowest turn there is", INT32_MIN, true},
    };
    for (const auto& c : cases) {
        FakeHost host;
        NetSession s(&host);
        OpenNetworkPlay(s);
        for (int32_t turn = 0; turn <= 5; ++turn) FromServer(s, BuildGameMessage(TurnTickMessage{}, turn));
        ASSERT_EQ(s.turn(), 5) << c.what;
        host.tickReady = false;
        FromServer(s, BuildGameMessage(TurnTickMessage{}, c.granted));
        EXPECT_EQ(host.left, c.leaves ? 1 : 0) << c.what;
        EXPECT_EQ(s.turn(), c.leaves ? 5 : c.granted) << c.what;
        EXPECT_EQ(host.tickReady, !c.leaves) << c.what;
    }
}

// The server's Ready -1 opens a network game's play at the start turn,
// whatever turn it names, and only once; grants and commands that come
// before it are dropped. The single machine's own Ready resumes a loaded
// game at the turn it names.
TEST(NetSession, ANetworkClientOpensPlayOnceAtTheStartTurn)
{
    auto ready = [](int32_t turn) {
        ReadyMessage r;
        r.playerId = -1;
        return BuildGameMessage(r, turn);
    };
    for (int32_t named : {0, -1, 1, 1000000, INT32_MAX, INT32_MIN}) {
        FakeHost host;
        NetSession s(&host);
        Log log;
        FromServer(s, BuildGameMessage(TurnTickMessage{}, 0));
        FromServer(s, BuildRawGameMessage(kMsgBundle, 0, Destroy(9, 0).data(), DestroyCommand::kLength));
        EXPECT_EQ(s.turn(), -1) << named;
        EXPECT_FALSE(host.tickReady) << named;
        EXPECT_TRUE(s.executeQueue().empty()) << named;

        FromServer(s, ready(named));
        EXPECT_EQ(host.resumedAt, NetSession::kStartTurn) << named;
        EXPECT_EQ(s.turn(), NetSession::kStartTurn) << named;
        for (int32_t turn = 0; turn <= 3; ++turn) FromServer(s, BuildGameMessage(TurnTickMessage{}, turn));
        host.resumedAt = -100;
        FromServer(s, ready(named));
        EXPECT_EQ(host.resumedAt, -100) << named;
        EXPECT_EQ(s.turn(), 3) << named;
        EXPECT_EQ(host.left, 0) << named;
        const std::vector<std::string> lines = log.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Turn 0 granted before play opened: dropped."), lines.end());
    }

    FakeHost host;
    NetSession s(&host);
    s.SetTurn(40);  // a saved game's tick
    ASSERT_TRUE(s.StartLocalPlay());
    s.ReceiveMessages();
    EXPECT_EQ(host.resumedAt, 40);
}

TEST(NetSession, ConsoleLineReportsTheSendResult)
{
    FakeHost host;
    NetSession s(&host);
    EXPECT_TRUE(s.SendConsoleLine(nullptr));
    EXPECT_FALSE(s.SendConsoleLine("give wood"));  // no session open: the send fails
    s.StartLocalPlay();
    EXPECT_TRUE(s.SendConsoleLine("give wood"));
}

TEST(NetSession, StartingLocalPlayWhileEditingTerrainClearsTheBusyCursor)
{
    for (bool edit : {false, true}) {
        FakeHost host;
        host.terrainEdit = edit;
        NetSession s(&host);
        ASSERT_TRUE(s.StartLocalPlay());
        EXPECT_EQ(host.cursorCleared, edit ? 1 : 0);
    }
}

TEST(NetSession, LagReportsNameTheLocalPlayerAndSkipEveryFourthTurn)
{
    FakeHost host;
    NetSession s(&host);
    struct Case {
        int32_t turn;
        uint32_t tick;
        bool sent;
    };
    const Case cases[] = {{13, 10, true}, {12, 9, false}, {14, 12, false}, {15, 12, true}, {16, 10, false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> m = s.LagReportFor(c.turn, c.tick);
        ASSERT_EQ(!m.empty(), c.sent) << c.turn << "/" << c.tick;
        if (!c.sent) continue;
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(m.data(), m.size(), h));
        EXPECT_EQ(h.type, kMsgLagReport);
        LagReportMessage report;
        ASSERT_TRUE(ParseGameMessage(m.data(), h.length, report));
        EXPECT_EQ(report.player, 3);
        EXPECT_EQ(report.lag, int32_t(uint32_t(c.turn) - c.tick));
    }
}

// The synchronisation value travels as the player command kPlayerSyncValue:
// the low 16 bits of the tick over the low 16 bits of the draw, and the
// local player's slot.
TEST(NetSession, SyncValuePacksTickOverDraw)
{
    FakeHost host;
    NetSession s(&host);
    ASSERT_TRUE(s.StartLocalPlay());
    s.ReceiveMessages();  // the Ready
    ASSERT_TRUE(s.SendSyncValue(0x12345u, 0x7abcd));
    s.ReceiveMessages();
    const std::vector<uint8_t>& q = s.executeQueue();
    GameMessageHeader h;
    ASSERT_TRUE(ReadGameMessageHeader(q.data(), q.size(), h));
    EXPECT_EQ(h.type, kCmdPlayer);
    PlayerCommand pc;
    ASSERT_TRUE(ParseGameMessage(q.data(), h.length, pc));
    EXPECT_EQ(pc.subCommand, kPlayerSyncValue);
    EXPECT_EQ(uint32_t(pc.value1), 0x2345abcdu);
    EXPECT_EQ(pc.value2, 3);
}

TEST(NetSession, SingleMachineRunsCommandsWhateverTheirStamp)
{
    FakeHost host;
    NetSession s(&host);
    host.tick = 3;
    Queue(s, Destroy(1, 500));  // a network game would hold it for turn 500
    s.ExecuteTurnCommands();
    EXPECT_TRUE(host.executed.empty());

    ASSERT_TRUE(s.StartLocalPlay());  // starts with an empty queue
    Queue(s, Destroy(2, 500));
    Queue(s, Destroy(3, 4));
    s.ExecuteTurnCommands();
    EXPECT_EQ(host.executed, (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(s.executeQueue().empty());
}

TEST(NetSession, AReceivedChatIsShownOnlyWhenWellFormedAndAddressedHere)
{
    FakeHost host;  // the local player is 3
    NetSession s(&host);
    auto chat = [](int32_t sender, int32_t recipient, const char* text) {
        ChatMessage c;
        c.sender = sender;
        c.recipient = recipient;
        c.text = text;
        return BuildGameMessage(c);
    };
    std::vector<uint8_t> stream;
    auto add = [&](const std::vector<uint8_t>& m) { stream.insert(stream.end(), m.begin(), m.end()); };
    add(chat(2, 0, "to all"));
    add(chat(4, 3, "to you"));
    add(chat(4, 5, "to another"));
    add(chat(9, 0, "no such sender"));
    add(chat(-1, 0, "no such sender"));
    add(chat(2, 9, "no such player"));
    std::vector<uint8_t> shortChat = chat(2, 0, "cut");
    shortChat[2] = 100;  // a length that is not the chat's
    shortChat.resize(100);
    add(shortChat);
    std::vector<uint8_t> unended = chat(6, 0, "");
    std::fill(unended.begin() + kGameMessageHeaderSize + 8, unended.end(), 'z');  // no end in the field
    add(unended);
    s.HandleClientMessage(stream.data(), stream.size());
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {2, "to all"}, {4, "to you"}, {6, std::string(ChatMessage::kTextField, 'z')}};
    EXPECT_EQ(host.chats, expected);
}

TEST(NetSession, WithTheStatusFlagEachNewStatusLineIsLogged)
{
    FakeHost host;
    NetSession s(&host);
    Log log;
    s.SetStatusLine(9, "Quiet");  // without the flag nothing is kept
    EXPECT_EQ(s.statusLine(9), "");
    s.SetStatusWindow(true);
    s.SetStatusLine(9, "Begin Update Session Data");
    s.SetStatusLine(9, "Begin Update Session Data");  // unchanged: no second line
    s.SetStatusLine(8, "Session Lost");
    EXPECT_EQ(s.statusLine(9), "Begin Update Session Data");
    std::vector<std::string> status;
    for (const std::string& line : log.Lines())
        if (line.rfind("Server status", 0) == 0) status.push_back(line);
    EXPECT_EQ(status, (std::vector<std::string>{"Server status 9: Begin Update Session Data",
                                                "Server status 8: Session Lost"}));
}

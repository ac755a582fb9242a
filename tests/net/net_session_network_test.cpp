#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <map>

#include "core/game_random.h"
#include "core/text_table.h"
#include "net/connection_kind_id.h"
#include "net/list_server_client.h"
#include "net/net_session.h"
#include "net/turn_clock.h"
#include "platform/clock.h"
#include "platform/udp_socket.h"
#include "platform/session_test_options.h"
#include "platform/temp_dir.h"

namespace {

// Only bounds a hang: every wait below ends as soon as its state is there.
constexpr uint32_t kDeadlineMs = 60000;
// Seconds to a busy machine, well within the runner's limit: a deadline
// written in seconds, or in microseconds, breaks this.
static_assert(kDeadlineMs >= 1000 && kDeadlineMs < EMBERFALL_CASE_TIMEOUT_S * 1000 / 2,
              "a wait bounds a hang in seconds, within the runner's limit");


class RecordingHost : public NetSessionHost {
public:
    int menus = 0;
    int notices = 0;
    int quits = 0;
    int effects = -1;
    bool world = false;  // a loaded world waits for play
    int32_t mode = -1;
    bool loadFails = false;
    std::vector<std::string> loaded;     // scenarios asked for
    std::vector<int32_t> firstDraws;     // the local generator's first draw after seeding
    std::map<int, std::string> present;  // slots present, by the name given
    int localSlot = -1;
    int endedToMenus = 0;
    std::vector<std::pair<int32_t, std::string>> chats;
    int32_t localPlayer = 0;

    bool WorldExists() const override { return world; }
    uint32_t tick = 0;
    uint32_t WorldTick() const override { return tick; }
    int32_t WorldMode() const override { return mode; }
    int32_t LocalPlayer() const override { return localPlayer; }
    bool LoadScenario(const std::string& name, bool network) override
    {
        EXPECT_TRUE(network);
        firstDraws.push_back(NextLocalRandom());
        loaded.push_back(name);
        world = !loadFails;
        return world;
    }
    void EndGameToMenus() override { ++endedToMenus; }
    void PrepareWorld(bool) override { mode = 1; }
    void SetSlotPlayer(int slot, bool on, const std::string& name) override
    {
        if (on) present[slot] = name;
        else present.erase(slot);
    }
    void SetLocalPlayerSlot(int slot) override { localSlot = slot; }
    void ResumePlay(int32_t) override { mode = 3; }
    void PauseWithDialog() override { mode = 5; }
    void ClosePauseDialog() override { mode = 3; }
    void ShowChat(int32_t sender, const std::string& text) override { chats.emplace_back(sender, text); }
    void AdoptEffectsLevel(uint8_t level) override { effects = level; }
    std::vector<bool> revealRequests;  // the reveal flag, each time it was set
    void SetRevealMapRequest(bool on) override { revealRequests.push_back(on); }
    void ShowNetworkNotice(const std::string& text, bool) override
    {
        ++notices;
        noticeTexts.push_back(text);
    }
    std::vector<std::string> noticeTexts;
    std::string heldNotice;  // the notice of a world held where its game ended
    void HoldWorldAfterNetworkGame(const std::string& notice) override { heldNotice = notice; }
    // The world's people: the slots present, and a departure takes its slot
    // from them, as in the game.
    bool SlotPlayedByPerson(int slot) const override { return present.count(slot) != 0; }
    bool ExecuteCommand(const uint8_t* message, const GameMessageHeader& header) override
    {
        PlayerCommand pc;
        if (header.type == kCmdPlayer && ParseGameMessage(message, header.length, pc) &&
            pc.subCommand == kPlayerDeparted)
            present.erase(pc.value1);
        return true;
    }
    void ReturnToMultiplayerMenu() override { ++menus; }
    void QuitServerProcess() override { ++quits; }
};

struct Machine {
    RecordingHost host;
    NetSession s{&host};
    Machine() { s.SetTransportOptions(QuickSessionOptions()); }
};

// A server session on 127.0.0.1 and game processes that join it.
class NetworkSession : public ::testing::Test {
protected:
    Machine server;
    std::vector<Machine*> pumped{&server};
    std::string address;

    void StartServer(const std::string& scenario = "mplay4test", int32_t maxClients = 8)
    {
        server.s.slotTable().maxClients = maxClients;
        server.s.slotTable().scenario = scenario;
        server.s.slotTable().effectsLevel = 2;
        server.s.slotTable().openMask = server.s.slotTable().OpenSlotMask();  // as the hand-over brings it
        server.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet), MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        ASSERT_TRUE(server.s.StartNetworkThread(true));
        ASSERT_TRUE(server.s.open());
        address = "127.0.0.1:" + std::to_string(server.s.transport()->Port());
    }

    void PumpAll()
    {
        for (Machine* m : pumped) m->s.ReceiveMessages();
    }

    // Runs a blocking call of one machine while every other one does its work.
    bool WhilePumping(const std::function<bool()>& call)
    {
        auto result = std::async(std::launch::async, call);
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) PumpAll();
        return result.get();
    }

    bool PumpUntil(const std::function<bool()>& done, std::vector<Machine*> only = {})
    {
        const uint32_t start = platform::TimeMs();
        while (!done()) {
            if (platform::TimeMs() - start > kDeadlineMs) return false;
            for (Machine* m : only.empty() ? pumped : only) m->s.ReceiveMessages();
        }
        return true;
    }

    void Join(Machine& c, const std::string& name, int32_t colour, bool hosting)
    {
        ASSERT_TRUE(c.s.Initialize());
        ASSERT_TRUE(c.s.SetTcpIpAddress(address.c_str()));
        c.s.SetHosting(hosting);
        ASSERT_TRUE(WhilePumping([&] { return c.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)); }));
        ASSERT_TRUE(WhilePumping([&] { return c.s.CreateLocalPlayer(name, 1, 0, colour); }));
        pumped.push_back(&c);
    }

    // Alice hosting, Bob and Cid joined, each machine's table holding all three.
    void JoinThree(Machine& a, Machine& b, Machine& c)
    {
        Join(a, "Alice", 0, true);
        Join(b, "Bob", 1, false);
        Join(c, "Cid", 2, false);
        ASSERT_TRUE(PumpUntil([&] {
            return a.s.slotTable().clients == 3 && b.s.slotTable().clients == 3 && c.s.slotTable().clients == 3;
        }));
    }
};

std::vector<uint8_t> Destroy(uint32_t id)
{
    DestroyCommand d;
    d.objectId = id;
    return BuildGameMessage(d);
}

}  // namespace

TEST_F(NetworkSession, ClientsJoinShareTheSlotTableAndExchangeTurns)
{
    StartServer();
    Machine a, b;
    Join(a, "Alice", 2, true);  // prefers slot 3 and hosts the game
    Join(b, "Bob", -1, false);

    // Every client reads the server's table with both players placed.
    ASSERT_TRUE(PumpUntil([&] {
        return a.s.slotTable().FindPlayerSlot(b.s.ownPlayer()) == 1 && b.s.slotTable().clients == 2;
    }));
    const SessionSlotTable& t = a.s.slotTable();
    EXPECT_EQ(t.FindPlayerSlot(a.s.ownPlayer()), 3);
    EXPECT_EQ(t.slots[3].name, "Alice");
    EXPECT_EQ(t.slots[3].host, 1);
    EXPECT_EQ(t.slots[1].host, 0);
    EXPECT_EQ(t.slots[0].playerId, kServerPlayer);
    EXPECT_EQ(t.slots[0].name, "Emberfall Server");
    EXPECT_NE(t.slots[1].startPosition, t.slots[3].startPosition);
    EXPECT_GE(t.slots[1].startPosition, 1);
    EXPECT_LE(t.slots[1].startPosition, 4);
    EXPECT_EQ(a.host.effects, 2);
    EXPECT_EQ(b.s.settings().slotOpen[2], 0);  // slot 3 taken
    EXPECT_EQ(b.s.settings().slotOpen[3], 1);
    EXPECT_EQ(b.s.currentDesc().user[3], kSessionVersion);

    // Slot requests: the host adds a computer player; Bob's request for a
    // slot that is not his is refused, his text is applied.
    b.s.RequestSlot(6, 1, 0);
    b.s.SendSlotText("ready when you are");
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().slots[1].text == "ready when you are"; }));
    EXPECT_EQ(a.s.slotTable().slots[6].computer, 0);
    a.s.RequestSlot(5, 1, 2);
    // The removal below reads the host's own copy of the table.
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().slots[5].computer == 1 && b.s.slotTable().slots[5].computer == 1; }));
    EXPECT_EQ(b.s.slotTable().slots[5].race, 1);
    EXPECT_EQ(b.s.slotTable().slots[5].religion, 2);
    EXPECT_EQ(b.s.slotTable().slots[5].slotNumber, 1);
    a.s.RemoveSlotPlayer(5);  // a computer slot: back to free
    ASSERT_TRUE(PumpUntil([&] { return b.s.slotTable().slots[5].computer == 0; }));
    EXPECT_EQ(b.s.slotTable().OpenSlotMask() & (1u << 4), 1u << 4);

    // Both send Ready: play starts on the second; commands from a client
    // come back to both stamped with the server's turn.
    a.host.world = b.host.world = true;
    ReadyMessage ready;
    ready.playerId = int32_t(a.s.ownPlayer());
    ASSERT_TRUE(a.s.SendGameMessage(BuildGameMessage(ready)));
    ASSERT_TRUE(PumpUntil([&] { return server.s.readyCount() == 1; }));
    EXPECT_FALSE(server.s.turnClock()->started());
    ready.playerId = int32_t(b.s.ownPlayer());
    ASSERT_TRUE(b.s.SendGameMessage(BuildGameMessage(ready)));
    ASSERT_TRUE(PumpUntil([&] { return a.s.turn() == 0 && b.s.turn() == 0; }));
    EXPECT_TRUE(server.s.turnClock()->started());

    ASSERT_TRUE(a.s.SendGameMessage(Destroy(77)));
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->queuedBytes() > 0; }));
    server.s.turnClock()->FlushCommandQueue();
    ASSERT_TRUE(PumpUntil([&] { return !a.s.executeQueue().empty() && !b.s.executeQueue().empty(); }));
    for (Machine* m : {&a, &b}) {
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(m->s.executeQueue().data(), m->s.executeQueue().size(), h));
        EXPECT_EQ(h.type, kCmdDestroy);
        EXPECT_EQ(h.turn, 0);
    }
    server.s.turnClock()->FlushCommandQueue();
    ASSERT_TRUE(PumpUntil([&] { return a.s.turn() == 1 && b.s.turn() == 1; }));
}

// A player on the player screen, joined but not yet seated, sees as taken
// every colour whose slot another player took since it joined (the first
// one too) and every colour beyond the game's player limit: the server
// would seat it elsewhere, in another colour than the one it chose.
TEST_F(NetworkSession, AJoiningPlayerSeesEveryColourItCannotPlay)
{
    StartServer("mplay4test", 3);
    Machine alice, bob, cid;
    Join(alice, "Alice", 1, true);
    ASSERT_TRUE(cid.s.Initialize());
    ASSERT_TRUE(cid.s.SetTcpIpAddress(address.c_str()));
    ASSERT_TRUE(WhilePumping([&] { return cid.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)); }));
    pumped.push_back(&cid);
    EXPECT_EQ(cid.s.settings().slotOpen, (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    Join(bob, "Bob", 0, false);
    ASSERT_TRUE(PumpUntil([&] {
        cid.s.UpdateSessionData();  // as the player screen looks
        return cid.s.slotTable().FindPlayerSlot(bob.s.ownPlayer()) == 1;
    }));
    EXPECT_EQ(cid.s.settings().slotOpen, (std::array<uint8_t, 8>{0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(NetworkSession, AVanishedClientLeavesAndTheServerFreesItsSlot)
{
    StartServer();
    Machine a, b;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    const uint32_t bob = b.s.ownPlayer();
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().FindPlayerSlot(bob) == 2; }));

    // Bob's machine stops answering.
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().FindPlayerSlot(bob) < 0; }, {&server, &a}));
    EXPECT_EQ(a.s.slotTable().clients, 1);
    EXPECT_TRUE(a.s.open());
    EXPECT_EQ(server.host.quits, 0);  // no game runs: the server stays

    // When it wakes, it has lost the session and is back at the menu.
    ASSERT_TRUE(PumpUntil([&] { return b.host.menus == 1; }, {&b}));
    EXPECT_FALSE(b.s.open());
    EXPECT_EQ(b.host.notices, 1);
    EXPECT_EQ(b.s.ownPlayer(), kNoPlayer);
    EXPECT_FALSE(b.s.SendGameMessage(Destroy(1)));
}

TEST_F(NetworkSession, TheServerTrustsOnlyWhatTheTransportVouchesFor)
{
    StartServer();
    Machine a, b;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    ASSERT_TRUE(PumpUntil([&] { return server.s.slotTable().clients == 2; }));
    const uint32_t alice = a.s.ownPlayer(), bob = b.s.ownPlayer();
    pumped = {&server};  // the clients' transports are read directly below

    auto sendAs = [&](uint32_t sender, const std::vector<uint8_t>& m) {
        server.s.HandleHostMessage(sender, m.data(), m.size());
    };
    ReadyMessage ready;
    struct Case {
        const char* what;
        uint32_t sender;
        int32_t readyId;
        int32_t countAfter;
    } cases[] = {
        {"a Ready -1 from a client", bob, -1, 0},
        {"a Ready from an unknown player", 9999, 9999, 0},
        {"Bob's Ready", bob, int32_t(bob), 1},
        {"Bob's Ready again", bob, int32_t(bob), 1},
    };
    for (const Case& c : cases) {
        ready.playerId = c.readyId;
        sendAs(c.sender, BuildGameMessage(ready));
        EXPECT_EQ(server.s.readyCount(), c.countAfter) << c.what;
        EXPECT_FALSE(server.s.turnClock()->started()) << c.what;
    }

    // A departure command can only come from the server itself.
    PlayerCommand departed;
    departed.subCommand = kPlayerDeparted;
    departed.value1 = 1;
    sendAs(bob, BuildGameMessage(departed));
    EXPECT_EQ(server.s.turnClock()->queuedBytes(), 0u);

    // Commands naming a tribe are queued only from its player, or from the
    // host for a tribe no player holds; route results and console lines
    // only from the host.
    const int aliceSlot = server.s.slotTable().FindPlayerSlot(alice);
    const int bobSlot = server.s.slotTable().FindPlayerSlot(bob);
    auto research = [](int tribe) {
        ResearchCategoryCommand c;
        c.tribe = uint8_t(tribe);
        return BuildGameMessage(c);
    };
    auto alliance = [](int tribe) {
        PlayerCommand pc;
        pc.subCommand = kPlayerAllianceOn;
        pc.value1 = tribe;
        pc.value2 = 7;
        return BuildGameMessage(pc);
    };
    auto temple = [](int tribe) {
        TemplePlacementCommand c;
        c.player = uint8_t(tribe);
        return BuildGameMessage(c);
    };
    auto signpost = [](int tribe) {
        PlaceSignpostCommand c;
        c.owner = tribe;
        return BuildGameMessage(c);
    };
    auto ritual = [](int tribe) {
        SpellCommand c;
        c.spell = 3;
        c.value = tribe;
        return BuildGameMessage(c);
    };
    ConsoleLineMessage line;
    line.text = "reveal";
    const struct {
        const char* what;
        uint32_t sender;
        std::vector<uint8_t> message;
        bool queued;
    } commands[] = {
        {"Bob's research for his tribe", bob, research(bobSlot), true},
        {"Bob's research for Alice's tribe", bob, research(aliceSlot), false},
        {"Bob's research for a computer tribe", bob, research(6), false},
        {"Alice's research for a computer tribe", alice, research(6), true},
        {"Alice's research for Bob's tribe", alice, research(bobSlot), false},
        {"Bob's alliance for Alice's tribe", bob, alliance(aliceSlot), false},
        {"Bob's temple for Alice's tribe", bob, temple(aliceSlot), false},
        {"Bob's temple for his tribe", bob, temple(bobSlot), true},
        {"Bob's signpost for his tribe", bob, signpost(bobSlot), true},
        {"Bob's ritual cast by his tribe", bob, ritual(bobSlot), true},
        {"Bob's ritual cast by Alice's tribe", bob, ritual(aliceSlot), false},
        {"Alice's ritual cast by a computer tribe", alice, ritual(6), true},
        {"Bob's route result", bob, BuildGameMessage(PathResultCommand{}), false},
        {"Alice's route result", alice, BuildGameMessage(PathResultCommand{}), true},
        {"Bob's console line", bob, BuildGameMessage(line), false},
        {"an unknown player's order", 9999, Destroy(5), false},
        {"Bob's order", bob, Destroy(5), true},
    };
    for (const auto& c : commands) {
        const size_t before = server.s.turnClock()->queuedBytes();
        sendAs(c.sender, c.message);
        EXPECT_EQ(server.s.turnClock()->queuedBytes() > before, c.queued) << c.what;
    }
    // Malformed: a Ready of the wrong length, a header longer than the buffer.
    std::vector<uint8_t> bad = BuildGameMessage(ready);
    bad[2] = 16;
    bad.resize(16);
    sendAs(alice, bad);
    bad.resize(10);
    sendAs(alice, bad);
    EXPECT_EQ(server.s.readyCount(), 1);

    // Chat names its sender by the transport; a Kick only from the host.
    // Neither passes on the turn its sender stamped it with, and the
    // reserved message 5, passed on unread, comes only from a player.
    ChatMessage chat;
    chat.sender = 7;
    chat.text = "hello";
    sendAs(bob, BuildGameMessage(chat, 77));
    KickMessage kick;
    kick.playerId = int32_t(alice);
    sendAs(bob, BuildGameMessage(kick));
    kick.playerId = int32_t(bob);
    sendAs(alice, BuildGameMessage(kick, -1));
    const uint8_t body[] = {1, 2, 3};
    sendAs(9999, BuildRawGameMessage(kMsgReserved5, 0, body, 1));
    sendAs(bob, BuildRawGameMessage(kMsgReserved5, 0, body, 3));

    // Alice may still have the server's table updates from the joins waiting.
    std::vector<std::vector<uint8_t>> atA;
    ASSERT_TRUE(PumpUntil([&] {
        a.s.transport()->Pump();
        platform::SessionMessage m;
        GameMessageHeader h;
        while (a.s.transport()->Receive(m))
            if (m.event == platform::SessionEvent::Message && ReadGameMessageHeader(m.data.data(), m.data.size(), h) &&
                (h.type == ChatMessage::kType || h.type == KickMessage::kType || h.type == kMsgReserved5))
                atA.push_back(m.data);
        return atA.size() >= 3;
    }));
    ChatMessage got;
    int32_t turn = -100;
    ASSERT_TRUE(ParseGameMessage(atA[0], got, &turn));
    EXPECT_EQ(got.sender, 2);  // Bob's slot
    EXPECT_EQ(got.text, "hello");
    EXPECT_EQ(turn, 0);
    KickMessage kicked;
    ASSERT_TRUE(ParseGameMessage(atA[1], kicked, &turn));
    EXPECT_EQ(kicked.playerId, int32_t(bob));
    EXPECT_EQ(turn, 0);
    EXPECT_EQ(atA[2], BuildRawGameMessage(kMsgReserved5, 0, body, 3));
}

TEST_F(NetworkSession, JoinsOnlyASessionOfTheSameVersion)
{
    for (uint32_t version : {kSessionVersion, kSessionVersion + 1, 0x02030300u, 0u}) {
        platform::SessionTransport host(QuickSessionOptions());
        platform::SessionDesc desc;
        desc.application = NetSession::ApplicationGuid();
        desc.user[3] = version;
        ASSERT_TRUE(host.Host("127.0.0.1:0", desc));
        Machine c;
        ASSERT_TRUE(c.s.Initialize());
        ASSERT_TRUE(c.s.SetTcpIpAddress(("127.0.0.1:" + std::to_string(host.Port())).c_str()));
        auto joined = std::async(std::launch::async, [&] { return c.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)); });
        while (joined.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) host.Pump(1);
        const bool ok = joined.get();
        EXPECT_EQ(ok, version == kSessionVersion) << std::hex << version;
        EXPECT_EQ(c.s.open(), ok);
        EXPECT_EQ(c.s.lastNetworkError(), ok ? -1 : 5) << std::hex << version;
    }
}

TEST_F(NetworkSession, GuidPartsJoinTheHostedSessionAtTheEleventhPart)
{
    StartServer();
    Machine h;
    ASSERT_TRUE(h.s.Initialize());
    ASSERT_TRUE(h.s.SetTcpIpAddress(address.c_str()));
    h.s.SetConnectionKind(IdIndex(ConnectionKindId::TcpIp));
    h.s.SetHosting(true);
    h.s.settings().playerName = "Host";
    const platform::SessionGuid guid = server.s.currentDesc().instance;
    for (int part = 1; part <= 10; ++part) h.s.ReceiveSessionGuidPart(NetSession::SessionGuidPart(guid, part), part);
    EXPECT_FALSE(h.s.open());
    ASSERT_TRUE(WhilePumping([&] {
        h.s.ReceiveSessionGuidPart(NetSession::SessionGuidPart(guid, 11), 11);
        return h.s.open();
    }));
    EXPECT_EQ(h.s.currentDesc().instance, guid);
    ASSERT_NE(h.s.ownPlayer(), kNoPlayer);
    pumped.push_back(&h);
    ASSERT_TRUE(PumpUntil([&] { return h.s.slotTable().FindPlayerSlot(h.s.ownPlayer()) == 1; }));
    EXPECT_EQ(h.s.slotTable().slots[1].host, 1);
}

TEST(SessionAddresses, SettersCheckTheirValues)
{
    RecordingHost host;
    NetSession s(&host);
    ASSERT_TRUE(s.Initialize());
    EXPECT_FALSE(s.SetSerialAddress(1, 300, 0, 0, 0));
    EXPECT_FALSE(s.SetSerialAddress(5, 9600, 0, 0, 0));
    EXPECT_FALSE(s.SetSerialAddress(1, 9600, 0, 0, 0));  // no serial link on this system
    EXPECT_FALSE(s.SetTcpIpAddress(nullptr));
    EXPECT_FALSE(s.SetTcpIpAddress("host:99999"));
    EXPECT_TRUE(s.SetTcpIpAddress("127.0.0.1:4000"));
    EXPECT_TRUE(s.SetLanAddress());

    int kind = -1;
    std::string text;
    ASSERT_TRUE(ReadSessionAddress(MakeSessionAddress(IdIndex(ConnectionKindId::TcpIp), "10.0.0.1:5"), kind, text));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(text, "10.0.0.1:5");
    EXPECT_FALSE(ReadSessionAddress({5, 0, 0, 0, 0}, kind, text));
    EXPECT_FALSE(ReadSessionAddress({1, 0, 0, 0, 'x'}, kind, text));
}

TEST(NetGameSettingsStore, SavedSettingsComeBackAndMissingOnesKeepDefaults)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("emberfall_net_settings_" + std::to_string(platform::TimeMs()));
    ::setenv("EMBERFALL_CONFIG_DIR", dir.c_str(), 1);
    NetGameSettings fresh;
    fresh.Load(false);
    EXPECT_EQ(fresh.colour, -1);
    EXPECT_EQ(fresh.allowed[4], 1);

    NetGameSettings s;
    s.allowed = {1, 0, 1, 0, 1, 0};
    s.colour = 3;
    s.race = 2;
    s.religion = 1;
    s.playerName = "Ugg";
    s.gameName = "Cave";
    s.serial = {2, 0, 1, 3, 4};
    s.Save(false);
    NetGameSettings back;
    back.playerName = "stale";
    back.Load(false);
    EXPECT_EQ(back.allowed, s.allowed);
    EXPECT_EQ(back.colour, 3);
    EXPECT_EQ(back.race, 2);
    EXPECT_EQ(back.religion, 1);
    EXPECT_EQ(back.playerName, "Ugg");
    EXPECT_EQ(back.gameName, "Cave");
    EXPECT_EQ(back.address, "");
    EXPECT_EQ(back.serial, s.serial);
    ::unsetenv("EMBERFALL_CONFIG_DIR");
    std::filesystem::remove_all(dir);
}

TEST_F(NetworkSession, ADepartureDuringPlayReachesEveryMachineAsAStampedCommand)
{
    StartServer();
    Machine a, b, c;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    Join(c, "Cid", 2, false);
    ReadyMessage ready;
    for (Machine* m : {&a, &b, &c}) {
        m->host.world = true;
        ready.playerId = int32_t(m->s.ownPlayer());
        ASSERT_TRUE(m->s.SendGameMessage(BuildGameMessage(ready)));
    }
    ASSERT_TRUE(PumpUntil([&] { return a.s.turn() == 0 && b.s.turn() == 0 && c.s.turn() == 0; }));

    // Cid's machine stops answering: the server stamps his departure.
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->queuedBytes() > 0; }, {&server, &a, &b}));
    server.s.turnClock()->FlushCommandQueue();
    ASSERT_TRUE(PumpUntil([&] { return !a.s.executeQueue().empty() && !b.s.executeQueue().empty(); },
                          {&server, &a, &b}));
    for (Machine* m : {&a, &b}) {
        PlayerCommand pc;
        int32_t turn = -1;
        ASSERT_TRUE(ParseGameMessage(m->s.executeQueue(), pc, &turn));
        EXPECT_EQ(pc.subCommand, kPlayerDeparted);
        EXPECT_EQ(pc.value1, 3);
        EXPECT_EQ(turn, 0);
    }
    EXPECT_EQ(server.host.quits, 0);

    // When Bob goes too, one client is left: the server ends the session and
    // Alice's machine leaves the network game and plays on alone.
    ASSERT_TRUE(PumpUntil([&] { return server.host.quits == 1; }, {&server, &a}));
    EXPECT_FALSE(server.s.open());
    ASSERT_TRUE(PumpUntil([&] { return !a.s.open() || a.s.singleMachine(); }, {&a}));
    EXPECT_TRUE(a.s.singleMachine());
    EXPECT_EQ(a.host.notices, 1);
    EXPECT_EQ(a.host.menus, 0);
}

// Every departure is named to those who stay, down to the last player,
// whatever leaves first and whichever machine hosts: the last player's
// notice names who left last, never a player who left before (whose
// departure the world has had), and a player whose machine ran the server
// is named when that machine is what went.
struct PartingCase {
    const char* what;
    int first;          // the machine that leaves first (0 Alice, the host; 1 Bob; 2 Cid)
    int second;         // the one that leaves next; -1: the server's machine goes
    int told;           // the last machine, told
    const char* named;  // whom its notice names
    const char* notNamed;
    bool held;  // its world held (the game over here) rather than played on alone
};

void PrintTo(const PartingCase& c, std::ostream* os) { *os << c.what; }

class SessionParting : public NetworkSession, public ::testing::WithParamInterface<PartingCase> {};

TEST_P(SessionParting, TheLastPlayerIsToldWhoLeftLast)
{
    const PartingCase& c = GetParam();
    const char* names[] = {"Alice", "Bob", "Cid"};
    StartServer();
    Machine m[3];
    for (int i = 0; i < 3; ++i) Join(m[i], names[i], i, i == 0);
    ReadyMessage ready;
    for (Machine& x : m) {
        x.host.world = true;
        x.host.present = {{1, "Alice"}, {2, "Bob"}, {3, "Cid"}};
        ready.playerId = int32_t(x.s.ownPlayer());
        ASSERT_TRUE(x.s.SendGameMessage(BuildGameMessage(ready)));
    }
    ASSERT_TRUE(PumpUntil([&] { return m[0].s.turn() == 0 && m[1].s.turn() == 0 && m[2].s.turn() == 0; }));

    // The first leaves; the other two have its departure in their worlds.
    const int stays = 3 - c.first - c.told;
    pumped = {&server, &m[c.told], &m[stays]};
    m[c.first].s.Disconnect(false);
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->queuedBytes() > 0; }));
    server.s.turnClock()->FlushCommandQueue();
    for (int i : {c.told, stays}) {
        ASSERT_TRUE(PumpUntil([&] { return !m[i].s.executeQueue().empty(); }));
        m[i].s.ExecuteTurnCommands();
        EXPECT_EQ(m[i].host.present.count(c.first + 1), 0u) << names[i];
    }
    EXPECT_EQ(m[1].s.hosting(), c.first == 0) << "the host's role goes to the lowest slot left";

    // Then the next: the session ends and the last machine is told.
    if (c.second >= 0) {
        pumped = {&server, &m[c.told]};
        m[c.second].s.Disconnect(false);
    } else {
        server.s.ShutDownServer();
    }
    ASSERT_TRUE(PumpUntil([&] { return !m[c.told].s.open() || m[c.told].s.singleMachine(); }, {&server, &m[c.told]}));
    const RecordingHost& told = m[c.told].host;
    const std::string notice = c.held ? told.heldNotice : (told.noticeTexts.empty() ? "" : told.noticeTexts.back());
    EXPECT_EQ(m[c.told].s.worldHeld(), c.held);
    EXPECT_NE(notice.find(c.named), std::string::npos) << notice;
    EXPECT_EQ(notice.find(c.notNamed), std::string::npos) << notice;
}

INSTANTIATE_TEST_SUITE_P(
    NetworkSession, SessionParting,
    ::testing::Values(PartingCase{"HostGoesThenAGuestTheNewHostIsTold", 0, 2, 1, "Cid", "Alice", true},
                      PartingCase{"HostGoesThenTheNewHostTheGuestIsTold", 0, 1, 2, "Bob", "Alice", true},
                      PartingCase{"GuestsLeaveOneByOneTheHostIsTold", 1, 2, 0, "Cid", "Bob", false},
                      PartingCase{"AGuestThenTheHostTheOtherGuestIsTold", 2, 0, 1, "Alice", "Cid", true},
                      PartingCase{"HostGoesThenTheServersMachineTheGuestIsToldOfIt", 0, -1, 2, "Alice", "Bob", true}),
    [](const ::testing::TestParamInfo<PartingCase>& info) { return std::string(info.param.what); });

TEST_F(NetworkSession, LocalNetworkListsSessionsForThePlayerToPick)
{
    StartServer();
    Machine c;
    platform::SessionTransportOptions o = QuickSessionOptions();  // broadcasts to 127.0.0.1
    o.defaultPort = server.s.transport()->Port();
    c.s.SetTransportOptions(o);
    ASSERT_TRUE(c.s.Initialize());
    ASSERT_TRUE(c.s.SetLanAddress());
    ASSERT_TRUE(WhilePumping([&] { return c.s.FindAndJoinSession(IdIndex(ConnectionKindId::Lan)); }));
    EXPECT_FALSE(c.s.open());  // nothing joined yet
    ASSERT_EQ(c.s.sessionList().size(), 1u);
    EXPECT_EQ(c.s.sessionList()[0].instance, server.s.currentDesc().instance);
    const platform::SessionDesc picked = c.s.sessionList()[0];
    ASSERT_TRUE(WhilePumping([&] { return c.s.JoinListedSession(&picked); }));
    EXPECT_TRUE(c.s.open());
    EXPECT_EQ(c.s.settings().slotOpen[0], 1);
    // While open, the address setters build nothing and succeed.
    EXPECT_TRUE(c.s.SetSerialAddress(9, 1, 9, 9, 9));
}

TEST_F(NetworkSession, TheServerShutsDownSafelyFromInsideItsTurnClock)
{
    StartServer();
    Machine a, b;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    ReadyMessage ready;
    for (Machine* m : {&a, &b}) {
        m->host.world = true;
        ready.playerId = int32_t(m->s.ownPlayer());
        ASSERT_TRUE(m->s.SendGameMessage(BuildGameMessage(ready)));
    }
    ASSERT_TRUE(PumpUntil([&] { return a.s.turn() == 0 && b.s.turn() == 0; }));
    pumped = {&a};
    b.s.Disconnect(false);  // Bob leaves cleanly; one client is left

    // The turn clock receives Bob's departure and the server shuts down in
    // the middle of the clock's pass.
    uint32_t now = platform::TimeMs();
    ASSERT_TRUE(PumpUntil([&] {
        server.s.RunTurnClock(now += 2000);
        return server.host.quits == 1;
    }));
    EXPECT_FALSE(server.s.open());
    EXPECT_EQ(server.s.turnClock(), nullptr);
}

TEST_F(NetworkSession, TheHostingMachineReportsItsListedGameToTheListServer)
{
    StartServer();
    Machine a;
    Join(a, "Alice", 0, true);
    const std::filesystem::path ini = std::filesystem::temp_directory_path() /
                                      ("emberfall_listed_" + std::to_string(platform::TimeMs()) + ".ini");
    platform::UdpSocket probe;  // a free local port for the list-server client
    ASSERT_TRUE(probe.Open(platform::Ipv4Endpoint{{127, 0, 0, 1}, 0}));
    const uint16_t port = probe.LocalEndpoint().port;
    probe.Close();
    {
        std::ofstream(ini) << "[BootSettings]\nPort=" << port << "\nIsMetaserverIP=1\nMetaserverPort=9\nMetaserverIP=127.0.0.1\n"
                              "ClientIP=127.0.0.1\n";
    }
    listserver::ListServerClient& list = a.s.listServer();
    list.SetConfigFile(ini);
    ASSERT_TRUE(list.Start(false, 0));
    list.Games().currentKey = 42;
    list.Servers().AddServer(5);
    list.Servers().selectedKey = 5;

    a.s.RequestSlot(4, 2, 1);  // a computer player: the table comes back
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().slots[4].computer == 1; }));
    const listserver::Packet* status = nullptr;
    for (const listserver::Packet& p : list.Queue())
        if (p.type == listserver::kGameStatus) status = &p;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->data[8], 42);
    EXPECT_EQ(status->data[12], 2);  // one client and one computer player
    EXPECT_EQ(status->data[13], a.s.slotTable().openMask);
    list.Stop();
    std::filesystem::remove(ini);
}

TEST_F(NetworkSession, ANetworkGameStartsOnEveryMachineFromTheHostsRequest)
{
    StartServer("mplay4abcd.scn");
    server.s.slotTable().effectsLevel = 1;
    Machine a, b;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().clients == 2 && b.s.slotTable().clients == 2; }));

    ASSERT_TRUE(a.s.SendStartRequest(0));
    // Both load the table's scenario with the same seed, name the players,
    // report Ready, and open play at turn 0 when the server has both.
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3; }));
    EXPECT_TRUE(server.s.turnClock()->started());
    EXPECT_EQ(server.s.readyCount(), 2);
    for (Machine* m : {&a, &b}) {
        EXPECT_EQ(m->host.loaded, std::vector<std::string>{"mplay4abcd.scn"});
        EXPECT_EQ(m->s.turn(), 0);
        EXPECT_FALSE(m->s.startPending());
        EXPECT_EQ(m->s.frozenEffectsLevel(), 1);
        EXPECT_EQ(m->host.localSlot, m->s.slotTable().FindPlayerSlot(m->s.ownPlayer()));
        EXPECT_EQ(m->host.present.size(), 2u);
    }
    EXPECT_EQ(a.host.firstDraws, b.host.firstDraws);
    EXPECT_EQ(a.host.present.at(a.host.localSlot), "Alice");
    EXPECT_EQ(a.host.present.at(b.host.localSlot), "Bob");
    // Newcomers are turned away once the game has started.
    platform::SessionDesc desc;
    ASSERT_TRUE(server.s.transport()->GetSessionDesc(desc));
    EXPECT_NE(desc.flags & platform::kSessionJoinDisabled, 0u);
    EXPECT_EQ(desc.maxPlayers, desc.currentPlayers);

    // The frozen level lasts as long as the session.
    a.s.Reset(false);
    EXPECT_EQ(a.s.frozenEffectsLevel(), -1);
}

// A machine that stops answering as the host presses Start never loads the
// world nor reports Ready: once the server finds it gone, play opens for
// those left, and the first turn tells them it has left (its tribe is then
// nobody's), rather than every machine waiting on the loading screen for good.
TEST_F(NetworkSession, AMachineGoneBeforeItsReadyDoesNotHoldUpTheStart)
{
    StartServer("mplay4abcd.scn");
    Machine a, b, c;
    JoinThree(a, b, c);
    if (HasFatalFailure()) return;
    const int cid = a.s.slotTable().FindPlayerSlot(c.s.ownPlayer());
    ASSERT_GT(cid, 0);

    pumped = {&server, &a, &b};
    ASSERT_TRUE(a.s.SendStartRequest(0));
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3; }))
        << "play never opened without Cid's Ready";
    EXPECT_TRUE(server.s.turnClock()->started());
    EXPECT_EQ(server.s.slotTable().clients, 2);
    for (Machine* m : {&a, &b}) {
        EXPECT_EQ(m->s.turn(), 0);
        EXPECT_EQ(m->host.present.count(cid), 1u) << "the world was loaded with Cid's tribe";
    }

    ASSERT_GT(server.s.turnClock()->queuedBytes(), 0u);
    server.s.turnClock()->FlushCommandQueue();
    for (Machine* m : {&a, &b}) {
        ASSERT_TRUE(PumpUntil([&] { return !m->s.executeQueue().empty(); }));
        PlayerCommand pc;
        int32_t turn = -1;
        ASSERT_TRUE(ParseGameMessage(m->s.executeQueue(), pc, &turn));
        EXPECT_EQ(pc.subCommand, kPlayerDeparted);
        EXPECT_EQ(pc.value1, cid);
        EXPECT_EQ(turn, 0);
        m->s.ExecuteTurnCommands();
        EXPECT_EQ(m->host.present.count(cid), 0u);
        EXPECT_EQ(m->host.present.size(), 2u);
    }
    EXPECT_EQ(server.host.quits, 0);
}

// A player who reported Ready and then left is no longer counted: play waits
// for the Ready of everyone still in the game.
TEST_F(NetworkSession, AReadyPlayerWhoLeavesBeforePlayDoesNotCountForTheOthers)
{
    StartServer("mplay4abcd.scn");
    Machine a, b, c;
    JoinThree(a, b, c);
    if (HasFatalFailure()) return;

    // Bob's machine is slow to load: its connection is kept, its messages wait.
    pumped = {&server, &a, &c};
    auto pumpKeepingBob = [&](const std::function<bool()>& done) {
        const uint32_t start = platform::TimeMs();
        while (!done()) {
            if (platform::TimeMs() - start > kDeadlineMs) return false;
            PumpAll();
            b.s.transport()->Pump();
        }
        return true;
    };
    ASSERT_TRUE(a.s.SendStartRequest(0));
    ASSERT_TRUE(pumpKeepingBob([&] { return server.s.readyCount() == 2; }));
    EXPECT_FALSE(server.s.turnClock()->started());

    // Cid, ready, leaves before play.
    c.s.Disconnect(false);
    pumped = {&server, &a};
    ASSERT_TRUE(pumpKeepingBob([&] { return server.s.slotTable().clients == 2; }));
    EXPECT_EQ(server.s.readyCount(), 1);
    EXPECT_FALSE(server.s.turnClock()->started()) << "play opened before Bob was ready";

    pumped = {&server, &a, &b};
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3; }));
    EXPECT_TRUE(server.s.turnClock()->started());
}

// The session's game flags (the tribes and religions a player may choose,
// and the map revealed) take effect alike on every machine, the host's own
// included, when the game starts: not at the join, so that a machine that
// joins and leaves keeps nothing of them for its next game.
struct GameFlagsCase {
    const char* what;
    int32_t options;
};

void PrintTo(const GameFlagsCase& c, std::ostream* os) { *os << c.what; }

class SessionGameFlags : public NetworkSession, public ::testing::WithParamInterface<GameFlagsCase> {};

TEST_P(SessionGameFlags, TakeEffectOnEveryMachineAtTheStart)
{
    const GameFlagsCase& c = GetParam();
    constexpr uint32_t kAllowedBits[] = {1, 2, 4, 16, 8, 32};  // in the order of NetGameSettings::allowed
    server.s.slotTable().options = c.options;  // as the host's set-up hands it over
    StartServer("mplay4abcd.scn");
    Machine a, b, leaver;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    Join(leaver, "Carl", 2, false);
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().clients == 3 && leaver.s.slotTable().clients == 3; }));
    leaver.s.Disconnect(false);
    pumped.pop_back();
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().clients == 2 && b.s.slotTable().clients == 2; }));
    // Set at the start, not before; the leaver's session ending only clears it.
    for (Machine* m : {&a, &b, &leaver})
        EXPECT_EQ(std::count(m->host.revealRequests.begin(), m->host.revealRequests.end(), true), 0) << "set before the start";
    // What a machine's choices said before the start (the opposite here, as
    // a listed game's entry or an earlier set-up may leave them) gives way
    // to the table's.
    for (Machine* m : {&a, &b})
        for (size_t i = 0; i < m->s.settings().allowed.size(); ++i)
            m->s.settings().allowed[i] = (uint32_t(c.options) & kAllowedBits[i]) ? 0 : 1;

    ASSERT_TRUE(a.s.SendStartRequest(0));
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3; }));
    const bool reveal = (c.options & 0x80) != 0;
    for (Machine* m : {&a, &b}) {
        EXPECT_EQ(m->host.revealRequests, std::vector<bool>{reveal});
        for (size_t i = 0; i < m->s.settings().allowed.size(); ++i)
            EXPECT_EQ(m->s.settings().allowed[i], (uint32_t(c.options) & kAllowedBits[i]) ? 1 : 0) << i;
    }
    EXPECT_EQ(std::count(leaver.host.revealRequests.begin(), leaver.host.revealRequests.end(), true), 0);
}

INSTANTIATE_TEST_SUITE_P(NetworkSession, SessionGameFlags,
                         ::testing::Values(GameFlagsCase{"EveryChoiceMapHidden", 0x3F},
                                           GameFlagsCase{"EveryChoiceMapRevealed", 0x3F | 0x80},
                                           GameFlagsCase{"SauriansOfDeathMapRevealed", 4 | 32 | 0x80},
                                           GameFlagsCase{"NoSauriansNorDeathMapHidden", 1 | 2 | 8 | 16}),
                         [](const ::testing::TestParamInfo<GameFlagsCase>& info) { return std::string(info.param.what); });

// The host's reveal choice (the game controller's extra option, written by
// the set-up screens) ends with the network session, whichever way this
// machine leaves it, so that the next game on this machine is not revealed
// by it; a session that never opened (a server that could not be started)
// leaves the set-up screens' choice as it stands.
TEST_F(NetworkSession, TheRevealChoiceEndsWithEveryWayOutOfTheNetworkSession)
{
    const struct {
        const char* what;
        std::function<void(Machine& server, Machine& host)> leave;
        bool started;
        int menus;  // the session's own way back to the multiplayer page
    } cases[] = {
        {"the server process ends while the host waits in the lobby",
         [](Machine& server, Machine&) { server.s.ShutDownServer(); }, false, 1},
        {"the host leaves the lobby", [](Machine&, Machine& host) { host.s.Reset(false); }, false, 0},
        {"the game ends", [](Machine&, Machine& host) { host.s.Disconnect(false); }, true, 0},
        {"the server ends during play and the host plays on alone",
         [](Machine& server, Machine&) { server.s.ShutDownServer(); }, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Machine server2, a;
        server2.s.slotTable().maxClients = 8;
        server2.s.slotTable().scenario = "mplay4test";
        server2.s.slotTable().options = 0x3F | 0x80;
        server2.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet),
                                       MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        ASSERT_TRUE(server2.s.StartNetworkThread(true));
        const std::vector<Machine*> saved = pumped;
        pumped = {&server2};
        address = "127.0.0.1:" + std::to_string(server2.s.transport()->Port());
        Join(a, "Alice", 0, true);
        if (c.started) {
            ASSERT_TRUE(a.s.SendStartRequest(0));
            ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3; }));
            // The world has taken the request at its first tick and gone on.
            a.host.tick = 5;
        }
        a.host.revealRequests.clear();
        c.leave(server2, a);
        ASSERT_TRUE(PumpUntil([&] { return !a.s.open() || a.s.singleMachine(); }, {&server2, &a}));
        ASSERT_FALSE(a.host.revealRequests.empty());
        EXPECT_EQ(a.host.revealRequests.back(), false);
        EXPECT_EQ(a.host.menus, c.menus);
        pumped = saved;
    }
    // A world that goes on alone before its first tick still takes the
    // game's option: it is that game's.
    {
        Machine server2, a;
        server2.s.slotTable().maxClients = 8;
        server2.s.slotTable().scenario = "mplay4test";
        server2.s.slotTable().options = 0x80;
        server2.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet),
                                       MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        ASSERT_TRUE(server2.s.StartNetworkThread(true));
        pumped = {&server2};
        address = "127.0.0.1:" + std::to_string(server2.s.transport()->Port());
        Join(a, "Alice", 0, true);
        ASSERT_TRUE(a.s.SendStartRequest(0));
        ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3; }));
        server2.s.ShutDownServer();
        ASSERT_TRUE(PumpUntil([&] { return a.s.singleMachine(); }, {&server2, &a}));
        EXPECT_EQ(a.host.revealRequests.back(), true);
    }
    // A session that never opened: nothing to clear.
    Machine fresh;
    fresh.host.revealRequests.clear();
    fresh.s.Reset(false);
    EXPECT_TRUE(fresh.host.revealRequests.empty());
}

TEST_F(NetworkSession, AScenarioNameThatIsNotABareFileNameLeavesTheGame)
{
    for (const char* name : {"../mplay4abcd.scn", "/etc/passwd", "C:mplay.scn", "scenario\\x.scn", ""}) {
        SCOPED_TRACE(name);
        Machine server2;
        Machine a;
        server2.s.slotTable().maxClients = 8;
        server2.s.slotTable().scenario = name;
        server2.s.SetConnectionAddress(IdIndex(ConnectionKindId::Internet), MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        ASSERT_TRUE(server2.s.StartNetworkThread(true));
        std::vector<Machine*> saved = pumped;
        pumped = {&server2};
        address = "127.0.0.1:" + std::to_string(server2.s.transport()->Port());
        Join(a, "Alice", 0, true);
        ASSERT_TRUE(a.s.SendStartRequest(0));
        ASSERT_TRUE(PumpUntil([&] { return !a.s.open(); }));
        EXPECT_TRUE(a.host.loaded.empty());
        EXPECT_EQ(a.host.endedToMenus, 1);
        EXPECT_EQ(a.host.menus, 1);
        EXPECT_EQ(server2.s.readyCount(), 0);
        pumped = saved;
    }
}

TEST_F(NetworkSession, PauseResumeChatAndKickReachTheRightMachines)
{
    StartServer();
    Machine a, b, c;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    Join(c, "Cid", 2, false);
    ASSERT_TRUE(PumpUntil([&] { return a.s.slotTable().clients == 3 && c.s.slotTable().clients == 3; }));
    ASSERT_TRUE(a.s.SendStartRequest(0));
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3 && c.host.mode == 3; }));
    for (Machine* m : {&a, &b, &c}) m->host.localPlayer = m->host.localSlot;

    // The host asks for a pause twice before the next turn: one pause, at
    // the end of that turn; Bob's toggle resumes at once.
    const std::vector<uint8_t> pause = BuildGameMessage(PauseToggleMessage{});
    ASSERT_TRUE(a.s.SendGameMessage(pause));
    ASSERT_TRUE(a.s.SendGameMessage(pause));
    // An order sent after both: once the server has queued it, it has read
    // both toggles, and neither can arrive after the turn is closed.
    ASSERT_TRUE(a.s.SendGameMessage(Destroy(3)));
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->pauseAsked() && server.s.turnClock()->queuedBytes() > 0; }));
    server.s.turnClock()->FlushCommandQueue();
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 5 && b.host.mode == 5 && c.host.mode == 5; }));
    EXPECT_TRUE(server.s.turnClock()->paused());
    ASSERT_TRUE(b.s.SendGameMessage(pause));
    ASSERT_TRUE(PumpUntil([&] { return a.host.mode == 3 && b.host.mode == 3 && c.host.mode == 3; }));
    EXPECT_FALSE(server.s.turnClock()->paused());

    // A chat to Cid's player reaches only Cid; one to everyone reaches all.
    ChatMessage chat;
    chat.recipient = c.host.localSlot;
    chat.text = "psst";
    ASSERT_TRUE(b.s.SendGameMessage(BuildGameMessage(chat)));
    chat.recipient = 0;
    chat.text = "hello all";
    ASSERT_TRUE(b.s.SendGameMessage(BuildGameMessage(chat)));
    ASSERT_TRUE(PumpUntil([&] { return a.host.chats.size() == 1 && c.host.chats.size() == 2; }));
    EXPECT_EQ(c.host.chats[0], std::make_pair(b.host.localSlot, std::string("psst")));
    EXPECT_EQ(a.host.chats[0].second, "hello all");

    // The host kicks Cid: Cid leaves for the multiplayer menu, the others play on.
    // Cid's text file has no words for it: the notice says why all the same.
    TempDir texts;
    ASSERT_TRUE(LoadTextTableFrom(texts.Write("text.ini", "[Text]\n567=Tribe %i has ended its alliance.\n")));
    struct Freed {
        ~Freed() { FreeTextTable(); }
    } freed;
    a.s.RemoveSlotPlayer(c.host.localSlot);
    ASSERT_TRUE(PumpUntil([&] { return c.host.menus == 1; }));
    EXPECT_EQ(c.host.noticeTexts, std::vector<std::string>{"The host has removed you from the network game."});
    EXPECT_FALSE(c.s.open());
    EXPECT_EQ(c.s.connectionKind(), -1);
    EXPECT_TRUE(a.s.open());
    EXPECT_TRUE(b.s.open());
    EXPECT_EQ(a.host.menus + b.host.menus, 0);
}

// A host that keeps the words of each notice and whether a box shows them.
class NoticeHost : public RecordingHost {
public:
    std::vector<std::pair<std::string, bool>> shown;
    void ShowNetworkNotice(const std::string& text, bool dialog) override
    {
        RecordingHost::ShowNetworkNotice(text, dialog);
        shown.emplace_back(text, dialog);
    }
};

TEST_F(NetworkSession, APlayerRemovedFromTheLobbyIsToldWhy)
{
    // The notice is the text table's, in the player's language.
    TempDir texts;
    ASSERT_TRUE(LoadTextTableFrom(texts.Write("text.ini", "[Text]\n568=The host sent you away.\n")));
    struct Freed {
        ~Freed() { FreeTextTable(); }
    } freed;
    StartServer();
    Machine a;
    Join(a, "Alice", 0, true);
    NoticeHost guestHost;
    NetSession guest(&guestHost);
    guest.SetTransportOptions(QuickSessionOptions());
    ASSERT_TRUE(guest.Initialize());
    ASSERT_TRUE(guest.SetTcpIpAddress(address.c_str()));
    ASSERT_TRUE(WhilePumping([&] { return guest.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)); }));
    ASSERT_TRUE(WhilePumping([&] { return guest.CreateLocalPlayer("Bob", 1, 0, 1); }));
    ASSERT_TRUE(PumpUntil([&] {
        guest.ReceiveMessages();
        return a.s.slotTable().clients == 2 && guest.slotTable().FindPlayerSlot(guest.ownPlayer()) > 0;
    }));

    a.s.RemoveSlotPlayer(a.s.slotTable().FindPlayerSlot(guest.ownPlayer()));
    ASSERT_TRUE(PumpUntil([&] {
        guest.ReceiveMessages();
        return guestHost.menus == 1;
    }));
    EXPECT_FALSE(guest.open());
    ASSERT_EQ(guestHost.shown.size(), 1u);
    EXPECT_EQ(guestHost.shown[0].first, "The host sent you away.");
    EXPECT_TRUE(guestHost.shown[0].second);
    // The host stays, and is told nothing: it sent the player away itself.
    EXPECT_TRUE(a.s.open());
    EXPECT_EQ(a.host.notices, 0);
    EXPECT_EQ(a.host.menus, 0);
}

// This machine plays one player: creating it again (Connect pressed once
// more) keeps that one and takes no second slot that nobody would play.
TEST_F(NetworkSession, CreatingTheLocalPlayerAgainTakesNoSecondSlot)
{
    StartServer();
    Machine a;
    Join(a, "Alice", 0, true);
    const uint32_t first = a.s.ownPlayer();
    ASSERT_NE(first, kNoPlayer);
    EXPECT_TRUE(WhilePumping([&] { return a.s.CreateLocalPlayer("Alice", 3, 2, 2); }));
    EXPECT_EQ(a.s.ownPlayer(), first);
    // A text sent after it reaches the server after anything sent before it.
    a.s.SendSlotText("after");
    ASSERT_TRUE(PumpUntil([&] {
        const int slot = server.s.slotTable().FindPlayerSlot(first);
        return slot > 0 && server.s.slotTable().slots[size_t(slot)].text == "after";
    }));
    int taken = 0;
    for (int slot = 1; slot < kSessionSlots; ++slot) taken += server.s.slotTable().slots[size_t(slot)].HasPlayer();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(server.s.slotTable().clients, 1);
}

TEST_F(NetworkSession, APostedCommandWaitsForTheTransportsOwnThread)
{
    StartServer();
    Machine a, b;
    Join(a, "Alice", 0, true);
    Join(b, "Bob", 1, false);
    a.host.world = b.host.world = true;
    ASSERT_TRUE(a.s.SendStartRequest(0));
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->started(); }));

    // The path worker posts without waiting for anyone; the message leaves
    // with the owner's next receive.
    bool posted = false;
    std::thread worker([&] { posted = a.s.PostGameMessage(Destroy(9)); });
    worker.join();
    EXPECT_TRUE(posted);
    for (int i = 0; i < 20; ++i) server.s.ReceiveMessages();
    EXPECT_EQ(server.s.turnClock()->queuedBytes(), 0u);
    a.s.ReceiveMessages();
    ASSERT_TRUE(PumpUntil([&] { return server.s.turnClock()->queuedBytes() == DestroyCommand::kLength; }));
}

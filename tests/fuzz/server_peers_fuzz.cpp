// The server fed what its peers send, as a sequence: peers join, create
// players, set their player data (the slot requests), send game messages
// (start requests, Ready, sync values, console lines, pauses, lag reports,
// chat, kicks) and go away, between passes of the turn clock. Nothing breaks,
// the slot table the server publishes always reads back, no player holds
// two slots, and play opens at the start turn, whatever turn a Ready names:
// the clock's turn never runs ahead of the turns its passes could grant.
//
// Preamble: the session's client slots (first byte, mod 9) and the slot table
// options (second byte). Steps as session_frame_feed.h gives them, with
// action 3 a pass of the turn clock (the step's first byte, mod 250, the
// milliseconds since the last).
//
// The server is the real one, hosted on the loop-back address and then
// unplugged: its transport keeps the host's part with no network under it,
// so the frames come from the four peers of the feed and every send goes
// nowhere.
#include "fuzz_harness.h"
#include "session_frame_feed.h"

#include "core/log.h"
#include "net/connection_kind_id.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "net/session_slots.h"
#include "net/turn_clock.h"

#include <climits>
#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

uint8_t g_peers[4];

// A hosted server session with no network under its transport.
std::unique_ptr<NetSession> UnpluggedServer(NetSessionHost& host, uint8_t clients, uint8_t options)
{
    auto s = std::make_unique<NetSession>(&host);
    s->slotTable().maxClients = clients % 9;
    s->slotTable().options = options;
    s->slotTable().scenario = "mplay4fuzz";
    s->SetConnectionAddress(IdIndex(ConnectionKindId::Internet),
                            MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
    if (!s->StartNetworkThread(true) || !s->transport()) std::abort();
    SessionTransport& t = *s->transport();
    SessionDesc desc;
    t.GetSessionDesc(desc);
    t.Close();
    SessionFrameFeed::OpenAsHost(t, desc);
    // The server player and the players' group again, as hosting made them.
    uint32_t id = 0, group = 0;
    if (!t.CreatePlayer(kServerPlayerName, s->slotTable().Write(), true, id) || id != kServerPlayer ||
        !t.CreateGroup(group) || group != s->playersGroup())
        std::abort();
    return s;
}

// The table the server publishes reads back, and no player holds two slots.
void CheckTable(NetSession& s)
{
    SessionTransport* t = s.transport();
    if (!t) return;  // shut down
    std::vector<uint8_t> published;
    SessionSlotTable read;
    if (t->GetPlayerData(kServerPlayer, published) && !read.Read(published.data(), published.size()))
        __builtin_trap();
    const SessionSlotTable& table = s.slotTable();
    for (int a = 1; a < kSessionSlots; ++a)
        for (int b = a + 1; b < kSessionSlots; ++b)
            if (table.slots[size_t(a)].HasPlayer() && table.slots[size_t(a)].playerId == table.slots[size_t(b)].playerId)
                __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    NetSessionHost host;
    std::unique_ptr<NetSession> server = UnpluggedServer(host, data[0], data[1]);
    uint32_t now = 1000;
    int32_t passes = 0;
    ForEachFeedStep(data, size, [&](const FeedStep& step) {
        SessionTransport* t = server->transport();
        switch (step.action) {
        case 0:
        case 1:
            if (t) SessionFrameFeed::Frame(*t, &g_peers[step.peer], step.data, step.size);
            break;
        case 2:
            if (t) SessionFrameFeed::PeerGone(*t, &g_peers[step.peer]);
            break;
        default:
            now += step.size ? step.data[0] % 250 : 20;
            server->RunTurnClock(now);
            ++passes;
            break;
        }
        server->ReceiveMessages();
        CheckTable(*server);
        // Each pass grants at most the clock's lead of turns from the start.
        const TurnClock* clock = server->turnClock();
        if (clock && clock->started() &&
            (clock->turn() < NetSession::kStartTurn ||
             clock->turn() > NetSession::kStartTurn + passes * TurnClock::kMaxTurnLead))
            __builtin_trap();
    });
    server->Reset(false);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    // The players' ids follow the players' group (0x100) in the order they
    // join: 0x101, 0x102, ...
    auto join = [] {
        TransportFrame f;
        f.kind = FrameKind::JoinRequest;
        f.guidA = NetSession::ApplicationGuid();
        return f;
    };
    auto create = [](const char* name, uint8_t colour) {
        TransportFrame f;
        f.kind = FrameKind::CreatePlayer;
        f.tag = 1;
        f.name = name;
        f.data = SessionPlayerData{1, 2, colour, colour == 0 ? 1u : 0u}.Write();
        return f;
    };
    // A game message from player `from` to the server player.
    auto send = [](uint32_t from, const std::vector<uint8_t>& message) {
        TransportFrame f;
        f.kind = FrameKind::Send;
        f.from = from;
        f.to = kServerPlayer;
        f.data = message;
        return f;
    };
    auto setData = [](uint32_t id, const std::vector<uint8_t>& bytes) {
        TransportFrame f;
        f.kind = FrameKind::SetPlayerData;
        f.id = id;
        f.data = bytes;
        return f;
    };
    // The host's slot request: slot 3 a computer player, and a lobby line.
    SlotRequest request;
    request.change[3] = 1;
    request.race[3] = 2;
    request.text = "ready when you are";
    StartGameMessage start;
    start.request = 1;
    ReadyMessage ready;
    ready.playerId = 0x101;
    PlayerCommand sync;
    sync.subCommand = kPlayerSyncValue;
    sync.value1 = (12 << 16) | 0x1234;
    ConsoleLineMessage line;
    line.text = "*5 add raptor";
    ChatMessage chat;
    chat.text = "hello";
    LagReportMessage lag;
    lag.player = 2;
    lag.lag = 3;
    KickMessage kick;
    kick.playerId = 0x102;
    std::vector<uint8_t> syncAndLine = BuildGameMessage(sync, 12);
    for (const auto& m : {BuildGameMessage(line, 12), BuildGameMessage(chat), BuildGameMessage(PauseToggleMessage{})})
        syncAndLine.insert(syncAndLine.end(), m.begin(), m.end());

    // Two players join and the host starts the game; both report Ready, the
    // clock runs, the guest sends sync values, a console line (not the
    // guest's to give) and a pause, then goes.
    FeedWriter game(4, 0);
    game.Frame(0, join()).Frame(0, create("Host", 0)).Frame(1, join()).Frame(1, create("Guest", 1));
    game.Frame(0, setData(0x101, request.Write())).Step(0, 3, {20});
    game.Frame(0, send(0x101, BuildGameMessage(start))).Frame(0, send(0x101, BuildGameMessage(ready)));
    ready.playerId = 0x102;
    game.Frame(1, send(0x102, BuildGameMessage(ready))).Step(0, 3, {20}).Step(0, 3, {40});
    game.Frame(1, send(0x102, syncAndLine)).Frame(0, send(0x101, syncAndLine)).Step(0, 3, {20});
    game.Frame(1, send(0x102, BuildGameMessage(lag))).Frame(0, send(0x101, BuildGameMessage(kick)));
    game.Step(1, 2, {}).Step(0, 3, {100}).Step(0, 2, {}).Step(0, 3, {20});

    // The host goes while the others play on; a late joiner is refused.
    FeedWriter handOver(8, 0x80);
    handOver.Frame(0, join()).Frame(0, create("Host", 0)).Frame(1, join()).Frame(1, create("Two", 1));
    handOver.Frame(2, join()).Frame(2, create("Three", 2)).Frame(0, send(0x101, BuildGameMessage(start)));
    for (uint32_t id = 0x101; id < 0x104; ++id) {
        ready.playerId = int32_t(id);
        handOver.Frame(uint8_t(id - 0x101), send(id, BuildGameMessage(ready)));
    }
    handOver.Step(0, 3, {20}).Step(0, 2, {}).Step(0, 3, {20}).Frame(1, send(0x102, syncAndLine));
    handOver.Frame(3, join()).Frame(3, create("Late", 3)).Step(0, 3, {60}).Step(1, 2, {}).Step(0, 3, {20});

    // Hostile Readies: the guest's last Ready, which completes the count,
    // names turn -1, the last turn there is or a million turns ahead, or
    // comes in the host's name; a command too long for one bundle and one
    // of no kind the game gives. Play opens with the honest Ready.
    FeedWriter hostile(2, 0);
    hostile.Frame(0, join()).Frame(0, create("Host", 0)).Frame(1, join()).Frame(1, create("Guest", 1));
    hostile.Frame(0, send(0x101, BuildGameMessage(start)));
    ready.playerId = 0x101;
    hostile.Frame(0, send(0x101, BuildGameMessage(ready)));
    ready.playerId = 0x102;
    for (int32_t turn : {-1, INT32_MAX, 1000000, INT32_MIN})
        hostile.Frame(1, send(0x102, BuildGameMessage(ready, turn))).Step(1, 3, {20});
    ready.playerId = 0x101;
    hostile.Frame(1, send(0x102, BuildGameMessage(ready))).Step(1, 3, {20});
    DestroyCommand destroy;
    std::vector<uint8_t> longOrder = BuildGameMessage(destroy);
    longOrder.resize(40000);
    longOrder[2] = uint8_t(longOrder.size());
    longOrder[3] = uint8_t(longOrder.size() >> 8);
    const std::vector<uint8_t> noKind = BuildRawGameMessage(1234, 0, nullptr, 0);
    hostile.Frame(1, send(0x102, longOrder)).Frame(1, send(0x102, noKind)).Step(1, 3, {20});
    ready.playerId = 0x102;
    hostile.Frame(1, send(0x102, BuildGameMessage(ready))).Step(1, 3, {20}).Step(1, 3, {200});
    hostile.Frame(1, send(0x102, BuildGameMessage(ready, 1000000))).Frame(1, send(0x102, longOrder)).Step(1, 3, {200});
    // Chat and a kick stamped with turns of their senders' own, and the
    // reserved message 5, which the server passes on unread.
    const std::vector<uint8_t> reserved = BuildRawGameMessage(kMsgReserved5, 77, longOrder.data(), 1000);
    hostile.Frame(1, send(0x102, BuildGameMessage(chat, 77))).Frame(1, send(0x102, reserved));
    hostile.Frame(0, send(0x101, BuildGameMessage(kick, -1))).Step(1, 3, {20});
    return {game.bytes, handOver.bytes, hostile.bytes};
}

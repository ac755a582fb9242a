// A client fed what the server sends, as a sequence: the join answer, the
// slot table as the server player's data (the scenario it names, the
// players, the effects level, the open slots), the start of the game, turn
// grants and bundles of commands (sync values, console lines, player
// commands), pauses and kicks, with world ticks between. Nothing breaks, a
// scenario name that leaves its folder is never loaded, a console line
// from the network never travels again, and a network game's play opens at
// the start turn and goes on a turn at a time: the granted turn is never
// below the start nor beyond one turn for each grant's bytes received.
//
// Preamble: the tag of the client's pending player request (first byte) and
// the local player's slot (second byte, mod 9). Steps as session_frame_feed.h
// gives them: actions 0 and 1 a frame from the host, 2 a frame from a
// stranger, 3 a pass of the game: the commands due run and the world ticks
// (the step's first byte, mod 4, ticks).
//
// The client is the real session, opened on the loop-back address and then
// unplugged: its transport keeps a client's part with no network under it.
#include "fuzz_harness.h"
#include "fuzz_world.h"
#include "session_frame_feed.h"

#include "console/console_interpreter.h"
#include "files/file_check.h"
#include "net/command_execution.h"
#include "net/connection_kind_id.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "net/session_slots.h"
#include "net/world_slots.h"

#include <climits>
#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

uint8_t g_stranger;

// Console lines from the network run on the world through the real
// interpreter; report files would go to a folder that does not exist.
class QuietConsole final : public ConsoleHost {
public:
    void Print(const std::string&) override {}
    bool HasMap() override { return true; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    bool NetworkGame() override { return true; }
    bool TurnClockRunning() override { return false; }
    std::string ProgramFolder() override { return "/nonexistent/emberfall-fuzz"; }
    bool SendConsoleLine(const std::string&) override { __builtin_trap(); }
};

// The shell's side of the world: a counting clock and the console.
class ClientShell final : public ShellLink {
public:
    uint32_t now = 0;
    uint32_t Now() override { return ++now; }
    bool ExecuteConsoleLine(const std::string& line, bool fromNetwork) override
    {
        QuietConsole console;
        return ExecuteConsoleCommand(console, line, fromNetwork);
    }
};

// The game's side of the session: a scenario "loads" as the fuzz world
// with its factory objects, the slots' players reach the world as the shell
// gives them, and the commands run on it. What the client sends (its Ready,
// lag reports) goes nowhere and counts as sent: with no server under the
// transport a failed send would end the network game at its first Ready.
class ClientGame final : public NetSessionHost {
public:
    int localSlot = 1;
    bool loaded = false;
    bool TransmitOnWindowThread(NetSession&, const uint8_t*, size_t) override { return true; }
    bool WorldExists() const override { return loaded; }
    uint32_t WorldTick() const override { return loaded ? GetGamestate()->tick : 0; }
    int PresentMachines() const override { return PresentWorldMachines(); }
    int32_t LocalPlayer() const override { return localSlot; }
    int LocalPlayerSlot() const override { return localSlot; }
    int32_t WorldMode() const override { return loaded ? 3 : -1; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        return ExecuteGameCommand(m, h) != CommandOutcome::Refused;
    }
    bool LoadScenario(const std::string& name, bool network) override
    {
        // The session refuses a name from the server that leaves the folder.
        if (network && !IsBareFileName(name)) __builtin_trap();
        FuzzWorld::Get().Fresh(true);
        loaded = true;
        return true;
    }
    void SetSlotPlayer(int slot, bool present, const std::string& tribeName) override
    {
        if (loaded) SetWorldSlotPlayer(slot, present, tribeName);
    }
    void SetLocalPlayerSlot(int slot) override { localSlot = slot; }
};

// An open client session with no network under its transport.
std::unique_ptr<NetSession> UnpluggedClient(NetSessionHost& host, uint8_t tag)
{
    auto s = std::make_unique<NetSession>(&host);
    const int kind = IdIndex(ConnectionKindId::Internet);
    s->SetConnectionAddress(kind, MakeSessionAddress(kind, "127.0.0.1:0"));
    SessionDesc desc;
    desc.application = NetSession::ApplicationGuid();
    if (!s->EnumerateSessions(kind, true) || !s->HostSession(&desc) || !s->transport()) std::abort();
    s->transport()->Close();
    SessionFrameFeed::OpenAsClient(*s->transport(), tag);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    FuzzWorld& world = FuzzWorld::Get();
    static ClientShell shell;
    SetShellLink(&shell);
    shell.now = 0;
    world.Fresh(false);
    ClientGame game;
    game.localSlot = data[1] % 9;
    std::unique_ptr<NetSession> client = UnpluggedClient(game, data[0]);
    size_t received = 0;  // bytes of the frames from the host
    ForEachFeedStep(data, size, [&](const FeedStep& step) {
        SessionTransport* t = client->transport();
        switch (step.action) {
        case 0:
        case 1:
            if (t) SessionFrameFeed::Frame(*t, nullptr, step.data, step.size);
            received += step.size;
            break;
        case 2:
            if (t) SessionFrameFeed::Frame(*t, &g_stranger, step.data, step.size);
            break;
        default:
            client->ExecuteTurnCommands();
            if (game.loaded) world.Tick(step.size ? step.data[0] % 4 : 1);
            break;
        }
        client->ReceiveMessages();
        if (client->started() && !client->singleMachine() &&
            (client->turn() < NetSession::kStartTurn ||
             int64_t(client->turn()) > NetSession::kStartTurn + int64_t(received / kGameMessageHeaderSize)))
            __builtin_trap();
    });
    client->Reset(false);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    // The server's slot table: the host in slot 1, this client in slot 2, a
    // computer player in slot 3, on a four-player map.
    SessionSlotTable table;
    table.scenario = "mplay4_00.scn";
    table.maxClients = 4;
    table.clients = 2;
    table.effectsLevel = 2;
    table.slots[0].playerId = kServerPlayer;
    table.slots[0].name = kServerPlayerName;
    table.slots[1].playerId = 0x100;
    table.slots[1].name = "Host";
    table.slots[1].host = 1;
    table.slots[1].race = 1;
    table.slots[2].playerId = 0x101;
    table.slots[2].name = "Guest";
    table.slots[2].race = 2;
    table.slots[3].computer = 1;
    table.slots[3].name = "Computer";

    TransportFrame accept;
    accept.kind = FrameKind::JoinAccepted;
    accept.desc.application = NetSession::ApplicationGuid();
    accept.desc.maxPlayers = 5;
    accept.desc.currentPlayers = 3;
    accept.players = {WirePlayer{kServerPlayer, 1, kServerPlayerName, table.Write()}, WirePlayer{0x100, 0, "Host", {}},
                      WirePlayer{0x101, 0, "Guest", {}}};
    auto tableFrame = [](const SessionSlotTable& t) {
        TransportFrame f;
        f.kind = FrameKind::PlayerData;
        f.id = kServerPlayer;
        f.data = t.Write();
        return f;
    };
    auto deliver = [](const std::vector<uint8_t>& message) {
        TransportFrame f;
        f.kind = FrameKind::Deliver;
        f.from = kServerPlayer;
        f.to = 0x101;
        f.data = message;
        return f;
    };
    // A bundle of commands stamped for `turn`, as the turn clock sends them.
    auto bundle = [](int32_t turn, const std::vector<std::vector<uint8_t>>& commands) {
        std::vector<uint8_t> body;
        for (const auto& c : commands) body.insert(body.end(), c.begin(), c.end());
        ByteWriter header;
        header.U16(kMsgBundle);
        header.U16(uint16_t(kGameMessageHeaderSize + body.size()));
        header.I32(turn);
        std::vector<uint8_t> m = header.Take();
        m.insert(m.end(), body.begin(), body.end());
        return m;
    };
    StartGameMessage start;
    start.seed = 1234;
    ReadyMessage go;
    go.playerId = -1;
    PlayerCommand sync;
    sync.subCommand = kPlayerSyncValue;
    ConsoleLineMessage line;
    line.text = "*3 add raptor";
    PlayerCommand departed;
    departed.subCommand = kPlayerDeparted;
    departed.value1 = 1;
    MoveOrderCommand move;
    move.objectId = 3;
    move.target = {20, 20, 0};
    ChatMessage chat;
    chat.sender = 1;
    chat.text = "hello";
    KickMessage kick;
    kick.playerId = 0x101;

    // The server opens play at the start turn and grants each turn after
    // its bundle of commands.
    auto grant = [&](int32_t turn) { return deliver(BuildGameMessage(TurnTickMessage{}, turn)); };
    FeedWriter game(1, 2);
    game.Frame(0, accept).Frame(0, tableFrame(table)).Frame(0, deliver(BuildGameMessage(start)));
    game.Frame(0, deliver(BuildGameMessage(go, NetSession::kStartTurn))).Frame(0, grant(0)).Frame(0, grant(1));
    for (int32_t turn = 2; turn < 6; ++turn) {
        sync.value1 = int32_t((uint32_t(turn) << 16) | 0x55);
        game.Frame(0, deliver(bundle(turn, {BuildGameMessage(sync, turn), BuildGameMessage(move, turn)})));
        game.Frame(0, grant(turn)).Step(0, 3, {1});
    }
    game.Frame(0, deliver(bundle(6, {BuildGameMessage(line, 6), BuildGameMessage(chat, 6)})));
    game.Frame(0, grant(6)).Step(0, 3, {2});
    // The host leaves: the table hands its role on and the server stamps
    // the departure.
    table.slots[1].playerId = kNoPlayer;
    table.slots[1].host = 0;
    table.slots[2].host = 1;
    table.clients = 1;
    game.Frame(0, tableFrame(table)).Frame(0, deliver(bundle(7, {BuildGameMessage(departed, 7)})));
    game.Frame(0, grant(7)).Step(0, 3, {2});
    game.Frame(0, deliver(BuildGameMessage(PauseToggleMessage{}))).Step(0, 2, {1, 2, 3});
    game.Frame(0, deliver(BuildGameMessage(kick)));

    // A table that names a scenario outside the folder, then the start.
    SessionSlotTable away = table;
    away.scenario = "../mplay4_00.scn";
    FeedWriter outside(1, 2);
    outside.Frame(0, accept).Frame(0, tableFrame(away)).Frame(0, deliver(BuildGameMessage(start)));
    outside.Step(0, 3, {1});

    // A hostile server: turns granted and commands sent before play opens,
    // a start of play named a million turns ahead, then grants of the last
    // turn there is, of no turn (-1), of a turn skipped and of one taken
    // already, and a second start of play.
    FeedWriter hostile(1, 2);
    hostile.Frame(0, accept).Frame(0, tableFrame(table)).Frame(0, deliver(BuildGameMessage(start)));
    hostile.Frame(0, grant(-1)).Frame(0, deliver(bundle(0, {BuildGameMessage(move, 0)}))).Step(0, 3, {1});
    hostile.Frame(0, deliver(BuildGameMessage(go, 1000000))).Frame(0, grant(0)).Step(0, 3, {1});
    for (int32_t turn : {INT32_MAX, -1, 1000000, 2, 0, INT32_MIN}) hostile.Frame(0, grant(turn)).Step(0, 3, {1});
    hostile.Frame(0, deliver(BuildGameMessage(go, -1))).Frame(0, grant(1)).Step(0, 3, {1});

    // A start of play at -1, and grants run on from there.
    FeedWriter never(1, 2);
    never.Frame(0, accept).Frame(0, tableFrame(table)).Frame(0, deliver(BuildGameMessage(start)));
    never.Frame(0, deliver(BuildGameMessage(go, -1))).Frame(0, grant(-1)).Frame(0, grant(0)).Step(0, 3, {1});
    return {game.bytes, outside.bytes, hostile.bytes, never.bytes};
}

// What a peer's game process sends the session: the slot table, the 16-byte
// player data, the 284-byte slot request and the game messages the server and
// a client handle. The first byte chooses the reader; the rest is the input.
// A client with no world in play takes no turn, whatever turn is granted.
#include "fuzz_harness.h"

#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/session_slots.h"
#include "net/turn_clock.h"

#include <climits>

namespace {

// A hosted session on the loop-back address, made once, that handles the
// messages as if a player of slot 1 (the host) or slot 2 had sent them.
NetSession* Server()
{
    static NetSessionHost host;
    static NetSession* server = [] {
        auto* s = new NetSession(&host);
        s->slotTable().maxClients = 8;
        s->slotTable().scenario = "mplay4fuzz";
        s->SetConnectionAddress(IdIndex(ConnectionKindId::Internet), MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
        s->StartNetworkThread(true);
        s->slotTable().slots[1].playerId = 0x100;
        s->slotTable().slots[1].host = 1;
        s->slotTable().slots[2].playerId = 0x101;
        return s;
    }();
    return server;
}

uint32_t Draw()
{
    static uint32_t n = 0;
    return n++;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t which = data[0] % 5;
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (which) {
    case 0: {
        SessionSlotTable t;
        if (t.Read(p, n) && t.Write().size() != kSlotTableSize) __builtin_trap();
        (void)t.OpenSlotMask();
        (void)t.StartPositionCount();
        (void)ChooseStartPosition(t, 3, Draw);
        break;
    }
    case 1: {
        SessionSlotTable t;
        t.scenario = "mplay4fuzz";
        t.slots[1].playerId = 0x100;
        SlotRequest q;
        if (q.Read(p, n)) {
            ApplySlotRequestToTable(t, 0x100, q, "Computer", Draw);
            if (t.slots[1].text.size() >= kSlotTextField) __builtin_trap();
        }
        break;
    }
    case 2: {
        SessionSlotTable t;
        t.scenario = "mplay2fuzz";
        for (uint32_t id = 0x100; id < 0x10A; ++id) PlaceNewPlayer(t, id, "x", std::vector<uint8_t>(p, p + n), Draw);
        break;
    }
    case 3:
    case 4: {
        NetSession* server = Server();
        server->HandleHostMessage(which == 3 ? 0x100 : 0x101, p, n);
        if (TurnClock* clock = server->turnClock(); clock && clock->queuedBytes() > (1u << 20)) {
            clock->Start(0);
            clock->FlushCommandQueue();
        }
        static NetSessionHost clientHost;
        NetSession client(&clientHost);
        client.HandleClientMessage(p, n);
        if (client.turn() != -1) __builtin_trap();
        break;
    }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    auto with = [](uint8_t which, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> v{which};
        v.insert(v.end(), bytes.begin(), bytes.end());
        return v;
    };
    SessionSlotTable t;
    t.scenario = "mplay4abcd";
    t.slots[1].playerId = 0x100;
    t.slots[1].name = "Ugg";
    SlotRequest q;
    q.change[3] = 1;
    q.race[3] = 1;
    q.text = "hello";
    SessionPlayerData pd{1, 2, 3, 1};
    ReadyMessage ready;
    ready.playerId = 0x100;
    ChatMessage chat;
    chat.text = "hi";
    KickMessage kick;
    kick.playerId = 0x101;
    DestroyCommand destroy;
    destroy.objectId = 5;
    std::vector<uint8_t> stream = BuildGameMessage(ready);
    for (const auto& m : {BuildGameMessage(chat), BuildGameMessage(kick), BuildGameMessage(destroy),
                          BuildGameMessage(TurnTickMessage{}, 3), BuildGameMessage(PauseToggleMessage{})})
        stream.insert(stream.end(), m.begin(), m.end());
    // Hostile Readies and grants: a Ready for turn -1, the last turn there
    // is and a million turns ahead, in the host's name, and the server's
    // Ready -1 and grants of those turns.
    std::vector<uint8_t> hostile;
    for (int32_t turn : {-1, INT32_MAX, 1000000}) {
        for (int32_t id : {0x101, 0x100, -1}) {
            ready.playerId = id;
            const std::vector<uint8_t> m = BuildGameMessage(ready, turn);
            hostile.insert(hostile.end(), m.begin(), m.end());
        }
        const std::vector<uint8_t> grant = BuildGameMessage(TurnTickMessage{}, turn);
        hostile.insert(hostile.end(), grant.begin(), grant.end());
    }
    return {with(0, t.Write()), with(1, q.Write()), with(2, pd.Write()), with(3, stream), with(4, stream),
            with(3, hostile), with(4, hostile)};
}

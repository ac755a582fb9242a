// A hosted session fed any sequence of frames from four peers, peers going
// away and its own player's calls: nothing breaks, a full session takes no
// more players from its peers, and the host's books stay consistent.
//
// Preamble: the session's maximum players (first byte, mod 12; 0 none) and
// its flags (second byte, low 4 bits). See session_frame_feed.h.
#include "fuzz_harness.h"
#include "session_frame_feed.h"

#include <string>

using namespace platform;

namespace {

constexpr SessionGuid kApp = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
uint8_t g_peers[4];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    SessionTransport host;
    SessionDesc desc;
    desc.application = kApp;
    desc.maxPlayers = data[0] % 12;
    desc.flags = data[1] & 0xF;
    desc.name = "Fuzz";
    SessionFrameFeed::OpenAsHost(host, desc);
    ForEachFeedStep(data, size, [&](const FeedStep& s) {
        void* peer = &g_peers[s.peer];
        const size_t before = SessionFrameFeed::Players(host);
        switch (s.action) {
        case 0:
        case 1:
            SessionFrameFeed::Frame(host, peer, s.data, s.size);
            break;
        case 2:
            SessionFrameFeed::PeerGone(host, peer);
            break;
        default: {
            // The host's own calls: a player (the server player on bit 0 of
            // the first byte), a group with every player, a departure.
            const uint8_t what = s.size ? s.data[0] : 0;
            uint32_t id = 0;
            if (what % 4 == 0) host.CreatePlayer("Local", std::vector<uint8_t>(s.data, s.data + s.size), what & 4, id);
            if (what % 4 == 1) host.DestroyPlayer(s.size > 1 ? 0x100 + s.data[1] % 16 : kServerPlayerId);
            if (what % 4 == 2 && host.CreateGroup(id))
                for (uint32_t p = 1; p < 0x110; ++p) host.AddPlayerToGroup(id, p);
            if (what % 4 == 3) {
                SessionDesc changed = SessionFrameFeed::Desc(host);
                changed.flags = s.size > 1 ? s.data[1] & 0xF : 0;
                host.SetSessionDesc(changed);
            }
            break;
        }
        }
        const size_t after = SessionFrameFeed::Players(host);
        if (s.action < 2 && after > before) {
            const SessionDesc& d = SessionFrameFeed::Desc(host);
            if ((d.maxPlayers != 0 && after > d.maxPlayers) || (d.flags & kSessionNewPlayersDisabled)) __builtin_trap();
        }
        if (!SessionFrameFeed::HostConsistent(host)) __builtin_trap();
    });
    SessionMessage m;
    while (host.Receive(m)) {
        if (m.data.size() > kSessionPayloadMax) __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    TransportFrame join;
    join.kind = FrameKind::JoinRequest;
    join.guidA = kApp;
    TransportFrame create;
    create.kind = FrameKind::CreatePlayer;
    create.tag = 1;
    create.name = "Alice";
    create.data = {1, 2, 3};
    TransportFrame setData;
    setData.kind = FrameKind::SetPlayerData;
    setData.id = 0x101;
    setData.data = {4, 5};
    TransportFrame send;
    send.kind = FrameKind::Send;
    send.from = 0x101;
    send.to = kServerPlayerId;
    send.data = {9, 9, 9};
    TransportFrame destroy;
    destroy.kind = FrameKind::DestroyPlayer;
    destroy.id = 0x101;
    TransportFrame answer;  // a host's frame, which a host refuses
    answer.kind = FrameKind::PlayerCreated;
    answer.id = 0x200;

    FeedWriter game(4, kSessionClientServer);
    game.Step(0, 3, {4});  // the server player
    game.Frame(0, join).Frame(0, create).Frame(1, join).Frame(1, create).Frame(1, create);
    game.Step(0, 3, {2}).Frame(0, setData).Frame(0, send);
    send.from = 0x102;
    send.to = 0x101;
    game.Frame(1, send).Frame(1, destroy).Frame(2, send).Frame(2, answer).Frame(0, join);
    game.Step(1, 2, {}).Step(0, 3, {3, kSessionNewPlayersDisabled}).Frame(0, create).Step(0, 2, {});

    FeedWriter full(2, 0);
    full.Frame(0, join);
    for (int i = 0; i < 4; ++i) full.Frame(0, create);
    full.Frame(3, join).Frame(3, create).Step(3, 2, {}).Frame(3, join).Frame(3, create);
    return {game.bytes, full.bytes};
}

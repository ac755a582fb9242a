// A client of a session fed any sequence of frames from its host and its own
// player's calls: nothing breaks, and no frame after the join answer takes
// the client past the session's maximum players.
//
// Preamble: the tag of the client's pending player request (first byte) and
// nothing (second). Every step's frame comes from the host whatever its
// peer bits; action 2 is a frame from a stranger, which the client ignores.
// See session_frame_feed.h.
#include "fuzz_harness.h"
#include "session_frame_feed.h"

using namespace platform;

namespace {
uint8_t g_stranger;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    SessionTransport client;
    SessionFrameFeed::OpenAsClient(client, data[0]);
    ForEachFeedStep(data, size, [&](const FeedStep& s) {
        const size_t before = SessionFrameFeed::Players(client);
        const bool joinedBefore = SessionFrameFeed::Joined(client);
        switch (s.action) {
        case 0:
        case 1:
            SessionFrameFeed::Frame(client, nullptr, s.data, s.size);
            break;
        case 2:
            SessionFrameFeed::Frame(client, &g_stranger, s.data, s.size);
            if (SessionFrameFeed::Players(client) != before) __builtin_trap();
            break;
        default: {
            // The local player's calls, which go nowhere without a network.
            const uint32_t id = s.size > 1 ? 0x100 + s.data[1] % 16 : kServerPlayerId;
            const uint8_t what = s.size ? s.data[0] % 3 : 0;
            if (what == 0) client.SetPlayerData(id, s.data, s.size);
            if (what == 1) client.Send(id, kServerPlayerId, s.data, s.size);
            if (what == 2) client.DestroyPlayer(id);
            break;
        }
        }
        const size_t after = SessionFrameFeed::Players(client);
        const uint32_t maximum = SessionFrameFeed::Desc(client).maxPlayers;
        const size_t limit = maximum != 0 ? maximum : kFramePlayersMax;
        if (joinedBefore && after > before && after > limit) __builtin_trap();
    });
    SessionMessage m;
    while (client.Receive(m)) {
        if (m.data.size() > kSessionPayloadMax) __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    TransportFrame accept;
    accept.kind = FrameKind::JoinAccepted;
    accept.desc.maxPlayers = 4;
    accept.desc.name = "Fuzz";
    accept.players.push_back(WirePlayer{kServerPlayerId, 1, "Server", {1, 2}});
    TransportFrame answer;
    answer.kind = FrameKind::PlayerCreated;
    answer.tag = 1;
    answer.id = 0x100;
    TransportFrame created;
    created.kind = FrameKind::PlayerCreated;
    created.id = 0x101;
    created.name = "Bob";
    created.data = {3};
    TransportFrame playerData;
    playerData.kind = FrameKind::PlayerData;
    playerData.id = 0x101;
    playerData.data = {4, 4};
    TransportFrame deliver;
    deliver.kind = FrameKind::Deliver;
    deliver.from = kServerPlayerId;
    deliver.to = 0x100;
    deliver.data = {5, 6, 7};
    TransportFrame changed;
    changed.kind = FrameKind::Desc;
    changed.desc = accept.desc;
    changed.desc.maxPlayers = 2;
    TransportFrame destroyed;
    destroyed.kind = FrameKind::PlayerDestroyed;
    destroyed.id = 0x101;
    TransportFrame refused;
    refused.kind = FrameKind::JoinRefused;
    refused.reason = 1;

    FeedWriter game(1, 0);
    game.Frame(0, created).Frame(0, accept).Frame(0, answer).Frame(0, created).Frame(0, playerData);
    game.Frame(0, deliver).Step(0, 3, {0, 0}).Step(0, 3, {1, 0}).Frame(0, changed);
    created.id = 0x102;
    game.Frame(0, created).Frame(0, destroyed).Frame(0, created).Step(0, 2, EncodeFrame(created));
    game.Frame(0, accept).Frame(0, refused).Step(0, 3, {2, 0});

    FeedWriter crowd(0, 0);
    crowd.Frame(0, accept);
    for (uint32_t i = 0; i < 8; ++i) {
        created.id = 0x200 + i;
        crowd.Frame(0, created);
    }
    return {game.bytes, crowd.bytes};
}

// The frames the session transport exchanges between a host and its clients,
// and the datagrams of session enumeration. Each is written and read field by
// field, little-endian; a reader accepts a frame only when every length and
// count lies inside its limit and the frame ends exactly where its last field
// does, so nothing a peer sends can make the transport read or allocate
// beyond what the frame holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using SessionGuid = std::array<uint8_t, 16>;

// Flags of a session description.
constexpr uint32_t kSessionClientServer = 0x1;
constexpr uint32_t kSessionKeepAlive = 0x2;
constexpr uint32_t kSessionJoinDisabled = 0x4;
constexpr uint32_t kSessionNewPlayersDisabled = 0x8;

// The host's own player always has this id; client players get larger ones.
constexpr uint32_t kServerPlayerId = 1;

// Limits of what a frame may carry.
constexpr size_t kSessionNameMax = 255;
constexpr size_t kPlayerNameMax = 199;
constexpr size_t kPlayerDataMax = 65536;
constexpr size_t kSessionPayloadMax = 262144;
constexpr size_t kFramePlayersMax = 64;

// A session as enumeration reports it and as its host describes it.
struct SessionDesc {
    uint32_t flags = 0;
    SessionGuid instance{};
    SessionGuid application{};
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    std::string name;
    std::array<uint32_t, 4> user{};
    // Where the session answered from ("a.b.c.d:port"); set by enumeration.
    std::string hostAddress;

    bool operator==(const SessionDesc&) const = default;
};

enum class FrameKind : uint8_t {
    // client to host
    JoinRequest = 1,     // guidA = application, guidB = instance wanted (all zero: any)
    CreatePlayer = 2,    // tag, name, data
    DestroyPlayer = 3,   // id
    SetPlayerData = 4,   // id, data
    Send = 5,            // from, to, data
    // host to client
    JoinAccepted = 20,   // desc, players
    JoinRefused = 21,    // reason
    PlayerCreated = 22,  // tag (the requester's, else 0), id (0: refused), server, name, data
    PlayerDestroyed = 23,  // id
    PlayerData = 24,     // id, data
    Deliver = 25,        // from, to, data
    Desc = 26,           // desc
};

struct WirePlayer {
    uint32_t id = 0;
    uint8_t server = 0;
    std::string name;
    std::vector<uint8_t> data;

    bool operator==(const WirePlayer&) const = default;
};

// One frame; only the fields of its kind travel.
struct TransportFrame {
    FrameKind kind = FrameKind::JoinRequest;
    SessionGuid guidA{};
    SessionGuid guidB{};
    uint32_t tag = 0;
    uint32_t id = 0;
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t reason = 0;
    uint8_t server = 0;
    std::string name;
    std::vector<uint8_t> data;
    SessionDesc desc;
    std::vector<WirePlayer> players;
};

std::vector<uint8_t> EncodeFrame(const TransportFrame& frame);
// False for an unknown kind, a length or count beyond its limit, a string
// holding a zero byte, or bytes left over or missing.
bool DecodeFrame(const uint8_t* data, size_t size, TransportFrame& out);

// Enumeration: a probe names the application and a nonce; the reply repeats
// the nonce and describes the session. A probe travels padded with zeros to
// the size of the largest reply, and a host answers only a probe of that
// size: a reply is never larger than the probe it answers, so a forged
// sender address gains nothing by asking.
constexpr size_t kProbeReplyMax = 4 + 4 + 4 + 16 + 16 + 4 + 4 + 2 + kSessionNameMax + 16;
constexpr size_t kProbeSize = kProbeReplyMax;
std::vector<uint8_t> EncodeProbe(const SessionGuid& application, uint32_t nonce);
// False unless the probe is kProbeSize bytes with its padding all zero.
bool DecodeProbe(const uint8_t* data, size_t size, SessionGuid& application, uint32_t& nonce);
std::vector<uint8_t> EncodeProbeReply(uint32_t nonce, const SessionDesc& desc);
bool DecodeProbeReply(const uint8_t* data, size_t size, uint32_t& nonce, SessionDesc& desc);

}  // namespace platform

// The session layer of a network game on ENet: one process hosts a session
// and owns its server player; clients find it by a UDP probe (broadcast on the
// local network, or sent to one address), join it, create players with player
// data, and exchange guaranteed, ordered messages with the host's players.
// System messages tell of players created and destroyed, player data set and
// the session lost. Every wait (enumerate, join, create a player) has an
// overall time-out. A transport object is used by one thread only; it does
// its network work inside its own calls, so its owner calls Pump (or any
// receive) regularly.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/session_wire.h"

namespace platform {

constexpr uint16_t kDefaultSessionPort = 29680;

// The port an address that names none stands for: kDefaultSessionPort, or
// the port (1..65535) that EMBERFALL_SESSION_PORT holds. The variable lets
// programs started together by a test host and join on a port of their own,
// beside a game being played on the same machine; a player never needs it.
// A value that is no port is named once on standard error and ignored.
uint16_t DefaultSessionPort();

struct SessionTransportOptions {
    uint32_t joinTimeoutMs = 10000;       // connect and join, overall
    uint32_t createPlayerTimeoutMs = 10000;
    uint32_t enumerateMs = 1500;          // how long an enumeration listens
    uint32_t peerTimeoutMinMs = 15000;    // a silent peer is dropped after this...
    uint32_t peerTimeoutMaxMs = 30000;    // ...and at the latest after this
    uint32_t pingIntervalMs = 500;
    uint16_t defaultPort = DefaultSessionPort();
    // Where a local-network enumeration sends its probe.
    std::string broadcastAddress = "255.255.255.255";
    // The interface a hosted session listens on when its address names none
    // (empty: every interface).
    std::string bindHost;
    // One line per refused frame or failed step; none when empty.
    std::function<void(const std::string&)> log;
};

enum class SessionEvent : uint8_t { Message, SessionLost, CreatePlayer, DestroyPlayer, SetPlayerData };

// One received message: an application message (from, to, data) or, with
// from = 0, a system message about `player`.
struct SessionMessage {
    SessionEvent event = SessionEvent::Message;
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t player = 0;
    bool serverPlayer = false;
    std::string name;
    std::vector<uint8_t> data;
};

// Splits "host", "host:port" or "" into its parts; false for a malformed
// port. An empty host stays empty.
bool ParseSessionAddress(const std::string& text, std::string& host, uint16_t& port, uint16_t defaultPort);

class SessionTransport {
public:
    explicit SessionTransport(SessionTransportOptions options = {});
    ~SessionTransport();
    SessionTransport(const SessionTransport&) = delete;
    SessionTransport& operator=(const SessionTransport&) = delete;

    // Hosts `desc` (a fresh instance GUID is drawn) on `bindAddress`
    // ("ip:port"; an empty host binds every interface, port 0 lets the system
    // choose). False when a session is open or the socket cannot be had.
    bool Host(const std::string& bindAddress, const SessionDesc& desc);
    // Sends probes for sessions of `application` to `address` (an empty host:
    // the broadcast address) and collects the answers during the enumeration
    // time (an address with a host stops at its first answer). False only when
    // the address or the socket fails.
    bool Enumerate(const std::string& address, const SessionGuid& application, std::vector<SessionDesc>& out);
    // Connects to the host of `session` (its hostAddress) and joins it.
    bool Join(const SessionDesc& session);
    // Leaves (client) or ends (host) the session; the peers are told.
    void Close();

    bool IsOpen() const { return mode_ != Mode::None && !lost_; }
    bool IsHost() const { return mode_ == Mode::Host; }
    // The port the host is bound to (0 without a hosted session).
    uint16_t Port() const;

    bool GetSessionDesc(SessionDesc& out) const;
    // Host only: the flags, maximum players, name and user values change and
    // every client is told.
    bool SetSessionDesc(const SessionDesc& desc);

    // Creates a player of this process; the host's server player gets id 1.
    // A client waits for the host's answer (time-out: false).
    bool CreatePlayer(const std::string& name, const std::vector<uint8_t>& data, bool serverPlayer, uint32_t& id);
    bool DestroyPlayer(uint32_t id);
    // Host only: a group of players that a send can address as one.
    bool CreateGroup(uint32_t& id);
    bool AddPlayerToGroup(uint32_t group, uint32_t player);
    bool DestroyGroup(uint32_t group);
    // The latest data of any player known here (remote data included).
    bool GetPlayerData(uint32_t id, std::vector<uint8_t>& out) const;
    // Sets the data of a local player; the other members get SetPlayerData.
    bool SetPlayerData(uint32_t id, const uint8_t* data, size_t size);
    // Guaranteed, ordered send from a local player to a player or group.
    bool Send(uint32_t from, uint32_t to, const uint8_t* data, size_t size);

    // Does the network work due and returns the messages waiting.
    size_t GetMessageCount();
    // Takes the oldest waiting message; false when none waits.
    bool Receive(SessionMessage& out);
    // Does the network work due, waiting up to `waitMs` for the first of it.
    void Pump(uint32_t waitMs = 0);

    // Process-wide statistics for tests: frames refused as malformed.
    uint32_t refusedFrames() const { return refused_; }

private:
    // The fuzz targets feed frames to the handlers of a host or a client
    // that has no network (every send then goes nowhere).
    friend struct SessionFrameFeed;

    enum class Mode : uint8_t { None, Host, Client };
    struct Player {
        std::string name;
        std::vector<uint8_t> data;
        bool server = false;
        void* owner = nullptr;  // the peer that owns it (host); null: this process
        bool local = false;
    };
    struct Impl;

    void Log(const std::string& line) const;
    void HandleFrame(void* peer, const uint8_t* data, size_t size);
    void HandleHostFrame(void* peer, const TransportFrame& f);
    void HandleClientFrame(const TransportFrame& f);
    void OnPeerGone(void* peer);
    void SendFrame(void* peer, const TransportFrame& f);
    void Broadcast(const TransportFrame& f, void* except);
    void Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size);
    void Refuse(const char* what);
    bool Service(uint32_t waitMs);
    void Reset();

    SessionTransportOptions options_;
    std::unique_ptr<Impl> impl_;
    Mode mode_ = Mode::None;
    bool lost_ = false;
    SessionDesc desc_;
    std::map<uint32_t, Player> players_;
    std::map<uint32_t, std::set<uint32_t>> groups_;
    std::set<void*> joined_;
    std::deque<SessionMessage> inbox_;
    uint32_t nextId_ = 0x100;
    uint32_t nextTag_ = 1;
    uint32_t pendingTag_ = 0;
    uint32_t createdId_ = 0;
    bool createAnswered_ = false;
    int joinState_ = 0;  // client: 0 waiting, 1 accepted, -1 refused
    uint32_t refused_ = 0;
};

}  // namespace platform

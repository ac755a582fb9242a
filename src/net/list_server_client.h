// The client of the metaserver (which lists the list servers) and of one
// chosen list server (which lists the games hosts have registered): one
// queue of datagrams, sent with repetition until answered or abandoned and
// received for handling on the next one-second tick, and the two listings
// the multiplayer screens show. Window thread only: its timer and its
// socket's notifications arrive there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "platform/udp_socket.h"

namespace listserver {

// Datagram types.
enum : uint32_t {
    kRegisterGame = 0x00000001,
    kGameRegistered = 0x00000002,
    kGameInfoRequest = 0x00000008,
    kGameListRequest = 0x00000010,
    kGameListContinue = 0x00000020,
    kKeepAlive = 0x00000040,
    kServerStatus = 0x00000100,
    kServerMessage = 0x00000200,
    kGameList = 0x00000400,
    kGameUpdates = 0x00000800,
    kGameInfo = 0x00001000,
    kHostQuery = 0x00002000,
    kServerList = 0x00004000,
    kServerListContinue = 0x00008000,
    kGameStatus = 0x00100000,
    kGameUpdatesContinue = 0x00200000,
    kDroppedReply = 0x00400000,
    kServerListRequest = 0x01000000,
};

// The fixed length of a datagram type; nothing for a type without one.
std::optional<uint32_t> DatagramLength(uint32_t type);
// Whether the client sends datagrams of this type.
bool ClientSends(uint32_t type);

// The message the socket's notifications arrive as (WM_USER + 21).
constexpr uint32_t kSocketMessage = 0x0400 + 21;
// A request unanswered this long is abandoned; it is sent again this often.
constexpr uint32_t kGiveUpMs = 120000;
constexpr uint32_t kRepeatMs = 10000;
// The largest datagram the client takes; longer ones are cut and dropped.
constexpr size_t kReceiveBufferSize = 1500;

// A 16-byte socket address block: u16 family (2), u16 port big-endian,
// 4 address bytes, 8 zero bytes.
struct AddressBlock {
    uint8_t bytes[16] = {};
    static AddressBlock Of(const platform::Ipv4Endpoint& e);
    platform::Ipv4Endpoint Endpoint() const;
    // Family, port and address equal.
    bool SameAs(const AddressBlock& other) const;
};

struct Packet {
    uint32_t type = 0;
    std::vector<uint8_t> data;  // exactly the type's length
    AddressBlock address;       // destination, or sender of a received one
    bool sent = false;
    bool received = false;
    uint32_t age = 0;
    uint32_t sentAge = 0;
};

// List states, both listings.
enum ListState : int32_t { kIdle = 0, kReceiving = 1, kContinueAbandoned = 2, kRequested = 3, kRequestAbandoned = 4 };

struct GameEntry {
    char name[32] = {};
    char scenarioName[16] = {};
    AddressBlock hostAddress;
    uint8_t maxPlayers = 0;
    uint8_t players = 0;
    uint8_t flags = 0;
    uint8_t effectsLevel = 0;
    uint8_t openSlots = 0;
    uint32_t key = 0;
};

struct GameListing {
    std::list<GameEntry> games;
    int32_t currentKey = -1;
    int32_t state = kIdle;
    GameEntry& AddGame(uint32_t key);
    void RemoveGame(uint32_t key);
    GameEntry* FindGame(uint32_t key);
    void Empty(int32_t newState);
};

struct ServerEntry {
    uint32_t key = 0;
    char name[80] = {};
    char message[80] = {};
    AddressBlock address;
    uint8_t status = 0;
};

struct ServerListing {
    std::list<ServerEntry> servers;
    int32_t selectedKey = -1;
    int32_t state = kIdle;
    ServerEntry& AddServer(uint32_t key);
    void RemoveServer(uint32_t key);
    ServerEntry* FindServer(uint32_t key);
    void Empty(int32_t newState);
};

// What the client reads of the session it belongs to.
class ListServerHost {
public:
    virtual ~ListServerHost() = default;
    // This machine hosts a network session.
    virtual bool Hosting() { return false; }
    // The slot table's player count (without computer players) and its
    // open-slot mask.
    virtual uint8_t PlayerCount() { return 0; }
    virtual uint8_t OpenSlotMask() { return 0; }
    // A game registration went unanswered: the network message box shows the
    // request time-out.
    virtual void RegistrationTimedOut() {}
};

class ListServerClient {
public:
    explicit ListServerClient(ListServerHost* host = nullptr);
    ~ListServerClient();
    ListServerClient(const ListServerClient&) = delete;
    ListServerClient& operator=(const ListServerClient&) = delete;

    // Finds this machine's address; unless `ownAddressOnly`, reads
    // "ListServer.INI" (section "BootSettings"), empties the listings, starts
    // the one-second timer on the calling thread and opens the socket with
    // its notifications to the calling thread. False when the configuration
    // is not valid (nothing started).
    bool Start(bool ownAddressOnly, uint32_t now);
    // Frees the queue, closes the socket and kills the timer; the listings,
    // the cookie and the highest server key stay. Twice is harmless.
    void Stop();
    bool Started() const { return started_; }

    // The configuration file (default: "ListServer.INI" in the current
    // folder, any letter case).
    void SetConfigFile(std::filesystem::path file) { configFile_ = std::move(file); }

    // A new zeroed datagram with its header, to the metaserver or to the
    // chosen list server, at the back of the queue and not yet armed; null
    // when no list server is chosen (for the server message).
    Packet* NewMetaserverMessage(uint32_t type);
    Packet* NewServerMessage(uint32_t type);
    // Arms the packet for sending; null does nothing.
    void QueueMessage(Packet* packet);

    // The socket's notification (kind in the low 16 bits of `event`).
    void OnSocketEvent(uint32_t event);
    // One datagram as received from `from`: queued for the next tick unless
    // the same reply from the same sender is still waiting.
    void TakeDatagram(const uint8_t* data, size_t size, const AddressBlock& from);
    // The metaserver (Start sets it from the configuration).
    void UseMetaserver(const AddressBlock& address) { metaserver_ = address; }
    // The one-second step: ages, repeats, abandons and handles the queue.
    void Tick(uint32_t now);
    // A keep-alive to the chosen list server, at most one every 7 to 15 s.
    void SendKeepAlive(uint32_t now);
    // Sends every waiting game status at once and drops everything else, in
    // up to ten passes (blocks up to 500 ms).
    void FlushGameStatus();

    Packet* Find(uint32_t type, const AddressBlock* address = nullptr);
    void Discard(uint32_t type, const AddressBlock* address = nullptr, const Packet* kept = nullptr);
    const std::list<Packet>& Queue() const { return queue_; }

    GameListing& Games() { return games_; }
    ServerListing& Servers() { return servers_; }
    bool listsUpdated = false;
    uint32_t Cookie() const { return cookie_; }
    const platform::Ipv4Endpoint& OwnAddress() const { return ownAddress_; }
    const AddressBlock& MetaserverAddress() const { return metaserver_; }
    // The bound socket's own endpoint (tests send to it).
    platform::Ipv4Endpoint SocketEndpoint() const { return socket_.LocalEndpoint(); }

private:
    Packet* NewMessage(uint32_t type, const AddressBlock& to);
    bool HandleReceived(Packet& p);
    // Whether a received datagram may be handled: the server list only from
    // the metaserver, every other reply only from the chosen list server.
    bool FromExpectedSender(const Packet& p);
    void Receive();
    void SendOne();

    ListServerHost* host_;
    ListServerHost neutral_;
    std::filesystem::path configFile_ = "ListServer.INI";
    bool started_ = false;
    bool timerRunning_ = false;
    uint32_t lastTick_ = 0;
    uint32_t nextKeepAlive_ = 0;
    bool keepAliveSent_ = false;
    platform::Ipv4Endpoint ownAddress_;
    platform::UdpSocket socket_;
    std::vector<uint8_t> receiveBuffer_;
    std::list<Packet> queue_;
    AddressBlock metaserver_;
    AddressBlock bind_;
    uint32_t cookie_ = 0;
    uint32_t highestServerKey_ = 0;
    GameListing games_;
    ServerListing servers_;
};

}  // namespace listserver

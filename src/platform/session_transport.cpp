/*
 * Runs a game session over ENet as either its host or a client, as `mode_` says. The host keeps
 * the real list of players and groups and hands out ids; clients send it requests as frames and
 * hold a copy of the players. Incoming traffic passes through Service, which hands frames to
 * HandleHostFrame or HandleClientFrame, and what the game should learn goes into `inbox_` for
 * Receive. Nothing here runs in the background, so the caller must keep pumping; Join and
 * CreatePlayer on a client block and call Service themselves until their answer comes.
 */
#include "platform/session_transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/clock.h"

namespace platform {

namespace {

// The limit on connections, which also counts peers that have connected but not yet joined.
constexpr size_t kHostPeers = 32;
// Probes are plain datagrams and can be lost, so Enumerate sends them again at this interval.
constexpr uint32_t kProbeRepeatMs = 200;

// The transport whose host is being serviced on this thread: the raw-packet
// hook of ENet has no user pointer of its own.
thread_local SessionTransport* t_servicing = nullptr;
// Set by Service for the length of its call, and only when hosting; InterceptProbe finds the
// session to describe through it.
thread_local const SessionDesc* t_hostDesc = nullptr;

// What one peer may make this process hold: a frame a little larger than the
// largest payload, and a few of them waiting.
constexpr size_t kMaximumPacket = kSessionPayloadMax + 1024;
constexpr size_t kMaximumWaiting = 8 * kMaximumPacket;

void LimitPeers(ENetHost* host)
{
    host->maximumPacketSize = kMaximumPacket;
    host->maximumWaitingData = kMaximumWaiting;
}

// Starts ENet once per process, whichever thread comes first. The result is remembered, so a
// failed start is not tried again, and the shutdown is registered only after success.
bool EnsureEnet()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

// Answers enumeration probes that reach the host's own socket, so one port
// serves both finding and joining a session.
int ENET_CALLBACK InterceptProbe(ENetHost* host, ENetEvent*)
{
    SessionGuid app{};
    uint32_t nonce = 0;
    // Returning 0 lets ENet handle the datagram as its own traffic; 1 says it is used up. A probe
    // that gets no answer therefore still returns 1 below.
    if (!DecodeProbe(host->receivedData, host->receivedDataLength, app, nonce)) return 0;
    const SessionDesc* desc = t_hostDesc;
    if (!desc || app != desc->application || (desc->flags & kSessionJoinDisabled)) return 1;
    const std::vector<uint8_t> reply = EncodeProbeReply(nonce, *desc);
    // The sender's address is not proven: never send it more than it sent.
    if (reply.size() > host->receivedDataLength) return 1;
    ENetBuffer buffer;
    // ENetBuffer has no const form; sending only reads the bytes.
    buffer.data = const_cast<uint8_t*>(reply.data());
    buffer.dataLength = reply.size();
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
}

bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out)
{
    out.port = port;
    if (host.empty()) {
        out.host = ENET_HOST_ANY;
        return true;
    }
    // Tries the text as a numeric address first, so that a plain IP needs no name lookup.
    if (enet_address_set_host_ip(&out, host.c_str()) == 0) return true;
    return enet_address_set_host(&out, host.c_str()) == 0;
}

// Gives "ip:port", the form that ParseSessionAddress takes apart again, or an empty string when
// the address cannot be written out.
std::string AddressText(const ENetAddress& a)
{
    char ip[64] = {};
    if (enet_address_get_host_ip(&a, ip, sizeof ip) != 0) return {};
    return std::string(ip) + ":" + std::to_string(a.port);
}

SessionGuid NewGuid()
{
    std::random_device rd;
    SessionGuid g{};
    // Takes four bytes from each random value, which requires the GUID's size to be a multiple of
    // 4.
    for (size_t i = 0; i < g.size(); i += 4) {
        const uint32_t v = rd();
        for (size_t k = 0; k < 4; ++k) g[i + k] = uint8_t(v >> (8 * k));
    }
    return g;
}

// How many players a client holds at most: the session's maximum, or with
// none given as many as a join answer can list, so a host cannot make a
// client hold players without end.
size_t ClientPlayerLimit(const SessionDesc& desc)
{
    return desc.maxPlayers != 0 ? desc.maxPlayers : kFramePlayersMax;
}

}  // namespace

// `server` points into the peers owned by `host`, so it is dead once the host is destroyed; Reset
// clears both together.
struct SessionTransport::Impl {
    ENetHost* host = nullptr;
    ENetPeer* server = nullptr;  // client: the host's peer
};

uint16_t DefaultSessionPort()
{
    const char* given = std::getenv("EMBERFALL_SESSION_PORT");
    if (!given) return kDefaultSessionPort;
    const std::string text = given;
    uint32_t value = 0;
    // At most five digits, so the value stays at 99999 or less and cannot overflow before the
    // range check.
    bool number = !text.empty() && text.size() <= 5;
    for (char c : text) {
        if (c < '0' || c > '9') number = false;
        if (number) value = value * 10 + uint32_t(c - '0');
    }
    if (number && value >= 1 && value <= 65535) return uint16_t(value);
    // One notice per process, even when several threads ask at once; later calls fall back
    // silently.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "EMBERFALL_SESSION_PORT=\"%.40s\" is no port (1..65535); port %u is used.\n", given,
                     unsigned(kDefaultSessionPort));
    return kDefaultSessionPort;
}

// Splits at the last colon. "name:4000" gives both parts, ":4000" an empty host, "name" the
// default port, and "name:" fails. On failure `host` and possibly `port` have already been
// changed, so callers must test the result before using them. Port 0 passes here, unlike in
// DefaultSessionPort.
bool ParseSessionAddress(const std::string& text, std::string& host, uint16_t& port, uint16_t defaultPort)
{
    host = text;
    port = defaultPort;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return true;
    host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    uint32_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 65535) return false;
    port = uint16_t(v);
    return true;
}

SessionTransport::SessionTransport(SessionTransportOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>())
{
}

SessionTransport::~SessionTransport() { Close(); }

void SessionTransport::Log(const std::string& line) const
{
    if (options_.log) options_.log(line);
}

// Counts and logs something that is dropped. The peer stays connected; handlers return through
// this call to leave early.
void SessionTransport::Refuse(const char* what)
{
    ++refused_;
    Log(std::string("Session: refused ") + what + ".\n");
}

uint16_t SessionTransport::Port() const
{
    return (mode_ == Mode::Host && impl_->host) ? impl_->host->address.port : 0;
}

// Destroys the ENet host without telling the other side, so Close has to send its disconnects
// first. `inbox_` is left as it is, and callers that want it empty clear it themselves.
void SessionTransport::Reset()
{
    if (impl_->host) enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    impl_->server = nullptr;
    mode_ = Mode::None;
    lost_ = false;
    desc_ = SessionDesc{};
    players_.clear();
    groups_.clear();
    joined_.clear();
    pendingTag_ = 0;
    createAnswered_ = false;
    joinState_ = 0;
}

bool SessionTransport::Host(const std::string& bindAddress, const SessionDesc& desc)
{
    if (mode_ != Mode::None || !EnsureEnet()) return false;
    std::string hostText;
    uint16_t port = 0;
    ENetAddress address{};
    const bool parsed = ParseSessionAddress(bindAddress, hostText, port, options_.defaultPort);
    // An address without a host part, such as ":4000", binds to the host set in the options.
    if (hostText.empty()) hostText = options_.bindHost;
    if (!parsed || !ResolveAddress(hostText, port, address)) {
        Log("Session: cannot host on \"" + bindAddress + "\".\n");
        return false;
    }
    impl_->host = enet_host_create(&address, kHostPeers, 1, 0, 0);
    if (!impl_->host) {
        Log("Session: cannot host on \"" + bindAddress + "\".\n");
        return false;
    }
    impl_->host->intercept = InterceptProbe;
    LimitPeers(impl_->host);
    mode_ = Mode::Host;
    desc_ = desc;
    // A new instance id for each hosting. Enumerate uses it to spot repeated replies, and a join
    // request can name exactly this session.
    desc_.instance = NewGuid();
    desc_.currentPlayers = 0;
    desc_.hostAddress = AddressText(impl_->host->address);
    // Players and groups draw from this one counter, so an id handed out for one is not handed out
    // for the other, and a message can name either as its target.
    nextId_ = 0x100;
    return true;
}

// Looks for sessions through a socket of its own, so it does not depend on a session being open.
// An empty address means broadcast. Finding nobody is still a success with an empty list; false
// means a bad address, no socket or a failed send.
bool SessionTransport::Enumerate(const std::string& address, const SessionGuid& application,
                                 std::vector<SessionDesc>& out)
{
    out.clear();
    if (!EnsureEnet()) return false;
    std::string hostText;
    uint16_t port = 0;
    if (!ParseSessionAddress(address, hostText, port, options_.defaultPort)) return false;
    const bool broadcast = hostText.empty();
    ENetAddress target{};
    if (!ResolveAddress(broadcast ? options_.broadcastAddress : hostText, port, target)) {
        Log("Session: cannot resolve \"" + address + "\".\n");
        return false;
    }
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return false;
    if (broadcast) enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);

    // Ties replies to this call: an answer to an earlier enumeration carries another nonce and is
    // refused.
    const uint32_t nonce = uint32_t(std::random_device{}());
    const std::vector<uint8_t> probe = EncodeProbe(application, nonce);
    const uint32_t start = TimeMs();
    // One interval in the past, so the first pass sends at once. Unsigned arithmetic keeps this
    // right even when `start` is below 200.
    uint32_t lastProbe = start - kProbeRepeatMs;
    uint8_t buffer[1024];
    bool failed = false;
    while (!failed) {
        const uint32_t now = TimeMs();
        // Unsigned difference, which stays correct when the 32-bit clock wraps around.
        const uint32_t elapsed = now - start;
        if (elapsed >= options_.enumerateMs) break;
        if (now - lastProbe >= kProbeRepeatMs) {
            ENetBuffer b{const_cast<uint8_t*>(probe.data()), probe.size()};
            if (enet_socket_send(socket, &target, &b, 1) < 0) failed = true;
            lastProbe = now;
        }
        uint32_t wait = ENET_SOCKET_WAIT_RECEIVE;
        const uint32_t left = options_.enumerateMs - elapsed;
        // Sleeps no longer than the time left or one probe interval, so that the loop wakes in
        // time to send again.
        if (enet_socket_wait(socket, &wait, std::min(left, kProbeRepeatMs)) != 0) break;
        if (!(wait & ENET_SOCKET_WAIT_RECEIVE)) continue;
        // Takes everything that has arrived. The socket does not block, so receiving ends the loop
        // when nothing is left.
        for (;;) {
            ENetAddress from{};
            ENetBuffer b{buffer, sizeof buffer};
            const int n = enet_socket_receive(socket, &from, &b, 1);
            if (n <= 0) break;
            uint32_t gotNonce = 0;
            SessionDesc desc;
            if (!DecodeProbeReply(buffer, size_t(n), gotNonce, desc) || gotNonce != nonce ||
                desc.application != application) {
                Refuse("an enumeration reply");
                continue;
            }
            // The address the reply really came from replaces whatever the description held,
            // because that is where Join must connect.
            desc.hostAddress = AddressText(from);
            // Probes are repeated, so one session can answer several times; it is listed once by
            // its instance id.
            const bool known = std::any_of(out.begin(), out.end(),
                                           [&](const SessionDesc& d) { return d.instance == desc.instance; });
            if (!known) out.push_back(std::move(desc));
        }
        // A single named host is done with its first valid reply, while a broadcast listens for
        // the full time to collect them all.
        if (!broadcast && !out.empty()) break;
    }
    enet_socket_destroy(socket);
    return !failed;
}

// Blocks until the host accepts or refuses, the time runs out or the connection is lost. On
// failure the transport is back in its closed state and a new attempt may follow.
bool SessionTransport::Join(const SessionDesc& session)
{
    if (mode_ != Mode::None || !EnsureEnet()) return false;
    std::string hostText;
    uint16_t port = 0;
    ENetAddress address{};
    if (!ParseSessionAddress(session.hostAddress, hostText, port, options_.defaultPort) || hostText.empty() ||
        !ResolveAddress(hostText, port, address)) {
        Log("Session: no address to join.\n");
        return false;
    }
    // A client binds no address and needs just one peer and one channel.
    impl_->host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!impl_->host) return false;
    LimitPeers(impl_->host);
    impl_->server = enet_host_connect(impl_->host, &address, 1, 0);
    if (!impl_->server) {
        Reset();
        return false;
    }
    enet_peer_timeout(impl_->server, 0, options_.peerTimeoutMinMs, options_.peerTimeoutMaxMs);
    enet_peer_ping_interval(impl_->server, options_.pingIntervalMs);
    // Set before the first Service call, because HandleFrame and OnPeerGone choose their behaviour
    // by it.
    mode_ = Mode::Client;
    joinState_ = 0;

    const uint32_t start = TimeMs();
    bool connected = false;
    bool requested = false;
    while (TimeMs() - start < options_.joinTimeoutMs && !lost_ && joinState_ == 0) {
        // Service does nothing with a client's connect event, so the peer's state is looked at
        // here instead.
        if (!connected && impl_->server->state == ENET_PEER_STATE_CONNECTED) connected = true;
        // The request can go out only once the connection stands, and it must go once: the host
        // refuses a second one.
        if (connected && !requested) {
            TransportFrame f;
            f.kind = FrameKind::JoinRequest;
            f.guidA = session.application;
            f.guidB = session.instance;
            SendFrame(impl_->server, f);
            requested = true;
        }
        if (!Service(20)) break;
    }
    if (joinState_ != 1) {
        Log(joinState_ == -1 ? "Session: the host refused the join.\n" : "Session: the join timed out.\n");
        // After a loss `server` is already null; otherwise the half-made connection is dropped
        // without waiting for the host.
        if (impl_->server && !lost_) enet_peer_reset(impl_->server);
        Reset();
        // Frames handled during the attempt may have left messages, such as the one for a lost
        // session; a failed join must not show them to the game.
        inbox_.clear();
        return false;
    }
    // Keeps the address that worked from this machine rather than the one in the host's own
    // description.
    desc_.hostAddress = session.hostAddress;
    return true;
}

void SessionTransport::Close()
{
    if (mode_ == Mode::None) return;
    if (impl_->host && !lost_) {
        for (size_t i = 0; i < impl_->host->peerCount; ++i) {
            ENetPeer* peer = &impl_->host->peers[i];
            // This only queues the disconnect; the flush below sends it before Reset destroys the
            // host. No answer is waited for.
            if (peer->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect(peer, 0);
        }
        enet_host_flush(impl_->host);
    }
    Reset();
    inbox_.clear();
}

bool SessionTransport::GetSessionDesc(SessionDesc& out) const
{
    if (mode_ == Mode::None) return false;
    out = desc_;
    return true;
}

bool SessionTransport::SetSessionDesc(const SessionDesc& desc)
{
    if (mode_ != Mode::Host) return false;
    // Instance, address and player count belong to the transport and are put back over the
    // caller's values before the description goes out to the clients.
    const SessionGuid instance = desc_.instance;
    const std::string where = desc_.hostAddress;
    const uint32_t current = desc_.currentPlayers;
    desc_ = desc;
    desc_.instance = instance;
    desc_.hostAddress = where;
    desc_.currentPlayers = current;
    TransportFrame f;
    f.kind = FrameKind::Desc;
    f.desc = desc_;
    Broadcast(f, nullptr);
    return true;
}

// On the host the player exists at once, a CreatePlayer message goes to its own inbox and the
// clients are told. A client asks the host and waits; it gets the id as the result and no message
// for its own player. Long names are cut, while data that is too long is refused.
bool SessionTransport::CreatePlayer(const std::string& name, const std::vector<uint8_t>& data, bool serverPlayer,
                                    uint32_t& id)
{
    if (!IsOpen() || data.size() > kPlayerDataMax) return false;
    const std::string shortName = name.substr(0, kPlayerNameMax);
    if (mode_ == Mode::Host) {
        // There can be one server player, and its id is fixed rather than taken from the counter.
        if (serverPlayer && players_.count(kServerPlayerId)) return false;
        id = serverPlayer ? kServerPlayerId : nextId_++;
        players_[id] = Player{shortName, data, serverPlayer, nullptr, true};
        desc_.currentPlayers = uint32_t(players_.size());
        SessionMessage m;
        m.event = SessionEvent::CreatePlayer;
        m.player = id;
        m.serverPlayer = serverPlayer;
        m.name = shortName;
        m.data = data;
        inbox_.push_back(m);
        TransportFrame f;
        f.kind = FrameKind::PlayerCreated;
        f.id = id;
        f.server = serverPlayer ? 1 : 0;
        f.name = shortName;
        f.data = data;
        Broadcast(f, nullptr);
        return true;
    }
    if (serverPlayer) return false;
    TransportFrame f;
    f.kind = FrameKind::CreatePlayer;
    // The host sends the tag back in its answer, which lets HandleClientFrame tell it from news of
    // other players, whose tag is 0.
    f.tag = pendingTag_ = nextTag_++;
    f.name = shortName;
    f.data = data;
    createAnswered_ = false;
    SendFrame(impl_->server, f);
    const uint32_t start = TimeMs();
    while (!createAnswered_ && !lost_ && TimeMs() - start < options_.createPlayerTimeoutMs) {
        // Other frames that arrive meanwhile are handled as usual, and their messages wait in
        // `inbox_`.
        if (!Service(20)) break;
    }
    // With this at 0 a late answer no longer matches, and HandleClientFrame refuses it.
    pendingTag_ = 0;
    // An answer with id 0 is the host's refusal.
    if (!createAnswered_ || createdId_ == 0) {
        Log(createAnswered_ ? "Session: the host refused the player.\n" : "Session: creating the player timed out.\n");
        return false;
    }
    id = createdId_;
    players_[id] = Player{shortName, data, false, nullptr, true};
    return true;
}

// A client may remove only its own players and does so at once, without waiting for the host. The
// host may remove any player; it tells the clients but puts no message in its own inbox.
bool SessionTransport::DestroyPlayer(uint32_t id)
{
    auto it = players_.find(id);
    if (!IsOpen() || it == players_.end()) return false;
    if (mode_ == Mode::Client) {
        if (!it->second.local) return false;
        players_.erase(it);
        TransportFrame f;
        f.kind = FrameKind::DestroyPlayer;
        f.id = id;
        SendFrame(impl_->server, f);
        return true;
    }
    players_.erase(it);
    // Group members must be existing players, since Deliver looks them up without a test; each
    // place where the host erases a player does this too.
    for (auto& [group, members] : groups_) members.erase(id);
    desc_.currentPlayers = uint32_t(players_.size());
    TransportFrame f;
    f.kind = FrameKind::PlayerDestroyed;
    f.id = id;
    Broadcast(f, nullptr);
    return true;
}

bool SessionTransport::CreateGroup(uint32_t& id)
{
    if (mode_ != Mode::Host || lost_) return false;
    id = nextId_++;
    // The lookup itself creates the empty group. Groups exist only on the host; clients just send
    // to their ids.
    groups_[id];
    return true;
}

bool SessionTransport::AddPlayerToGroup(uint32_t group, uint32_t player)
{
    auto g = groups_.find(group);
    if (mode_ != Mode::Host || g == groups_.end() || !players_.count(player)) return false;
    g->second.insert(player);
    return true;
}

bool SessionTransport::DestroyGroup(uint32_t group) { return mode_ == Mode::Host && groups_.erase(group) > 0; }

bool SessionTransport::GetPlayerData(uint32_t id, std::vector<uint8_t>& out) const
{
    auto it = players_.find(id);
    if (mode_ == Mode::None || it == players_.end()) return false;
    out = it->second.data;
    return true;
}

bool SessionTransport::SetPlayerData(uint32_t id, const uint8_t* data, size_t size)
{
    auto it = players_.find(id);
    if (!IsOpen() || it == players_.end() || !it->second.local || size > kPlayerDataMax || (!data && size)) return false;
    it->second.data.assign(data, data + size);
    TransportFrame f;
    // A client asks the host to store the data, and the host announces it. Both have already
    // changed their own copy above.
    f.kind = mode_ == Mode::Host ? FrameKind::PlayerData : FrameKind::SetPlayerData;
    f.id = id;
    f.data = it->second.data;
    if (mode_ == Mode::Host) Broadcast(f, nullptr);
    else SendFrame(impl_->server, f);
    return true;
}

bool SessionTransport::Send(uint32_t from, uint32_t to, const uint8_t* data, size_t size)
{
    auto it = players_.find(from);
    if (!IsOpen() || it == players_.end() || !it->second.local || size > kSessionPayloadMax || (!data && size))
        return false;
    if (mode_ == Mode::Client) {
        TransportFrame f;
        f.kind = FrameKind::Send;
        f.from = from;
        f.to = to;
        f.data.assign(data, data + size);
        SendFrame(impl_->server, f);
        // For a client, true means only that the session still stands; the host may yet refuse the
        // target, which the client cannot check for groups.
        return !lost_;
    }
    if (!players_.count(to) && !groups_.count(to)) return false;
    Deliver(from, to, data, size);
    return true;
}

// Hands a payload to a player or to each member of a group. `to` is passed on unchanged, so
// receivers see the group's id. The sender is not left out if it is a member itself.
void SessionTransport::Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size)
{
    std::set<uint32_t> targets;
    if (auto g = groups_.find(to); g != groups_.end()) targets = g->second;
    else if (players_.count(to)) targets.insert(to);
    // A machine with several members in the group gets a single frame: with two members on one
    // client and one on the host, one frame goes out and one message enters the local inbox.
    std::set<void*> sentTo;
    for (uint32_t target : targets) {
        // Relies on the target existing; for a missing id the lookup would create an empty player.
        const Player& p = players_[target];
        if (p.local) {
            SessionMessage m;
            m.from = from;
            m.to = to;
            m.data.assign(data, data + size);
            inbox_.push_back(std::move(m));
        } else if (p.owner && sentTo.insert(p.owner).second) {
            TransportFrame f;
            f.kind = FrameKind::Deliver;
            f.from = from;
            f.to = to;
            f.data.assign(data, data + size);
            SendFrame(p.owner, f);
        }
    }
}

void SessionTransport::SendFrame(void* peer, const TransportFrame& f)
{
    if (!peer || !impl_->host) return;
    const std::vector<uint8_t> bytes = EncodeFrame(f);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // ENet takes the packet over only when the send succeeds; otherwise it still belongs to us and
    // would leak.
    if (enet_peer_send(static_cast<ENetPeer*>(peer), 0, packet) < 0) enet_packet_destroy(packet);
    // Sends now rather than at the next Service call, which may come much later.
    enet_host_flush(impl_->host);
}

void SessionTransport::Broadcast(const TransportFrame& f, void* except)
{
    // Peers that have connected but not joined are not in this set and learn nothing about the
    // session.
    for (void* peer : joined_)
        if (peer != except) SendFrame(peer, f);
}

size_t SessionTransport::GetMessageCount()
{
    Pump();
    return inbox_.size();
}

bool SessionTransport::Receive(SessionMessage& out)
{
    // Goes to the network only when the inbox is empty, so waiting messages come out first and in
    // order.
    if (inbox_.empty()) Pump();
    if (inbox_.empty()) return false;
    out = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

void SessionTransport::Pump(uint32_t waitMs)
{
    if (impl_->host && !lost_) Service(waitMs);
}

// Waits up to `waitMs` for the first event, then handles all that are ready. False tells a waiting
// loop to stop: no host, a lost session or a network error.
bool SessionTransport::Service(uint32_t waitMs)
{
    if (!impl_->host || lost_) return false;
    // Saved and put back at the end, so a call nested in another transport's Service on the same
    // thread leaves the outer values as they were.
    SessionTransport* outer = t_servicing;
    const SessionDesc* outerDesc = t_hostDesc;
    t_servicing = this;
    t_hostDesc = mode_ == Mode::Host ? &desc_ : nullptr;
    bool ok = true;
    ENetEvent event;
    int r = enet_host_service(impl_->host, &event, waitMs);
    while (r > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (mode_ == Mode::Host) {
                enet_peer_timeout(event.peer, 0, options_.peerTimeoutMinMs, options_.peerTimeoutMaxMs);
                enet_peer_ping_interval(event.peer, options_.pingIntervalMs);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            HandleFrame(event.peer, event.packet->data, event.packet->dataLength);
            // A received packet belongs to the receiver. HandleFrame has decoded it by now, so it
            // can be freed.
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnPeerGone(event.peer);
            break;
        default:
            break;
        }
        // A handler may have marked the session lost; nothing more is taken from the host then.
        if (!impl_->host || lost_) break;
        // Takes only events already at hand, so the waiting time is spent at most once per call.
        r = enet_host_check_events(impl_->host, &event);
    }
    if (r < 0) {
        Log("Session: the network failed.\n");
        ok = false;
    }
    t_servicing = outer;
    t_hostDesc = outerDesc;
    return ok && !lost_;
}

void SessionTransport::OnPeerGone(void* peer)
{
    if (mode_ == Mode::Client) {
        if (peer != impl_->server) return;
        // The transport stays in client mode, so the player list can still be read and the final
        // message received, until Close resets it.
        lost_ = true;
        impl_->server = nullptr;
        SessionMessage m;
        m.event = SessionEvent::SessionLost;
        inbox_.push_back(std::move(m));
        return;
    }
    // Removed first, so that the broadcasts below do not go to the peer that has left.
    joined_.erase(peer);
    // The ids are gathered before erasing, because erasing from `players_` inside the loop over it
    // would invalidate the iterator.
    std::vector<uint32_t> gone;
    for (const auto& [id, p] : players_)
        if (p.owner == peer) gone.push_back(id);
    for (uint32_t id : gone) {
        players_.erase(id);
        for (auto& [group, members] : groups_) members.erase(id);
        SessionMessage m;
        m.event = SessionEvent::DestroyPlayer;
        m.player = id;
        inbox_.push_back(std::move(m));
        TransportFrame f;
        f.kind = FrameKind::PlayerDestroyed;
        f.id = id;
        Broadcast(f, nullptr);
    }
    desc_.currentPlayers = uint32_t(players_.size());
}

void SessionTransport::HandleFrame(void* peer, const uint8_t* data, size_t size)
{
    TransportFrame f;
    if (!DecodeFrame(data, size, f)) {
        Refuse("a malformed frame");
        return;
    }
    if (mode_ == Mode::Host) HandleHostFrame(peer, f);
    else if (peer == impl_->server) HandleClientFrame(f);
}

// Carries out client requests. Apart from a join request, a frame counts only from a peer that has
// joined, and requests about a player only from the peer that owns it. Changes go to the other
// clients and into the host's own inbox.
void SessionTransport::HandleHostFrame(void* peer, const TransportFrame& f)
{
    // Ownership is judged by the connection the frame came in on, not by anything written in the
    // frame.
    auto owned = [&](uint32_t id) {
        auto it = players_.find(id);
        return it != players_.end() && it->second.owner == peer;
    };
    if (f.kind == FrameKind::JoinRequest) {
        TransportFrame reply;
        const SessionGuid none{};
        if (joined_.count(peer)) return Refuse("a second join");
        // The application must match. An instance left at its default value accepts whichever
        // session runs here; any other must be this one.
        if (f.guidA != desc_.application || (f.guidB != none && f.guidB != desc_.instance) ||
            (desc_.flags & kSessionJoinDisabled)) {
            reply.kind = FrameKind::JoinRefused;
            reply.reason = 1;
            SendFrame(peer, reply);
            return;
        }
        joined_.insert(peer);
        reply.kind = FrameKind::JoinAccepted;
        reply.desc = desc_;
        // The answer lists the players already present, because later broadcasts speak only of
        // changes.
        for (const auto& [id, p] : players_)
            reply.players.push_back(WirePlayer{id, uint8_t(p.server ? 1 : 0), p.name, p.data});
        SendFrame(peer, reply);
        return;
    }
    if (!joined_.count(peer)) return Refuse("a frame before the join");
    switch (f.kind) {
    case FrameKind::CreatePlayer: {
        TransportFrame reply;
        reply.kind = FrameKind::PlayerCreated;
        reply.tag = f.tag;
        // A maximum of 0 means no limit.
        const bool full = desc_.maxPlayers != 0 && players_.size() >= desc_.maxPlayers;
        if ((desc_.flags & kSessionNewPlayersDisabled) || full) {
            SendFrame(peer, reply);  // id 0: refused
            return;
        }
        const uint32_t id = nextId_++;
        players_[id] = Player{f.name, f.data, false, peer, false};
        desc_.currentPlayers = uint32_t(players_.size());
        reply.id = id;
        reply.name = f.name;
        reply.data = f.data;
        SendFrame(peer, reply);
        // The same frame serves the other clients, with the tag cleared so that they take it as
        // news rather than as an answer. The asking peer is left out, having its reply already.
        reply.tag = 0;
        Broadcast(reply, peer);
        SessionMessage m;
        m.event = SessionEvent::CreatePlayer;
        m.player = id;
        m.name = f.name;
        m.data = f.data;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::DestroyPlayer: {
        if (!owned(f.id)) return Refuse("destroying another machine's player");
        players_.erase(f.id);
        for (auto& [group, members] : groups_) members.erase(f.id);
        desc_.currentPlayers = uint32_t(players_.size());
        TransportFrame out;
        out.kind = FrameKind::PlayerDestroyed;
        out.id = f.id;
        Broadcast(out, peer);
        SessionMessage m;
        m.event = SessionEvent::DestroyPlayer;
        m.player = f.id;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::SetPlayerData: {
        if (!owned(f.id)) return Refuse("data for another machine's player");
        players_[f.id].data = f.data;
        TransportFrame out;
        out.kind = FrameKind::PlayerData;
        out.id = f.id;
        out.data = f.data;
        Broadcast(out, peer);
        SessionMessage m;
        m.event = SessionEvent::SetPlayerData;
        m.player = f.id;
        m.data = f.data;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::Send:
        // The sender is the transport's own knowledge, never the frame's word.
        if (!owned(f.from)) return Refuse("a message in another player's name");
        if (!players_.count(f.to) && !groups_.count(f.to)) return Refuse("a message to nobody");
        Deliver(f.from, f.to, f.data.data(), f.data.size());
        return;
    default:
        return Refuse("a host's frame from a client");
    }
}

// Applies the host's frames to the client's copy of the session. The join answer must come first;
// until it does, other frames are refused.
void SessionTransport::HandleClientFrame(const TransportFrame& f)
{
    switch (f.kind) {
    case FrameKind::JoinAccepted:
        if (joinState_ != 0) return Refuse("a second join answer");
        joinState_ = 1;
        desc_ = f.desc;
        players_.clear();
        // The players listed here produce no CreatePlayer messages. None is marked local, since
        // this machine has not created one yet.
        for (const WirePlayer& p : f.players) players_[p.id] = Player{p.name, p.data, p.server != 0, nullptr, false};
        return;
    case FrameKind::JoinRefused:
        // A refusal counts only while the join is still open and cannot undo an accepted one.
        if (joinState_ == 0) joinState_ = -1;
        return;
    default:
        break;
    }
    if (joinState_ != 1) return Refuse("a frame before the join");
    switch (f.kind) {
    case FrameKind::PlayerCreated:
        if (f.tag != 0) {
            // Accepts an answer only for the request being waited for, and only once. CreatePlayer
            // enters the player itself after it sees the flag.
            if (f.tag != pendingTag_ || createAnswered_) return Refuse("an unexpected player answer");
            createAnswered_ = true;
            createdId_ = f.id;
            return;
        }
        if (f.id == 0 || players_.count(f.id)) return Refuse("a player created twice");
        // Bounds the map against a host that keeps announcing players. With a maximum of 4 and 4
        // players held, a fifth is refused.
        if (players_.size() >= ClientPlayerLimit(desc_)) return Refuse("a player past the session's maximum");
        players_[f.id] = Player{f.name, f.data, f.server != 0, nullptr, false};
        {
            SessionMessage m;
            m.event = SessionEvent::CreatePlayer;
            m.player = f.id;
            m.serverPlayer = f.server != 0;
            m.name = f.name;
            m.data = f.data;
            inbox_.push_back(std::move(m));
        }
        return;
    case FrameKind::PlayerDestroyed: {
        // An id not held here is passed over, with no message and without counting as refused.
        if (!players_.erase(f.id)) return;
        SessionMessage m;
        m.event = SessionEvent::DestroyPlayer;
        m.player = f.id;
        m.serverPlayer = f.id == kServerPlayerId;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::PlayerData: {
        auto it = players_.find(f.id);
        if (it == players_.end()) return Refuse("data for an unknown player");
        it->second.data = f.data;
        SessionMessage m;
        m.event = SessionEvent::SetPlayerData;
        m.player = f.id;
        m.data = f.data;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::Deliver: {
        if (!players_.count(f.from)) return Refuse("a message from an unknown player");
        SessionMessage m;
        m.from = f.from;
        m.to = f.to;
        m.data = f.data;
        inbox_.push_back(std::move(m));
        return;
    }
    case FrameKind::Desc: {
        // The address used for joining is kept across updates of the description.
        const std::string where = desc_.hostAddress;
        desc_ = f.desc;
        desc_.hostAddress = where;
        return;
    }
    default:
        return Refuse("a client's frame from the host");
    }
}

}  // namespace platform

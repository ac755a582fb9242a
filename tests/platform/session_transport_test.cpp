#include "platform/session_transport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/session_test_options.h"

using namespace platform;

namespace {

constexpr SessionGuid kApp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Only bounds a hang: every wait below ends as soon as its state is there.
constexpr uint32_t kDeadlineMs = 60000;


// Runs `call` (a blocking call of another transport) while the host does its
// network work, as the server process would on its own.
template <class F>
auto WhilePumping(std::initializer_list<SessionTransport*> pumped, F call)
{
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        for (SessionTransport* t : pumped) t->Pump(1);
    return result.get();
}

// Pumps until `done` holds; false at the deadline.
template <class F>
bool PumpUntil(std::initializer_list<SessionTransport*> pumped, F done)
{
    const uint32_t start = TimeMs();
    while (!done()) {
        if (TimeMs() - start > kDeadlineMs) return false;
        for (SessionTransport* t : pumped) t->Pump(1);
    }
    return true;
}

// Takes every waiting message of `t` into `into`.
void Drain(SessionTransport& t, std::vector<SessionMessage>& into)
{
    SessionMessage m;
    while (t.Receive(m)) into.push_back(m);
}

bool Has(const std::vector<SessionMessage>& ms, SessionEvent e, uint32_t player)
{
    for (const SessionMessage& m : ms)
        if (m.event == e && m.player == player) return true;
    return false;
}

struct Hosted {
    SessionTransport host{QuickSessionOptions()};
    uint32_t group = 0;
    std::string address;

    Hosted()
    {
        SessionDesc desc;
        desc.application = kApp;
        desc.flags = kSessionClientServer;
        desc.maxPlayers = 9;
        desc.name = "Test";
        desc.user = {7, 0xFF, 0x41424344, 0x02030200};
        EXPECT_TRUE(host.Host("127.0.0.1:0", desc));
        uint32_t id = 0;
        EXPECT_TRUE(host.CreatePlayer("Server", std::vector<uint8_t>(32, 0xAB), true, id));
        EXPECT_EQ(id, kServerPlayerId);
        EXPECT_TRUE(host.CreateGroup(group));
        address = "127.0.0.1:" + std::to_string(host.Port());
    }
};

// Enumerates and joins `client`, creating one player; returns its id.
uint32_t JoinWithPlayer(Hosted& h, SessionTransport& client, const std::string& name)
{
    std::vector<SessionDesc> found;
    EXPECT_TRUE(WhilePumping({&h.host}, [&] { return client.Enumerate(h.address, kApp, found); }));
    EXPECT_EQ(found.size(), 1u);
    if (found.empty()) return 0;
    EXPECT_TRUE(WhilePumping({&h.host}, [&] { return client.Join(found[0]); }));
    uint32_t id = 0;
    EXPECT_TRUE(WhilePumping({&h.host}, [&] { return client.CreatePlayer(name, {1, 2, 3}, false, id); }));
    EXPECT_TRUE(h.host.AddPlayerToGroup(h.group, id));
    return id;
}

}  // namespace

TEST(SessionTransport, HostAndTwoClientsFindJoinAndExchangeGuaranteedMessages)
{
    Hosted h;
    SessionTransport a(QuickSessionOptions()), b(QuickSessionOptions());
    const uint32_t idA = JoinWithPlayer(h, a, "Alice");
    const uint32_t idB = JoinWithPlayer(h, b, "Bob");
    ASSERT_NE(idA, idB);

    // The joined description is the host's, with its version and name.
    SessionDesc desc;
    ASSERT_TRUE(a.GetSessionDesc(desc));
    EXPECT_EQ(desc.user[3], 0x02030200u);
    EXPECT_EQ(desc.name, "Test");

    // The host learnt both players with their data; A sees B's creation.
    std::vector<SessionMessage> atHost, atA, atB;
    ASSERT_TRUE(PumpUntil({&h.host, &a, &b}, [&] {
        Drain(h.host, atHost), Drain(a, atA);
        return Has(atHost, SessionEvent::CreatePlayer, idB) && Has(atA, SessionEvent::CreatePlayer, idB);
    }));
    for (const SessionMessage& m : atHost)
        if (m.event == SessionEvent::CreatePlayer && m.player == idA) {
            EXPECT_EQ(m.name, "Alice");
            EXPECT_EQ(m.data, (std::vector<uint8_t>{1, 2, 3}));
        }

    // Server player's data is remote data every client reads.
    std::vector<uint8_t> data;
    ASSERT_TRUE(b.GetPlayerData(kServerPlayerId, data));
    EXPECT_EQ(data, std::vector<uint8_t>(32, 0xAB));
    const std::vector<uint8_t> table(4208, 7);
    ASSERT_TRUE(h.host.SetPlayerData(kServerPlayerId, table.data(), table.size()));
    ASSERT_TRUE(PumpUntil({&h.host, &a, &b}, [&] {
        Drain(a, atA);
        return Has(atA, SessionEvent::SetPlayerData, kServerPlayerId);
    }));
    ASSERT_TRUE(a.GetPlayerData(kServerPlayerId, data));
    EXPECT_EQ(data, table);

    // Client to server, in order, with the transport's sender.
    atHost.clear();
    for (uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(a.Send(idA, kServerPlayerId, &i, 1));
    ASSERT_TRUE(PumpUntil({&h.host, &a, &b}, [&] {
        Drain(h.host, atHost);
        return std::count_if(atHost.begin(), atHost.end(),
                             [](const SessionMessage& m) { return m.event == SessionEvent::Message; }) == 20;
    }));
    uint8_t expected = 0;
    for (const SessionMessage& m : atHost) {
        if (m.event != SessionEvent::Message) continue;
        EXPECT_EQ(m.from, idA);
        ASSERT_EQ(m.data.size(), 1u);
        EXPECT_EQ(m.data[0], expected++);
    }

    // Server to the group reaches both clients; a large bundle arrives whole.
    std::vector<uint8_t> bundle(32000);
    for (size_t i = 0; i < bundle.size(); ++i) bundle[i] = uint8_t(i * 7);
    ASSERT_TRUE(h.host.Send(kServerPlayerId, h.group, bundle.data(), bundle.size()));
    atA.clear(), atB.clear();
    auto got = [](const std::vector<SessionMessage>& ms, const std::vector<uint8_t>& want) {
        for (const SessionMessage& m : ms)
            if (m.event == SessionEvent::Message && m.from == kServerPlayerId && m.data == want) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil({&h.host, &a, &b}, [&] {
        Drain(a, atA), Drain(b, atB);
        return got(atA, bundle) && got(atB, bundle);
    }));

    // A player's own data change reaches the host and the other client.
    const std::vector<uint8_t> request(284, 3);
    ASSERT_TRUE(b.SetPlayerData(idB, request.data(), request.size()));
    atHost.clear();
    ASSERT_TRUE(PumpUntil({&h.host, &a, &b}, [&] {
        Drain(h.host, atHost);
        return Has(atHost, SessionEvent::SetPlayerData, idB);
    }));
    // A client may not set another's data or send in another's name.
    EXPECT_FALSE(a.SetPlayerData(idB, request.data(), request.size()));
    EXPECT_FALSE(a.Send(idB, kServerPlayerId, request.data(), 4));
}

TEST(SessionTransport, BroadcastEnumerationFindsTheSessionOnItsPort)
{
    Hosted h;
    SessionTransport client(QuickSessionOptions());  // its broadcast address is 127.0.0.1
    std::vector<SessionDesc> found;
    ASSERT_TRUE(WhilePumping({&h.host}, [&] {
        return client.Enumerate(":" + std::to_string(h.host.Port()), kApp, found);
    }));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].hostAddress, h.address);
    EXPECT_EQ(found[0].user[2], 0x41424344u);

    // Another application's probe gets no answer.
    SessionGuid other = kApp;
    other[0] ^= 0xFF;
    ASSERT_TRUE(WhilePumping({&h.host}, [&] { return client.Enumerate(h.address, other, found); }));
    EXPECT_TRUE(found.empty());
}

// Sets an environment variable for one scope and puts back what it held.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Programs started together by a test host and join on the port the
// environment names; any other value leaves the game's own port.
TEST(SessionTransport, AnAddressWithoutAPortMeansThePortTheEnvironmentNames)
{
    const struct {
        const char* value;
        uint16_t port;
    } cases[] = {{nullptr, kDefaultSessionPort}, {"40123", 40123}, {"1", 1},          {"65535", 65535},
                 {"0", kDefaultSessionPort},     {"65536", kDefaultSessionPort},     {"", kDefaultSessionPort},
                 {"12x", kDefaultSessionPort},   {"-5", kDefaultSessionPort},        {"000001234", kDefaultSessionPort}};
    for (const auto& c : cases) {
        ScopedEnvironment env("EMBERFALL_SESSION_PORT", c.value);
        EXPECT_EQ(DefaultSessionPort(), c.port) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(SessionTransportOptions{}.defaultPort, c.port) << (c.value ? c.value : "(unset)");
    }

    // A port free now: one the system chose, let go again.
    uint16_t free = 0;
    {
        SessionTransport probe(QuickSessionOptions());
        SessionDesc desc;
        desc.application = kApp;
        ASSERT_TRUE(probe.Host("127.0.0.1:0", desc));
        free = probe.Port();
    }
    ScopedEnvironment env("EMBERFALL_SESSION_PORT", std::to_string(free).c_str());
    SessionTransportOptions options = QuickSessionOptions();
    options.defaultPort = SessionTransportOptions{}.defaultPort;
    SessionTransport host(options), client(options);
    SessionDesc desc;
    desc.application = kApp;
    desc.flags = kSessionClientServer;
    desc.maxPlayers = 2;
    ASSERT_TRUE(host.Host("127.0.0.1", desc));
    EXPECT_EQ(host.Port(), free);
    std::vector<SessionDesc> found;
    ASSERT_TRUE(WhilePumping({&host}, [&] { return client.Enumerate("127.0.0.1", kApp, found); }));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].hostAddress, "127.0.0.1:" + std::to_string(free));
}

// A probe from a raw socket, as a forged sender would send it: the host
// answers only a probe of the full size, never with more bytes than came in.
TEST(SessionTransport, AProbeIsAnsweredOnlyWithAReplyNoLargerThanItself)
{
    Hosted h;
    // The longest name a session may have makes the longest reply.
    SessionDesc longest;
    longest.name.assign(kSessionNameMax, 'n');
    EXPECT_EQ(EncodeProbeReply(1, longest).size(), kProbeReplyMax);
    EXPECT_LE(kProbeReplyMax, kProbeSize);

    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(socket, ENET_SOCKET_NULL);
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    ENetAddress to{};
    ASSERT_EQ(enet_address_set_host_ip(&to, "127.0.0.1"), 0);
    to.port = h.host.Port();
    auto send = [&](const std::vector<uint8_t>& probe) {
        ENetBuffer out{const_cast<uint8_t*>(probe.data()), probe.size()};
        EXPECT_EQ(enet_socket_send(socket, &to, &out, 1), int(probe.size()));
    };
    // Pumps the host until the reply with nonce `last` comes; the nonces and
    // sizes of every reply received, in order.
    auto replies = [&](uint32_t last) {
        std::vector<std::pair<uint32_t, size_t>> got;
        uint8_t in[2048];
        const uint32_t start = TimeMs();
        while (TimeMs() - start < kDeadlineMs && (got.empty() || got.back().first != last)) {
            h.host.Pump(1);
            ENetAddress from{};
            ENetBuffer b{in, sizeof in};
            const int n = enet_socket_receive(socket, &from, &b, 1);
            uint32_t nonce = 0;
            SessionDesc desc;
            if (n > 0 && DecodeProbeReply(in, size_t(n), nonce, desc)) got.emplace_back(nonce, size_t(n));
        }
        return got;
    };

    const std::vector<uint8_t> probe = EncodeProbe(kApp, 5);
    ASSERT_EQ(probe.size(), kProbeSize);
    // The bare probe without its padding, one with bytes in its padding and
    // one padded past the fixed size get no answer: the full probe sent
    // after them is the only one answered.
    std::vector<uint8_t> bare = EncodeProbe(kApp, 6);
    bare.resize(4 + 16 + 4);
    std::vector<uint8_t> filled = EncodeProbe(kApp, 7);
    filled.back() = 1;
    std::vector<uint8_t> longer = EncodeProbe(kApp, 8);
    longer.push_back(0);
    for (const std::vector<uint8_t>* unanswered : {&bare, &filled, &longer}) send(*unanswered);
    send(probe);
    const auto got = replies(5);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 5u);
    EXPECT_LE(got[0].second, probe.size());
    enet_socket_destroy(socket);
}

TEST(SessionTransport, AVanishedClientLosesTheSessionAndTheOthersSeeItsPlayerGo)
{
    Hosted h;
    SessionTransport a(QuickSessionOptions()), b(QuickSessionOptions());
    JoinWithPlayer(h, a, "Alice");
    const uint32_t idB = JoinWithPlayer(h, b, "Bob");

    // B stops answering (as a frozen or unplugged machine would).
    std::vector<SessionMessage> atHost, atA, atB;
    ASSERT_TRUE(PumpUntil({&h.host, &a}, [&] {
        Drain(h.host, atHost), Drain(a, atA);
        return Has(atHost, SessionEvent::DestroyPlayer, idB) && Has(atA, SessionEvent::DestroyPlayer, idB);
    }));
    EXPECT_TRUE(h.host.IsOpen());
    EXPECT_TRUE(a.IsOpen());

    ASSERT_TRUE(PumpUntil({&b}, [&] {
        Drain(b, atB);
        return !atB.empty() && atB.back().event == SessionEvent::SessionLost;
    }));
    EXPECT_FALSE(b.IsOpen());
    uint8_t x = 1;
    EXPECT_FALSE(b.Send(idB, kServerPlayerId, &x, 1));
}

TEST(SessionTransport, JoinsFailWithinTheirTimeOut)
{
    SessionTransportOptions o = QuickSessionOptions();
    o.joinTimeoutMs = 300;
    std::string closed;
    {
        Hosted gone;
        closed = gone.address;
    }
    SessionTransport client(o);
    SessionDesc target;
    target.application = kApp;
    target.hostAddress = closed;
    const uint32_t start = TimeMs();
    EXPECT_FALSE(client.Join(target));
    EXPECT_LT(TimeMs() - start, 10000u);  // its own time-out, not the 30 s it was built with
    EXPECT_FALSE(client.IsOpen());

    // A closed session (joining disabled) refuses the join at once.
    Hosted h;
    SessionDesc desc;
    ASSERT_TRUE(h.host.GetSessionDesc(desc));
    desc.flags |= kSessionJoinDisabled;
    ASSERT_TRUE(h.host.SetSessionDesc(desc));
    target = desc;
    target.hostAddress = h.address;
    EXPECT_FALSE(WhilePumping({&h.host}, [&] { return client.Join(target); }));

    EXPECT_FALSE(client.Join(SessionDesc{}));  // no address at all
}

TEST(SessionTransport, TheHostRefusesMalformedAndSpoofedFrames)
{
    Hosted h;
    SessionTransport a(QuickSessionOptions());
    const uint32_t idA = JoinWithPlayer(h, a, "Alice");

    // A raw peer that joins properly and then misbehaves.
    ENetHost* raw = enet_host_create(nullptr, 1, 1, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = h.host.Port();
    ENetPeer* peer = enet_host_connect(raw, &address, 1, 0);
    ENetEvent ev;
    bool connected = false;
    ASSERT_TRUE(PumpUntil({&h.host}, [&] {
        if (enet_host_service(raw, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        return connected;
    }));
    auto send = [&](const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(raw);
    };
    TransportFrame f;
    f.kind = FrameKind::Send;  // before joining
    f.from = idA;
    f.to = kServerPlayerId;
    f.data = {9};
    send(EncodeFrame(f));
    TransportFrame join;
    join.kind = FrameKind::JoinRequest;
    join.guidA = kApp;
    send(EncodeFrame(join));
    send(EncodeFrame(f));                    // in Alice's name
    send({uint8_t(FrameKind::Send), 1, 2});  // cut short
    send({0xEE, 0, 0, 0});                   // unknown kind
    TransportFrame destroy;
    destroy.kind = FrameKind::DestroyPlayer;
    destroy.id = idA;
    send(EncodeFrame(destroy));

    std::vector<SessionMessage> atHost;
    ASSERT_TRUE(PumpUntil({&h.host, &a}, [&] {
        if (enet_host_service(raw, &ev, 0) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        Drain(h.host, atHost);
        return h.host.refusedFrames() >= 5;
    }));
    EXPECT_EQ(h.host.refusedFrames(), 5u);
    for (const SessionMessage& m : atHost) {
        EXPECT_NE(m.event, SessionEvent::Message);
        EXPECT_NE(m.event, SessionEvent::DestroyPlayer);
    }
    enet_peer_reset(peer);
    enet_host_destroy(raw);
}

// A host that announces more players than its session holds: the client
// keeps the session's maximum (or, with none given, as many as a join answer
// can list) and refuses the rest.
TEST(SessionTransport, AClientRefusesPlayersPastTheSessionsMaximum)
{
    const struct {
        uint32_t maxPlayers;
        size_t held;
    } cases[] = {{3, 3}, {1, 1}, {0, kFramePlayersMax}};
    for (const auto& c : cases) {
        ENetAddress bind{};
        enet_address_set_host_ip(&bind, "127.0.0.1");
        ENetHost* raw = enet_host_create(&bind, 1, 1, 0, 0);
        ASSERT_NE(raw, nullptr);
        SessionDesc desc;
        desc.application = kApp;
        desc.maxPlayers = c.maxPlayers;
        desc.hostAddress = "127.0.0.1:" + std::to_string(raw->address.port);
        SessionTransport client(QuickSessionOptions());
        ENetPeer* peer = nullptr;
        auto send = [&](const TransportFrame& f) {
            const std::vector<uint8_t> bytes = EncodeFrame(f);
            enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(raw);
        };
        // The raw host accepts the join with its server player listed.
        auto joined = std::async(std::launch::async, [&] { return client.Join(desc); });
        ENetEvent ev;
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (enet_host_service(raw, &ev, 1) <= 0) continue;
            if (ev.type == ENET_EVENT_TYPE_CONNECT) peer = ev.peer;
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            TransportFrame request;
            if (DecodeFrame(ev.packet->data, ev.packet->dataLength, request) && request.kind == FrameKind::JoinRequest) {
                TransportFrame accept;
                accept.kind = FrameKind::JoinAccepted;
                accept.desc = desc;
                accept.players.push_back(WirePlayer{kServerPlayerId, 1, "Server", {}});
                send(accept);
            }
            enet_packet_destroy(ev.packet);
        }
        ASSERT_TRUE(joined.get()) << c.maxPlayers;
        const uint32_t announced = uint32_t(c.held) + 3;
        for (uint32_t i = 0; i < announced; ++i) {
            TransportFrame created;
            created.kind = FrameKind::PlayerCreated;
            created.id = 0x100 + i;
            created.name = "P" + std::to_string(i);
            send(created);
        }
        std::vector<SessionMessage> got;
        const uint32_t refusals = announced + 1 - uint32_t(c.held);
        ASSERT_TRUE(PumpUntil({&client}, [&] {
            enet_host_service(raw, &ev, 0);
            Drain(client, got);
            return client.refusedFrames() >= refusals;
        })) << c.maxPlayers;
        EXPECT_EQ(client.refusedFrames(), refusals) << c.maxPlayers;
        size_t created = 0;
        for (const SessionMessage& m : got) created += m.event == SessionEvent::CreatePlayer;
        EXPECT_EQ(created, c.held - 1) << c.maxPlayers;  // the server player came with the join
        std::vector<uint8_t> data;
        EXPECT_TRUE(client.GetPlayerData(0x100 + uint32_t(c.held) - 2, data) || c.held == 1) << c.maxPlayers;
        EXPECT_FALSE(client.GetPlayerData(0x100 + uint32_t(c.held) - 1, data)) << c.maxPlayers;
        client.Close();
        enet_host_destroy(raw);
    }
}

// A name of exactly the longest length its field takes goes through whole,
// in every frame and reply that carries one; one character more is cut to
// that length when written, and refused when a frame carries it uncut.
TEST(SessionWire, ANameOfTheLongestLengthGoesThroughWhole)
{
    using Write = std::function<std::vector<uint8_t>(const std::string&)>;
    using Read = std::function<bool(const std::vector<uint8_t>&, std::string&)>;
    auto frame = [](FrameKind kind, std::function<void(TransportFrame&, const std::string&)> put,
                    std::function<std::string(const TransportFrame&)> get) {
        const Write write = [kind, put](const std::string& name) {
            TransportFrame f;
            f.kind = kind;
            put(f, name);
            return EncodeFrame(f);
        };
        const Read read = [get](const std::vector<uint8_t>& bytes, std::string& name) {
            TransportFrame f;
            if (!DecodeFrame(bytes.data(), bytes.size(), f)) return false;
            name = get(f);
            return true;
        };
        return std::make_pair(write, read);
    };
    auto playerName = [](TransportFrame& f, const std::string& n) { f.name = n; };
    auto readPlayerName = [](const TransportFrame& f) { return f.name; };
    auto sessionName = [](TransportFrame& f, const std::string& n) { f.desc.name = n; };
    auto readSessionName = [](const TransportFrame& f) { return f.desc.name; };
    const Write replyWrite = [](const std::string& name) {
        SessionDesc desc;
        desc.name = name;
        return EncodeProbeReply(3, desc);
    };
    const Read replyRead = [](const std::vector<uint8_t>& bytes, std::string& name) {
        uint32_t nonce = 0;
        SessionDesc desc;
        if (!DecodeProbeReply(bytes.data(), bytes.size(), nonce, desc)) return false;
        name = desc.name;
        return true;
    };
    const struct Case {
        const char* what;
        size_t longest;
        std::pair<Write, Read> codec;
    } cases[] = {
        {"a player asked for", kPlayerNameMax, frame(FrameKind::CreatePlayer, playerName, readPlayerName)},
        {"a player made", kPlayerNameMax, frame(FrameKind::PlayerCreated, playerName, readPlayerName)},
        {"a player of a join answer", kPlayerNameMax,
         frame(FrameKind::JoinAccepted, [](TransportFrame& f, const std::string& n) { f.players = {WirePlayer{0x100, 0, n, {}}}; },
               [](const TransportFrame& f) { return f.players.empty() ? std::string() : f.players[0].name; })},
        {"the session of a join answer", kSessionNameMax, frame(FrameKind::JoinAccepted, sessionName, readSessionName)},
        {"a session description", kSessionNameMax, frame(FrameKind::Desc, sessionName, readSessionName)},
        {"an enumeration reply", kSessionNameMax, {replyWrite, replyRead}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& [write, read] = c.codec;
        const std::string longest(c.longest, 'n');
        std::vector<uint8_t> bytes = write(longest);
        std::string name;
        ASSERT_TRUE(read(bytes, name));
        EXPECT_EQ(name, longest);
        ASSERT_TRUE(read(write(longest + "m"), name));
        EXPECT_EQ(name, longest);
        // The same frame with its name one longer, its length field to match.
        const auto at = std::search(bytes.begin(), bytes.end(), longest.begin(), longest.end());
        ASSERT_NE(at, bytes.end());
        const size_t field = size_t(at - bytes.begin()) - 2;
        bytes[field] = uint8_t(c.longest + 1);
        bytes[field + 1] = uint8_t((c.longest + 1) >> 8);
        bytes.insert(bytes.begin() + std::ptrdiff_t(field + 2), uint8_t('n'));
        EXPECT_FALSE(read(bytes, name));
    }
}

TEST(SessionWire, FramesRoundTripAndRefuseEveryCutOrExcess)
{
    SessionDesc desc;
    desc.flags = 3;
    desc.instance[5] = 9;
    desc.application = kApp;
    desc.maxPlayers = 9;
    desc.currentPlayers = 2;
    desc.name = "Game";
    desc.user = {1, 2, 3, 4};
    std::vector<TransportFrame> frames(8);
    frames[0].kind = FrameKind::JoinRequest, frames[0].guidA = kApp;
    frames[1].kind = FrameKind::CreatePlayer, frames[1].tag = 5, frames[1].name = "Zed", frames[1].data = {1, 2};
    frames[2].kind = FrameKind::PlayerData, frames[2].id = 300, frames[2].data = std::vector<uint8_t>(4208, 1);
    frames[3].kind = FrameKind::Deliver, frames[3].from = 1, frames[3].to = 0x100, frames[3].data = {4};
    frames[4].kind = FrameKind::JoinAccepted, frames[4].desc = desc;
    frames[4].players = {WirePlayer{1, 1, "Server", {7}}, WirePlayer{0x100, 0, "A", {}}};
    frames[5].kind = FrameKind::PlayerCreated, frames[5].tag = 2, frames[5].id = 0x101, frames[5].name = "B";
    frames[6].kind = FrameKind::Desc, frames[6].desc = desc;
    frames[7].kind = FrameKind::PlayerDestroyed, frames[7].id = 0x101;
    for (const TransportFrame& f : frames) {
        const std::vector<uint8_t> bytes = EncodeFrame(f);
        TransportFrame back;
        ASSERT_TRUE(DecodeFrame(bytes.data(), bytes.size(), back)) << int(f.kind);
        EXPECT_EQ(EncodeFrame(back), bytes);
        // Each cut is read from a buffer of exactly its size, so that a read
        // past the cut is a read past the buffer, which the address checker
        // reports.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            EXPECT_FALSE(DecodeFrame(cut.data(), cut.size(), back)) << int(f.kind) << " cut at " << n;
        }
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(DecodeFrame(longer.data(), longer.size(), back)) << int(f.kind);
    }
    // A join answer holds at most kFramePlayersMax players: one more is
    // refused whole, the count read before any player.
    TransportFrame join;
    join.kind = FrameKind::JoinAccepted;
    join.desc = desc;
    const std::vector<uint8_t> none = EncodeFrame(join);
    join.players = {WirePlayer{0x100, 0, "P", {1, 2}}};
    const std::vector<uint8_t> onePlayer = EncodeFrame(join);
    const std::vector<uint8_t> player(onePlayer.begin() + std::ptrdiff_t(none.size()), onePlayer.end());
    for (const uint32_t count : {uint32_t(kFramePlayersMax), uint32_t(kFramePlayersMax + 1)}) {
        std::vector<uint8_t> answer(none.begin(), none.end() - 4);
        for (int i = 0; i < 4; ++i) answer.push_back(uint8_t(count >> (8 * i)));
        for (uint32_t i = 0; i < count; ++i) answer.insert(answer.end(), player.begin(), player.end());
        TransportFrame read;
        EXPECT_EQ(DecodeFrame(answer.data(), answer.size(), read), count <= kFramePlayersMax) << count;
        if (count <= kFramePlayersMax) { EXPECT_EQ(read.players.size(), size_t(count)); }
    }

    // A name with a zero inside, or longer than a player name may be.
    TransportFrame bad;
    bad.kind = FrameKind::CreatePlayer;
    bad.name = std::string("a\0b", 3);
    std::vector<uint8_t> bytes = EncodeFrame(bad);
    TransportFrame back;
    EXPECT_FALSE(DecodeFrame(bytes.data(), bytes.size(), back));
    bytes = {uint8_t(FrameKind::CreatePlayer), 0, 0, 0, 0, 200, 0};
    bytes.resize(bytes.size() + 200, 'x');
    bytes.insert(bytes.end(), 4, 0);
    EXPECT_FALSE(DecodeFrame(bytes.data(), bytes.size(), back));

    uint32_t nonce = 0;
    SessionDesc got;
    const std::vector<uint8_t> reply = EncodeProbeReply(77, desc);
    ASSERT_TRUE(DecodeProbeReply(reply.data(), reply.size(), nonce, got));
    EXPECT_EQ(nonce, 77u);
    EXPECT_EQ(got, desc);
    EXPECT_FALSE(DecodeProbeReply(reply.data(), reply.size() - 1, nonce, got));
}

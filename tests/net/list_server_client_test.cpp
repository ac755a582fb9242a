// The list-server client against a metaserver and a list server of our own
// on 127.0.0.1, and its datagram handling and timing with a clock of the
// test's own.
#include "net/list_server_client.h"

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/temp_dir.h"
#include "platform/thread.h"
#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace listserver;

namespace {

constexpr uint32_t kPeerMessage = 0x0400 + 99;

// A datagram of `type` at its fixed length with the header filled.
std::vector<uint8_t> Datagram(uint32_t type)
{
    // A type without a known length gets 8 bytes, enough for the header bytes written below. The
    // rest stays zero, and the tests count on that for text ends and unset fields.
    std::vector<uint8_t> d(DatagramLength(type).value_or(8), 0);
    for (int i = 0; i < 4; ++i) d[size_t(i)] = uint8_t(type >> (8 * i));
    d[4] = 1;
    return d;
}

void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Copies no terminating zero; the zero-filled datagram supplies it, so the text must be shorter
// than its field.
void PutText(std::vector<uint8_t>& d, size_t at, const std::string& text) { std::memcpy(d.data() + at, text.data(), text.size()); }

platform::Ipv4Endpoint Loopback(uint16_t port = 0)
{
    platform::Ipv4Endpoint e = *platform::ParseIpv4("127.0.0.1");
    e.port = port;
    return e;
}

// A metaserver and list server in one: answers the client's requests.
class ListPeer {
public:
    struct Game {
        std::string name;
        uint8_t maxPlayers = 0, players = 0;
    };

    // Asks for notifications on the constructing thread, so the peer must be made on the thread
    // that later runs PumpUntil.
    ListPeer()
    {
        EXPECT_TRUE(socket.Open(Loopback()));
        socket.Notify(platform::CurrentThreadId(), kPeerMessage);
    }
    platform::Ipv4Endpoint Endpoint() const { return socket.LocalEndpoint(); }

    // Takes datagrams until none is waiting, since one notification may stand for several. Each
    // type is noted before it is answered, so `received` keeps the order of arrival.
    void Serve()
    {
        std::vector<uint8_t> buffer(2048);
        platform::Ipv4Endpoint from;
        while (const auto got = socket.ReceiveFrom(buffer.data(), buffer.size(), from)) {
            std::vector<uint8_t> d(buffer.begin(), buffer.begin() + long(*got));
            received.push_back(Get32(d, 0));
            Answer(d, from);
        }
    }

    std::vector<uint32_t> received;
    std::vector<std::pair<uint32_t, std::string>> servers;  // key, name; all at this peer's address
    std::map<uint32_t, Game> games;
    uint32_t nextKey = 100;

private:
    void Send(const std::vector<uint8_t>& d, const platform::Ipv4Endpoint& to) { socket.SendTo(to, d.data(), d.size()); }

    // Plays the server's side of each request. A game status gets no reply: it only changes
    // `games` and `gone`, and the client learns of it from the answer to its next keep-alive.
    void Answer(const std::vector<uint8_t>& d, const platform::Ipv4Endpoint& from)
    {
        switch (Get32(d, 0)) {
        case kServerListRequest:
        case kServerListContinue: {
            // Two servers a part, keyed above the highest the client has.
            const uint32_t after = Get32(d, 0) == kServerListContinue ? Get32(d, 12) : 0;
            std::vector<uint8_t> reply = Datagram(kServerList);
            uint8_t count = 0;
            for (const auto& [key, name] : servers) {
                // Entries at or below `after` were sent before. With keys 3, 7 and 12 the first
                // part carries 3 and 7, and the request above 7 brings 12. This needs `servers` in
                // ascending key order: with 12, 3, 7 the first part would hold 12 and 3, and 7
                // would never be sent.
                if (key <= after || count == 2) continue;
                // Entries of 104 bytes follow a 12-byte head, so the second begins at 116: key
                // first, the 16-byte address at 4, the name at 20.
                const size_t at = 12 + size_t(count) * 104;
                Put32(reply, at, key);
                std::memcpy(reply.data() + at + 4, AddressBlock::Of(Endpoint()).bytes, 16);
                PutText(reply, at + 20, name);
                ++count;
            }
            // The low bits hold the count, and bit 7 marks the first part: 0x82 for two servers at
            // the start, 0x01 for one in a continuation.
            reply[8] = uint8_t(count | (after == 0 ? 0x80 : 0));
            Send(reply, from);
            break;
        }
        case kRegisterGame: {
            Game g;
            g.name = reinterpret_cast<const char*>(d.data() + 8);
            g.maxPlayers = d[56];
            g.players = d[57];
            const uint32_t key = nextKey++;
            games[key] = g;
            std::vector<uint8_t> reply = Datagram(kGameRegistered);
            Put32(reply, 8, key);
            Send(reply, from);
            break;
        }
        case kGameStatus: {
            const uint32_t key = Get32(d, 8);
            // Exactly 0x80 closes the game, and any other value is its player count. The count()
            // test keeps operator[] from creating a game for an unknown key.
            if (d[12] == 0x80) gone.push_back(key), games.erase(key);
            else if (games.count(key)) games[key].players = d[12];
            break;
        }
        case kGameListRequest: {
            std::vector<uint8_t> reply = Datagram(kGameList);
            // Differs from the 78 of the keep-alive answer, so a test can tell from Cookie() which
            // reply the client took last.
            Put32(reply, 8, 77);  // cookie
            uint8_t count = 0;
            for (const auto& [key, g] : games) {
                const size_t at = 16 + size_t(count) * 40;
                Put32(reply, at, key);
                PutText(reply, at + 4, g.name);
                reply[at + 36] = g.maxPlayers;
                reply[at + 37] = g.players;
                if (++count == 4) break;
            }
            // Bit 7 is set on this single part as well, which makes the client empty its list
            // before it takes the entries.
            reply[12] = uint8_t(count | 0x80);
            Send(reply, from);
            break;
        }
        case kKeepAlive: {
            std::vector<uint8_t> reply = Datagram(kGameUpdates);
            Put32(reply, 8, 78);
            uint8_t count = 0;
            for (const auto& [key, g] : games) {
                // Updates take 8 bytes each from offset 16: the key, then one byte with the player
                // count, or 0x80 for a closed game.
                Put32(reply, 16 + size_t(count) * 8, key);
                reply[16 + size_t(count) * 8 + 4] = g.players;
                ++count;
            }
            for (uint32_t key : gone) {
                Put32(reply, 16 + size_t(count) * 8, key);
                reply[16 + size_t(count) * 8 + 4] = 0x80;
                ++count;
            }
            gone.clear();
            reply[12] = count;
            Send(reply, from);
            break;
        }
        default:
            break;
        }
    }

    platform::UdpSocket socket;
    // Keys of closed games, kept until the next keep-alive because they are no longer in `games`.
    std::vector<uint32_t> gone;
};

// Runs one client against a ListPeer over real loopback sockets, with both sides on the test's
// thread. A test calls Configure, then Start, queues a request and lets PumpUntil carry datagrams
// back and forth until the wanted state shows.
class ListServerClientTest : public ::testing::Test {
protected:
    // Writes ListServer.INI for `peer` as the metaserver.
    void Configure(const ListPeer& peer)
    {
        platform::UdpSocket probe;  // a free local port for the client
        ASSERT_TRUE(probe.Open(Loopback()));
        const uint16_t port = probe.LocalEndpoint().port;
        // The configuration needs a port number before the client opens its socket. The probe has
        // to let go of the port first, or the client would find it taken.
        probe.Close();
        dir.Write("ListServer.INI", "[BootSettings]\nPort=" + std::to_string(port) +
                                        "\nIsMetaserverIP=1\nMetaserverPort=" + std::to_string(peer.Endpoint().port) +
                                        "\nMetaserverIP=127.0.0.1\nClientIP=127.0.0.1\n");
        client.SetConfigFile(dir / "ListServer.INI");
    }

    // Runs the socket notifications of both sides until `done` holds; the
    // client's tick runs after each batch, on the test's clock.
    bool PumpUntil(ListPeer& peer, const std::function<bool()>& done)
    {
        const uint32_t deadline = platform::TimeMs() + 60000;  // only bounds a hang
        while (!done()) {
            // The signed difference still works when TimeMs wraps: with a deadline of 16 and a
            // clock at 0xFFFFFFF0 it is -32, so the wait goes on.
            if (int32_t(platform::TimeMs() - deadline) > 0) return false;
            platform::WaitMessage(100);
            platform::Message m;
            while (platform::PeekMessage(m)) {
                if (m.id == kSocketMessage) client.OnSocketEvent(uint32_t(m.lparam));
                if (m.id == kPeerMessage && (m.lparam & 0xFFFF) == platform::kSocketRead) peer.Serve();
            }
            // Each round adds 10 ms to the client's clock however long it really took, so a
            // request that repeats after about ten seconds would need some thousand rounds.
            client.Tick(now += 10);
        }
        return true;
    }

    TempDir dir;
    ListServerClient client;
    uint32_t now = 1000;
};

}  // namespace

TEST_F(ListServerClientTest, FetchesTheServerListPartByPart)
{
    ListPeer meta;
    meta.servers = {{3, "Third"}, {7, "Seventh"}, {12, "Twelfth"}};
    Configure(meta);
    ASSERT_TRUE(client.Start(false, now));
    client.QueueMessage(client.NewMetaserverMessage(kServerListRequest));
    EXPECT_EQ(client.Servers().state, kRequested);
    // The size tells the complete list from the first part, which brings only two of the three
    // servers.
    ASSERT_TRUE(PumpUntil(meta, [&] { return client.Servers().state == kIdle && client.Servers().servers.size() == 3; }));
    EXPECT_STREQ(client.Servers().FindServer(12)->name, "Twelfth");
    EXPECT_TRUE(client.listsUpdated);
    // The first part had two entries: the continuation asked above key 7.
    EXPECT_EQ(meta.received, (std::vector<uint32_t>{kServerListRequest, kServerListContinue}));
    client.Stop();
    client.Stop();  // twice is harmless
    EXPECT_FALSE(client.Started());
}

TEST_F(ListServerClientTest, RegistersListsUpdatesAndDropsAHostedGame)
{
    ListPeer peer;
    peer.servers = {{5, "Our list server"}};
    Configure(peer);
    ASSERT_TRUE(client.Start(false, now));
    client.QueueMessage(client.NewMetaserverMessage(kServerListRequest));
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Servers().FindServer(5) != nullptr; }));
    // Messages for a list server go to the selected entry, so the server has to be listed and
    // chosen before NewServerMessage is called.
    client.Servers().selectedKey = 5;

    Packet* reg = client.NewServerMessage(kRegisterGame);
    ASSERT_NE(reg, nullptr);
    std::memcpy(reg->data.data() + 8, "Mammoth Hunt", 12);
    reg->data[56] = 4;
    reg->data[57] = 1;
    client.QueueMessage(reg);
    // currentKey stays negative until the peer's reply brings the game's key, here 100 from
    // nextKey.
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Games().currentKey >= 0; }));
    const uint32_t key = uint32_t(client.Games().currentKey);

    client.QueueMessage(client.NewServerMessage(kGameListRequest));
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Games().state == kIdle && client.Games().FindGame(key); }));
    EXPECT_STREQ(client.Games().FindGame(key)->name, "Mammoth Hunt");
    EXPECT_EQ(client.Cookie(), 77u);

    // The host's status: three players, then closed.
    auto status = [&](uint8_t players) {
        Packet* p = client.NewServerMessage(kGameStatus);
        p->data[8] = uint8_t(key);
        p->data[9] = uint8_t(key >> 8);
        p->data[12] = players;
        client.QueueMessage(p);
    };
    status(3);
    // The peer sends no answer to a status, so the keep-alive is what brings the new count back.
    client.SendKeepAlive(now);
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Games().FindGame(key)->players == 3; }));
    status(0x80);
    // Waits until the peer has closed the game. A keep-alive that overtook the status would be
    // answered with the game still open.
    ASSERT_TRUE(PumpUntil(peer, [&] { return peer.games.empty(); }));
    // 20 seconds on is past the longest keep-alive interval of 15, so this one is due whatever the
    // interval.
    client.SendKeepAlive(now + 20000);
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Games().FindGame(key) == nullptr; }));
    EXPECT_EQ(client.Cookie(), 78u);
}

TEST_F(ListServerClientTest, RepliesFromAnyoneButTheChosenServerAreIgnored)
{
    ListPeer peer;
    peer.servers = {{5, "Our list server"}};
    Configure(peer);
    ASSERT_TRUE(client.Start(false, now));
    client.QueueMessage(client.NewMetaserverMessage(kServerListRequest));
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Servers().FindServer(5) != nullptr; }));
    client.Servers().selectedKey = 5;

    // Another socket on the same machine forges a game list and a server list.
    platform::UdpSocket forger;
    ASSERT_TRUE(forger.Open(Loopback()));
    // Both datagrams are well formed, each with bit 7 and one entry, so it is the sender's address
    // and not their contents that has to make the client refuse them.
    std::vector<uint8_t> games = Datagram(kGameList);
    games[12] = 0x81;
    Put32(games, 16, 666);
    std::vector<uint8_t> servers = Datagram(kServerList);
    servers[8] = 0x81;
    Put32(servers, 12, 999);
    const platform::Ipv4Endpoint to = client.SocketEndpoint();
    ASSERT_TRUE(forger.SendTo(Loopback(to.port), games.data(), games.size()));
    ASSERT_TRUE(forger.SendTo(Loopback(to.port), servers.data(), servers.size()));
    // Its datagrams arrive, are queued and are dropped at the next tick.
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Find(kGameList) != nullptr || client.Queue().empty(); }));
    ASSERT_TRUE(PumpUntil(peer, [&] { return client.Queue().empty(); }));
    EXPECT_EQ(client.Games().FindGame(666), nullptr);
    EXPECT_EQ(client.Servers().FindServer(999), nullptr);
    EXPECT_NE(client.Servers().FindServer(5), nullptr);
}

TEST(ListServerTiming, UnansweredRequestsRepeatEveryTenSecondsAndAreAbandonedAfterTwoMinutes)
{
    ListServerClient client;
    client.Servers().AddServer(5).address = AddressBlock::Of(Loopback(9));
    client.Servers().selectedKey = 5;
    client.QueueMessage(client.NewServerMessage(kGameListRequest));
    // No socket is open here, so the test sets `sent` itself. The reference points into the queue
    // and must not be used once the request is taken off it, which the last tick below does.
    Packet& request = const_cast<Packet&>(client.Queue().front());
    request.sent = true;
    uint32_t now = 0;
    client.Tick(now += 9000);
    EXPECT_TRUE(request.sent);  // not yet due again
    client.Tick(now += 2000);
    EXPECT_FALSE(request.sent);  // re-armed at about ten seconds
    // 9000 + 2000: the age is not set back when the request is re-armed.
    EXPECT_EQ(request.sentAge, 11000u);
    while (now < 120000) client.Tick(now += 1000);
    // The loop stops at exactly 120000, where the request still waits; the tick at 121000 gives it
    // up.
    EXPECT_EQ(client.Games().state, kRequested);
    client.Tick(now += 1000);
    EXPECT_TRUE(client.Queue().empty());
    EXPECT_EQ(client.Games().state, kRequestAbandoned);
    EXPECT_TRUE(client.listsUpdated);
}

TEST(ListServerTiming, KeepAlivesComeAtMostEverySevenToFifteenSeconds)
{
    ListServerClient client;
    client.SendKeepAlive(1000);  // no server chosen: only the clock moves
    EXPECT_TRUE(client.Queue().empty());
    client.Servers().AddServer(5).address = AddressBlock::Of(Loopback(9));
    client.Servers().selectedKey = 5;
    client.SendKeepAlive(1000 + 6999);
    EXPECT_TRUE(client.Queue().empty());
    client.SendKeepAlive(1000 + 15000);
    ASSERT_EQ(client.Queue().size(), 1u);
    // The last call comes at 22501, 6501 ms after the keep-alive at 16000 and so within the
    // shortest interval.
    for (uint32_t t = 16001; t < 16001 + 7000; t += 500) client.SendKeepAlive(t);
    EXPECT_EQ(client.Queue().size(), 1u);
}

TEST(ListServerDatagrams, RepliesChangeTheListingsAsTheyShould)
{
    ListServerClient client;
    const AddressBlock server = AddressBlock::Of(Loopback(9));
    const AddressBlock meta = AddressBlock::Of(Loopback(8));
    client.UseMetaserver(meta);
    client.Servers().AddServer(5).address = server;
    client.Servers().selectedKey = 5;
    uint32_t now = 0;
    // TakeDatagram only queues a reply; the tick that follows applies it to the listings.
    auto take = [&](const std::vector<uint8_t>& d, const AddressBlock& from) {
        client.TakeDatagram(d.data(), d.size(), from);
        client.Tick(now += 1000);
    };

    // 0x85: the list is emptied, five games come, and the next part is asked
    // for after the fifth.
    std::vector<uint8_t> list = Datagram(kGameList);
    list[12] = 0x85;
    for (uint32_t i = 0; i < 5; ++i) Put32(list, 16 + i * 40, 10 + i);
    client.TakeDatagram(list.data(), list.size(), server);
    client.TakeDatagram(list.data(), list.size(), server);  // the same part again: dropped
    client.Tick(now += 1000);
    EXPECT_EQ(client.Games().games.size(), 5u);
    const Packet* next = client.Find(kGameListContinue);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Get32(next->data, 12), 14u);

    // Updates: 0x85 removes a game, 0x05 sets five players.
    std::vector<uint8_t> updates = Datagram(kGameUpdates);
    // Two entries of 8 bytes: keys at 16 and 24, their status bytes at 20 and 28. In 0x85 bit 7
    // decides and the 5 does not matter.
    updates[12] = 2;
    Put32(updates, 16, 10);
    updates[20] = 0x85;
    Put32(updates, 24, 11);
    updates[28] = 0x05;
    take(updates, server);
    EXPECT_EQ(client.Games().FindGame(10), nullptr);
    EXPECT_EQ(client.Games().FindGame(11)->players, 5);

    // Game info with flags 0 removes the game, even without bit 7.
    std::vector<uint8_t> info = Datagram(kGameInfo);
    Put32(info, 8, 12);
    info[12] = 2;
    take(info, server);
    EXPECT_EQ(client.Games().FindGame(12), nullptr);

    // 0x80: emptied and complete, with the new cookie.
    std::vector<uint8_t> empty = Datagram(kGameList);
    empty[12] = 0x80;
    Put32(empty, 8, 4242);
    take(empty, server);
    EXPECT_TRUE(client.Games().games.empty());
    EXPECT_EQ(client.Games().state, kIdle);
    EXPECT_EQ(client.Cookie(), 4242u);

    // A server list of keys 7 and 3 continues above 7.
    std::vector<uint8_t> servers = Datagram(kServerList);
    servers[8] = 0x82;
    Put32(servers, 12, 7);
    Put32(servers, 12 + 104, 3);
    take(servers, meta);
    const Packet* more = client.Find(kServerListContinue);
    ASSERT_NE(more, nullptr);
    // The highest key counts, not the last one: going on from 3 would bring 7 a second time.
    EXPECT_EQ(Get32(more->data, 12), 7u);

    // A host query on a machine that hosts nothing: the key echoed, closed.
    client.Servers().AddServer(5).address = server;
    // The server list just taken began with bit 7 and had no key 5, so that server is added and
    // chosen again before the query comes from its address.
    client.Servers().selectedKey = 5;
    std::vector<uint8_t> query = Datagram(kHostQuery);
    Put32(query, 8, 31);
    take(query, server);
    const Packet* answer = client.Find(kGameStatus);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(Get32(answer->data, 8), 31u);
    EXPECT_EQ(answer->data[12], 0x80);

    // Unused types change nothing.
    const size_t queued = client.Queue().size();
    for (uint32_t type : {0x80u, 0x10000u}) {
        std::vector<uint8_t> odd(92, 0);
        Put32(odd, 0, type);
        client.TakeDatagram(odd.data(), odd.size(), server);
    }
    client.Tick(now += 1000);
    EXPECT_EQ(client.Queue().size(), queued);
}

// Each text spoils one setting and leaves the others usable: Port missing, an address of two
// numbers, MetaserverPort missing. A new client per case keeps one refusal from affecting the
// next.
TEST(ListServerStart, AnIncompleteConfigurationStartsNothing)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no port", "[BootSettings]\nIsMetaserverIP=1\nMetaserverPort=5000\nMetaserverIP=127.0.0.1\n"},
        {"short metaserver", "[BootSettings]\nPort=5001\nIsMetaserverIP=1\nMetaserverPort=5000\nMetaserverIP=1.2\n"},
        {"no metaserver port", "[BootSettings]\nPort=5001\nIsMetaserverIP=1\nMetaserverIP=127.0.0.1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListServerClient client;
        client.SetConfigFile(dir.Write(std::string(c.name) + ".ini", c.text));
        EXPECT_FALSE(client.Start(false, 0));
        EXPECT_FALSE(client.Started());
    }
}

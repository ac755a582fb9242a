// The session transport on the loop-back address against a plain TCP socket
// pair doing the same work in the same run: the round trip of a 64-byte
// guaranteed message, and the throughput of 32 KB bundles from the server to
// a client.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <future>
#include <memory>

#include "platform/session_transport.h"

using namespace platform;

namespace {

constexpr SessionGuid kApp = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// A host with its server player and one joined client with one player.
struct SessionPair {
    SessionTransport host;
    SessionTransport client;
    uint32_t group = 0;
    uint32_t player = 0;
    bool ok = false;

    SessionPair()
    {
        SessionDesc desc;
        desc.application = kApp;
        uint32_t id = 0;
        if (!host.Host("127.0.0.1:0", desc) || !host.CreatePlayer("Server", {}, true, id) || !host.CreateGroup(group))
            return;
        desc.hostAddress = "127.0.0.1:" + std::to_string(host.Port());
        auto joined = std::async(std::launch::async, [&] {
            return client.Join(desc) && client.CreatePlayer("Client", {}, false, player);
        });
        while (joined.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) host.Pump(1);
        ok = joined.get() && host.AddPlayerToGroup(group, player);
    }

    // Waits for the next application message at `t`, keeping `other` (the
    // sender, whose window may be full) going.
    static bool Next(SessionTransport& t, SessionTransport& other, SessionMessage& m)
    {
        for (int spins = 0; spins < 100000; ++spins) {
            while (t.Receive(m))
                if (m.event == SessionEvent::Message) return true;
            other.Pump();
            t.Pump();
        }
        return false;
    }
};

// Two connected TCP sockets on 127.0.0.1 with Nagle off.
struct TcpPair {
    int a = -1, b = -1;

    TcpPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(listener);
            return;
        }
        a = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) b = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int one = 1;
        ::setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~TcpPair()
    {
        if (a >= 0) ::close(a);
        if (b >= 0) ::close(b);
    }
    static bool SendAll(int fd, const uint8_t* p, size_t n)
    {
        while (n > 0) {
            const ssize_t k = ::send(fd, p, n, 0);
            if (k <= 0) return false;
            p += k, n -= size_t(k);
        }
        return true;
    }
    static bool RecvAll(int fd, uint8_t* p, size_t n)
    {
        while (n > 0) {
            const ssize_t k = ::recv(fd, p, n, 0);
            if (k <= 0) return false;
            p += k, n -= size_t(k);
        }
        return true;
    }
};

}  // namespace

static void BM_SessionRoundTrip64(benchmark::State& state)
{
    SessionPair pair;
    if (!pair.ok) return state.SkipWithError("no session");
    std::vector<uint8_t> message(64, 1);
    SessionMessage m;
    for (auto _ : state) {
        pair.client.Send(pair.player, kServerPlayerId, message.data(), message.size());
        if (!SessionPair::Next(pair.host, pair.client, m)) return state.SkipWithError("lost");
        pair.host.Send(kServerPlayerId, pair.player, m.data.data(), m.data.size());
        if (!SessionPair::Next(pair.client, pair.host, m)) return state.SkipWithError("lost");
    }
}
BENCHMARK(BM_SessionRoundTrip64)->UseRealTime();

static void BM_TcpRoundTrip64(benchmark::State& state)
{
    TcpPair tcp;
    if (tcp.b < 0) return state.SkipWithError("no sockets");
    uint8_t buffer[64] = {};
    for (auto _ : state) {
        TcpPair::SendAll(tcp.a, buffer, sizeof buffer);
        TcpPair::RecvAll(tcp.b, buffer, sizeof buffer);
        TcpPair::SendAll(tcp.b, buffer, sizeof buffer);
        TcpPair::RecvAll(tcp.a, buffer, sizeof buffer);
    }
}
BENCHMARK(BM_TcpRoundTrip64)->UseRealTime();

// 32 bundles of 32 KB per iteration, the host sending to the group, the
// client taking them in.
static void BM_SessionBundles32K(benchmark::State& state)
{
    SessionPair pair;
    if (!pair.ok) return state.SkipWithError("no session");
    const std::vector<uint8_t> bundle(32000, 3);
    constexpr int kBundles = 32;
    SessionMessage m;
    for (auto _ : state) {
        for (int i = 0; i < kBundles; ++i) pair.host.Send(kServerPlayerId, pair.group, bundle.data(), bundle.size());
        for (int got = 0; got < kBundles; ++got)
            if (!SessionPair::Next(pair.client, pair.host, m)) return state.SkipWithError("lost");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBundles * int64_t(bundle.size()));
}
BENCHMARK(BM_SessionBundles32K)->UseRealTime();

static void BM_TcpBundles32K(benchmark::State& state)
{
    TcpPair tcp;
    if (tcp.b < 0) return state.SkipWithError("no sockets");
    std::vector<uint8_t> bundle(32000, 3), in(32000);
    constexpr int kBundles = 32;
    for (auto _ : state) {
        // Sent and taken in turn, so neither side's buffer fills.
        for (int i = 0; i < kBundles; ++i) {
            TcpPair::SendAll(tcp.a, bundle.data(), bundle.size());
            TcpPair::RecvAll(tcp.b, in.data(), in.size());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBundles * int64_t(bundle.size()));
}
BENCHMARK(BM_TcpBundles32K)->UseRealTime();

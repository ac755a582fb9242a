// Turn latency of a network game on the loop-back address: a server session
// paced as the server process paces it (a turn-clock pass every 20 ms, a turn
// every 100 ms once the 15-second slow start is over) and two client machines,
// each on its own thread as separate processes would be. Over 1,000 turns at
// the 100 ms pace it measures
// - TurnTick delivery: from the start of the server pass that sends a turn's
//   TurnTick to the client taking that turn (mean and maximum over both
//   clients), and
// - an order's round trip: from a client sending a command (one every 37 ms,
//   so orders fall at every point of a turn) to the command coming back to
//   that client in the turn bundle that stamps it; this includes the wait for
//   the next turn, which is what a player's order waits for.
// The run takes about two minutes (the slow start, then 1,000 turns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "net/game_messages.h"
#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "net/session_slots.h"
#include "net/turn_clock.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace {

constexpr int kTurns = 1000;
constexpr uint32_t kPaceMs = 100;
constexpr uint32_t kServerPassMs = 20;
constexpr int64_t kOrderEveryUs = 37000;
constexpr uint32_t kSetUpDeadlineMs = 20000;

int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A client machine whose world keeps up with the turns: it has run every
// turn it was granted before the next arrives, so it reports no lag.
class ClientHost : public NetSessionHost {
public:
    bool WorldExists() const override { return true; }
    uint32_t WorldTick() const override { return uint32_t(lastTurn); }
    void SetTickReady() override
    {
        lastTurn = session->turn();
        taken.emplace_back(lastTurn, NowUs());
    }

    NetSession* session = nullptr;
    int32_t lastTurn = 0;
    std::vector<std::pair<int32_t, int64_t>> taken;  // (turn, when)
};

struct Client {
    ClientHost host;
    NetSession s{&host};
    int index = 0;
    std::map<uint32_t, int64_t> sent;  // order id -> when sent
    std::vector<int64_t> roundTrips;   // microseconds
    size_t parsed = 0;                 // execute-queue bytes already read

    Client() { host.session = &s; }

    // Reads the commands that arrived since the last look and times the
    // client's own orders among them.
    void CollectReturnedOrders()
    {
        const std::vector<uint8_t>& q = s.executeQueue();
        GameMessageHeader h;
        while (parsed < q.size() && ReadGameMessageHeader(q.data() + parsed, q.size() - parsed, h)) {
            DestroyCommand order;
            if (h.type == kCmdDestroy && ParseGameMessage(q.data() + parsed, h.length, order)) {
                auto it = sent.find(order.objectId);
                if (it != sent.end()) {
                    roundTrips.push_back(NowUs() - it->second);
                    sent.erase(it);
                }
            }
            parsed += h.length;
        }
    }
};

platform::SessionTransportOptions BenchTransportOptions()
{
    // The game's own time-outs and pings; only the joining looks no longer
    // than it must on the loop-back address.
    platform::SessionTransportOptions o;
    o.enumerateMs = 400;
    o.broadcastAddress = "127.0.0.1";
    return o;
}

// Mean, maximum and 99th percentile in milliseconds; the percentile tells a
// lone stall of a busy machine from a slow path.
struct Figures {
    double mean = 0;
    double max = 0;
    double p99 = 0;
    size_t count = 0;
};

Figures Summarise(std::vector<int64_t> us)
{
    Figures f;
    f.count = us.size();
    if (us.empty()) return f;
    std::sort(us.begin(), us.end());
    int64_t sum = 0;
    for (int64_t v : us) sum += v;
    f.mean = double(sum) / double(us.size()) / 1000.0;
    f.max = double(us.back()) / 1000.0;
    f.p99 = double(us[us.size() * 99 / 100]) / 1000.0;
    return f;
}

}  // namespace

static void BM_TurnLatencyTwoClients(benchmark::State& state)
{
    NetSessionHost serverHost;
    NetSession server(&serverHost);
    Client clients[2];
    clients[0].index = 1;
    clients[1].index = 2;
    server.SetTransportOptions(BenchTransportOptions());
    for (Client& c : clients) c.s.SetTransportOptions(BenchTransportOptions());
    // The machines the set-up pumps: those that have joined (a joining one
    // is busy on its own thread).
    std::vector<NetSession*> joined{&server};
    auto pumpAll = [&] {
        for (NetSession* s : joined) s->ReceiveMessages();
    };
    auto whilePumping = [&](const std::function<bool()>& call) {
        auto result = std::async(std::launch::async, call);
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) pumpAll();
        return result.get();
    };
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const uint32_t start = platform::TimeMs();
        while (!done()) {
            if (platform::TimeMs() - start > kSetUpDeadlineMs) return false;
            pumpAll();
        }
        return true;
    };

    // The server, then both clients join and report Ready.
    SessionSlotTable& table = server.slotTable();
    table.maxClients = 8;
    table.scenario = "latency";
    table.openMask = table.OpenSlotMask();
    server.SetConnectionAddress(IdIndex(ConnectionKindId::Internet), MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0"));
    if (!server.StartNetworkThread(true)) return state.SkipWithError("no server session");
    const std::string address = "127.0.0.1:" + std::to_string(server.transport()->Port());
    for (Client& c : clients) {
        if (!c.s.Initialize() || !c.s.SetTcpIpAddress(address.c_str())) return state.SkipWithError("no address");
        c.s.SetHosting(c.index == 1);
        if (!whilePumping([&] { return c.s.FindAndJoinSession(IdIndex(ConnectionKindId::TcpIp)); }) ||
            !whilePumping([&] { return c.s.CreateLocalPlayer(c.index == 1 ? "Ada" : "Bo", 1, 0, -1); }))
            return state.SkipWithError("a client did not join");
        joined.push_back(&c.s);
    }
    if (!pumpUntil([&] { return server.slotTable().clients == 2; })) return state.SkipWithError("players missing");
    for (Client& c : clients) {
        ReadyMessage ready;
        ready.playerId = int32_t(c.s.ownPlayer());
        c.s.SendGameMessage(BuildGameMessage(ready));
    }
    if (!pumpUntil([&] { return clients[0].s.started() && clients[1].s.started(); }))
        return state.SkipWithError("play did not start");

    // Play: every machine on its own thread.
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    std::map<int32_t, int64_t> turnSent;  // turn -> start of the pass that granted it (server thread)
    std::vector<int32_t> measuredTurns;

    for (auto _ : state) {
        std::thread serverThread([&] {
            // As the server process runs it: a turn-clock pass, then a pause.
            int paced = 0;
            while (paced < kTurns + 20) {
                const int64_t passStart = NowUs();
                const int32_t before = server.turnClock()->turn();
                server.RunTurnClock(platform::TimeMs());
                if (!server.server()) break;
                if (server.turnClock()->turn() != before) {
                    if (server.turnClock()->lastInterval() == kPaceMs) {
                        measuring = true;
                        turnSent[before] = passStart;
                        if (paced++ < kTurns) measuredTurns.push_back(before);
                        // No new orders after the measured turns; those on
                        // the way come back in the turns that follow.
                        if (paced >= kTurns) measuring = false;
                    }
                }
                platform::Sleep(kServerPassMs);
            }
            stop = true;
        });
        std::vector<std::thread> clientThreads;
        for (Client& c : clients)
            clientThreads.emplace_back([&c, &measuring, &stop] {
                uint32_t nextId = uint32_t(c.index) << 24;
                int64_t nextOrder = 0;
                while (!stop) {
                    if (platform::SessionTransport* t = c.s.transport()) t->Pump(1);
                    c.s.ReceiveMessages();
                    c.CollectReturnedOrders();
                    const int64_t now = NowUs();
                    if (measuring && now >= nextOrder) {
                        DestroyCommand order;
                        order.objectId = nextId++;
                        c.sent[order.objectId] = now;
                        c.s.SendGameMessage(BuildGameMessage(order));
                        nextOrder = now + kOrderEveryUs;
                    }
                }
            });
        serverThread.join();
        for (std::thread& t : clientThreads) t.join();
    }

    if (int(measuredTurns.size()) < kTurns) return state.SkipWithError("the session ended early");
    std::vector<int64_t> delivery;
    for (Client& c : clients) {
        std::map<int32_t, int64_t> takenAt;
        for (auto [turn, when] : c.host.taken) takenAt.emplace(turn, when);
        for (int32_t turn : measuredTurns) {
            auto it = takenAt.find(turn);
            if (it == takenAt.end()) return state.SkipWithError("a client missed a turn");
            delivery.push_back(it->second - turnSent[turn]);
        }
    }
    std::vector<int64_t> roundTrips;
    for (Client& c : clients) roundTrips.insert(roundTrips.end(), c.roundTrips.begin(), c.roundTrips.end());
    const Figures tick = Summarise(delivery);
    const Figures order = Summarise(roundTrips);
    state.counters["turns"] = double(measuredTurns.size());
    state.counters["tick_mean_ms"] = tick.mean;
    state.counters["tick_max_ms"] = tick.max;
    state.counters["tick_p99_ms"] = tick.p99;
    state.counters["orders"] = double(order.count);
    state.counters["order_mean_ms"] = order.mean;
    state.counters["order_max_ms"] = order.max;
    state.counters["order_p99_ms"] = order.p99;
    server.ShutDownServer();
}
BENCHMARK(BM_TurnLatencyTwoClients)->Iterations(1)->Unit(benchmark::kSecond);

// A burst of 1,000 player commands through the whole single-machine path:
// build, send into the loop-back, receive into the execute queue, and execute
// at the next tick against objects found by id.
#include <benchmark/benchmark.h>

#include <memory>

#include "net/command_execution.h"
#include "net/net_session.h"
#include "objects/static_object.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/session_link.h"

namespace {

class BenchHost : public NetSessionHost {
public:
    bool WorldExists() const override { return true; }
    uint32_t WorldTick() const override { return GetGamestate()->tick; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        return ExecuteGameCommand(m, h) != CommandOutcome::Refused;
    }
};

}  // namespace

static void BM_CommandBurst(benchmark::State& state)
{
    const int objects = int(state.range(0));
    // A network-style creation resets the type table without reading or
    // writing a definitions file.
    struct NetworkGame final : SessionLink {
        bool NetworkGameOpen() override { return true; }
    } network;
    SetSessionLink(&network);
    auto types = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(types.get());
    auto gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    for (int i = 1; i <= objects; ++i) {
        auto* o = new StaticObject();
        o->Id = i;
        o->DrawKey = i;
        gs->drawList->Insert(o, true);
        gs->objectList->InsertSorted(o, 0);
    }

    BenchHost host;
    NetSession session(&host);
    session.StartLocalPlay();
    session.ReceiveMessages();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            HighlightCommand c;
            c.objectId = uint32_t(1 + i % objects);
            c.value = uint8_t(i & 1);
            session.SendGameMessage(BuildGameMessage(c));
        }
        session.OnLocalTurnTimer();
        session.ReceiveMessages();
        session.ExecuteTurnCommands();
        gs->tick += 1;
    }
    state.SetItemsProcessed(state.iterations() * 1000);

    session.Reset(false);
    gs.reset();
    SetGamestate(nullptr);
    SetObjectTypeTable(nullptr);
    SetSessionLink(nullptr);
}
BENCHMARK(BM_CommandBurst)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A computer tribe playing against a human tribe on a sample world: the
// commands it sends execute through a single machine's session as the game
// loop runs them, and a save taken in the middle of the game loads and saves
// again unchanged, the computer players' blocks included.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/static_object.h"
#include "objects/object_lifecycle.h"
#include "sample_world.h"
#include "support/world_host.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/tribe.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

namespace {

constexpr int32_t kHuman = 1;
constexpr int32_t kComputer = 2;

// Runs every command as the game would, and keeps what the computer asked.
class RecordingHost : public WorldHost {
public:
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        counts[h.type] += 1;
        if (h.type == kCmdTargetOrder) {
            TargetOrderCommand c;
            if (ParseGameMessage(m, h.length, c)) targets.push_back(c);
        }
        return WorldHost::ExecuteCommand(m, h);
    }
    std::map<uint16_t, int> counts;
    std::vector<TargetOrderCommand> targets;
};

class AiGameTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        links.session.networkGameOpen = [] { return false; };
        ResetObjectIds();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetWorldTickHooks() = WorldTickHooks{};
        ASSERT_TRUE(map.Create(2));
        const SampleWorld world{2,
                                {{40, 40, 18, 60}, {90, 30, 14, 90}},
                                {64, 80, 9, 0},
                                {{kHuman, 2, 30, 96, 3}, {kComputer, 1, 96, 60, 4}},
                                6,
                                0};
        ASSERT_TRUE(BuildSampleWorld(*gs, map, world));
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) gs->humanPlayer[slot] = slot == kHuman ? 1 : 0;
        gs->aiPlayers[kComputer]->SetPersonality(70, 60, 90, 60);
        for (int32_t slot = 3; slot < kPlayerSlots; ++slot) gs->aiPlayers[slot]->SetPersonality(0, 0, 0, 0);
        ASSERT_TRUE(session.StartLocalPlay());
        SetTheNetSession(&session);
        SetCommandSender(&sender);
        SeedLocalRandom(1234);
    }
    void TearDown() override
    {
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        gs.reset();
        SetGamestate(nullptr);
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        GetWorldTickHooks() = WorldTickHooks{};
        ResetObjectIds();
        WorldTest::TearDown();
    }

    // Game ticks as the game loop runs them: the world, then the commands.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            gs->objectList->UpdateAll(true);
            gs->tick += 1;
            session.ReceiveMessages();
            session.ExecuteTurnCommands();
        }
    }
    int32_t Count(int32_t type, int32_t owner)
    {
        int32_t n = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            if (o->Type == type && o->GetOwner() == owner) ++n;
        return n;
    }
    std::vector<uint8_t> SaveObjects()
    {
        ByteWriter out;
        EXPECT_TRUE(gs->WriteObjects(out));
        return out.Take();
    }

    HexMap map;
    RecordingHost host;
    NetSession session{&host};
    CommandSender sender;
};

TEST_F(AiGameTest, ComputerTribePlansBuildingsChoosesResearchAndAttacks)
{
    // Orders are read as they come: units fight and fall, so an order's
    // unit or target may be gone by the end.
    bool attacked = false;
    size_t read = 0;
    for (int t = 0; t < 2500; ++t) {
        Run(1);
        for (; read < host.targets.size(); ++read) {
            const TargetOrderCommand& c = host.targets[read];
            BaseObject* unit = gs->FindObject(int32_t(c.objectId));
            BaseObject* target = gs->FindObject(int32_t(c.targetId));
            if (unit && target && unit->GetOwner() == kComputer && target->GetOwner() == kHuman) attacked = true;
        }
    }
    EXPECT_GT(Count(102, kComputer), 0) << "no signpost planned";
    EXPECT_GT(host.counts[kCmdPlaceSignpost], 0);
    EXPECT_GE(tribe(kComputer).GetResearchCategory(), 0) << "no research chosen";
    EXPECT_GT(host.counts[kCmdSetState], 0);
    const AiPlayer& ai = *gs->aiPlayers[kComputer];
    EXPECT_TRUE(attacked) << "no attack order at the human tribe; mode " << ai.mode << " target " << ai.targetObject
                          << " seen " << ai.targetSeen << " job8 " << ai.jobCount[8] << " job11 " << ai.jobCount[11]
                          << " job12 " << ai.jobCount[12] << " civ " << ai.civilianCount << " targets "
                          << host.targets.size() << " str " << ai.militaryStrength;
    // The human tribe's slot never ran as a computer player.
    EXPECT_EQ(gs->aiPlayers[kHuman]->phaseCounter, uint32_t(kHuman));
}

TEST_F(AiGameTest, SaveTakenMidGameLoadsAndSavesAgainUnchanged)
{
    Run(400);
    const std::vector<uint8_t> saved = SaveObjects();
    const AiPlayer before = *gs->aiPlayers[kComputer];

    gs.reset();
    SetGamestate(nullptr);
    gs = std::make_unique<Gamestate>();
    SetGamestate(gs.get());
    gs->Create();
    ByteReader in(saved);
    ASSERT_TRUE(gs->ReadObjects(in));
    EXPECT_EQ(SaveObjects(), saved);
    EXPECT_EQ(gs->aiPlayers[kComputer]->phaseCounter, before.phaseCounter);
    EXPECT_EQ(gs->aiPlayers[kComputer]->mode, before.mode);
}

}  // namespace

// The world learns from the session which slots people play: their
// computer players stay idle on the host's machine (which would otherwise
// give orders for a person's tribe that the server must refuse), a
// departed player's slot goes to its computer player on every machine at
// the same tick, and the synchronisation test counts the machines so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_services.h"
#include "net/command_execution.h"
#include "net/net_session.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

namespace {

class WorldSlots : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        links.session.isHost = [] { return true; };
        links.shell.now = [this] { return now += 7; };
        WorldTickHooks& hooks = GetWorldTickHooks();
        hooks.UpdateComputerPlayer = [this](int32_t slot) { ran.push_back(slot); };
        hooks.UpdateTimedEvents = [] {};
        hooks.UpdateHexes = [] {};
        hooks.PathWorkerQueueCount = [] { return 0; };
        hooks.RunPathWorkerSlice = [] {};
    }
    void TearDown() override
    {
        GetWorldTickHooks() = WorldTickHooks{};
        WorldTest::TearDown();
    }
    // The slots whose computer player ran in one tick.
    std::vector<int32_t> ComputerPlayersOfATick()
    {
        ran.clear();
        gs->objectList->UpdateAll(false);
        return ran;
    }
    std::vector<int32_t> ran;
};

}  // namespace

TEST_F(WorldSlots, SlotsPeoplePlayRunNoComputerPlayerAndADepartureHandsTheSlotBack)
{
    // The game's own session host, as a network game's start names the
    // players: Hostess in slot 1 (this machine), Guest in slot 2.
    NetSessionHost* host = ShellSessionHost();
    NetSession session(host);
    SessionSlotTable& table = session.slotTable();
    table.slots[1].playerId = 0x300;
    table.slots[1].name = "Hostess";
    table.slots[2].playerId = 0x301;
    table.slots[2].name = "Guest";
    session.CopyPlayerNamesToTribes();
    EXPECT_EQ(gs->tribes[2]->name, "Guest");
    EXPECT_EQ(host->PresentMachines(), 2);
    EXPECT_EQ(ComputerPlayersOfATick(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));

    PlayerCommand departed;
    departed.subCommand = kPlayerDeparted;
    departed.value1 = 2;
    const std::vector<uint8_t> m = BuildGameMessage(departed);
    GameMessageHeader h;
    ASSERT_TRUE(ReadGameMessageHeader(m.data(), m.size(), h));
    EXPECT_EQ(ExecuteGameCommand(m.data(), h), CommandOutcome::Done);
    EXPECT_EQ(host->PresentMachines(), 1);
    EXPECT_EQ(ComputerPlayersOfATick(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}));
    session.Reset(false);
}

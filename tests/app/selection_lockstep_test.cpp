// Selections and numbered groups are this machine's view of the game: two
// runs of the same world with the same orders end alike although one of them
// selects, groups, recalls and clears units at every tick.
#include "app/main_window.h"
#include "core/game_random.h"
#include "objects/object_world_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using objworld::ObjectWorldTest;
using testtypes::kMan;

class SelectionLockstepTest : public ObjectWorldTest {
protected:
    // Runs a fresh world of four walking units for 120 ticks; with fiddle
    // the selection and the groups change before every tick. The positions,
    // states and jobs at the end and the next random numbers.
    std::vector<int32_t> Run(bool fiddle, const std::vector<HexCell>& ground)
    {
        for (size_t i = 0; i < ground.size(); ++i) map.GetCells()[i] = ground[i];
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        gs->localPlayer = 1;
        gs->humanPlayer[1] = 1;
        ResetObjectIds();
        FreeGameRandomTable();
        BuildGameRandomTable();
        MainWindow window;
        const HexPos starts[] = {HexPos(20, 22, 0), HexPos(24, 20, 0), HexPos(16, 30, 0), HexPos(28, 28, 0)};
        const HexPos goals[] = {HexPos(20, 34, 0), HexPos(30, 40, 0), HexPos(18, 20, 0), HexPos(12, 24, 0)};
        std::vector<AnimateObject*> units;
        for (size_t i = 0; i < 4; ++i) {
            auto* u = Make<AnimateObject>(kMan, 1, starts[i]);
            EXPECT_NE(u, nullptr);
            if (!u) return {};
            u->Speed = 2;
            const HexCell& goal = *map.GetCell(goals[i].col, goals[i].row);
            u->OrderMoveTo(HexPos(goals[i].col, goals[i].row, goal.Height()), 0, true);
            units.push_back(u);
        }
        for (int32_t t = 0; t < 120; ++t) {
            if (fiddle) {
                switch (t % 5) {
                case 0: window.SelectAllGroupSelectable(); break;
                case 1: window.StoreSelectionGroup(t % 10); break;
                case 2: window.ClearSelection(); break;
                case 3: units[size_t(t) % units.size()]->SetSelected(true, false); break;
                case 4: window.RecallSelectionGroup((t + 6) % 10); break;
                }
                for (AnimateObject* u : units) selectedSeen += u->IsSelected();
            }
            ++gs->tick;
            for (AnimateObject* u : units) u->Update((uint32_t(u->Id) + gs->tick) % 4 == 0);
        }
        std::vector<int32_t> outcome;
        for (AnimateObject* u : units) {
            outcome.insert(outcome.end(), {u->WorldPosition.x, u->WorldPosition.y, u->WorldPosition.z,
                                           int32_t(u->GetState(false)), u->GetJob(), int32_t(u->GetActionState())});
        }
        for (int i = 0; i < 4; ++i) outcome.push_back(GameRandom(0, 255));
        return outcome;
    }

    int selectedSeen = 0;
};

TEST_F(SelectionLockstepTest, SelectionsAndGroupsLeaveTheSimulationAlone)
{
    const std::vector<HexCell> ground(map.GetCells(), map.GetCells() + map.GetHexCount());
    const std::vector<int32_t> plain = Run(false, ground);
    const std::vector<int32_t> fiddled = Run(true, ground);
    EXPECT_GT(selectedSeen, 0) << "the fiddling run selected units";
    EXPECT_EQ(fiddled, plain);
}

}  // namespace

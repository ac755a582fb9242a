// The guards a player's camp starts with, as the sample scenarios give them
// and as the README promises them, and the jobs a player gave its people
// kept through a save and a load.
#include "files_fixture.h"

#include "files/globals_block.h"
#include "files/saved_game.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "sample_scenarios.h"

#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CampGuardsTest : public FilesTest {
protected:
    // Each camp's people (the members, not its buildings) by slot.
    static std::map<int32_t, std::vector<BaseObject*>> People()
    {
        std::map<int32_t, std::vector<BaseObject*>> out;
        Gamestate* gs = GetGamestate();
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
            PlayerObjectList* list = gs->GetPlayerList(slot);
            for (BaseObject* o = list->First(); o; o = list->Next(o))
                if (o->IsAnimateObject()) out[slot].push_back(o);
        }
        return out;
    }

    static int32_t Guards(const std::vector<BaseObject*>& people)
    {
        int32_t n = 0;
        for (BaseObject* o : people)
            if (o->GetJob() == ToUnderlying(JobId::Guard)) ++n;
        return n;
    }

    // Every member's job by object id.
    static std::map<int32_t, int32_t> Jobs()
    {
        std::map<int32_t, int32_t> out;
        for (const auto& [slot, people] : People())
            for (BaseObject* o : people) out[o->Id] = o->GetJob();
        return out;
    }
};

}  // namespace

// Six of the player's camp on guard at the start of every mission and of
// the great plains, all eight men and women of the small valley's; on the
// network maps every camp starts so, a camp of two pairs with all four of
// them. The computer players' camps of a game on one machine start with none,
// but for the grown camps of the Cromagnons' last mission.
TEST_F(CampGuardsTest, EachStartPutsThePlayersCampOnGuard)
{
    const fs::path scenarios = folder / "scenario";
    ASSERT_TRUE(WriteSampleScenarios(scenarios));
    ASSERT_TRUE(WriteCampaignScenarios(scenarios));
    ASSERT_TRUE(WriteMultiplayerScenarios(scenarios));
    struct Start {
        std::string name;
        int32_t playersGuards, eachRivalsGuards;
    };
    std::vector<Start> starts = {{"small_valley.scn", 8, 0}, {"great_plains.scn", 6, 0},
                                 {"mplay2_rv.scn", 6, 6}, {"mplay4_00.scn", 4, 4}};
    // The Cromagnons' last mission faces grown camps, four of each on guard.
    for (const std::string& name : CampaignScenarioNames())
        starts.push_back({name, 6, name == "cromag10.scn" ? 4 : 0});
    ASSERT_EQ(starts.size(), 34u);
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        DiscardLoadedWorld();
        ResetObjectIds();
        GameFileState state;
        ASSERT_TRUE(ReadScenario(scenarios / start.name, ScenarioReadOptions{}, state));
        const auto people = People();
        ASSERT_GE(people.size(), 2u);
        for (const auto& [slot, members] : people)
            EXPECT_EQ(Guards(members), slot == 1 ? start.playersGuards : start.eachRivalsGuards) << "camp " << slot;
    }
}

// As a player met it in the Great Herd: six people by the trees, three of
// them guards, set to gather at the start. Three guards are left, and a save
// and a load keep that and every other member's job.
TEST_F(CampGuardsTest, ASaveAndALoadKeepEveryMembersJob)
{
    const fs::path scenarios = folder / "scenario";
    ASSERT_TRUE(WriteCampaignScenarios(scenarios, 8, 8));
    ResetObjectIds();
    GameFileState state;
    ASSERT_TRUE(ReadScenario(scenarios / "neander08.scn", ScenarioReadOptions{}, state));
    std::vector<BaseObject*> camp = People()[1];
    ASSERT_EQ(Guards(camp), 6);
    int32_t guardsMoved = 0, othersMoved = 0;
    for (BaseObject* o : camp) {
        const bool guard = o->GetJob() == ToUnderlying(JobId::Guard);
        int32_t& moved = guard ? guardsMoved : othersMoved;
        if (moved == 3) continue;
        o->SetJob(ToUnderlying(JobId::GatherWood));
        ++moved;
    }
    ASSERT_EQ(othersMoved, 3);
    RunTicks(40);
    const std::map<int32_t, int32_t> before = Jobs();
    EXPECT_EQ(Guards(People()[1]), 3);

    std::vector<uint8_t> saved;
    GameFileState out;
    out.startScenario = "neander08.scn";
    ASSERT_TRUE(BuildSavedGameBytes(out, GlobalsBlock{}, saved));
    DiscardLoadedWorld();
    ResetObjectIds();
    GameFileState loaded;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(saved.data(), saved.size(), false, false, loaded, globals));
    EXPECT_EQ(Jobs(), before);
    EXPECT_EQ(Guards(People()[1]), 3);
}

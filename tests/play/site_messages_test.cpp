// The Neanderthals' eighth mission played as a player builds: armory sites
// placed beside the camp while the store runs short of stone, the builders
// waiting on the gatherers at the quarry. The log tells each site once that
// it has all its stone and wood, at the tick its last load arrives; the
// buildings the mission starts with, already standing, are told nothing.
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "core/text_id.h"
#include "objects/object_state.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace play;

constexpr const char* kSupplied = "supplied";

class SiteMessages : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 8, 8));
        links.shell.getText = [](int32_t id) {
            return std::string(id == ToUnderlying(TextId::SiteSupplied) ? kSupplied : "");
        };
        links.ui.addMapMessage = [this](const std::string& text, int32_t col, int32_t row) {
            if (text == kSupplied) told.push_back({col, row, GetGamestate() ? GetGamestate()->tick : 0});
        };
    }

    // The map view's order tests ask for the sound manager.
    SoundManager sound;
    struct Told {
        int32_t col, row;
        uint32_t tick;
    };
    std::vector<Told> told;
};

TEST_F(SiteMessages, EachArmorySiteIsToldOnceWhenItsLastLoadArrives)
{
    ASSERT_TRUE(LoadScenario("neander08.scn"));
    EXPECT_TRUE(told.empty()) << "a building the mission starts with was told at " << told.front().col << ","
                              << told.front().row;
    Game game;
    ASSERT_TRUE(game.Start());
    Gamestate* gs = GetGamestate();
    Tribe& tribe = *gs->GetTribe(kPlayer);
    const int32_t armory = ToUnderlying(ObjectTypeId::NeanderthalArmory);
    const std::vector<BaseObject*> campfires = Own(ToUnderlying(ObjectTypeId::Campfire));
    ASSERT_FALSE(campfires.empty());
    const HexPos camp = campfires[0]->HexPosition;
    const std::vector<BaseObject*> standing = Own(armory);

    // Where each site was first seen with all it needs (by its hex).
    std::map<std::pair<int32_t, int32_t>, uint32_t> suppliedAt;
    GameRecord record;
    while (gs->tick < 6000) {
        game.PlayPass(record, nullptr);
        const uint32_t tick = gs->tick;
        if (tick == 10) {
            // Four builders, the rest to the quarry; the store holds too
            // little stone for the sites.
            tribe.AddStone(-(tribe.GetStone() - 12));
            const std::vector<BaseObject*> people = People();
            ASSERT_GE(people.size(), 6u);
            for (size_t i = 0; i < people.size(); ++i)
                EXPECT_TRUE(GiveJob(people[i], i < 4 ? JobId::Build : JobId::Gather));
            const HexPos quarry = NearestQuarry(camp);
            ASSERT_FALSE(quarry == HexPos::None());
            for (size_t i = 4; i < people.size(); ++i) EXPECT_FALSE(Click({people[i]}, nullptr, quarry).acknowledged.empty());
            const std::vector<BaseObject*> builders(people.begin(), people.begin() + 4);
            EXPECT_TRUE(PlaceBuilding(armory, camp.col - 8, camp.row - 3, builders));
            EXPECT_TRUE(PlaceBuilding(armory, camp.col + 8, camp.row - 3, builders));
            EXPECT_TRUE(PlaceBuilding(armory, camp.col - 8, camp.row + 6, builders));
        }
        for (BaseObject* o : Own(armory)) {
            const bool old = std::find(standing.begin(), standing.end(), o) != standing.end();
            if (!old && o->GetDeliveredStone() == o->TypeRecord()->StoneNeeded &&
                o->GetDeliveredWood() == o->TypeRecord()->WoodNeeded)
                suppliedAt.emplace(std::make_pair(o->HexPosition.col, o->HexPosition.row), tick);
        }
    }
    ASSERT_EQ(suppliedAt.size(), 3u) << "the three sites were not all supplied";
    EXPECT_LT(tribe.GetStone(), 12 + 3 * 20) << "the stone came from the quarry";
    ASSERT_EQ(told.size(), 3u) << "one line a site";
    for (const Told& t : told) {
        const auto at = suppliedAt.find({t.col, t.row});
        ASSERT_NE(at, suppliedAt.end()) << "told at " << t.col << "," << t.row << " where no site was supplied";
        // Told during the pass in which its last load came.
        EXPECT_EQ(t.tick + 1, at->second) << "at " << t.col << "," << t.row;
    }
}

}  // namespace

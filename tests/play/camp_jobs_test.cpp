// Jobs in a player's camp on the eighth Neanderthal mission, played through
// the interface's own paths: people keep the job the player gave them. Idle
// builders beside a praying shaman stay builders, however long the sites
// wait for stone. A shaman in a group given the gather job keeps the pray job
// (a Fetish carrier cannot gather); the group's click on the quarry walks it
// there as a plain move, and once its idle wait after the move has run out
// it goes back to the totem pole by itself and the tribe's mana rises again.
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "objects/object_state.h"
#include "objects/ritual_id.h"
#include "objects/task_code_id.h"

#include <string>
#include <vector>

namespace {

using namespace play;

// One minute at Normal speed.
constexpr uint32_t kMinute = 600;

class CampJobs : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 8, 8));
        ASSERT_TRUE(LoadScenario("neander08.scn"));
        game = std::make_unique<Game>();
        ASSERT_TRUE(game->Start());
        const std::vector<BaseObject*> campfires = Own(ToUnderlying(ObjectTypeId::Campfire));
        ASSERT_FALSE(campfires.empty());
        camp = campfires[0]->HexPosition;
        for (int32_t type : {ToUnderlying(ObjectTypeId::NeanderthalMale), ToUnderlying(ObjectTypeId::NeanderthalFemale)})
            for (BaseObject* o : Own(type)) people.push_back(o);
        ASSERT_GE(people.size(), 4u);
        people.resize(4);
        const std::vector<BaseObject*> shamans = Own(ToUnderlying(ObjectTypeId::NeanderthalShaman));
        ASSERT_FALSE(shamans.empty());
        shaman = shamans[0];
    }
    void TearDown() override
    {
        game.reset();
        PlayWorldTest::TearDown();
    }

    void Play(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) game->PlayPass(record, nullptr);
    }
    Tribe& OwnTribe() { return *GetGamestate()->GetTribe(kPlayer); }

    // The shaman given the pray job and a totem pole raised beside the camp
    // with the mana the ritual costs; then the prayers go on for a while.
    void ShamanPraysAtATotemPole()
    {
        Play(10);
        const int32_t ritual = ToUnderlying(RitualId::RaiseTotemPole);
        ASSERT_TRUE(ExecuteConsoleCommand(game->console, "mana " + std::to_string(OwnTribe().GetRitualCost(ritual)), false));
        ASSERT_TRUE(GiveJob(shaman, JobId::Pray));
        ASSERT_TRUE(CastRaiseTotemPole());
        Play(kMinute / 2);
        ASSERT_TRUE(Praying(shaman)) << "the shaman does not pray at the totem pole";
    }

    // The ritual cast as the map view casts it, on the first hex near the
    // camp where the totem pole fits.
    bool CastRaiseTotemPole()
    {
        const HexMap* map = GetHexMap();
        const int32_t ritual = ToUnderlying(RitualId::RaiseTotemPole);
        for (int32_t i = 0; i < HexesWithinRadius(8); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(camp.col + 6, camp.row + 4, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell) continue;
            const HexPos hex(at.col, at.row, cell->Height());
            if (map->CanPlaceObject(hex.col, hex.row, hex.level, ToUnderlying(ObjectTypeId::EarthTotemPole), kPlayer,
                                    false, false) == PlacementResultId::Refused ||
                !GetGamestate()->timedEvents->CanActAt(uint32_t(ritual), hex, hex))
                continue;
            return GetCommandSender()->SendCastSpell(nullptr, hex.col, hex.row, ritual, kPlayer);
        }
        return false;
    }

    static bool Praying(BaseObject* o)
    {
        return o->GetTaskCode() == TaskCodeId::GoToTempleOrTotemPole && o->GetActionState() == ObjectState::Staying;
    }

    HexPos NearestQuarry() const
    {
        const HexMap* map = GetHexMap();
        for (int32_t i = 0; i < HexesWithinRadius(25); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(camp.col, camp.row, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (cell && cell->Ground() == GroundType::Quarry) return HexPos(at.col, at.row, cell->Height());
        }
        return HexPos::None();
    }

    // The map view's order tests ask for the sound manager.
    SoundManager sound;
    std::unique_ptr<Game> game;
    GameRecord record;
    HexPos camp;
    std::vector<BaseObject*> people;
    BaseObject* shaman = nullptr;
};

TEST_F(CampJobs, IdleBuildersWaitingForStoneKeepTheBuildJobBesideAPrayingShaman)
{
    ShamanPraysAtATotemPole();
    for (BaseObject* b : people) ASSERT_TRUE(GiveJob(b, JobId::Build));
    Play(2);
    // Two sites placed with the builders selected, and a store without stone.
    const int32_t stone = OwnTribe().GetStone();
    if (stone > 0) {
        ASSERT_TRUE(ExecuteConsoleCommand(game->console, "stone -" + std::to_string(stone - 1), false));
    }
    ASSERT_TRUE(PlaceBuilding(ToUnderlying(ObjectTypeId::NeanderthalHut), camp.col - 6, camp.row + 6, people));
    ASSERT_TRUE(PlaceBuilding(ToUnderlying(ObjectTypeId::NeanderthalCarver), camp.col + 6, camp.row - 6, people));
    const uint32_t manaBefore = OwnTribe().GetMana();
    for (uint32_t t = 0; t < 2 * kMinute; ++t) {
        Play(1);
        for (BaseObject* b : people)
            ASSERT_EQ(b->GetJob(), JobId::Build) << "person " << b->Id << " changed job at tick " << GetGamestate()->tick;
    }
    EXPECT_LE(OwnTribe().GetStone(), 1) << "the sites did not wait for stone";
    EXPECT_EQ(shaman->GetJob(), JobId::Pray);
    EXPECT_GT(OwnTribe().GetMana(), manaBefore) << "the shaman's prayers gave no mana";
}

TEST_F(CampJobs, AShamanInAGroupSentToGatherKeepsPrayingAndWalksBackToItsTotemAfterTheQuarryClick)
{
    ShamanPraysAtATotemPole();
    for (BaseObject* o : people) ASSERT_TRUE(GiveJob(o, JobId::Pray));
    Play(kMinute / 2);

    // The selection page's gather button: each selected person who may take
    // the job gets it; the shaman may not.
    std::vector<BaseObject*> group = people;
    group.push_back(shaman);
    for (BaseObject* o : group) o->SetSelected(true, true);
    for (BaseObject* o : people) EXPECT_TRUE(GiveJob(o, JobId::Gather));
    EXPECT_FALSE(GiveJob(shaman, JobId::Gather)) << "the gather job was sent to the shaman";
    for (BaseObject* o : group) o->SetSelected(false, true);
    Play(2);
    for (BaseObject* o : people) EXPECT_EQ(o->GetJob(), JobId::Gather);
    ASSERT_EQ(shaman->GetJob(), JobId::Pray);

    const HexPos quarry = NearestQuarry();
    ASSERT_FALSE(quarry == HexPos::None());
    const PlayerHand hand = Click(group, nullptr, quarry);
    EXPECT_EQ(hand.acknowledged.size(), group.size());

    // It walks there and stands, then goes back to pray of its own accord.
    uint32_t arrived = 0, prayingAgain = 0;
    for (uint32_t t = 0; t < kMinute && prayingAgain == 0; ++t) {
        Play(1);
        const uint32_t tick = GetGamestate()->tick;
        if (arrived == 0 && shaman->DistanceToCell(quarry.col, quarry.row) <= 1 && shaman->GetActivity() == 0) arrived = tick;
        if (arrived != 0 && Praying(shaman)) prayingAgain = tick;
    }
    ASSERT_NE(arrived, 0u) << "the shaman never reached the quarry";
    ASSERT_NE(prayingAgain, 0u) << "the shaman stood at the quarry for a minute and did not pray again";
    EXPECT_EQ(shaman->GetJob(), JobId::Pray);
    const uint32_t mana = OwnTribe().GetMana();
    Play(50);
    EXPECT_GT(OwnTribe().GetMana(), mana) << "the prayers after the walk give no mana";
}

}  // namespace

// The game loop as a player plays it, on the first two campaign missions of
// each tribe and on Small Valley: the player's side sends only what the
// interface sends (jobs from the command panel, a building placed on the map
// with the builders chosen, a research category from the research page), the
// beasts and the computer players are left as the scenario has them, and no
// console line is typed.
// The members gather wood and stone from the map into the tribe's store, a
// hut and a carver are raised, a research completes, the shaman's prayers
// give the mana for a ritual that raises a totem pole, and each of these
// missions is won by what its briefing asks (the first a second hut and
// carver, the second a second armory and totem pole). Each mission's store
// at the start pays for less than its goal, so it is won only once the
// builders have spent wood or stone that the gatherers brought in. (Left
// alone, every sample scenario stays undecided for a while: see
// left_alone_test.cpp.)
#include <gtest/gtest.h>

#include "play_world.h"
#include "player_hand.h"

#include "audio/sound_manager.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "objects/object_state.h"
#include "objects/ritual_id.h"
#include "ui/command_vocabulary.h"
#include "ui/side_bar/research_page.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace play;

// The scenarios a player starts from the menus and plays alone.
const char* const kScenarios[] = {"neander01.scn", "neander02.scn", "cromag01.scn", "cromag02.scn",
                                  "saurian01.scn", "saurian02.scn", "small_valley.scn"};

// Ample time for the loop at normal speed: ten minutes of play.
constexpr uint32_t kLoopTicks = 6000;

class LoopTest : public PlayWorldTest {
protected:
    void SetUp() override
    {
        PlayWorldTest::SetUp();
        // The missions the loop plays.
        ASSERT_TRUE(WriteCampaignScenarios(folder / "scenario", 1, 2));
    }

    // The map view's order tests ask for the sound manager, as the game has
    // one (it plays nothing here).
    SoundManager sound;

    // A new game of `name`, as the program starts one.
    bool Load(const std::string& name)
    {
        DiscardLoadedWorld();
        return LoadScenario(name);
    }
};

int32_t Standing(int32_t type)
{
    int32_t n = 0;
    for (BaseObject* o : Own(type)) {
        const uint8_t state = o->GetState(false);
        if (state != ObjectState::UnderConstruction && state != ObjectState::Wrecked) ++n;
    }
    return n;
}

// The tree nearest to `from`.
HexPos NearestTree(const HexPos& from)
{
    const HexMap* map = GetHexMap();
    for (int32_t i = 0; i < HexesWithinRadius(20); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(from.col, from.row, 0, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (cell && IsTreeItem(cell->Item()) && cell->ItemAmount() > 0) return HexPos(at.col, at.row, cell->Height());
    }
    return HexPos::None();
}

// A click on a hex with one unit selected: false when the unit does not
// take the order the view gives there.
bool ClickHex(BaseObject* u, HexPos hex)
{
    return !Click({u}, nullptr, hex).acknowledged.empty();
}

// A ritual cast as the map view casts one picked on the ritual page: aimed
// at a hex where what it raises fits, with nobody under the pointer.
bool CastRaiseTotemPole(const HexPos& near)
{
    Gamestate* gs = GetGamestate();
    const HexMap* map = GetHexMap();
    const int32_t ritual = ToUnderlying(RitualId::RaiseTotemPole);
    for (int32_t i = 0; i < HexesWithinRadius(8); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(near.col, near.row, 0, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell) continue;
        const HexPos hex(at.col, at.row, cell->Height());
        if (map->CanPlaceObject(hex.col, hex.row, hex.level, ToUnderlying(ObjectTypeId::EarthTotemPole), kPlayer, false,
                                false) == PlacementResultId::Refused ||
            !gs->timedEvents->CanActAt(uint32_t(ritual), hex, hex))
            continue;
        return GetCommandSender()->SendCastSpell(nullptr, hex.col, hex.row, ritual, kPlayer);
    }
    return false;
}

// What the player's game reached, for the checks and their messages.
struct Progress {
    int32_t woodGathered = 0;   // the rises of the tribe's wood, tick by tick
    int32_t stoneGathered = 0;
    int32_t startWood = 0;      // the tribe's store when play began
    int32_t startStone = 0;
    int32_t woodSpent = 0;      // its falls, up to the tick the game was decided
    int32_t stoneSpent = 0;
    bool hutRaised = false;
    bool carverRaised = false;
    bool armoryRaised = false;  // only where one was placed
    uint32_t armoryAt = 0;
    bool researched = false;
    bool ritualWorked = false;  // a totem pole raised by the tribe's mana
    uint32_t ritualAt = 0;      // the first check that found it standing
    uint32_t builtAt = 0;    // the first check that found both standing
    uint32_t decidedAt = 0;  // when the game was first won or lost
    int32_t result = 0;
    uint32_t doneAt = 0;
    std::string notes;
};

// Plays the loaded scenario as a player: gatherers, two builders and a
// researcher, a hut and a carver placed beside the camp, a research
// category chosen, the shaman at prayer and a totem pole raised once the
// mana is there; until all of it is done (a game won on the way plays on,
// as the world does behind the victory screen).
Progress PlayAsAPlayer(Game& game, bool withArmory)
{
    Gamestate* gs = GetGamestate();
    Tribe& tribe = *gs->GetTribe(kPlayer);
    const int32_t race = tribe.GetRace();
    const int32_t hut = kHutOf[race], carver = kCarverOf[race];
    const int32_t armory = kArmoryOf[race];
    const int32_t hutsBefore = Standing(hut), carversBefore = Standing(carver), armoriesBefore = Standing(armory);
    const std::vector<BaseObject*> campfires = Own(ToUnderlying(ObjectTypeId::Campfire));
    EXPECT_FALSE(campfires.empty());
    const HexPos camp = campfires.empty() ? HexPos(0, 0, 0) : campfires[0]->HexPosition;

    auto totems = [] {
        size_t n = 0;
        for (int32_t type = ToUnderlying(ObjectTypeId::EarthTotemPole); type <= ToUnderlying(ObjectTypeId::SkyTotemPole); ++type)
            n += Own(type).size();
        return n;
    };
    const size_t totemsBefore = totems();
    bool cast = false;

    Progress p;
    int32_t tech = 0;
    int32_t wood = tribe.GetWood(), stone = tribe.GetStone();
    p.startWood = wood;
    p.startStone = stone;
    GameRecord record;
    while (gs->tick < kLoopTicks) {
        game.PlayPass(record, nullptr);
        const uint32_t tick = gs->tick;
        if (tick == 10) {
            // The command panel: two builders, one researcher at the
            // campfire, everyone else gathers.
            const std::vector<BaseObject*> people = People();
            EXPECT_GE(people.size(), 4u);
            for (size_t i = 0; i < people.size(); ++i) {
                const JobId job = i < 2 ? JobId::Build : i == 2 ? JobId::Research : JobId::Gather;
                EXPECT_TRUE(GiveJob(people[i], job)) << "job " << ToUnderlying(job) << " refused";
            }
            // The shaman prays at the totem pole for mana.
            for (int32_t type : {ToUnderlying(ObjectTypeId::NeanderthalShaman), ToUnderlying(ObjectTypeId::CromagnonShaman),
                                 ToUnderlying(ObjectTypeId::SaurianShaman)})
                for (BaseObject* shaman : Own(type)) EXPECT_TRUE(GiveJob(shaman, JobId::Pray)) << "the shaman may not pray";
            // The research page: its first row's category.
            TheNetSession()->SendGameMessage(BuildResearchCategoryMessage(uint8_t(kPlayer), ResearchPage::RowCategory(0)));
        }
        if (tick == 20) {
            tech = tribe.GetCurrentResearch();
            p.notes += "research " + std::to_string(tech) + "; ";
            // The build page: a hut, then a carver, beside the camp, with
            // the two builders selected.
            const std::vector<BaseObject*> people = People();
            const std::vector<BaseObject*> builders(people.begin(), people.begin() + std::min<size_t>(2, people.size()));
            // Every other gatherer is sent to the quarry by a click on it,
            // the rest to the trees by a click on one: a new gatherer makes
            // for whichever lies nearest, and a camp's outer people stand
            // nearer its quarry than its grove.
            const HexPos quarry = NearestQuarry(camp);
            const HexPos grove = NearestTree(camp);
            EXPECT_FALSE(quarry == HexPos::None()) << "no quarry near the camp";
            EXPECT_FALSE(grove == HexPos::None()) << "no tree near the camp";
            for (size_t i = 3; i < people.size(); ++i)
                EXPECT_TRUE(ClickHex(people[i], i % 2 == 0 ? quarry : grove)) << "the gatherer was not sent";
            EXPECT_TRUE(PlaceBuilding(hut, camp.col - 5, camp.row + 6, builders)) << "no place for the hut";
            EXPECT_TRUE(PlaceBuilding(carver, camp.col + 5, camp.row + 8, builders)) << "no place for the carver";
            if (withArmory) {
                EXPECT_TRUE(PlaceBuilding(armory, camp.col - 8, camp.row - 3, builders)) << "no place for the armory";
            }
        }
        if (tribe.GetWood() > wood) p.woodGathered += tribe.GetWood() - wood;
        if (tribe.GetStone() > stone) p.stoneGathered += tribe.GetStone() - stone;
        if (p.result == 0) {
            p.woodSpent += std::max(wood - tribe.GetWood(), 0);
            p.stoneSpent += std::max(stone - tribe.GetStone(), 0);
        }
        wood = tribe.GetWood();
        stone = tribe.GetStone();
        if (gs->result != 0 && p.result == 0) {
            p.result = gs->result;
            p.decidedAt = tick;
        }
        if (tick % 32 != 0) continue;
        p.hutRaised = p.hutRaised || Standing(hut) > hutsBefore;
        p.carverRaised = p.carverRaised || Standing(carver) > carversBefore;
        if (!p.armoryRaised && Standing(armory) > armoriesBefore) {
            p.armoryRaised = true;
            p.armoryAt = tick;
        }
        if (p.hutRaised && p.carverRaised && (p.armoryRaised || !withArmory) && p.builtAt == 0) p.builtAt = tick;
        p.researched = p.researched || (tech > 0 && gs->technology->IsOwned(kPlayer, tech));
        // The ritual page offers the ritual once the mana is there.
        if (!cast && tribe.CanCastRitual(ToUnderlying(RitualId::RaiseTotemPole), false)) {
            cast = true;
            EXPECT_TRUE(CastRaiseTotemPole(HexPos(camp.col + 7, camp.row - 7, 0))) << "no place for a totem pole";
            p.notes += "ritual cast at " + std::to_string(tick) + "; ";
        }
        if (!p.ritualWorked && totems() > totemsBefore) {
            p.ritualWorked = true;
            p.ritualAt = tick;
        }
        if (p.builtAt != 0 && p.researched && p.ritualWorked && p.woodGathered > 0 && p.stoneGathered > 0 &&
            (p.result != 0 || !withArmory)) {
            p.doneAt = tick;
            break;
        }
    }
    p.notes += "spent " + std::to_string(p.woodSpent) + " of " + std::to_string(p.startWood) + " wood and " +
               std::to_string(p.stoneSpent) + " of " + std::to_string(p.startStone) + " stone; ";
    p.notes += "built at " + std::to_string(p.builtAt) + ", result " + std::to_string(p.result) + " at " +
               std::to_string(p.decidedAt) + ", tick " + std::to_string(gs->tick) + " wood " +
               std::to_string(tribe.GetWood()) + " stone " + std::to_string(tribe.GetStone()) + " members " +
               std::to_string(tribe.CountMembers());
    return p;
}

TEST_F(LoopTest, EachMissionPlaysFromGatheringToBuildingResearchAndRitualAndIsWonByItsObjective)
{
    for (const char* name : kScenarios) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(name));
        Game game;
        ASSERT_TRUE(game.Start());
        // Each tribe's first mission asks for a second hut (nest) and carver,
        // its second for a second armory and totem pole.
        const bool mission = std::string(name) != "small_valley.scn";
        const bool secondMission = std::string(name).find("02.scn") != std::string::npos;
        const Progress p = PlayAsAPlayer(game, secondMission);
        SCOPED_TRACE(p.notes);
        EXPECT_GT(p.woodGathered, 0) << "no wood was brought in";
        EXPECT_GT(p.stoneGathered, 0) << "no stone was brought in";
        EXPECT_TRUE(p.hutRaised) << "the hut was never finished";
        EXPECT_TRUE(p.carverRaised) << "the carver was never finished";
        EXPECT_TRUE(p.researched) << "the research never completed";
        EXPECT_TRUE(p.ritualWorked) << "the ritual raised no totem pole";
        if (secondMission) { EXPECT_TRUE(p.armoryRaised) << "the armory was never finished"; }
        if (mission) {
            EXPECT_EQ(p.result, 1) << "the mission was not won";
            const uint32_t goalAt = secondMission ? std::max(p.armoryAt, p.ritualAt) : p.builtAt;
            EXPECT_GE(p.decidedAt, goalAt) << "won before its goal was reached";
            // What the goal's buildings took came in part from the gatherers.
            EXPECT_TRUE(p.woodSpent > p.startWood || p.stoneSpent > p.startStone)
                << "won on the starting store alone";
        } else {
            EXPECT_EQ(p.result, 0) << "decided while the player built";
        }
        std::printf("%s: loop done at tick %u (%s)\n", name, p.doneAt, p.notes.c_str());
    }
    DiscardLoadedWorld();
}

}  // namespace

// Every mission of the sample campaign, for every tribe: its scenario loads as
// the program loads it, its briefing in objectives.ini says what wins it, and
// the scenario's victory rule asks exactly that; the player's camp faces the
// rival camps the mission names, with wood and stone in reach (the camp's
// quarry clear of trees) and no beast near any camp; the first missions'
// store pays for less than their goal, and no mission's store pays for more
// than the buildings its goal asks beyond the camp's own. Each briefing's
// words follow what the scenario holds: what the store lacks, the rivals'
// raids and rituals as their computer players and tribes are set, and the
// beasts round the camp.
#include "sample_campaign.h"
#include "sample_objectives.h"
#include "sample_scenarios.h"
#include "sample_texts.h"

#include "ai/ai_player.h"
#include "core/game_random.h"
#include "core/log.h"
#include "core/text_table.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_lifecycle.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "platform/ini_file.h"
#include "platform/temp_dir.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/timed_event.h"
#include "world/tribe.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a mission is won by, and the words of its briefing that say so
// ("{home}" is the tribe's hut or nest, "{rival}" the first rival tribe).
struct MissionCase {
    int32_t mission;
    bool allDead;  // won when every other tribe is dead
    int32_t homes, carvers, armories, totems;
    int32_t rivals;  // computer tribes on the map
    bool gathers;    // the store at the start pays for less than the goal
    std::vector<std::string> says;
};

const MissionCase kMissions[] = {
    {1, false, 2, 2, 0, 0, 1, true, {"a second {home}", "a second carver"}},
    {2, false, 0, 0, 2, 2, 1, true, {"a second armory", "a second totem pole"}},
    {3, false, 3, 2, 2, 0, 1, false, {"three {home}s", "two carvers", "two armories"}},
    {4, false, 3, 3, 2, 2, 1, false, {"three {home}s", "three carvers", "two armories", "two totem poles"}},
    {5, true, 0, 0, 0, 0, 1, false, {"Drive the {rival}", "no member of their tribe may be left alive"}},
    {6, false, 4, 3, 3, 2, 1, false, {"four {home}s", "three carvers", "three armories", "two totem poles"}},
    {7, false, 4, 4, 3, 3, 1, false, {"four {home}s", "four carvers", "three armories", "three totem poles"}},
    {8, false, 5, 4, 4, 3, 1, false, {"five {home}s", "four carvers", "four armories", "three totem poles"}},
    {9, false, 5, 5, 4, 4, 1, false,
     {"five {home}s", "five carvers", "four armories", "four totem poles", "{rival} raid"}},
    {10, true, 0, 0, 0, 0, 2, false, {"Defeat every rival tribe", "to the last member"}},
};

static_assert(std::size(kMissions) == size_t(kCampaignMissions), "a case for every mission of the campaign");

struct TribeCase {
    int32_t race;
    const char* prefix;
    const char* section;
    const char* home;
    const char* rival;  // the people of race % 3 + 1
};

const TribeCase kTribes[] = {
    {1, "neander", "NEANDERTHAL", "hut", "Cromagnons"},
    {2, "cromag", "CROMAGNON", "hut", "Saurians"},
    {3, "saurian", "SAURIAN", "nest", "Neanderthals"},
};

std::string Fill(std::string text, const TribeCase& t)
{
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{home}", t.home}, {"{rival}", t.rival}})
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    return text;
}

// The requirements of a rule that count, as (type, count) pairs in order of type.
std::vector<std::pair<int32_t, int32_t>> Asks(const VictoryRule& rule)
{
    std::vector<std::pair<int32_t, int32_t>> asks;
    for (int i = 0; i < kVictoryRequirements; ++i)
        if (rule.counts[i] != 0) asks.emplace_back(rule.types[i], rule.counts[i]);
    std::sort(asks.begin(), asks.end());
    return asks;
}

bool Live(BaseObject* o)
{
    return !o->HasObjectFlag(kObjDeleted | kObjRemoved);
}

// How many of `type` the player (slot 1) has standing.
int32_t PlayersStanding(const Gamestate& gs, int32_t type)
{
    int32_t standing = 0;
    for (BaseObject* o = gs.objectList->Next(nullptr); o; o = gs.objectList->Next(o))
        if (Live(o) && o->GetOwner() == 1 && o->Type == type) ++standing;
    return standing;
}

class SampleCampaign : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooksBefore = GetHexMapHooks();
        // Written as the sample data tool writes them, with no type table of
        // the caller's in place: the writer makes the worlds with its own.
        ASSERT_TRUE(WriteCampaignScenarios(dir.Path() / "scenario"));
        ObjectTypeServices services;
        services.IsNetworkGame = [] { return true; };  // the built-in types only
        const std::string folder = dir.Path().string();
        services.DefinitionsDir = [folder] { return folder; };
        types = std::make_unique<ObjectTypeTable>(std::move(services));
        types->Reset();
        SetObjectTypeTable(types.get());
        InstallGamestateMapHooks();
        std::ofstream(dir.Path() / "objectives.ini", std::ios::binary) << ObjectivesIni();
    }
    void TearDown() override
    {
        DiscardLoadedWorld();
        ResetObjectIds();
        GetScenarioRules().Reset();
        GetScenarioRules().victory = VictoryRule{};
        SetObjectTypeTable(nullptr);
        SetHexMapHooks(hooksBefore);
        // The world's terrain types and random table outlive the world.
        delete GetTerrainTypeTable();
        FreeGameRandomTable();
    }

    // A new game of `name`, as the program starts one.
    bool Load(const std::string& name, GameFileState& state)
    {
        DiscardLoadedWorld();
        FreeGameRandomTable();
        BuildGameRandomTable();
        ResetObjectIds();
        SetNextTimedEventId(1);
        return ReadScenario(dir.Path() / "scenario" / name, ScenarioReadOptions{}, state) && GetGamestate() &&
               GetHexMap();
    }

    // The scenario file of a tribe's mission.
    static std::string MissionFile(const TribeCase& t, int32_t mission)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.scn", t.prefix, int(mission));
        return name;
    }

    // Every tribe's campaign, mission by mission, each loaded as a new game
    // starts it and handed to `check` with its tribe, its mission, its
    // file's name and what the load read. A fatal failure ends the walk, as
    // it ends the test.
    template <class Check>
    void ForEachMission(Check check)
    {
        for (const TribeCase& t : kTribes)
            for (const MissionCase& m : kMissions) {
                const std::string name = MissionFile(t, m.mission);
                SCOPED_TRACE(name);
                GameFileState state;
                ASSERT_TRUE(Load(name, state));
                check(t, m, name, state);
                if (HasFatalFailure()) return;
            }
    }

    TempDir dir;
    std::unique_ptr<ObjectTypeTable> types;
    HexMapHooks hooksBefore;
};

}  // namespace

TEST_F(SampleCampaign, EveryMissionLoadsAndIsWonByWhatItsBriefingSays)
{
    const std::vector<std::string> written = CampaignScenarioNames();
    EXPECT_EQ(written.size(), std::size(kTribes) * std::size(kMissions));
    const std::filesystem::path objectives = dir.Path() / "objectives.ini";
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string& name, const GameFileState& state) {
        EXPECT_NE(std::find(written.begin(), written.end(), name), written.end());

        // The briefing names the mission and says what wins it, and
        // names no building a building mission does not ask for.
        const std::string key = std::to_string(m.mission);
        const std::string missionName = platform::IniGetString(objectives, t.section, "Name" + key, "", 5000);
        EXPECT_FALSE(missionName.empty());
        EXPECT_FALSE(platform::IniGetString(objectives, t.section, "Title" + key, "", 5000).empty());
        const std::string text = platform::IniGetString(objectives, t.section, "Text" + key, "", 5000);
        for (const std::string& words : m.says) EXPECT_NE(text.find(Fill(words, t)), std::string::npos) << words;
        if (!m.allDead) {
            const std::pair<int32_t, const char*> named[] = {
                {m.homes, t.home}, {m.carvers, "carver"}, {m.armories, "armor"}, {m.totems, "totem"}};
            for (const auto& [count, word] : named)
                if (count == 0) {
                    EXPECT_EQ(text.find(word), std::string::npos) << word;
                }
        }

        EXPECT_EQ(state.campaignRace, t.race);
        EXPECT_EQ(state.mission, m.mission);
        // A mission started afresh takes the scenario's title as its game
        // title, which the objectives show under their heading; a saved
        // mission takes the name from the objectives: the same words.
        EXPECT_EQ(state.title, missionName);
        Gamestate* gs = GetGamestate();
        const Tribe* player = gs->GetTribe(1);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetRace(), t.race);

        // The victory rule is the briefing's goal, no more and no less.
        const VictoryRule& rule = GetVictoryRule();
        if (m.allDead) {
            EXPECT_EQ(rule.condition, kVictoryAllDead);
            EXPECT_TRUE(Asks(rule).empty());
        } else {
            EXPECT_EQ(rule.condition, kVictoryNumberUnits);
            std::vector<std::pair<int32_t, int32_t>> expected;
            const std::pair<int32_t, int32_t> wanted[] = {{RaceHutType(t.race), m.homes},
                                                           {RaceCarverType(t.race), m.carvers},
                                                           {RaceArmoryType(t.race), m.armories},
                                                           {ReligionTotemPoleType(player->GetReligion()), m.totems}};
            for (const auto& w : wanted)
                if (w.second != 0) expected.push_back(w);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Asks(rule), expected);
        }

        // The rival tribes the mission names, each with its campfire;
        // wood and stone within a short walk of the player's fire; every
        // beast far out from every fire.
        std::set<int32_t> tribesWithPeople;
        std::vector<HexPos> fires;
        HexPos playerFire = HexPos::None();
        std::vector<HexPos> beasts;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            if (!Live(o)) continue;
            const int32_t owner = o->GetOwner();
            if (owner > 0 && IsTribeMemberType(o->Type)) tribesWithPeople.insert(owner);
            if (o->Type == ToUnderlying(ObjectTypeId::Campfire)) {
                fires.push_back(o->HexPosition);
                if (owner == 1) playerFire = o->HexPosition;
            }
            if (owner == 0 && o->Type >= ToUnderlying(ObjectTypeId::Raptor) &&
                o->Type <= ToUnderlying(ObjectTypeId::TRex))
                beasts.push_back(o->HexPosition);
        }
        EXPECT_EQ(tribesWithPeople.size(), size_t(1 + m.rivals));
        EXPECT_EQ(fires.size(), size_t(1 + m.rivals));
        ASSERT_GE(playerFire.col, 0);
        EXPECT_FALSE(beasts.empty());
        for (const HexPos& beast : beasts)
            for (const HexPos& fire : fires)
                EXPECT_GE(HexDistance(beast.col, beast.row, fire.col, fire.row), 30)
                    << "a beast at " << beast.col << "," << beast.row;
        const HexMap* map = GetHexMap();
        int32_t trees = 0, quarry = 0;
        for (int32_t i = 0; i < HexesWithinRadius(15); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(playerFire.col, playerFire.row, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell) continue;
            if (IsTreeItem(cell->Item()))
                ++trees;
            if (cell->Ground() == GroundType::Quarry) ++quarry;
        }
        EXPECT_GE(trees, 5) << "trees to fell near the camp";
        EXPECT_GE(quarry, 5) << "quarry ground near the camp";
        // The quarry by the camp lies in the open: a tree's picture
        // reaches up to six rows above its hex, and a click on a quarry
        // hex under it picks the tree, so gatherers sent there for stone
        // would fell it instead.
        for (int32_t i = 0; i < HexesWithinRadius(15); ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(playerFire.col, playerFire.row, 0, i);
            const HexCell* cell = map->GetCell(at.col, at.row);
            if (!cell || cell->Ground() != GroundType::Quarry) continue;
            for (int32_t j = 0; j < HexesWithinRadius(6); ++j) {
                const HexPos near = HexMap::ComputeSpiralHex(at.col, at.row, 0, j);
                const HexCell* other = map->GetCell(near.col, near.row);
                EXPECT_FALSE(other && IsTreeItem(other->Item()))
                    << "a tree at " << near.col << "," << near.row << " over the quarry at " << at.col << ","
                    << at.row;
            }
        }

        // The wood and stone of the buildings the goal asks beyond the
        // camp's own (totem poles rise by a ritual, for mana), against
        // the player's store at the start.
        if (m.gathers) {
            int32_t wood = 0, stone = 0;
            const std::pair<int32_t, int32_t> built[] = {{RaceHutType(t.race), m.homes},
                                                          {RaceCarverType(t.race), m.carvers},
                                                          {RaceArmoryType(t.race), m.armories}};
            for (const auto& [type, count] : built) {
                const int32_t more = std::max(count - PlayersStanding(*gs, type), 0);
                wood += more * types->Type(type).WoodNeeded;
                stone += more * types->Type(type).StoneNeeded;
            }
            EXPECT_GT(wood + stone, 0);
            EXPECT_TRUE(player->GetWood() < wood || player->GetStone() < stone)
                << "the store of " << player->GetWood() << " wood and " << player->GetStone()
                << " stone pays for the goal's " << wood << " and " << stone;
        }
    });
}

namespace {

// The least stone a quarry hex gives its gatherers before it is dug out:
// two to four, by how the pit around it deepens and who digs.
constexpr int32_t kStonePerQuarryHex = 2;

// The wood a felled tree leaves on the ground, one pile a wood, as the
// axe drops them: its amount and one more, at most its record's limit.
int32_t WoodOfTree(const HexCell& cell)
{
    return std::min<int32_t>(cell.ItemAmount() + 1, HexMap::ItemRecord(cell.Item()).UseFlagA);
}

}  // namespace

// Every building mission can be won with what its camp has and finds: the
// stone and wood of the buildings its goal asks beyond those standing (a
// totem pole rises by a ritual, for mana alone) are paid by the store at the
// start and what lies on the ground the player's people see from the camp
// (gatherers go on their own only to quarries and trees the tribe has
// seen), and every building asked is one the tribe may build, or research
// (which costs no material) at its campfire.
TEST_F(SampleCampaign, EveryBuildingMissionsGoalIsPaidByItsStoreAndWhatItsPeopleSee)
{
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string&, const GameFileState&) {
        if (m.allDead) return;
        Gamestate* gs = GetGamestate();
        const Tribe* player = gs->GetTribe(1);
        ASSERT_NE(player, nullptr);
        const TechnologyTable& tech = *gs->technology;
        bool campfire = false;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            campfire = campfire || (Live(o) && o->GetOwner() == 1 && o->Type == ObjectTypeId::Campfire);

        int32_t wood = 0, stone = 0;
        const std::pair<int32_t, int32_t> built[] = {{RaceHutType(t.race), m.homes},
                                                      {RaceCarverType(t.race), m.carvers},
                                                      {RaceArmoryType(t.race), m.armories}};
        for (const auto& [type, count] : built) {
            if (count == 0) continue;
            const int32_t more = std::max(count - PlayersStanding(*gs, type), 0);
            wood += more * types->Type(type).WoodNeeded;
            stone += more * types->Type(type).StoneNeeded;
            // Known, or to be researched along its whole chain.
            const int32_t required = TechnologyTable::RequiredTechForType(type);
            if (tech.IsOwned(1, required)) continue;
            EXPECT_TRUE(campfire) << "no campfire to research " << required << " at";
            for (int32_t step = required, guard = 0; step > 0 && guard < kTechnologyCount;
                 step = tech.info[step].previous, ++guard)
                EXPECT_TRUE(tech.IsAllowed(1, step)) << "technology " << step << " for type " << type;
        }

        int32_t seenWood = 0, seenStone = 0;
        const HexMap& map = *GetHexMap();
        for (int32_t row = 0; row < map.height; ++row)
            for (int32_t col = 0; col < map.width; ++col) {
                const HexCell& cell = *map.GetCell(col, row);
                if (!map.IsExploredBy(col, row, 1)) continue;
                if (IsTreeItem(cell.Item())) seenWood += WoodOfTree(cell);
                if (cell.Ground() == GroundType::Quarry) seenStone += kStonePerQuarryHex;
            }
        EXPECT_GE(player->GetWood() + seenWood, wood)
            << "the goal's buildings cost " << wood << " wood; the store holds " << player->GetWood()
            << " and the trees in sight give " << seenWood;
        EXPECT_GE(player->GetStone() + seenStone, stone)
            << "the goal's buildings cost " << stone << " stone; the store holds " << player->GetStone()
            << " and the quarries in sight give " << seenStone;
        // Nor does the store pay for more than that: it holds the stone
        // every camp starts with, or at most what those buildings cost
        // (the gatherers sent to the quarry bring the rest). A store that
        // also counted the camp's own buildings would hold more.
        EXPECT_LE(player->GetStone(), std::max(CampaignGoalOf(m.mission).startStone, stone))
            << "the goal's buildings beyond the camp's own cost " << stone << " stone; the store holds "
            << player->GetStone();
    });
}

// Every sample scenario, loaded as a game starts it, creates every object it
// holds: nothing the builder placed stands where the reader cannot put it.
TEST_F(SampleCampaign, EverySampleScenarioCreatesEveryObjectItHolds)
{
    ASSERT_TRUE(WriteSampleScenarios(dir.Path() / "scenario"));
    ASSERT_TRUE(WriteMultiplayerScenarios(dir.Path() / "scenario"));
    std::vector<std::string> names = SampleScenarioNames();
    for (const std::vector<std::string>& more : {MultiplayerScenarioNames(), CampaignScenarioNames()})
        names.insert(names.end(), more.begin(), more.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LogCapture said;
        GameFileState state;
        ASSERT_TRUE(Load(name, state));
        EXPECT_EQ(said.Text().find("Unable to create object"), std::string::npos) << said.Text();
    }
}

namespace {

// The campfires of the tribes on the loaded map: the player's first.
std::vector<HexPos> Campfires()
{
    std::vector<HexPos> fires(1, HexPos::None());
    const Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
        if (!Live(o) || o->Type != ToUnderlying(ObjectTypeId::Campfire)) continue;
        if (o->GetOwner() == 1) fires[0] = o->HexPosition;
        else fires.push_back(o->HexPosition);
    }
    return fires;
}

bool IsWater(const HexMap& map, int32_t col, int32_t row)
{
    const HexCell* cell = map.GetCell(col, row);
    return cell && cell->Liquid() != LiquidType::None && cell->LiquidLevel() > cell->Height();
}

// Whether a walk over dry hexes leads from one hex to the other.
bool DryWalk(const HexMap& map, const HexPos& from, const HexPos& to)
{
    std::vector<uint8_t> seen(size_t(map.width) * size_t(map.height), 0);
    std::vector<std::pair<int32_t, int32_t>> open{{from.col, from.row}};
    seen[size_t(from.row) * size_t(map.width) + size_t(from.col)] = 1;
    while (!open.empty()) {
        const auto [col, row] = open.back();
        open.pop_back();
        if (col == to.col && row == to.row) return true;
        for (int32_t i = 1; i < HexesWithinRadius(1); ++i) {
            const HexPos next = HexMap::ComputeSpiralHex(col, row, 0, i);
            if (next.col < 0 || next.row < 0 || next.col >= map.width || next.row >= map.height) continue;
            uint8_t& mark = seen[size_t(next.row) * size_t(map.width) + size_t(next.col)];
            if (mark || IsWater(map, next.col, next.row)) continue;
            mark = 1;
            open.emplace_back(next.col, next.row);
        }
    }
    return false;
}

}  // namespace

// The first two missions share a small valley; each one after them opens on
// a camp of its own (the view starts on the player's campfire), every rival
// camp lies a dry walk away,
// and "River Crossing" has its river in the start view, between the camp
// and the rival, crossed by a ford.
TEST_F(SampleCampaign, EachMissionOpensOnALandOfItsOwnThatFitsItsName)
{
    std::vector<HexPos> starts;  // the camps of the tribe's missions before this one
    ForEachMission([&](const TribeCase&, const MissionCase& m, const std::string&, const GameFileState&) {
        const int32_t mission = m.mission;
        if (mission == 1) starts.clear();  // another tribe's campaign begins
        const HexMap& map = *GetHexMap();
        const std::vector<HexPos> fires = Campfires();
        ASSERT_GE(fires.size(), 2u);
        const HexPos player = fires[0];
        ASSERT_GE(player.col, 0);
        for (size_t i = 1; i < fires.size(); ++i)
            EXPECT_TRUE(DryWalk(map, player, fires[i])) << "no dry way to the camp at " << fires[i].col << ","
                                                        << fires[i].row;
        if (mission >= 3) {
            for (const HexPos& other : starts) {
                EXPECT_GE(HexDistance(player.col, player.row, other.col, other.row), 10)
                    << "the camp at " << player.col << "," << player.row << " is where another mission starts";
            }
        }
        starts.push_back(player);

        if (mission == 4) {
            // The start view shows about eleven columns either side of
            // the campfire and twenty rows above and below it.
            int32_t water = 0;
            for (int32_t row = player.row - 20; row <= player.row + 20; ++row)
                for (int32_t col = player.col - 11; col <= player.col + 11; ++col)
                    water += IsWater(map, col, row) ? 1 : 0;
            EXPECT_GE(water, 40) << "no river in the start view";
            // Between the camp and the rival: water somewhere on the
            // straight way down the player's column.
            const HexPos rival = fires[1];
            bool between = false;
            for (int32_t row = std::min(player.row, rival.row); row <= std::max(player.row, rival.row); ++row)
                between = between || IsWater(map, player.col, row);
            EXPECT_TRUE(between) << "the river does not lie between the camp and the rival";
        }
    });
}

// A sample file holds only what its own description makes: written alone, as
// a test writes the one mission it plays, it has the same bytes as in the
// whole set the data builder writes, whatever worlds were built before it.
TEST_F(SampleCampaign, EverySampleFileIsTheSameWrittenAloneOrAfterTheOthers)
{
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Where two files first differ (their length when one begins the other),
    // so that a failure names a place instead of printing the files.
    const auto firstDifference = [&](const std::filesystem::path& a, const std::filesystem::path& b) -> size_t {
        const std::string x = bytes(a), y = bytes(b);
        if (x == y) return std::string::npos;
        return size_t(std::mismatch(x.begin(), x.begin() + std::min(x.size(), y.size()), y.begin()).first - x.begin());
    };
    const std::filesystem::path all = dir.Path() / "all", alone = dir.Path() / "alone";
    ASSERT_TRUE(WriteSampleScenarios(all));
    ASSERT_TRUE(WriteMultiplayerScenarios(all));
    ASSERT_TRUE(WriteCampaignScenarios(all));
    std::vector<std::string> names = CampaignScenarioNames();
    for (const std::string& name : names) {
        const int32_t mission = std::stoi(name.substr(name.size() - 6, 2));
        // The mission alone, after a world of another kind was built.
        ASSERT_TRUE(WriteMultiplayerScenarios(alone));
        ASSERT_TRUE(WriteCampaignScenarios(alone, mission, mission));
        EXPECT_EQ(firstDifference(alone / name, all / name), std::string::npos) << name;
    }
    for (const std::string& name : MultiplayerScenarioNames()) EXPECT_EQ(firstDifference(alone / name, all / name), std::string::npos) << name;
    ASSERT_TRUE(WriteSampleScenarios(alone));
    for (const std::string& name : SampleScenarioNames()) EXPECT_EQ(firstDifference(alone / name, all / name), std::string::npos) << name;
}

namespace {

// A briefing as the game reads it from objectives.ini.
std::string BriefingOf(const std::filesystem::path& objectives, const TribeCase& t, int32_t mission)
{
    return platform::IniGetString(objectives, t.section, "Text" + std::to_string(mission), "", 5000);
}

// The sentence of `text` that holds `words` (from the end of the sentence
// before it to its own full stop or colon), empty when none does.
std::string SentenceWith(const std::string& text, const std::string& words)
{
    const size_t at = text.find(words);
    if (at == std::string::npos) return {};
    const size_t begin = text.find_last_of(".\n", at);
    const size_t end = text.find_first_of(".:", at);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? std::string::npos : end - begin);
}

// Whether `text` names the compass direction `name` as a whole: "north" is
// not named by "north-east", nor "west" by "south-west".
bool NamesDirection(const std::string& text, const std::string& name)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool before = at > 0 && (std::isalpha(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-');
        const size_t after = at + name.size();
        const bool next = after < text.size() && (std::isalpha(static_cast<unsigned char>(text[after])) || text[after] == '-');
        if (!before && !next) return true;
    }
    return false;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The rival camps of the loaded mission: every tribe a computer player plays.
struct Rival {
    int32_t slot;
    int32_t aggressiveness;
    const Tribe* tribe;
};

std::vector<Rival> Rivals(const Gamestate& gs)
{
    std::vector<Rival> rivals;
    for (int32_t slot = 2; slot < kPlayerSlots; ++slot) {
        const Tribe* tribe = gs.GetTribe(slot);
        if (!tribe || !tribe->IsActive() || !gs.aiPlayers[slot]) continue;
        int32_t intelligence = 0, militarism = 0, aggressiveness = 0, creativity = 0;
        gs.aiPlayers[slot]->GetPersonality(intelligence, militarism, aggressiveness, creativity);
        rivals.push_back({slot, aggressiveness, tribe});
    }
    return rivals;
}

// The rituals a computer player casts at a foe's people or buildings (the
// others strengthen its own people or shape the land), and a word the
// briefing names each by.
struct HarmWord {
    RitualId ritual;
    const char* word;
};
const HarmWord kHarmWords[] = {
    {RitualId::Petrify, " stone"},        {RitualId::Earthquake, "earthquake"}, {RitualId::Volcano, "volcano"},
    {RitualId::Inferno, " fire"},         {RitualId::TarPit, " tar"},          {RitualId::RaiseDead, " dead"},
    {RitualId::Plague, "plague"},         {RitualId::LightningBolt, "lightning"}, {RitualId::Meteor, "burning rocks"},
    {RitualId::Geyser, "geyser"},         {RitualId::Tornado, "tornado"},
};

// How many rituals of its religion's run a tribe knows.
int32_t RitualsKnown(const Tribe& tribe)
{
    int32_t known = 0;
    for (int32_t r = ToUnderlying(RitualId::Stoneskin); r <= ToUnderlying(RitualId::Tornado); ++r)
        known += tribe.CanCastRitual(r, true) ? 1 : 0;
    return known;
}

// Whether a ritual is one of a religion's own run.
bool OfReligion(int32_t ritual, int32_t religion)
{
    return religion >= 0 && ritual >= FirstReligionRitual(religion) &&
           ritual < FirstReligionRitual(religion) + kReligionRitualCount;
}

const char* PeopleOfRace(int32_t race)
{
    return race == 1 ? "Neanderthals" : race == 2 ? "Cromagnons" : "Saurians";
}

}  // namespace

// Each briefing warns of what its rivals are set to do, as the mission's
// scenario sets them: raids only where their computer players set out to
// raid at all (aggressiveness above 0), from the first minutes exactly where
// they raid while their camp still grows; the rituals each rival's shamans
// can strike the player's camp with, each named, and none they do not know.
TEST_F(SampleCampaign, EveryBriefingWarnsOfTheRaidsAndRitualsItsRivalsAreSetFor)
{
    const std::filesystem::path objectives = dir.Path() / "objectives.ini";
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string&, const GameFileState&) {
        const std::string text = BriefingOf(objectives, t, m.mission);
        const std::vector<Rival> rivals = Rivals(*GetGamestate());
        ASSERT_FALSE(rivals.empty());

        bool raids = false, early = false;
        for (const Rival& r : rivals) {
            raids = raids || r.aggressiveness > 0;
            early = early || r.aggressiveness > kRaidWhileExpandingAbove;
        }
        const std::string raidWords = std::string(PeopleOfRace(rivals[0].tribe->GetRace())) +
                                      (rivals.size() > 1 ? std::string(" and the ") + PeopleOfRace(rivals[1].tribe->GetRace()) : "") +
                                      " raid";
        EXPECT_EQ(text.find(raidWords) != std::string::npos, raids)
            << "rival aggressiveness " << rivals[0].aggressiveness << ": " << text;
        EXPECT_EQ(Lower(text).find("raid") != std::string::npos, raids) << text;
        EXPECT_EQ(text.find("first minutes") != std::string::npos, early)
            << "rival aggressiveness " << rivals[0].aggressiveness << ": " << text;
        // A rival no more aggressive than that sends its warriors only once
        // its camp has grown (or from a camp grown before the start): the
        // briefing says so, and promises no raid while the player builds.
        const bool grownFirst = raids && !early;
        EXPECT_EQ(text.find("grown") != std::string::npos, grownFirst)
            << "rival aggressiveness " << rivals[0].aggressiveness << ": " << text;
        if (!early) {
            EXPECT_EQ(text.find("while you build"), std::string::npos) << text;
        }
        // Siege engines are named from the seventh mission, where a rival's
        // computer player builds them: only the Cromagnons' do.
        bool engines = false;
        for (const Rival& r : rivals) engines = engines || r.tribe->GetRace() == 2;
        EXPECT_EQ(text.find("catapults and javelin throwers") != std::string::npos, engines && m.mission >= 7)
            << text;
        // Scouts are said to find the camp within minutes exactly where the
        // rival tribe is big enough to send them out from the start.
        const int32_t members = rivals[0].tribe->CountMembers();
        EXPECT_EQ(text.find("scouts find your camp within minutes") != std::string::npos,
                  members >= 2 * kScoutingRivalPairs)
            << members << " rival members: " << text;

        // Each rival's rituals are named one by one, the first's before a
        // semicolon and a second's after it, each after its people's name.
        const std::string rituals = Lower(SentenceWith(text, "shamans"));
        bool anyHarm = false;
        for (size_t i = 0; i < rivals.size(); ++i) {
            const Tribe& rival = *rivals[i].tribe;
            std::string part = rituals;
            if (rivals.size() > 1) {
                const size_t semicolon = rituals.find(';');
                part = semicolon == std::string::npos ? std::string()
                       : i == 0                       ? rituals.substr(0, semicolon)
                                                      : rituals.substr(semicolon);
                if (RitualsKnown(rival) > 0) {
                    EXPECT_NE(part.find(Lower(std::string(PeopleOfRace(rival.GetRace())) + "'")), std::string::npos)
                        << text;
                }
            }
            for (const HarmWord& h : kHarmWords) {
                if (!OfReligion(ToUnderlying(h.ritual), rival.GetReligion())) continue;
                const bool known = rival.CanCastRitual(ToUnderlying(h.ritual), true);
                anyHarm = anyHarm || known;
                EXPECT_EQ(part.find(h.word) != std::string::npos, known)
                    << "ritual " << ToUnderlying(h.ritual) << (known ? " known" : " not known") << " by the "
                    << PeopleOfRace(rival.GetRace()) << " (" << RitualsKnown(rival) << " of their rituals): " << text;
            }
        }
        EXPECT_EQ(!rituals.empty(), anyHarm) << text;
    });
}

namespace {

// How far from its campfire the beasts a briefing names roam: the nearest
// stand beyond 36 hexes, on the ground a camp's people cross on their first
// errands (the trees, the quarries, a look round) and on the way to a rival.
constexpr int32_t kBeastsNamedWithin = 60;

const char* const kCompass[8] = {"north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west"};

// The compass direction, of eight, from one hex to another, as the map is
// drawn (north up).
const char* DirectionOf(const HexPos& from, const HexPos& to)
{
    const WorldPos a = HexToWorld(from), b = HexToWorld(to);
    const double angle = std::atan2(double(b.x) - a.x, double(a.y) - b.y) * 180.0 / 3.14159265358979;
    return kCompass[int(std::floor((angle + 360.0 + 22.5) / 45.0)) % 8];
}

const char* BeastWord(int32_t type)
{
    return type == ObjectTypeId::Raptor ? "raptor" : type == ObjectTypeId::TRex ? "tyrannosaur" : "pterodactyl";
}

}  // namespace

// Each briefing names the beasts that roam nearest the player's camp, and
// where: every kind that stands within the reach of the camp's first
// errands and every direction one stands in, and no direction where none
// does.
TEST_F(SampleCampaign, EveryBriefingNamesTheBeastsNearItsCampAndWhereTheyRoam)
{
    const std::filesystem::path objectives = dir.Path() / "objectives.ini";
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string&, const GameFileState&) {
        const std::vector<HexPos> fires = Campfires();
        ASSERT_GE(fires[0].col, 0);
        std::set<std::string> kinds, directions;
        for (BaseObject* o = GetGamestate()->objectList->Next(nullptr); o; o = GetGamestate()->objectList->Next(o)) {
            if (!Live(o) || o->GetOwner() != 0 || o->Type < ToUnderlying(ObjectTypeId::Raptor) ||
                o->Type > ToUnderlying(ObjectTypeId::TRex))
                continue;
            if (HexDistance(fires[0].col, fires[0].row, o->HexPosition.col, o->HexPosition.row) > kBeastsNamedWithin)
                continue;
            kinds.insert(BeastWord(o->Type));
            directions.insert(DirectionOf(fires[0], o->HexPosition));
        }
        ASSERT_FALSE(kinds.empty()) << "no beast within " << kBeastsNamedWithin << " hexes of the camp";
        std::string expected;
        for (const std::string& k : kinds) expected += k + "s ";
        expected += "to the";
        for (const std::string& d : directions) expected += " " + d;
        const std::string text = BriefingOf(objectives, t, m.mission);
        const std::string beasts = Lower(SentenceWith(text, " roam"));
        ASSERT_FALSE(beasts.empty()) << "no beasts named; near the camp: " << expected;
        for (const std::string& k : kinds) EXPECT_NE(beasts.find(k), std::string::npos) << k << "; near: " << expected;
        for (const char* d : kCompass)
            EXPECT_EQ(NamesDirection(beasts, d), directions.count(d) == 1)
                << d << " in \"" << beasts << "\"; near the camp: " << expected;
    });
}

namespace {

// The wood and stone the goal's buildings cost beyond those standing in the
// loaded mission.
struct GoalMaterials {
    int32_t wood = 0, stone = 0;
};

// Totem poles rise by a ritual, for mana alone.
GoalMaterials CostBeyondStanding(const Gamestate& gs, const ObjectTypeTable& types, const VictoryRule& rule)
{
    GoalMaterials cost;
    const int32_t totem = ReligionTotemPoleType(gs.GetTribe(1)->GetReligion());
    for (int i = 0; i < kVictoryRequirements; ++i) {
        if (rule.counts[i] == 0 || rule.types[i] == totem) continue;
        const int32_t more = std::max(rule.counts[i] - PlayersStanding(gs, rule.types[i]), 0);
        cost.wood += more * types.Type(rule.types[i]).WoodNeeded;
        cost.stone += more * types.Type(rule.types[i]).StoneNeeded;
    }
    return cost;
}

// "wood", "stone", "wood and stone", or empty when the store pays.
std::string Lacks(const GoalMaterials& cost, const Tribe& player)
{
    const bool wood = player.GetWood() < cost.wood, stone = player.GetStone() < cost.stone;
    return wood && stone ? "wood and stone" : wood ? "wood" : stone ? "stone" : "";
}

}  // namespace

// What a player needs in order to act is in each briefing, as the mission's
// scenario has it: what the store at the start lacks for the buildings asked
// (and the way to a quarry only where stone is short), that totem poles rise
// by the ritual named as the ritual page names it, wherever they are asked,
// and how warriors are armed in every mission won by fighting. The first
// mission's help says of its store what its briefing says.
TEST_F(SampleCampaign, EveryBriefingSaysWhatItsGoalNeedsAndHowItIsHad)
{
    // The ritual page names the rituals from the text table.
    std::string texts = "[Text]\r\n";
    for (const SampleText& text : SampleTexts()) texts += std::to_string(text.id) + "=" + text.text + "\r\n";
    std::ofstream(dir.Path() / "text.ini", std::ios::binary) << texts;
    ASSERT_TRUE(LoadTextTableFrom(dir.Path() / "text.ini"));
    const std::string totemRitual = GetRitualText(ToUnderlying(RitualId::RaiseTotemPole));
    ASSERT_FALSE(totemRitual.empty());
    std::ofstream(dir.Path() / "missionhelp.ini", std::ios::binary) << MissionHelpIni();

    const std::filesystem::path objectives = dir.Path() / "objectives.ini";
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string& name, const GameFileState&) {
        const Gamestate& gs = *GetGamestate();
        const Tribe& player = *gs.GetTribe(1);
        const VictoryRule& rule = GetVictoryRule();
        const std::string text = BriefingOf(objectives, t, m.mission);
        if (rule.condition == kVictoryAllDead) {
            for (const char* words : {"hunt or guard job", "click your armory", "weapon button"})
                EXPECT_NE(text.find(words), std::string::npos) << words << ": " << text;
            return;
        }
        const std::string lacks = Lacks(CostBeyondStanding(gs, *types, rule), player);
        const std::string store = lacks.empty()        ? "Your store pays for them"
                                  : lacks == "wood and stone" ? "Your store lacks wood and stone; for stone:"
                                                              : "Your store lacks " + lacks + ":";
        EXPECT_NE(text.find(store), std::string::npos) << store << ": " << text;
        EXPECT_EQ(text.find("click the grey quarry") != std::string::npos, lacks.find("stone") != std::string::npos)
            << text;

        bool totems = false;
        for (int i = 0; i < kVictoryRequirements; ++i)
            totems = totems || (rule.counts[i] > 0 && rule.types[i] == ReligionTotemPoleType(player.GetReligion()));
        EXPECT_EQ(text.find(totemRitual) != std::string::npos, totems) << text;
        if (totems) {
            // Who prays: people given the pray job, the shaman too, named
            // as the selection page names it. The shaman starts on another
            // job, so the briefing must say it.
            const std::string pray = Lower(GetJobText(ToUnderlying(JobId::Pray)));
            EXPECT_NE(text.find("give people the " + pray + " job"), std::string::npos) << text;
            BaseObject* shaman = nullptr;
            for (BaseObject* o = gs.objectList->Next(nullptr); o && !shaman; o = gs.objectList->Next(o))
                if (o->GetOwner() == 1 && IsFetishItem(o->GetItem())) shaman = o;
            ASSERT_NE(shaman, nullptr) << name << ": the camp has a shaman";
            EXPECT_EQ(shaman->GetJob(), JobId::Hunt) << name << ": a shaman starts on the hunt job";
            const std::string shamanName = GetObjectTypeText(shaman->Type);
            ASSERT_FALSE(shamanName.empty());
            EXPECT_NE(text.find(pray + " job, your " + shamanName + " too"), std::string::npos) << text;
        }

        if (name != "cromag01.scn") return;
        // The help's word on the store: what lacks, and that the store
        // pays for either building alone but not for both.
        std::string help;
        for (int i = 0; i < 20 && help.empty(); ++i) {
            const std::string message =
                platform::IniGetString(dir.Path() / "missionhelp.ini", "Help", "Text" + std::to_string(i), "", 5000);
            if (message.find("Your store") != std::string::npos) help = message;
        }
        ASSERT_FALSE(lacks.empty());
        EXPECT_NE(help.find("Your store lacks " + lacks + " for both buildings"), std::string::npos) << help;
        EXPECT_EQ(help.find("quarry") != std::string::npos, lacks.find("stone") != std::string::npos) << help;
        bool eachAlone = true;
        for (int i = 0; i < kVictoryRequirements; ++i) {
            if (rule.counts[i] == 0 || rule.types[i] == ReligionTotemPoleType(player.GetReligion())) continue;
            const ObjectType& type = types->Type(rule.types[i]);
            eachAlone = eachAlone && player.GetWood() >= type.WoodNeeded && player.GetStone() >= type.StoneNeeded;
        }
        EXPECT_EQ(help.find("it pays for one, not for two") != std::string::npos, eachAlone) << help;
    });
    FreeTextTable();
}

// The rivals grow more dangerous as the campaign goes on, as its scenarios
// set them: the first two missions teach, with rivals that never set out to
// raid and strike the camp by no ritual; after them no mission's rival raids
// less readily or knows fewer rituals than the mission's before, and the last
// mission's know every ritual of their religion. A mission given another's
// rival breaks the climb.
TEST_F(SampleCampaign, TheRivalsGrowMoreDangerousMissionByMission)
{
    int32_t aggressivenessBefore = 0, ritualsBefore = 0;  // the tribe's mission before
    ForEachMission([&](const TribeCase&, const MissionCase& m, const std::string&, const GameFileState&) {
        const int32_t mission = m.mission;
        if (mission == 1) aggressivenessBefore = ritualsBefore = 0;  // another tribe's campaign begins
        const std::vector<Rival> rivals = Rivals(*GetGamestate());
        ASSERT_FALSE(rivals.empty());
        int32_t aggressiveness = rivals[0].aggressiveness, rituals = RitualsKnown(*rivals[0].tribe);
        bool harms = false;
        for (const Rival& r : rivals) {
            EXPECT_EQ(r.aggressiveness, aggressiveness) << "the rivals of one mission raid alike";
            EXPECT_EQ(RitualsKnown(*r.tribe), rituals) << "the rivals of one mission know alike";
            for (const HarmWord& h : kHarmWords) harms = harms || r.tribe->CanCastRitual(ToUnderlying(h.ritual), true);
        }
        if (mission <= 2) {
            EXPECT_EQ(aggressiveness, 0);
            EXPECT_FALSE(harms) << "a first mission's rival strikes the camp by ritual";
        }
        EXPECT_GE(aggressiveness, aggressivenessBefore);
        EXPECT_GE(rituals, ritualsBefore);
        if (mission == kCampaignMissions) {
            EXPECT_EQ(rituals, kReligionRitualCount);
        }
        aggressivenessBefore = aggressiveness;
        ritualsBefore = rituals;
    });
}

namespace {

const char* const kNumberWords[] = {"no",    "one",   "two",   "three", "four",   "five",  "six",
                                    "seven", "eight", "nine",  "ten",   "eleven", "twelve"};

std::string NumberWordOf(int32_t n)
{
    return n >= 0 && n < int32_t(std::size(kNumberWords)) ? kNumberWords[n] : std::to_string(n);
}

// What a rival camp holds at the start: its people (its shaman left out),
// those of them armed and on guard, its huts or nests and its altars.
struct CampHolds {
    int32_t people = 0, guards = 0, homes = 0, altars = 0;
    bool operator==(const CampHolds&) const = default;
};

CampHolds HoldsOf(const Gamestate& gs, int32_t slot)
{
    CampHolds holds;
    for (BaseObject* o = gs.objectList->Next(nullptr); o; o = gs.objectList->Next(o)) {
        if (!Live(o) || o->GetOwner() != slot) continue;
        const int32_t type = o->Type;
        if (IsWorkerType(type)) {
            ++holds.people;
            const int32_t item = o->GetItem();
            if (o->GetJob() == ToUnderlying(JobId::Guard) && (IsRangedWeaponItem(item) || IsShieldWeaponItem(item)))
                ++holds.guards;
        }
        if (type == ToUnderlying(ObjectTypeId::NeanderthalHut) || type == ToUnderlying(ObjectTypeId::CroMagnonHut) ||
            type == ToUnderlying(ObjectTypeId::DinosaurNest))
            ++holds.homes;
        if (IsAltarType(type)) ++holds.altars;
    }
    return holds;
}

}  // namespace

// Where the briefing sends the warriors against the rival camps, it names
// the way each of them lies from the player's camp and no other; where it
// says the rival camps have grown, every one holds the people and armed
// guards it counts, more than one hut or nest and an altar, and where it
// does not, no rival camp starts with armed guards.
TEST_F(SampleCampaign, TheRivalCampsLieWhereAndHoldWhatTheBriefingSays)
{
    const std::filesystem::path objectives = dir.Path() / "objectives.ini";
    int32_t grown = 0;
    ForEachMission([&](const TribeCase& t, const MissionCase& m, const std::string&, const GameFileState&) {
        const std::string text = BriefingOf(objectives, t, m.mission);
        const std::vector<HexPos> fires = Campfires();
        const std::string where = SentenceWith(text, "march on the rival camps");
        if (!where.empty()) {
            std::set<std::string> named, lying;
            for (size_t i = 1; i < fires.size(); ++i) lying.insert(DirectionOf(fires[0], fires[i]));
            for (const char* way : kCompass)
                if (NamesDirection(where, way)) named.insert(way);
            EXPECT_EQ(named, lying) << where;
        }
        const std::vector<Rival> rivals = Rivals(*GetGamestate());
        ASSERT_FALSE(rivals.empty());
        const CampHolds first = HoldsOf(*GetGamestate(), rivals[0].slot);
        bool armed = false;
        for (const Rival& r : rivals) {
            const CampHolds holds = HoldsOf(*GetGamestate(), r.slot);
            armed = armed || holds.guards > 0;
            EXPECT_EQ(holds, first) << "the rival camp of slot " << r.slot << " differs from the first";
        }
        EXPECT_EQ(text.find("grown camp") != std::string::npos, armed) << text;
        if (!armed) return;
        ++grown;
        // A grown camp: more than its first hut or nest, and an altar.
        EXPECT_GT(first.homes, 1);
        EXPECT_GE(first.altars, 1);
        const std::string says = NumberWordOf(first.people) + " people, " + NumberWordOf(first.guards) +
                                 " armed, and a shaman" + (rivals.size() > 1 ? " each." : ".");
        EXPECT_NE(text.find(says), std::string::npos) << "no \"" << says << "\": " << text;
    });
    EXPECT_GE(grown, 1) << "no mission's rivals hold grown camps";
}

#include "sample_scenarios.h"

#include "sample_campaign.h"
#include "sample_world.h"

#include "ai/ai_player.h"
#include "core/game_random.h"
#include "files/file_link.h"
#include "files/game_info.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/session_link.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

struct Sample {
    std::string fileName;
    const char* title;
    SampleWorld world;
    // What wins the scenario (every other tribe dead unless a mission says
    // otherwise); the objectives text says the same.
    VictoryRule victory{};
    // How readily its computer players raid; -1 leaves them as the new
    // world drew them.
    int32_t aggressiveness = -1;
    // How many of their religion's six rituals the computer players' tribes
    // know; -1 leaves all six.
    int32_t rivalRituals = -1;
};

// The hut (the Saurians' nest), carver, armory and totem pole of each race
// (the totem pole of its religion).
constexpr int32_t kHutOf[4] = {0, 40, 41, 42};
constexpr int32_t kCarverOf[4] = {0, 43, 44, 45};
constexpr int32_t kArmoryOf[4] = {0, 46, 47, 48};
constexpr int32_t kTotemOf[4] = {0, 61, 63, 62};

// The victory rule of a campaign mission: every other tribe dead, or at
// least the numbers its goal asks of the tribe's own buildings (home,
// carver, armory, totem pole, in that order, the ones not asked left out).
VictoryRule MissionVictory(int32_t race, int32_t mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    VictoryRule rule;
    if (goal.defeatRivals) return rule;
    rule.condition = kVictoryNumberUnits;
    const int32_t asks[][2] = {{kHutOf[race], goal.homes},
                               {kCarverOf[race], goal.carvers},
                               {kArmoryOf[race], goal.armories},
                               {kTotemOf[race], goal.totems}};
    int slot = 0;
    for (const auto& ask : asks) {
        if (ask[1] <= 0) continue;
        rule.types[slot] = ask[0];
        rule.counts[slot] = ask[1];
        ++slot;
    }
    return rule;
}

// The player's camp starts with guards (`everyCamp`: every camp, on a map
// that people play against each other, so that each starts alike), unless
// the camp names its own number of guards.
std::vector<Sample> WithGuards(std::vector<Sample> samples, bool everyCamp)
{
    for (Sample& s : samples)
        for (SampleCamp& camp : s.world.camps)
            if ((everyCamp || camp.slot == 1) && camp.guards == 0) camp.guards = kSampleGuards;
    return samples;
}

std::vector<Sample> Samples()
{
    return WithGuards({
        // The player's camp: four pairs, every one of them on guard. Three
        // pairs left alone were worn down by the Saurians' raids (from their
        // camp in the north, about the third minute on) and lost before the
        // tenth minute from about one random stream in eighty; so was a
        // fourth pair unarmed, or rivals that raid less readily.
        {"small_valley.scn", "Small Valley",
         {2,
          {{40, 40, 18, 60}, {90, 30, 14, 90}, {100, 100, 20, 40}},
          {64, 80, 9, 0},
          {{1, 2, 30, 96, 4, kSampleWood, kSampleStone, 8}, {2, 1, 96, 60, 2}, {3, 3, 50, 20, 2}},
          6, 8}},
        {"great_plains.scn", "Great Plains",
         {3,
          {{60, 60, 30, 120}, {200, 50, 24, 80}, {180, 200, 40, 150}, {40, 210, 20, 60}},
          {128, 128, 16, 0},
          {{1, 2, 40, 180, 6}, {2, 1, 200, 120, 2}, {3, 3, 120, 40, 3}, {4, 2, 220, 220, 1}},
          14, 24}},
    }, false);
}

// Where a campaign mission from the third on is played, so that each opens
// on a camp and a land of its own that fit its name: the player's camp and
// the first rival's, the hills (a quarry beside each), the lake, a river
// with its ford, the forests and the beasts.
struct MissionLand {
    int32_t campCol, campRow;
    int32_t rivalCol, rivalRow;
    std::vector<SampleHill> hills;
    SampleHill lake;
    std::vector<SampleRiver> rivers;
    int32_t forests, animals;
};

MissionLand LandOf(int32_t mission)
{
    switch (mission) {
    case 3:  // Stone and Bone: under a stony ridge, beasts about
        return {40, 64, 100, 28, {{56, 50, 12, 100}, {95, 35, 12, 90}, {30, 100, 10, 80}}, {96, 100, 9, 0}, {}, 8, 9};
    case 4:  // River Crossing: a river below the camp, a ford a little east, the rival beyond it
        return {36, 38, 100, 100, {{20, 100, 10, 76}, {95, 107, 12, 90}, {100, 30, 12, 80}}, {0, 0, 0, 0},
                {{0, 53, 127, 57, 5, 44, 54, 4}}, 9, 8};
    case 5:  // Hunting Grounds: open land in the south-west, full of beasts
        return {40, 100, 100, 28, {{30, 60, 14, 80}, {95, 35, 12, 90}}, {0, 0, 0, 0}, {}, 12, 14};
    case 6:  // Shaman's Path: the north-west, a pass between two high hills to the east
        return {22, 30, 100, 28, {{50, 18, 12, 110}, {50, 62, 12, 110}, {95, 35, 12, 90}}, {100, 100, 10, 0}, {}, 11,
                10};
    case 7:  // Rafts at Dawn: on the shore of a great lake
        return {30, 64, 100, 28, {{20, 20, 10, 70}, {95, 35, 12, 90}, {100, 100, 12, 80}}, {64, 64, 18, 0}, {}, 12,
                11};
    case 8:  // The Great Herd: the south-east plains, the herds all around
        return {96, 96, 100, 28, {{30, 40, 16, 70}, {95, 35, 12, 90}}, {40, 100, 8, 0}, {}, 10, 20};
    case 9:  // Burning Hills: a camp among high hills
        return {64, 72, 100, 28, {{40, 50, 14, 100}, {88, 52, 14, 100}, {64, 104, 12, 90}, {95, 20, 10, 90}},
                {0, 0, 0, 0}, {}, 14, 12};
    default:  // The Last Stand: the south, with two rival tribes to the north and east
        return {64, 108, 100, 28, {{30, 40, 16, 70}, {95, 35, 12, 90}, {20, 90, 10, 80}}, {90, 100, 8, 0}, {}, 15,
                14};
    }
}

// The first two missions teach: the player's camp holds five pairs, so
// that the rival's bone gatherers and the warriors after them (the rival
// never sets out to raid there, CampaignGoal::rivalAggressiveness) do not
// take it before its eighteenth minute, even left alone.
constexpr int32_t kFirstMissionsPairs = 5;

// The player's pairs where the rival camps have grown.
constexpr int32_t kGrownRivalsPlayerPairs = 7;

// How far the beasts of the fifth and eighth missions keep from the way
// between the camps: a group that walks it sees them at its side but is not
// set on.
constexpr int32_t kClearWay = 12;

// A campaign mission's world: the player's camp (slot 1) of the campaign's
// tribe, with the store its goal gives, against the computer camps its goal
// names. The first two missions share a small valley; every later one has
// a land of its own (LandOf).
SampleWorld MissionWorld(const ObjectTypeTable& types, int32_t race, int32_t mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    const int32_t enemy = race % 3 + 1;
    const CampaignMaterials store = CampaignStartStore(types, race, mission);
    if (mission <= 2)
        return {2,
                {{30 + 10 * mission, 40, 16, 70}, {95, 35, 12, 90}},
                {64, 90, 8 + mission, 0},
                {{1, race, 28, 96, kFirstMissionsPairs, store.wood, store.stone, kSampleGuards},
                 {2, enemy, 100, 28, goal.rivalPairs}},
                5 + mission,
                6};
    const MissionLand land = LandOf(mission);
    // The player's camp: three pairs, and five from the sixth mission on,
    // when the rivals' scouts find it and their raids come, so that it holds
    // its first ten minutes even when nobody gives an order (four pairs left
    // alone in the sixth fell within them from about one stream in eight).
    // The third mission's camp, the first on a land of its own, has five too:
    // three pairs left alone there fell to the rival's first scouts within
    // six minutes. So has the fifth's, the first won by fighting: six
    // warriors sent through its beasts, as a first player sends them, were
    // lost before they reached the rival camp.
    // Against grown rival camps (CampaignRivalCampOf) the camp holds seven,
    // the war band that fights through them: five pairs were lost there
    // from most streams, eight from one in thirteen.
    const CampaignRivalCamp rival = CampaignRivalCampOf(race, mission);
    const int32_t pairs = rival.guards > 0 ? kGrownRivalsPlayerPairs : mission >= 5 || mission == 3 ? 5 : 3;
    SampleWorld world{2,
                      land.hills,
                      land.lake,
                      {{1, race, land.campCol, land.campRow, pairs, store.wood, store.stone, kSampleGuards},
                       {2, enemy, land.rivalCol, land.rivalRow, goal.rivalPairs}},
                      land.forests,
                      land.animals,
                      land.rivers};
    // The fifth mission's warriors walk the way to the rival camp through
    // the beasts' grounds: a tyrannosaur with its raptors standing on that
    // way killed all ten of them, whichever tribe they were. The beasts
    // graze off it. So do the eighth's herds, which ate the rival's scouts
    // sent through them: its camp never learnt where the player's lay.
    if (mission == 5 || mission == 8) world.clearWay = kClearWay;
    // A third tribe lives in the north-east, about as far from the player
    // as the first rival: nearer, its builders and their guards reached the
    // player's camp within minutes, and a camp left alone was lost before
    // its player had looked round.
    if (goal.rivals > 1) world.camps.push_back({3, (race + 1) % 3 + 1, 118, 36, goal.rivalPairs});
    for (SampleCamp& camp : world.camps) {
        if (camp.slot == 1) continue;
        camp.members = rival.pairs;
        camp.guards = rival.guards;
        camp.moreHuts = rival.moreHuts;
        camp.altar = rival.altar;
    }
    return world;
}

// The campaign's tribes, in the order their missions are listed, with the
// prefix of their mission files.
struct CampaignTribe {
    const char* prefix;
    int32_t race;
};
constexpr CampaignTribe kCampaignTribes[] = {{"neander", 1}, {"cromag", 2}, {"saurian", 3}};

std::string MissionFileName(const CampaignTribe& t, int32_t mission)
{
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "%s%02d.scn", t.prefix, int(mission));
    return fileName;
}

// Missions `first`..`last` of every tribe's campaign, tribe by tribe, their
// stores priced by `types`.
std::vector<Sample> Campaign(const ObjectTypeTable& types, int32_t first = 1, int32_t last = kCampaignMissions)
{
    std::vector<Sample> out;
    for (const CampaignTribe& t : kCampaignTribes) {
        for (int32_t mission = std::max(first, 1); mission <= std::min(last, kCampaignMissions); ++mission) {
            // The scenario's own title is the mission's name: the game title
            // of a mission started afresh, as a saved one takes it from the
            // objectives.
            out.push_back(Sample{MissionFileName(t, mission), CampaignMissionName(mission),
                                 MissionWorld(types, t.race, mission), MissionVictory(t.race, mission),
                                 CampaignGoalOf(mission).rivalAggressiveness, CampaignGoalOf(mission).rivalRituals});
        }
    }
    return out;
}

// The multiplayer maps, named by the map-code rule ("mplay", the player
// count and three more characters): one camp per player.
std::vector<Sample> Multiplayer()
{
    return WithGuards({
        {"mplay2_rv.scn", "River Valley",
         {2,
          {{30, 30, 16, 70}, {100, 100, 16, 70}},
          {64, 64, 10, 0},
          {{1, 2, 30, 96, 3}, {2, 1, 100, 30, 3}},
          8, 8}},
        // Each camp deep in its corner, as far from the beasts of the middle
        // as the map allows.
        {"mplay4_00.scn", "Four Corners",
         {2,
          {{64, 20, 14, 80}, {64, 108, 14, 80}},
          {64, 64, 8, 0},
          {{1, 2, 16, 16, 2}, {2, 1, 112, 16, 2}, {3, 3, 16, 112, 2}, {4, 2, 112, 112, 2}},
          10, 10}},
    }, true);
}

// Gives each sample scenario the chooser's preview: the map seen from above,
// water blue and land green, lighter with height (the game itself takes the
// minimap's picture).
class PictureLink : public FileLink {
public:
    explicit PictureLink(const HexMap& map) : map_(map) {}
    bool ExportThumbnail(Thumbnail& picture, bool) override
    {
        if (map_.width <= 0 || map_.height <= 0 || !map_.cells) return false;
        for (int32_t x = 0; x < 128; ++x) {
            for (int32_t y = 0; y < 128; ++y) {
                const HexCell& cell = map_.cells[(y * map_.height / 128) * map_.width + x * map_.width / 128];
                const int32_t light = std::clamp(cell.Height() / 8, 0, 31);
                const bool water = cell.Liquid() != LiquidType::None && cell.LiquidLevel() > cell.Height();
                const uint16_t word = water ? uint16_t(0x0010 + std::min(light, 15))
                                            : uint16_t(((light / 2) << 11) | ((20 + light) << 5) | (light / 3));
                picture.words[size_t(x) * 128 + size_t(y)] = word;
            }
        }
        return true;
    }

private:
    const HexMap& map_;
};

bool BuildAndWrite(const Sample& s, const fs::path& folder)
{
    // Every world starts where a new program starts (object and timed event
    // ids from 1, the synchronised random table built afresh, which seeds
    // this thread's random numbers as every world read does), so that a file
    // holds the same bytes whichever worlds were built before it: the one
    // mission a test writes is the mission the data folder ships.
    FreeGameRandomTable();
    ResetObjectIds();
    SetNextTimedEventId(1);
    auto* map = new HexMap();
    std::unique_ptr<HexMap> owner(map);
    Gamestate* gs = map->Create(s.world.sizeCode) ? GetGamestate() : nullptr;
    if (!gs) return false;
    bool ok = BuildSampleWorld(*gs, *map, s.world);
    ScenarioRules& rules = GetScenarioRules();
    rules.Reset();
    rules.victory = s.victory;
    // Every camp but the first may be a computer player's.
    for (size_t i = 1; i < s.world.camps.size(); ++i) {
        const int32_t slot = s.world.camps[i].slot;
        rules.AIIntelligence[slot] = kSampleIntelligence;
        rules.AIMilitarism[slot] = kSampleMilitarism;
        rules.AIAggressiveness[slot] = kSampleAggressiveness;
        rules.AICreativity[slot] = kSampleCreativity;
        // The writer keeps the personality the computer player holds.
        if (Tribe* tribe = s.rivalRituals >= 0 ? gs->GetTribe(slot) : nullptr) tribe->SetRitualsKnown(s.rivalRituals);
        AiPlayer* ai = s.aggressiveness >= 0 ? gs->aiPlayers[slot].get() : nullptr;
        if (ai) {
            int32_t intelligence = 0, militarism = 0, aggressiveness = 0, creativity = 0;
            ai->GetPersonality(intelligence, militarism, aggressiveness, creativity);
            ai->SetPersonality(intelligence, militarism, s.aggressiveness, creativity);
        }
    }
    FileLink* previous = &GetFileLink();
    PictureLink picture(*map);
    SetFileLink(&picture);
    ok = ok && WriteScenario(folder / s.fileName, s.title);
    SetFileLink(previous);
    if (!ok) std::fprintf(stderr, "sample_data: could not build %s\n", s.fileName.c_str());
    return ok;
}

}  // namespace

std::vector<std::string> SampleScenarioNames()
{
    std::vector<std::string> names;
    for (const Sample& s : Samples()) names.push_back(s.fileName);
    return names;
}

std::vector<std::string> MultiplayerScenarioNames()
{
    std::vector<std::string> names;
    for (const Sample& s : Multiplayer()) names.push_back(s.fileName);
    return names;
}

std::vector<std::string> CampaignScenarioNames()
{
    std::vector<std::string> names;
    for (const CampaignTribe& t : kCampaignTribes)
        for (int32_t mission = 1; mission <= kCampaignMissions; ++mission) names.push_back(MissionFileName(t, mission));
    return names;
}

namespace {

// The worlds the samples are built in are made as a network game makes its
// worlds: the built-in types are set up again and no definitions file is read
// or written, so a player's edited file never reaches the samples, and the
// log does not say once for every scenario that a file was not applied.
struct BuiltInTypesOnly final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

// Writes the samples `make` gives with an object-type table in place (a
// built-in one when none is set): the worlds are made with it too, since a
// mission's store follows the costs of the buildings its goal asks.
bool WriteAll(const std::function<std::vector<Sample>(const ObjectTypeTable&)>& make, const fs::path& scenarioFolder)
{
    std::error_code ec;
    fs::create_directories(scenarioFolder, ec);
    std::unique_ptr<ObjectTypeTable> ownTable;
    if (!GetObjectTypeTable()) {
        ObjectTypeServices services;
        // Only the built-in types.
        services.IsNetworkGame = [] { return true; };
        const std::string dataFolder = scenarioFolder.parent_path().string();
        services.DefinitionsDir = [dataFolder] { return dataFolder; };
        ownTable = std::make_unique<ObjectTypeTable>(std::move(services));
        ownTable->Reset();
        SetObjectTypeTable(ownTable.get());
    }
    const ObjectTypeTable& types = *GetObjectTypeTable();
    InstallGamestateMapHooks();
    SessionLink& before = GetSessionLink();
    BuiltInTypesOnly builtIn;
    SetSessionLink(&builtIn);
    bool ok = true;
    for (const Sample& s : make(types)) ok = BuildAndWrite(s, scenarioFolder) && ok;
    SetSessionLink(&before);
    if (ownTable) SetObjectTypeTable(nullptr);
    return ok;
}

}  // namespace

bool WriteSampleScenarios(const fs::path& scenarioFolder)
{
    return WriteAll([](const ObjectTypeTable&) { return Samples(); }, scenarioFolder);
}

bool WriteCampaignScenarios(const fs::path& scenarioFolder, int32_t firstMission, int32_t lastMission)
{
    return WriteAll([=](const ObjectTypeTable& types) { return Campaign(types, firstMission, lastMission); },
                    scenarioFolder);
}

bool WriteMultiplayerScenarios(const fs::path& scenarioFolder)
{
    return WriteAll([](const ObjectTypeTable&) { return Multiplayer(); }, scenarioFolder);
}

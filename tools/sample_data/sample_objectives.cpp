#include "sample_objectives.h"

#include "sample_campaign.h"
#include "sample_world.h"

#include "ai/ai_player.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "world/race_id.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The campaign's tribe of one section: its race, and the words for its
// people. Its rivals are the races the scenarios set against it: the first
// camp race % 3 + 1, the second (in the missions that have one) the third
// race.
struct CampaignTribe {
    const char* section;
    int32_t race;        // 1 Neanderthal, 2 Cromagnon, 3 Saurian
    const char* home;    // what the tribe lives in: a hut, or the Saurians' nest
    const char* armed;   // what its men and women take at the armory
    const char* shaman;  // what the selection page calls its shaman
};

const char* PeopleOf(int32_t race)
{
    return race == RaceId::Neanderthal ? "Neanderthals" : race == RaceId::Cromagnon ? "Cromagnons" : "Saurians";
}
int32_t RivalRace(int32_t race)
{
    return race % 3 + 1;
}
int32_t ThirdRace(int32_t race)
{
    return (race + 1) % 3 + 1;
}

// What a rival's shamans do to the player's camp with each ritual that
// reaches it, in words. The rituals a tribe knows are the first ones of its
// religion's run (CampaignGoal::rivalRituals); the others of the run only
// strengthen the rival's own people or shape the land.
struct RitualHarm {
    RitualId ritual;
    const char* words;
};
constexpr RitualHarm kRitualHarms[] = {
    {RitualId::Petrify, "turn people to stone"},
    {RitualId::Earthquake, "send earthquakes"},
    {RitualId::Volcano, "raise volcanoes"},
    {RitualId::Inferno, "rain fire"},
    {RitualId::TarPit, "sink buildings in tar"},
    {RitualId::RaiseDead, "raise the dead"},
    {RitualId::Plague, "spread plague"},
    {RitualId::LightningBolt, "call lightning"},
    {RitualId::Meteor, "drop burning rocks"},
    {RitualId::Geyser, "raise geysers"},
    {RitualId::Tornado, "send tornadoes"},
};

// "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& items)
{
    std::string list;
    for (size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return list;
}

// What the shamans of a tribe of `race` do to the player's camp, knowing
// the first `known` rituals of their religion.
std::vector<std::string> RitualHarms(int32_t race, int32_t known)
{
    std::vector<std::string> harms;
    const int32_t first = FirstReligionRitual(SampleReligionOf(race));
    for (int32_t r = first; r < first + std::min(known, kReligionRitualCount); ++r)
        for (const RitualHarm& h : kRitualHarms)
            if (h.ritual == r) harms.push_back(h.words);
    return harms;
}

const char* const kNumbers[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                 "ten", "eleven", "twelve"};

// "three", or the digits past twelve.
std::string NumberWord(int32_t n)
{
    return n >= 0 && n < int32_t(std::size(kNumbers)) ? kNumbers[n] : std::to_string(n);
}

// "three huts", "two armories", "one carver".
std::string Count(int32_t n, const std::string& one, const std::string& many)
{
    return NumberWord(n) + " " + (n == 1 ? one : many);
}

// The rival camps that have grown before the mission starts, as the
// scenario places them: their people, those of them armed on guard, and
// their shaman.
std::string GrownCamps(const CampaignRivalCamp& camp, int32_t rivals)
{
    return std::string(rivals > 1 ? " from grown camps of " : " from a grown camp of ") +
           Count(2 * camp.pairs, "person", "people") + ", " + NumberWord(camp.guards) + " armed, and a shaman" +
           (rivals > 1 ? " each" : "");
}

// The danger a mission's rivals hold, as its briefing names it, and how a
// player answers it: their raids, as readily as their computer players set
// out (CampaignGoal::rivalAggressiveness) and as soon as their scouts find
// the camp (a tribe of kScoutingRivalPairs sends them out from the start),
// and their shamans' rituals; from the seventh mission on, the catapults and
// javelin throwers a Cromagnon rival raises once grown (no other tribe's
// computer player builds them, and no camp starts with one). Rival camps
// grown before the start (armed guards among them) are told with their
// raids: they are big enough to send scouts out.
//
// A computer player no more aggressive than kRaidWhileExpandingAbove sends
// its warriors only once its camp has grown. In the building missions from
// the sixth on, whose rival scouts from the start, a camp left alone met its
// shamans' first strike from about the fourth minute and its first armed
// raiders from about the tenth (from the fifth to past the thirtieth, stream
// by stream), and a player who began to build after five minutes looking
// round mostly won before those raiders came: the briefing promises the
// rituals where the scouts see the camp, and the raid once grown.
std::string Danger(const CampaignTribe& t, int mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    const CampaignRivalCamp camp = CampaignRivalCampOf(t.race, mission);
    const std::string rivals = std::string(PeopleOf(RivalRace(t.race))) +
                               (goal.rivals > 1 ? std::string(" and the ") + PeopleOf(ThirdRace(t.race)) : "");
    // Each rival's shamans are named with what they do: two tribes of other
    // religions know other rituals.
    const std::vector<std::string> harms = RitualHarms(RivalRace(t.race), goal.rivalRituals);
    const std::vector<std::string> thirdHarms =
        goal.rivals > 1 ? RitualHarms(ThirdRace(t.race), goal.rivalRituals) : std::vector<std::string>{};
    const bool raidsOnceGrown = goal.rivalAggressiveness > 0 && goal.rivalAggressiveness <= kRaidWhileExpandingAbove;
    std::string text;
    if (raidsOnceGrown && camp.pairs >= kScoutingRivalPairs && camp.guards == 0 && goal.rivals == 1 &&
        !goal.defeatRivals) {
        // A building mission's rival that scouts from the start: its shamans
        // strike first, its warriors come in time, and the briefing tells
        // them in that order.
        text = "Their scouts find your camp within minutes" +
               (harms.empty() ? std::string(".")
                              : ", and their shamans " + ListOf(harms) + " where they see it: kill the scouts early.") +
               " The " + rivals + " raid once their camp has grown, from about the tenth minute.";
    } else {
        text = goal.rivalAggressiveness == 0
                   ? "The " + rivals + " hunt and gather bones in this valley, and in time their warriors come to "
                                       "your camp. Guards keep only the campfire: build near it, and click a foe to "
                                       "send them after it."
               : !raidsOnceGrown
                   ? "The " + rivals + " raid from the first minutes, once their scouts find your camp: arm hunters "
                                       "before you build."
               : camp.pairs >= kScoutingRivalPairs
                   ? "Their scouts find your camp within minutes; the " + rivals + " raid it" +
                         (camp.guards > 0 ? GrownCamps(camp, goal.rivals) : "") + "."
                   : "The " + rivals + " raid the camps they find once their own has grown" +
                         (goal.defeatRivals ? "." : ": keep your warriors ready.");
        if (!harms.empty()) {
            const std::string shamans =
                thirdHarms.empty() ? "their shamans " + ListOf(harms)
                                   : std::string("the ") + PeopleOf(RivalRace(t.race)) + "' shamans " +
                                         ListOf(harms) + "; the " + PeopleOf(ThirdRace(t.race)) + "' " +
                                         ListOf(thirdHarms);
            text += " Where their scouts see your camp, " + shamans + ": kill the scouts early.";
        }
    }
    const bool cromagnonRival = RivalRace(t.race) == RaceId::Cromagnon ||
                                (goal.rivals > 1 && ThirdRace(t.race) == RaceId::Cromagnon);
    if (mission >= 7 && cromagnonRival)
        text += " Sally out against their catapults and javelin throwers.";
    return text;
}

// Ten missions per tribe: a name (sample_campaign.h), a title for the
// briefing and its text.

// Where each mission is played, as its map has it (sample_scenarios.cpp);
// the first two share the small valley and say nothing of it, and the last
// says where its warriors go.
const char* const kMissionLands[10] = {
    "",
    "",
    "Your camp lies below a stony ridge to the north-east, where the quarries are.",
    "A river runs just south of your camp; its only ford lies a little to the east.",
    "Your camp lies in the south-west, the rival camp far to the north-east.",
    "Two high hills stand east of your camp; the path between them leads toward the rival camp.",
    "Your camp stands on the western shore of a great lake.",
    "Your camp lies on the south-eastern plains.",
    "Your camp lies among high hills.",
    "Then march on the rival camps north and north-east.",
};

// The beasts that roam nearest the player's camp in each mission's land,
// and where (the land is the same for every tribe): people sent that way,
// to fell trees or look round, meet them.
const char* const kMissionBeasts[10] = {
    "Raptors and tyrannosaurs roam to the north and north-east.",
    "Raptors and tyrannosaurs roam to the north and north-east.",
    "Raptors, tyrannosaurs and pterodactyls roam to the north, north-west and south.",
    "Raptors, tyrannosaurs and pterodactyls roam to the north-east, east, south-east and south.",
    "Raptors and tyrannosaurs roam to the north-west, north and east.",
    "Raptors and pterodactyls roam to the south and south-east.",
    "Raptors and tyrannosaurs roam to the north, north-east and south.",
    "Raptors, tyrannosaurs and pterodactyls roam to the north-west, west and south-west.",
    "Raptors, tyrannosaurs and pterodactyls roam to the east, south, south-west and north-west.",
    "Raptors, tyrannosaurs and pterodactyls roam to the west, north-west, north and north-east.",
};

// What the store lacks for the goal's buildings, and how gatherers fetch
// it: a gatherer keeps to what it fetched last, and one newly set to gather
// makes for whichever source lies nearest it, mostly trees, so the sure way
// to stone is to send gatherers to a quarry.
std::string Materials(const CampaignMaterials& cost, const CampaignMaterials& store)
{
    const bool wood = store.wood < cost.wood, stone = store.stone < cost.stone;
    if (!wood && !stone) return " Your store pays for them.";
    if (!stone) return " Your store lacks wood: new gatherers fetch what lies nearest, mostly wood.";
    return std::string(" Your store lacks ") + (wood ? "wood and stone; for stone" : "stone") +
           ": select gatherers and click the grey quarry east of your camp.";
}

// The table the goals are priced with: the caller's, as the scenarios'
// stores are priced, or the built-in types (kept in `builtIn`) when there
// is none.
const ObjectTypeTable& PricingTypes(std::unique_ptr<ObjectTypeTable>& builtIn)
{
    if (const ObjectTypeTable* types = GetObjectTypeTable()) return *types;
    builtIn = std::make_unique<ObjectTypeTable>(ObjectTypeServices{});
    return *builtIn;
}

// How the tribe's totem poles are had: they are not on the build page, and
// the mana comes from people given the pray job, the shaman among them, who
// like everyone else waits for that job.
std::string TotemHow(const CampaignTribe& t)
{
    return std::string(" Totem poles: cast Raise Totem Pole (fourth tab); for mana, give people the pray job, your ") +
           t.shaman + " too.";
}

// A mission's goal as the player reads it: exactly what its scenario's
// victory rule asks (sample_campaign.h), and what the player needs to do it.
// The first two missions ask for one more of two buildings beside the ones
// the camp has.
std::string Goal(const CampaignTribe& t, int mission, const ObjectTypeTable& types)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    if (goal.defeatRivals) {
        // Arming is told in words, as no pointer shape shows it: a click on
        // the armory arms a member with the hunt or guard job (one with no
        // job, or gathering or building, only walks there), and the
        // selection page's weapon button is lit for all but gatherers and
        // builders.
        const std::string arming = " Arm warriors: give people the hunt or guard job and click your armory, or "
                                   "press the selection page's weapon button";
        return goal.rivals > 1 ? "Defeat every rival tribe, to the last member." + arming +
                                     "."
                               : std::string("Drive the ") + PeopleOf(RivalRace(t.race)) +
                                     " from these lands: no member of their tribe may be left alive." + arming + "; " +
                                     t.armed + ". Then send them against the camp.";
    }
    // The first two missions ask for one more of each building the camp
    // has; the later ones name the whole numbers.
    std::vector<std::string> asks;
    const auto ask = [&](int32_t n, const std::string& one, const std::string& many) {
        if (n > 0) asks.push_back(mission <= 2 ? "a second " + one : Count(n, one, many));
    };
    const std::string home = t.home;
    ask(goal.homes, home, home + "s");
    ask(goal.carvers, "carver", "carvers");
    ask(goal.armories, "armory", "armories");
    ask(goal.totems, "totem pole", "totem poles");
    std::string text = mission <= 2 ? "Raise " + ListOf(asks) + " beside the campfire."
                                    : "Have " + ListOf(asks) + " standing.";
    text += Materials(CampaignGoalCost(types, t.race, mission), CampaignStartStore(types, t.race, mission));
    if (goal.totems > 0) text += TotemHow(t);
    return text;
}

}  // namespace

std::string ObjectivesIni()
{
    std::unique_ptr<ObjectTypeTable> builtIn;
    const ObjectTypeTable& types = PricingTypes(builtIn);
    const CampaignTribe tribes[] = {
        {"NEANDERTHAL", 1, "hut", "the men take a club there, the women a throwing axe", "Neanderthal Shaman"},
        {"CROMAGNON", 2, "hut", "the men take a bow there, the women a boomerang", "Cromagnon Shaman"},
        {"SAURIAN", 3, "nest", "each takes a javelin there", "Saurian Shaman"},
    };
    std::string ini;
    for (const CampaignTribe& t : tribes) {
        ini += std::string("[") + t.section + "]\r\n";
        for (int m = 1; m <= 10; ++m) {
            const std::string n = std::to_string(m);
            ini += "Name" + n + "=" + CampaignMissionName(m) + "\r\n";
            // The objectives box shows the title over the game's title,
            // which is the mission's name: the title says whose mission it
            // is, not the name again.
            ini += "Title" + n + "=Mission " + n + ": The " + PeopleOf(t.race) + "\r\n";
            std::string land = kMissionLands[m - 1];
            const std::string beasts = kMissionBeasts[m - 1];
            if (!beasts.empty()) land += (land.empty() ? "" : " ") + beasts;
            ini += "Text" + n + "=" + Goal(t, m, types) + (land.empty() ? "" : " " + land) + "\\n\\n" + Danger(t, m) +
                   "\r\n";
        }
    }
    ini += "[MULTIPLAYER]\r\n";
    ini += "small_valley.scn=The Small Valley\r\n";
    ini += "great_plains.scn=The Great Plains\r\n";
    ini += "mplay2_rv.scn=River Valley\r\n";
    ini += "mplay4_00.scn=Four Corners\r\n";
    return ini;
}

std::string MissionHelpIni()
{
    // The help walks through the first Cromagnon mission (the game reads it
    // for that mission alone): what its store lacks is said from the same
    // prices as its briefing's.
    std::unique_ptr<ObjectTypeTable> builtIn;
    const ObjectTypeTable& types = PricingTypes(builtIn);
    const CampaignMaterials cost = CampaignGoalCost(types, ToUnderlying(RaceId::Cromagnon), 1);
    const CampaignMaterials store = CampaignStartStore(types, ToUnderlying(RaceId::Cromagnon), 1);
    const bool wood = store.wood < cost.wood, stone = store.stone < cost.stone;
    const std::string lacks = wood && stone ? "wood and stone" : wood ? "wood" : "stone";
    const std::string shortStore =
        !wood && !stone ? "Your store pays for both buildings: place the carver the same way."
                        : "Your store lacks " + lacks + " for both buildings: it pays for one, not for two. Keep the "
                              "gatherers at " + (!stone ? "the trees" : !wood ? "the quarry" : "work, some at the quarry") +
                              ", and when the strip shows enough " + lacks + ", place the carver the same way.";
    // The game runs ten ticks a second at normal speed: a message every
    // half minute or less, the goal first and then each step of the loop,
    // while the player has time to try the one before.
    struct Message {
        int32_t tick;
        std::string text;
    };
    const Message messages[] = {
        {40, "Welcome to your first camp. Your people wait by the campfire. Hold the left mouse button and drag "
             "a box around them to select them: the selection page of the side bar shows who is chosen. A right "
             "click on one of your people selects that one alone."},
        {200, "What does a mission ask? The Info button at the top of the side bar, then Objectives, tells you. "
              "Here it is a second hut and a second carver standing beside the campfire."},
        {400, "Jobs say what your people do. With people selected, the job buttons of the selection page set "
              "their work (the pointer on a button shows its name). Give most of them the gather job, or press "
              "Ctrl+R: they fetch from whatever lies nearest, mostly trees. The strip along the top counts your "
              "stone and wood."},
        {520, "Gatherers keep to what they fetched last. To send some to another source, select them and click "
              "it: a tree for wood, or the grey quarry ground just east of the camp for stone."},
        {650, "Now select two or three others and give them the build job, or press Ctrl+B. Builders raise what "
              "you place, and carry its wood and stone from your store."},
        {900, "To build, open the second tab at the foot of the side bar (the Tab key steps through the tabs). "
              "The pointer on a building shows its name and its cost in stone and wood. With your builders "
              "selected, click the hut, then a place near the camp where the hexes show green."},
        {1200, shortStore},
    };
    std::string ini = "[Help]\r\n";
    for (size_t i = 0; i < std::size(messages); ++i) {
        const std::string n = std::to_string(i);
        ini += "Text" + n + "=" + messages[i].text + "\r\n";
        ini += "Turn" + n + "=" + std::to_string(messages[i].tick) + "\r\n";
    }
    return ini;
}

std::string ListServerIni()
{
    // The project's list server and metaserver, on this machine.
    return "[BootSettings]\r\n"
           "DisableMetaserver=0\r\n"
           "IsMetaserverIP=1\r\n"
           "MetaserverIP=127.0.0.1\r\n"
           "MetaserverPort=27900\r\n"
           "Port=27901\r\n";
}

std::string CreditsIni()
{
    struct Section {
        const char* name;
        std::initializer_list<const char*> lines;
    };
    const Section sections[] = {
        {"Design", {"The Emberfall team", "after a design of hex maps and fire"}},
        {"Programming", {"Simulation and world", "Screens and interface", "Network play", "Sound and movies"}},
        {"Art", {"Generated sprites and terrain", "Interface pieces and fonts"}},
        {"Sound", {"Generated effects and tones", "Menu and battle music"}},
        {"Testing", {"Everyone who played the sample valley"}},
        {"Thanks", {"You, for playing"}},
    };
    std::string ini;
    for (const Section& section : sections) {
        ini += std::string("[") + section.name + "]\r\n";
        int line = 1;
        for (const char* text : section.lines) ini += "Line" + std::to_string(line++) + "=" + text + "\r\n";
    }
    return ini;
}

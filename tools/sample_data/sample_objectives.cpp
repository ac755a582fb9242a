#include "sample_objectives.h"

#include "sample_campaign.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Tribe {
    const char* section;
    const char* people;
    const char* rival;   // the tribe of the first computer camp
    const char* third;   // the tribe of the second, in the missions that have one
    const char* home;  // what the tribe lives in: a hut, or the Saurians' nest
    const char* armed;   // what its men and women take at the armory
    int32_t rivalRace;   // 1 Neanderthal, 2 Cromagnon, 3 Saurian
};

// What the rival's shamans can do to the player's camp by ritual, by race
// (each race keeps its own religion) and by the rituals its tribe knows
// (CampaignGoal::rivalRituals): the religion's third to sixth rituals, in
// rising strength; the first two never reach the player.
const char* const kRivalRitualHarm[4][4] = {
    {},
    {"turn your people to stone", "", "shake your buildings with earthquakes", "raise a volcano under your camp"},
    {"strike your people with lightning", "drop burning rocks on them", "raise geysers under your buildings",
     "send tornadoes through your camp"},
    {"rain fire on your people", "sink your buildings in tar", "raise the dead against you",
     "send plague among your people"},
};

// The danger a mission holds, as its briefing names it, and how a player
// answers it.
std::string Danger(const Tribe& t, int mission)
{
    const CampaignGoal& goal = CampaignGoalOf(mission);
    const std::string rivals = goal.rivals > 1 ? std::string(t.rival) + " and the " + t.third : std::string(t.rival);
    // The ninth mission's rival raids from its first minutes, while the goal
    // asks only for buildings: the briefing says so, and how to be ready
    // before the first site is placed.
    std::string text =
        mission == 9
            ? "The " + rivals + " raid from the first minutes: before you build, give a few people the guard job, "
                                "arm them at the armory and keep them at the camp."
        : mission <= 2 ? "The " + rivals + " hunt and gather bones in this valley, and in time their warriors come "
                                           "to your camp. Keep your guards by the campfire and finish your "
                                           "buildings before then."
                       : "The " + rivals + " raid the camps they find: keep your warriors ready.";
    std::vector<std::string> harms;
    for (int32_t r = 3; r <= goal.rivalRituals && r <= 6; ++r) {
        // The first rival's rituals are named, the second's only said to be
        // as strong.
        const char* harm = kRivalRitualHarm[t.rivalRace][r - 3];
        if (*harm) harms.push_back(harm);
    }
    if (!harms.empty()) {
        std::string list;
        for (size_t i = 0; i < harms.size(); ++i)
            list += (i == 0 ? "" : i + 1 == harms.size() ? " and " : ", ") + harms[i];
        text += std::string(" Once their scouts see your camp, their shamans ") + list +
                (goal.rivals > 1 ? " (the " + std::string(t.third) + "' as strongly)" : "") +
                ": strike their scouts down early.";
    }
    if (mission >= 7)
        text += " Their javelin throwers and catapults shoot from afar: send warriors out against them.";
    return text;
}

// Ten missions per tribe: a name (sample_campaign.h), a title for the
// briefing and its text.

// Where each mission is played, as its map has it (sample_scenarios.cpp);
// the first two share the small valley and say nothing of it.
const char* const kMissionLands[10] = {
    "",
    "",
    "Your camp lies below a stony ridge to the north-east, where the quarries are; beasts roam the land around.",
    "A river runs just south of your camp. Its only ford lies a little to the east, and the rival camp far beyond.",
    "Your camp lies in the south-west; tyrannosaurs and raptors graze beside the way north-east to the rival camp.",
    "Two high hills stand east of your camp; the path between them leads on toward the rival camp.",
    "Your camp stands on the western shore of a great lake.",
    "Your camp lies on the south-eastern plains, where the great herd roams.",
    "Your camp lies among high hills, with little open ground between them.",
    "The rival camps lie far to the north and the north-east.",
};

// How stone is had, said in every building mission: a gatherer keeps to
// what it fetched last, and one newly set to gather makes for whichever
// source lies nearest it, mostly trees: the sure way to stone is to send
// gatherers to a quarry.
const char* const kStoneHow = " New gatherers take what lies nearest, mostly trees, and keep to it: for stone, "
                              "select some and click the grey quarry east of your camp.";

const char* const kNumbers[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// "three huts", "two armories", "one carver".
std::string Count(int32_t n, const std::string& one, const std::string& many)
{
    const std::string number = n >= 0 && n < 10 ? kNumbers[n] : std::to_string(n);
    return number + " " + (n == 1 ? one : many);
}

// A mission's goal as the player reads it: exactly what its scenario's
// victory rule asks (sample_campaign.h). The first two missions ask for one
// more of two buildings beside the ones the camp has.
std::string Goal(const Tribe& t, int mission)
{
    if (mission == 1)
        return std::string("Raise a second ") + t.home +
               " and a second carver beside the campfire: set your people to gather wood and stone, and to build." +
               kStoneHow;
    if (mission == 2)
        return std::string("Raise a second armory and a second totem pole: build the armory, and set people to "
                           "pray until your shaman has the mana for the totem pole's ritual.") +
               kStoneHow;
    const CampaignGoal& goal = CampaignGoalOf(mission);
    if (goal.defeatRivals) {
        // The first fighting mission's words tell how arming is done, as no
        // pointer shape shows it: a click on the armory arms a member with
        // the hunt or guard job (one with no job, or gathering or building,
        // only walks there), and the selection page's weapon button is lit
        // for all but gatherers and builders. The last mission only reminds.
        const std::string arming = std::string(" Arm warriors at the armory: give people the hunt or guard job and "
                                               "click your armory, or use the selection page's weapon button; ") +
                                   t.armed + ".";
        return goal.rivals > 1 ? "Defeat every rival tribe: the mission is won when no member of any other tribe "
                                 "is left alive. Arm your warriors at the armory, then send them against the camps."
                               : std::string("Drive the ") + t.rival +
                                     " from these lands: the mission is won when no member of their tribe is left "
                                     "alive." + arming + " Then send them against the camp.";
    }
    std::vector<std::string> asks;
    const std::string home = t.home;
    if (goal.homes > 0) asks.push_back(Count(goal.homes, home, home + "s"));
    if (goal.carvers > 0) asks.push_back(Count(goal.carvers, "carver", "carvers"));
    if (goal.armories > 0) asks.push_back(Count(goal.armories, "armory", "armories"));
    if (goal.totems > 0) asks.push_back(Count(goal.totems, "totem pole", "totem poles"));
    std::string list;
    for (size_t i = 0; i < asks.size(); ++i)
        list += (i == 0 ? "" : i + 1 == asks.size() ? " and " : ", ") + asks[i];
    std::string text = "Have " + list + " of your own standing." + kStoneHow;
    // How a totem pole is had is said until the player has raised some.
    if (goal.totems > 0 && mission <= 4) text += " Totem poles rise by your shaman's ritual, once prayers give the mana.";
    return text;
}

}  // namespace

std::string ObjectivesIni()
{
    const Tribe tribes[] = {
        {"NEANDERTHAL", "Neanderthals", "Cromagnons", "Saurians", "hut",
         "the men take a club there, the women a throwing axe", 2},
        {"CROMAGNON", "Cromagnons", "Saurians", "Neanderthals", "hut",
         "the men take a bow there, the women a boomerang", 3},
        {"SAURIAN", "Saurians", "Neanderthals", "Cromagnons", "nest", "each takes a javelin there", 1},
    };
    std::string ini;
    for (const Tribe& t : tribes) {
        ini += std::string("[") + t.section + "]\r\n";
        for (int m = 1; m <= 10; ++m) {
            const std::string n = std::to_string(m);
            ini += "Name" + n + "=" + CampaignMissionName(m) + "\r\n";
            // The objectives box shows the title over the game's title,
            // which is the mission's name: the title says whose mission it
            // is, not the name again.
            ini += "Title" + n + "=Mission " + n + ": The " + t.people + "\r\n";
            const std::string land = kMissionLands[m - 1];
            ini += "Text" + n + "=" + Goal(t, m) + (land.empty() ? "" : " " + land) + "\\n\\n" + Danger(t, m) + "\r\n";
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
    // The game runs ten ticks a second at normal speed: a message every
    // half minute or less, the goal first and then each step of the loop,
    // while the player has time to try the one before.
    struct Message {
        int32_t tick;
        const char* text;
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
        {520, "Gatherers keep to what they fetched last. For stone, select a few gatherers and click the grey "
              "quarry ground just east of the camp: they dig there and bring the stone home."},
        {650, "Now select two or three others and give them the build job, or press Ctrl+B. Builders raise what "
              "you place, and carry its wood and stone from your store."},
        {900, "To build, open the second tab at the foot of the side bar (the Tab key steps through the tabs). "
              "The pointer on a building shows its name and its cost in stone and wood. With your builders "
              "selected, click the hut, then a place near the camp where the hexes show green."},
        {1200, "Your store is small: it pays for one building, not for two. Keep the gatherers at work (some at "
               "the quarry), and when the strip shows enough stone and wood, place the carver the same way."},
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

#include "sample_objectives.h"

#include "sample_scenarios.h"

#include <initializer_list>
#include <string>

namespace {

struct Tribe {
    const char* section;
    const char* people;
    const char* rival;
    const char* home;  // what the tribe lives in: a hut, or the Saurians' nest
};

// Ten missions per tribe: a name for the chooser and the game title, a title
// for the briefing and its text.
const char* const kMissionNames[10] = {
    "First Fire", "A Growing Tribe", "Stone and Bone", "River Crossing", "The Hunting Grounds",
    "Shaman's Path", "Rafts at Dawn", "The Great Herd", "Burning Hills", "The Last Stand",
};

// The goals of missions 3..10, which have no scenario of their own yet; the
// first two say what their scenarios' victory rules ask (see Goal).
const char* const kGoals[10] = {
    "",
    "",
    "Gather stone and bone for the armory.",
    "Build rafts and cross the river before winter.",
    "Drive the rival hunters from the grasslands.",
    "Train a shaman and find the hidden shrine.",
    "Cross the lake and burn the rival camp.",
    "Tame the herd and breed a strong tribe.",
    "Hold the hills while the fires burn.",
    "Defeat every rival tribe.",
};

// A mission's goal as the player reads it. The first two missions are won
// by exactly this: a second home and a second carver beside the camp's
// first ones, then a tribe of kMissionTwoTribeSize people.
std::string Goal(const Tribe& t, int mission)
{
    if (mission == 1)
        return std::string("Raise a second ") + t.home +
               " and a second carver beside the campfire: set your people to gather wood and stone, and to build.";
    if (mission == 2)
        return "Grow your tribe to " + std::to_string(kMissionTwoTribeSize) + " people: build " + t.home +
               "s and set couples to breed.";
    return kGoals[mission - 1];
}

}  // namespace

std::string ObjectivesIni()
{
    const Tribe tribes[] = {
        {"NEANDERTHAL", "Neanderthals", "Saurians", "hut"},
        {"CROMAGNON", "Cromagnons", "Neanderthals", "hut"},
        {"SAURIAN", "Saurians", "Cromagnons", "nest"},
    };
    std::string ini;
    for (const Tribe& t : tribes) {
        ini += std::string("[") + t.section + "]\r\n";
        for (int m = 1; m <= 10; ++m) {
            const std::string n = std::to_string(m);
            ini += "Name" + n + "=" + kMissionNames[m - 1] + "\r\n";
            ini += "Title" + n + "=Mission " + n + ": " + kMissionNames[m - 1] + "\r\n";
            ini += "Text" + n + "=" + Goal(t, m) + "\\n\\nThe " + t.rival + " watch the " + t.people +
                   " from the hills. Keep your camp fed and your warriors ready.\r\n";
        }
    }
    ini += "[MULTIPLAYER]\r\n";
    ini += "small_valley.scn=The Small Valley\r\n";
    ini += "great_plains.scn=The Great Plains\r\n";
    ini += "mplay2_rv.scn=River Valley\r\n";
    ini += "mplay4_00.scn=Four Corners\r\n";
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

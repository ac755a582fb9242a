#include "sample_objectives.h"

#include <initializer_list>
#include <string>

namespace {

struct Tribe {
    const char* section;
    const char* people;
    const char* rival;
};

// Ten missions per tribe: a name for the chooser and the game title, a title
// for the briefing and its text.
const char* const kMissionNames[10] = {
    "First Fire", "The Long Walk", "Stone and Bone", "River Crossing", "The Hunting Grounds",
    "Shaman's Path", "Rafts at Dawn", "The Great Herd", "Burning Hills", "The Last Stand",
};

const char* const kGoals[10] = {
    "Raise a hut and a carver beside the campfire.",
    "Lead your people to the valley beyond the hills.",
    "Gather stone and bone for the armory.",
    "Build rafts and cross the river before winter.",
    "Drive the rival hunters from the grasslands.",
    "Train a shaman and find the hidden shrine.",
    "Cross the lake and burn the rival camp.",
    "Tame the herd and breed a strong tribe.",
    "Hold the hills while the fires burn.",
    "Defeat every rival tribe.",
};

}  // namespace

std::string ObjectivesIni()
{
    const Tribe tribes[] = {
        {"NEANDERTHAL", "Neanderthals", "Saurians"},
        {"CROMAGNON", "Cromagnons", "Neanderthals"},
        {"SAURIAN", "Saurians", "Cromagnons"},
    };
    std::string ini;
    for (const Tribe& t : tribes) {
        ini += std::string("[") + t.section + "]\r\n";
        for (int m = 1; m <= 10; ++m) {
            const std::string n = std::to_string(m);
            ini += "Name" + n + "=" + kMissionNames[m - 1] + "\r\n";
            ini += "Title" + n + "=Mission " + n + ": " + kMissionNames[m - 1] + "\r\n";
            ini += "Text" + n + "=" + kGoals[m - 1] + "\\n\\nThe " + t.rival + " watch the " + t.people +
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

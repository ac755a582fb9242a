// The console's game, map and file commands: a new map, play, the editor,
// scenarios and saved games, the scenario's title and rules, the climate,
// the reports and the report files, a forced win and quitting.
#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "console/console_reports.h"
#include "files/file_check.h"
#include "map/hex_map.h"
#include "world/gamestate.h"
#include "world/victory.h"

#include <filesystem>
#include <strings.h>

namespace {

constexpr uint32_t kQuestFlag = 1u << 0;
constexpr uint32_t kMagicOnlyFlag = 1u << 1;

// A file name from a console line names a file in its own folder only.
bool BareName(ConsoleCall& call, const std::string& name)
{
    if (IsBareFileName(name)) return true;
    call.Printf("\"%s\" is not a plain file name: give the name alone, without folders.\n\n", name.c_str());
    call.host.ErrorAlert();
    return false;
}

// A saved game's name from a console line: the rest of the line, blanks at
// its end left off. The save page takes names with blanks in them, so
// "save Stuck Builder M3" must not write "Stuck.sav".
std::string SavedGameWords(const ConsoleCall& call)
{
    std::string name = call.Rest(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    return name;
}

// ".sav" follows a name unless its fourth character from the end is a dot.
std::string SavedGameName(std::string name)
{
    if (!(name.size() > 4 && name[name.size() - 4] == '.')) name += ".sav";
    return name;
}

bool Init(ConsoleCall& call)
{
    call.host.PrepareNewMap();
    const std::optional<int32_t> size = call.Number(1);
    if (!size) {
        call.Print("Function \"init\" requires one parameter.\n\n");
        return false;
    }
    if (*size < 2 || *size > 5) {
        call.Print("Invalid map size, use value from 2 to 5.\n\n");
        return false;
    }
    std::string message = "Could not create map - already exists or bad parameters.\n\n";
    if (!GetHexMap()) {
        HexMap* map = new HexMap();
        if (!GetHexMap()) {
            message = "Could not create map - unknown reason.\n\n";
        } else if (!map->Create(*size)) {
            // A map without cells would pass every "map exists" test: it goes.
            delete map;
        } else {
            if (Gamestate* gs = GetGamestate()) gs->SetMode(0, false);
            map->SetRedrawAll(1);
            call.host.NewMapCreated();
            char text[64];
            std::snprintf(text, sizeof text, "Size %i map created.\n\n", int(*size));
            message = text;
        }
    }
    call.Print(message);
    call.host.ShowMainWindow();
    return true;
}

// The size word of "start" and "edit": 2 when none is read.
int32_t SizeOr2(ConsoleCall& call)
{
    return call.Number(1).value_or(2);
}

bool Start(ConsoleCall& call)
{
    const int32_t size = SizeOr2(call);
    if (size < 2 || size > 5) {
        call.Print("Invalid map size, use value from 2 to 5.\n\n");
        return false;
    }
    call.host.RebuildTerrainRenderer();
    call.RunNested("init " + std::to_string(size));
    call.RunNested("run");
    call.RunNested("vorlon 1");
    // A game started this way never ends by victory or defeat.
    if (Gamestate* gs = GetGamestate()) gs->endHandled = 1;
    return true;
}

bool Edit(ConsoleCall& call)
{
    const int32_t size = SizeOr2(call);
    if (size < 0 || size > 5) {
        call.Print("Invalid map size, use value from 0 to 5.\n\n");
        return false;
    }
    call.host.EnterTerrainEditor();
    call.RunNested("init " + std::to_string(size));
    call.RunNested("run");
    return true;
}

// The scenario loads of "sedit", "shiftedit" and "sload".
bool LoadScenario(ConsoleCall& call, bool needsRows, bool editor)
{
    const std::string name = call.Word(1);
    const std::optional<int32_t> second = call.Number(2);
    if (name.empty() || (needsRows && !second)) {
        call.Print("Function \"sload\" requires a file name.\n\n");
        return false;
    }
    if (!BareName(call, name)) return false;
    const uint8_t flags = needsRows ? 0 : uint8_t(second.value_or(0) & 0xFF);
    const int32_t rows = needsRows ? *second : 0;
    // Typed over the main menu or a chooser, the load makes the world at once;
    // the menu must then give way to it (a running game queues the load and
    // its end takes the screens down).
    const bool overFrontEnd = !call.host.HasMap();
    if (!call.host.LoadScenario(name, flags, rows)) {
        call.Print("FAILED to load scenario!\n\n");
        return false;
    }
    if (overFrontEnd && call.host.HasMap()) {
        call.host.CloseFrontEnd();
        call.host.ShowMainWindow();
        // Nothing else starts the turn clock of a world made here, as "run"
        // does after "init" and the chooser after its load.
        if (!call.host.TurnClockRunning()) call.host.StartPlay();
    }
    if (editor) call.host.EnterTerrainEditor();
    return true;
}

bool ScenarioEdit(ConsoleCall& call) { return LoadScenario(call, false, true); }
bool ShiftEdit(ConsoleCall& call) { return LoadScenario(call, true, true); }
bool ScenarioLoad(ConsoleCall& call) { return LoadScenario(call, false, false); }

bool Load(ConsoleCall& call)
{
    const std::string name = SavedGameWords(call);
    if (name.empty()) {
        call.Print("Function \"load\" requires a file name.\n\n");
        return false;
    }
    if (!BareName(call, name)) return false;
    if (!call.host.LoadSavedGame(SavedGameName(name))) call.Print("FAILED to load saved game!\n\n");
    return true;
}

bool Climate(ConsoleCall& call)
{
    HexMap* map = GetHexMap();
    if (!map) return false;
    call.host.RequestRedrawAll();
    map->LoadTerrainTypes(map->GetClimate() == 3 ? 0 : 3);
    call.host.ClimateChanged();
    const char* name = "UNDEFINED";
    switch (map->GetClimate()) {
    case 3: name = "ARTIC"; break;
    case 2: name = "MODERATE"; break;
    case 0: name = "TROPICAL"; break;
    case 1: name = "DESERT"; break;
    default: break;
    }
    call.Printf("%s Climate - Only effects SAVED GAMES and unloaded sprites.\n\n", name);
    return true;
}

bool Stat(ConsoleCall& call)
{
    PrintMapInfo(call.host);
    return true;
}

bool Dump(ConsoleCall& call)
{
    WriteScenarioInfo(call.host);
    return true;
}

bool Globals(ConsoleCall& call)
{
    call.Print(WriteGlobals(call.host) ? "GLOBALS saved to file.\n\n" : "Problem - ask the programmers!\n\n");
    return true;
}

bool Hex(ConsoleCall& call)
{
    const std::optional<int32_t> column = call.Number(1);
    const std::optional<int32_t> row = call.Number(2);
    if (!column || !row) {
        call.Print("Function \"hex\" requires two parameters.\n\n");
        return false;
    }
    PrintHexInfo(call.host, *column, *row);
    return true;
}

bool Run(ConsoleCall& call)
{
    if (call.host.PlayStarted()) return false;
    call.host.StartPlay();
    return true;
}

bool ScenarioName(ConsoleCall& call)
{
    if (call.Word(1).empty()) {
        call.Print("Function \"sname\" requires a Title .\n\n");
        return false;
    }
    call.host.SetScenarioTitle(call.Rest(1));
    return true;
}

bool ScenarioSave(ConsoleCall& call)
{
    std::string name = call.Word(1);
    if (!name.empty()) {
        if (!call.Word(2).empty()) call.host.SetScenarioTitle(call.Rest(2));
    } else {
        const std::string last = call.host.ScenarioFileName();
        if (last.empty()) {
            call.Print("Function \"ssave\" requires a file name.\n\n");
            return false;
        }
        // The scenario last read is written again under its own name.
        name = std::filesystem::path(last).filename().string();
    }
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".scn") == 0) name.resize(name.size() - 4);
    if (!BareName(call, name)) return false;
    if (!call.host.SaveScenario(name)) {
        call.Print("Save scenario FAILED!\n\n");
        call.host.ErrorAlert();
        return false;
    }
    return true;
}

bool Save(ConsoleCall& call)
{
    const std::string name = SavedGameWords(call);
    if (name.empty()) {
        call.Print("Function \"save\" requires a file name.\n\n");
        return false;
    }
    if (!BareName(call, name)) return false;
    const std::string file = SavedGameName(name);
    if (!call.host.SaveGame(file)) {
        call.Print("Save game FAILED!\n\n");
        return false;
    }
    // The player learns which file holds the game, to load it again by name.
    call.Printf("Game saved as \"%s\" in the saved games folder.\n\n", file.c_str());
    return true;
}

// Toggles one bit of the scenario's rules and says which way it went.
bool ToggleRule(ConsoleCall& call, uint32_t bit, const char* off, const char* on)
{
    VictoryRule& rules = GetVictoryRule();
    const bool wasSet = (rules.flags & bit) != 0;
    rules.flags = wasSet ? (rules.flags & ~bit) : (rules.flags | bit);
    call.Print(wasSet ? off : on);
    return true;
}

bool Quest(ConsoleCall& call)
{
    return ToggleRule(call, kQuestFlag, "This is NOT a Quest Scenario anymore!\n", "This is now a Quest Scenario!.\n");
}

bool Magic(ConsoleCall& call)
{
    return ToggleRule(call, kMagicOnlyFlag, "This is NOT a MagicOnly Scenario anymore!\n",
                      "This is now a MagicOnly Scenario!.\n");
}

bool Quit(ConsoleCall& call)
{
    call.host.Quit();
    return true;
}

bool Win(ConsoleCall&)
{
    if (Gamestate* gs = GetGamestate()) gs->forcedResult = 1;
    return true;
}

const ConsoleBinding kBindings[] = {
    {"init", Init},       {"start", Start},     {"edit", Edit},       {"sedit", ScenarioEdit},
    {"shiftedit", ShiftEdit}, {"sload", ScenarioLoad}, {"load", Load}, {"artic", Climate},
    {"stat", Stat},       {"dump", Dump},       {"hex", Hex},         {"run", Run},
    {"sname", ScenarioName}, {"ssave", ScenarioSave}, {"save", Save}, {"globals", Globals},
    {"QUEST", Quest},     {"MAGIC", Magic},     {"quit", Quit},       {"win", Win},
};

}  // namespace

std::span<const ConsoleBinding> GameCommandBindings()
{
    return kBindings;
}

// The game controller's side of scenario and saved-game files: the paths the
// game builds from names, the pending action while a game runs, and the
// controller's fields that the files carry.
#include "app/game_controller.h"

#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "core/log.h"
#include "files/file_check.h"
#include "files/game_info.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "map/hex_map.h"
#include "net/net_session.h"
#include "platform/data_path.h"
#include "world/gamestate.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

namespace fs = std::filesystem;

// A full path: a drive letter and colon, or (here) a leading slash.
bool IsFullPath(const std::string& name)
{
    return (name.size() > 1 && name[1] == ':') || (!name.empty() && name[0] == '/');
}

// The real file a game path names for reading; a full path built from the
// program folder may still hold the game's own backslashes and letter case
// ("/data/games\\Saved0.sav"). A path that does not resolve reads as missing.
fs::path ForReading(const std::string& gamePath)
{
    return platform::ResolvePathForRead(ProgramDir, gamePath);
}

// The real file to write a game path to; its folders are made when missing.
fs::path ForWriting(const std::string& gamePath)
{
    if (!gamePath.empty() && gamePath[0] == '/')
        return platform::ResolvePathForWrite("/", gamePath, true).value_or(fs::path());
    if (auto resolved = platform::ResolvePathForWrite(ProgramDir, gamePath, true)) return *resolved;
    return {};
}

std::string ScenarioGamePath(const std::string& name, bool addExtension)
{
    if (IsFullPath(name)) return name;
    std::string path = "scenario\\" + name;
    if (addExtension && !(name.size() >= 4 && name[name.size() - 4] == '.')) path += ".scn";
    return path;
}

bool MapExists() { return GetHexMap() != nullptr; }

// Why a saved game that CheckFileUsable refused cannot be read.
std::string UnusableReason(const fs::path& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) return "The file does not exist.";
    if (fs::is_directory(path, error)) return "It is a folder, not a file.";
    return "It cannot be opened, or it is not a saved game of Emberfall.";
}

// The box names the file by its name alone (its folder is the one the
// chooser lists) and gives the reason.
std::string LoadFailureText(const fs::path& path, const std::string& reason, const char* kind = "saved game")
{
    std::string text = std::string("The ") + kind + " " + path.filename().string() + " cannot be loaded.\n" + reason;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// What a reader said about why it failed: the lines of its log during the
// read, less those that only report its progress ("Loading: ...",
// "Creating Hexes...", "Removing Hexes..."), which mean nothing to a player.
std::string FailureLines(const std::string& captured)
{
    std::string kept;
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find('\n', start);
        if (end == std::string::npos) end = captured.size();
        const std::string line = captured.substr(start, end - start);
        start = end + 1;
        const bool progress = line.empty() || line.rfind("Loading", 0) == 0 ||
                              (line.size() >= 3 && line.compare(line.size() - 3, 3, "...") == 0);
        if (!progress) kept += line + "\n";
    }
    return kept;
}

}  // namespace

GameFileState GameController::FileState() const
{
    GameFileState state;
    state.title = title.substr(0, 519);
    state.startScenario = startScenario;
    state.campaignRace = campaignTribe;
    state.mission = mission;
    std::memcpy(state.campaignProgress, campaignProgress, sizeof campaignProgress);
    state.localPlayerOut = localPlayerOut;
    return state;
}

void GameController::TakeFileState(const GameFileState& state)
{
    title = state.title;
    startScenario = state.startScenario;
    campaignTribe = state.campaignRace;
    mission = state.mission;
    std::memcpy(campaignProgress, state.campaignProgress, sizeof campaignProgress);
    localPlayerOut = state.localPlayerOut;
}

GlobalsBlock GameController::GatherGlobals() const
{
    GlobalsBlock g;
    g.gameSpeed = gameSpeed;
    g.scrollSpeed = scrollSpeed;
    g.pixelsPerScroll = pixelsPerScroll;
    g.gameVolume = gameVolume;
    g.cdVolume = cdVolume;
    g.furtherSettings[0] = smoothScroll;
    g.colorDepth = colorDepth;
    g.resolution = resolution;
    g.toolbar = toolbar;
    g.gameStyle = gameStyle;
    g.difficulty = difficulty;
    g.campaignRace = campaignTribe;
    std::memcpy(g.campaignProgress, campaignProgress, sizeof campaignProgress);
    g.firstView = firstView;
    g.scenarioModified = scenarioModified;
    g.title = title.substr(0, 519);
    g.mission = mission;
    g.maxMessages = maxMessages;
    std::copy(std::begin(showType), std::end(showType), g.showType);
    std::copy(std::begin(gameSpeeds), std::end(gameSpeeds), g.gameSpeeds);
    g.speedIndex = speedIndex;
    g.autoHelp = autoHelp;
    g.effectsLevel = effectsLevel;
    g.unitIconState = unitIconState;
    g.popupState = popupState;
    g.localPlayerOut = localPlayerOut;
    // The player's choice of hints, and whether the game had help at all,
    // go with the game: a load must not start help that was not running.
    if (const MainWindow* window = MainWindow::Get())
        g.savedHelp = window->helpActive ? kSavedHelpRunning : kSavedHelpOff;
    return g;
}

void GameController::ApplyGlobals(const GlobalsBlock& g)
{
    // The settings are taken over as they stand; the sound, display and
    // network parts read them where they use them.
    gameSpeed = g.gameSpeed;
    scrollSpeed = g.scrollSpeed;
    pixelsPerScroll = g.pixelsPerScroll;
    gameVolume = g.gameVolume;
    cdVolume = g.cdVolume;
    smoothScroll = g.furtherSettings[0];
    colorDepth = g.colorDepth;
    resolution = g.resolution;
    toolbar = g.toolbar;
    gameStyle = g.gameStyle;
    difficulty = g.difficulty;
    campaignTribe = g.campaignRace;
    std::memcpy(campaignProgress, g.campaignProgress, sizeof campaignProgress);
    firstView = g.firstView;
    scenarioModified = g.scenarioModified;
    title = g.title;
    mission = g.mission;
    maxMessages = g.maxMessages;
    std::copy(std::begin(g.showType), std::end(g.showType), showType);
    std::copy(std::begin(g.gameSpeeds), std::end(g.gameSpeeds), gameSpeeds);
    speedIndex = g.speedIndex;
    autoHelp = uint8_t(g.autoHelp);
    effectsLevel = g.effectsLevel;
    unitIconState = g.unitIconState;
    popupState = g.popupState;
    localPlayerOut = g.localPlayerOut;
}

bool GameController::LoadScenario(const char* fileName, uint8_t keepMode, int32_t network, int32_t rowShift)
{
    if (!fileName) return false;
    const std::string name = fileName;
    // A name from a peer chooses nothing outside the scenario folder.
    if (network && !IsBareFileName(name)) {
        DebugPrintf("Scenario name refused: %s is not a bare file name.\n", name.c_str());
        return false;
    }
    const fs::path path = ForReading(ScenarioGamePath(name, true));
    if (!CheckFileUsable(path, false)) {
        loadFailure = LoadFailureText(path.empty() ? fs::path(name) : path, UnusableReason(path), "scenario");
        return false;
    }
    if (MapExists()) {
        pendingFlag = keepMode;
        pendingName = name;
        scenarioFile = name;
        RequestEndGame(PENDING_LOAD_SCENARIO);
        return true;
    }
    ScenarioReadOptions options;
    options.keepMode = keepMode != 0;
    options.network = network != 0;
    options.rowShift = rowShift;
    GameFileState state = FileState();
    bool read = false;
    std::string reported;
    {
        LogCapture capture;
        read = ReadScenario(path, options, state);
        reported = FailureLines(capture.Text());
    }
    if (!read) {
        // Said on the main menu that the failed start returns to.
        loadFailure = LoadFailureText(path, reported.empty() ? "The file could not be read." : reported, "scenario");
        return false;
    }
    TakeFileState(state);
    scenarioFile = path.string();
    scenarioModified = 0;
    if (title.empty()) SetTitle(name.c_str());
    return true;
}

bool GameController::SaveScenario(uint8_t force)
{
    if (!MapExists()) return false;
    if (!scenarioModified && !force) return true;
    if (!CheckFileUsable(fs::path(scenarioFile), true)) return false;
    return WriteScenario(scenarioFile.c_str());
}

bool GameController::WriteScenario(const char* fileName)
{
    if (!fileName || !*fileName) return false;
    const std::string name = fileName;
    const fs::path path = IsFullPath(name) ? ForWriting(name) : ForWriting("scenario\\" + name + ".scn");
    if (path.empty() || !::WriteScenario(path, title.substr(0, 519))) return false;
    scenarioFile = path.string();
    scenarioModified = 0;
    return true;
}

bool GameController::LoadSavedGame(const char* fileName, uint8_t keepMode, uint8_t deferred, uint8_t skipVersion)
{
    skipVersionCheck = skipVersion;
    const std::string name = fileName ? fileName : "";
    const fs::path path =
        name.size() <= 4 ? fs::path(scenarioFile) : ForReading(IsFullPath(name) ? name : "Games\\" + name);
    if (!CheckFileUsable(path, false)) {
        loadFailure = LoadFailureText(path.empty() ? fs::path(name) : path, UnusableReason(path));
        DebugPrintf("%s\n", loadFailure.c_str());
        return false;
    }
    if (MapExists() || deferred) {
        pendingFlag = keepMode;
        pendingName = path.string();
        scenarioFile = path.string();
        RequestEndGame(PENDING_LOAD_SAVED_GAME);
        return true;
    }
    return ReadSavedGame(path.string().c_str(), keepMode);
}

bool GameController::ReadSavedGame(const char* fileName, uint8_t keepMode)
{
    if (MapExists()) return false;
    const fs::path path(fileName ? std::string(fileName) : scenarioFile);
    GameFileState state = FileState();
    GlobalsBlock globals;
    bool read = false;
    std::string reported;
    {
        LogCapture capture;
        read = ::ReadSavedGame(path, skipVersionCheck != 0, keepMode != 0, state, globals);
        reported = FailureLines(capture.Text());
    }
    if (!read) {
        loadFailure = LoadFailureText(path, reported.empty() ? "The file could not be read." : reported);
        return false;
    }
    ApplyGlobals(globals);
    TakeFileState(state);
    scenarioFile = path.string();
    scenarioModified = 0;
    if (const Gamestate* gs = GetGamestate()) {
        // The turn clock goes on from the restored tick, and so does the
        // mission's help.
        if (NetSession* session = TheNetSession()) session->SetTurn(int32_t(gs->tick));
        if (MainWindow* window = MainWindow::Get()) window->ResumeMissionHelp(startScenario, gs->tick, globals.savedHelp);
    }
    firstView = 0;
    UpdateGameTitle();
    return true;
}

std::string GameController::TakeLoadFailure()
{
    return std::exchange(loadFailure, std::string());
}

bool GameController::WriteSavedGame(const char* fileName)
{
    const Gamestate* gs = GetGamestate();
    if (!MapExists() || !gs) return false;
    // A won campaign mission marks it and those before it done.
    if (gs->VictoryResultForSave() == 1 && campaignTribe >= 1 && campaignTribe <= 3 && mission <= 10)
        for (int m = 1; m <= 10; ++m) campaignProgress[campaignTribe - 1][m - 1] = m <= mission ? 1 : 0;
    const std::string name = fileName ? fileName : scenarioFile;
    if (name.empty()) return false;
    const fs::path path = fileName ? ForWriting(IsFullPath(name) ? name : "Games\\" + name) : fs::path(name);
    if (path.empty()) return false;
    if (!::WriteSavedGame(path, FileState(), GatherGlobals())) return false;
    scenarioFile = path.string();
    scenarioModified = 0;
    return true;
}

const std::string* GameController::UpdateGameTitle()
{
    std::string found;
    NetSession* session = TheNetSession();
    if (!session || session->singleMachine() || !session->open()) {
        GetCampaignMissionName(campaignTribe, mission, found, 260);
    } else {
        GetMultiplayerScenarioName(session->slotTable().scenario, {}, found, 260);
    }
    if (found.empty()) return nullptr;
    SetTitle(found.substr(0, 519).c_str());
    return &title;
}

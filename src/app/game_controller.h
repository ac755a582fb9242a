// The game controller: the user settings, the identity of the current game and
// the pending end-of-game action. One instance, created by the game thread at
// start-up and reached through GameController::Get().
#pragma once

#include "core/terrain_detail.h"  // the terrain detail settings and HasMmx live there

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/scenario_rules.h"

struct GameFileState;
struct GlobalsBlock;

// Process-wide request to redraw the whole view and every fixed panel at the
// next frame.
extern uint8_t RedrawAll;

// Bits of the rules block's flags word.
inline constexpr uint32_t kRulesQuest = 1u << 0;
inline constexpr uint32_t kRulesMagicOnly = 1u << 1;

// What GameController::EndGame does after tearing a game down.
enum PendingAction : int32_t {
    PENDING_MAIN_MENU = 0,
    PENDING_LOAD_SCENARIO = 1,
    PENDING_LOAD_SAVED_GAME = 2,
    PENDING_NEXT_MISSION = 5,
    PENDING_DEFEAT_MOVIE = 6,
    PENDING_RESTART = 7,
};

// Lets the scenario and saved-game files reach the loading screen and the
// views (start-up).
void InstallProgramFileLink();

class GameController {
public:
    GameController();
    virtual ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The one instance, or null before start-up and after shutdown.
    static GameController* Get();

    // Reads the user settings, applies speed and volumes, creates the
    // object-type table and sets the rules defaults. Always true.
    bool Init();

    void SetGameSpeed(int32_t index, bool notify);
    int32_t GetGameSpeed() const { return gameSpeed; }
    void SetScrollSpeed(int32_t value);
    int32_t GetScrollSpeed() const { return scrollSpeed; }
    void SetPixelsPerScroll(int32_t value);
    int32_t GetPixelsPerScroll() const { return pixelsPerScroll; }
    void SetGameVolume(int32_t volume);
    int32_t GetGameVolume() const { return gameVolume; }
    void SetCdVolume(int32_t volume, int32_t flag);
    int32_t GetCdVolume() const { return cdVolume; }
    bool SetColorDepth(int32_t depth);
    bool SetFullScreen(int32_t flag);
    int32_t GetColorDepth() const;
    void SetEffectsLevel(int32_t level, bool force);
    int32_t GetEffectsLevel() const { return effectsLevel; }
    // A network game plays at its session's level; the player's own level
    // is kept for the settings file and comes back when the session ends.
    // A level the player chooses meanwhile becomes the player's own.
    void AdoptSessionEffectsLevel(int32_t level);
    void RestoreOwnEffectsLevel();
    void ChooseEffectsLevel(int32_t level);
    int32_t OwnEffectsLevel() const { return ownEffectsLevel >= 0 ? ownEffectsLevel : effectsLevel; }
    int32_t GetToolbar() const { return toolbar; }

    // Tears the running game down and carries out the pending action. Game
    // thread only, between two passes of the main loop. Always true.
    bool EndGame();
    // Asks for the running game to end with `action` (a PendingAction):
    // one store of one value, EndGameRequested, which carries the action, so
    // an end of game takes a request whole or leaves it whole for the next.
    // The file name and flag of a load are set before. Any thread.
    static void RequestEndGame(int32_t action);
    // The action of the request standing, PENDING_MAIN_MENU when none.
    static int32_t PendingAction();

    // The user settings (kept by the settings module): with `defaultsOnly`
    // nothing is read and every value takes its default.
    void ReadUserSettings(bool defaultsOnly);
    void WriteUserSettings();

    // ---- scenario and saved-game files (game_controller_files.cpp) ----
    // Loads a scenario by name ("scenario\" + name + ".scn" in the program
    // folder unless the name is a full path); while a game runs the load is
    // queued as the pending action and true returned. `network`: the name
    // came from the session and must be a bare file name.
    bool LoadScenario(const char* fileName, uint8_t keepMode, int32_t network, int32_t rowShift);
    // Writes the running game to the current file when it was modified (or
    // with `force`).
    bool SaveScenario(uint8_t force);
    bool WriteScenario(const char* fileName);
    // Saved games live in "Games\" of the program folder.
    bool LoadSavedGame(const char* fileName, uint8_t keepMode, uint8_t deferred, uint8_t skipVersionCheck);
    bool ReadSavedGame(const char* fileName, uint8_t keepMode);
    bool WriteSavedGame(const char* fileName);
    // Why the last saved game could not be loaded, naming the file, for a
    // box the player sees; empty once taken or when no load failed.
    std::string TakeLoadFailure();
    // The title from "objectives.ini" for the running game; null when none
    // was found (the title is then unchanged).
    const std::string* UpdateGameTitle();
    // The GLOB chunk's view of the controller, and taking one over.
    GlobalsBlock GatherGlobals() const;
    void ApplyGlobals(const GlobalsBlock& globals);

    // Creates the object-type table and sets its global reference (Init).
    void CreateObjectTypeTable();

    // ---- console accessors ----
    void MarkScenarioModified() { scenarioModified = 1; }
    void SetRitualsUnavailable(uint8_t value) { ritualsUnavailable = value; }
    // The scenario title: at most kMaxTitleLength characters of `text` (null: empty).
    void SetTitle(const char* text);
    static constexpr size_t kMaxTitleLength = 520;
    // Bits of the rules block's flags word.
    bool IsQuest() const { return (rules.victory.flags & kRulesQuest) != 0; }
    void SetQuest(bool value) { SetRulesFlag(kRulesQuest, value); }
    bool IsMagicOnly() const { return (rules.victory.flags & kRulesMagicOnly) != 0; }
    void SetMagicOnly(bool value) { SetRulesFlag(kRulesMagicOnly, value); }

    // Hundredths of a decibel of attenuation for a volume 0..100.
    static int32_t VolumeToAttenuation(int32_t volume);

    int32_t gameSpeed = 100;
    int32_t scrollSpeed = 900;
    int32_t pixelsPerScroll = 35;
    int32_t gameVolume = 90;
    int32_t cdVolume = 90;
    int32_t colorDepth = 1;
    int32_t resolution = 0;
    int32_t toolbar = 2;
    int32_t gameStyle = 0;
    int32_t difficulty = 2;
    int32_t campaignTribe = 2;
    uint8_t campaignProgress[3][10] = {};
    uint8_t smoothScroll = 0;
    uint8_t scenarioModified = 0;
    std::string title;
    int32_t mission = 1;
    int32_t maxMessages = 20;
    int32_t showType[4] = {1, 1, 1, 1};
    int32_t gameSpeeds[3] = {200, 100, 50};
    int32_t speedIndex = 1;
    uint8_t autoHelp = 1;
    int32_t effectsLevel = 2;
    // The player's own level while a session's is adopted, -1 otherwise.
    int32_t ownEffectsLevel = -1;
    int32_t unitIconState = 1;
    int32_t popupState = 1;
    uint8_t researchUnavailableA = 0;
    uint8_t researchUnavailableB = 0;
    uint8_t ritualsUnavailable = 0;
    // Hide the resource strip's food balance, research bar and mana.
    uint8_t hideFood = 0, hideResearch = 0, hideMana = 0;
    // The scenario rules record of the running game.
    ScenarioRules& rules = GetScenarioRules();
    uint8_t skipVersionCheck = 0;
    uint8_t firstView = 0;
    uint8_t localPlayerOut = 0;
    std::string pendingName;
    std::string scenarioFile;
    std::string loadFailure;
    // The pending action itself travels in EndGameRequested (RequestEndGame).
    uint8_t pendingFlag = 0;
    // The pending scenario load (pendingName) starts a game alone from the
    // scenario chooser: the session takes it into its slot table, loads it
    // and names the players. Set before the request.
    std::atomic<bool> pendingLocalGame{false};
    std::string startScenario;
    // The game in play was started from the scenario chooser, with no
    // briefing and no help: a restart starts its scenario again the same
    // way, even where the scenario is a campaign mission. A campaign
    // briefing and a saved game's load clear it.
    std::atomic<bool> scenarioChosen{false};
    uint8_t revealMap = 0;

private:
    void SetRulesFlag(uint32_t bit, bool on)
    {
        rules.victory.flags = on ? (rules.victory.flags | bit) : (rules.victory.flags & ~bit);
    }
    GameFileState FileState() const;
    void TakeFileState(const GameFileState& state);
};

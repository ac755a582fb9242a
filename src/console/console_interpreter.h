// The developer console's interpreter: one line of text becomes one command.
// It tokenises the line, honours the repeat prefix, decides whether the line
// travels to every machine of a network game, and tests the keywords in their
// fixed order. What it needs of the program it asks of a ConsoleHost, so that
// the shell installs the real one and tests install recording fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The main window's map-editor state as the console sees and sets it.
struct ConsoleEditorModes {
    uint8_t terrainEdit = 0;  // the map editor is on
    uint8_t select = 0;
    uint8_t ground = 0;       // 0 off, 1 ground painting, 2 mountain range
    uint8_t liquid = 0;
    int32_t floodLevel = 0;   // the level the liquid mode floods to
    uint8_t align = 0;
    uint8_t remove = 0;       // delete mode
    int32_t sampleType = -1;  // the movement-class sample object type, -1 none
    uint8_t brushOn = 0;      // hex-item placement
    int32_t brushItem = 0;    // 1..76
    uint8_t brushDead = 0;    // dead trees (poisoned hexes)

    bool operator==(const ConsoleEditorModes&) const = default;
};

class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;

    // The game thread has created its objects; until then every line is refused.
    virtual bool Ready() { return true; }
    // Prints one message on the debug window.
    virtual void Print(const std::string& text) = 0;
    // The warning tone for a rejected command.
    virtual void ErrorAlert() {}
    // Leaves the main window's placement mode.
    virtual void ClearPlacementMode() {}
    // Whether the map and the game state exist, and the game state's tick.
    virtual bool HasMap() { return false; }
    virtual bool HasGamestate() { return false; }
    virtual int32_t CurrentTick() { return 0; }
    // A network game (more than one machine) is running.
    virtual bool NetworkGame() { return false; }
    // This machine hosts the network game: the other machines take its
    // console lines (the host's machine gives them alone).
    virtual bool HostsNetworkGame() { return true; }
    // Sends the line to every machine of the game as a console-line message.
    virtual bool SendConsoleLine(const std::string& line) { return (void)line, true; }
    // The session's own network commands ("net ..."): a hook that does nothing.
    virtual void RunNetCommand(const std::string& line) { (void)line; }
    // Clears the flag that makes the next frame redraw the whole screen.
    virtual void ClearRedrawAll() {}
    // Sets it.
    virtual void RequestRedrawAll() {}

    // ---- the turn clock ----
    // The game's turns are being granted (the single machine's own clock or
    // the network game's): lines that change the world wait for a turn.
    virtual bool TurnClockRunning() { return false; }
    // Queues a typed line as a console-line message of this machine's next
    // turn; on a single machine it comes back as if typed, in place.
    virtual bool QueueConsoleLine(const std::string& line) { return SendConsoleLine(line); }

    // ---- the game controller: scenario identity and files ----
    virtual std::string ScenarioTitle() { return {}; }
    // At most 520 characters are kept.
    virtual void SetScenarioTitle(const std::string& title) { (void)title; }
    // The file name of the scenario or game last read or written.
    virtual std::string ScenarioFileName() { return {}; }
    virtual void MarkScenarioModified() {}
    // Makes rituals available again (clears the no-rituals rule).
    virtual void AllowRituals() {}
    // Takes rituals away (sets the no-rituals rule).
    virtual void ForbidRituals() {}
    // Loads the scenario "scenario\NAME.scn" (queued while a game runs);
    // rowShift moves every row down. NAME is a bare file name.
    virtual bool LoadScenario(const std::string& name, uint8_t flags, int32_t rowShift)
    {
        return (void)name, (void)flags, (void)rowShift, false;
    }
    // Queues the saved game "Games\NAME" for the main loop.
    virtual bool LoadSavedGame(const std::string& name) { return (void)name, false; }
    // Writes the running game as the scenario "scenario\NAME.scn".
    virtual bool SaveScenario(const std::string& name) { return (void)name, false; }
    // Writes the running game as "Games\NAME".
    virtual bool SaveGame(const std::string& name) { return (void)name, false; }
    // The folder the report files go to (ends in a separator); empty: none.
    virtual std::string ProgramFolder() { return {}; }

    // ---- the windows ----
    // Before a new map: the main menu and the file choosers close, the path
    // worker may run again.
    virtual void PrepareNewMap() {}
    // After a new map: the view goes to its corner and everything is drawn anew.
    virtual void NewMapCreated() {}
    // Shows the main window on top and redraws it at once.
    virtual void ShowMainWindow() {}
    // A world loaded while the front end was up: its screens close and the
    // world is drawn in their place.
    virtual void CloseFrontEnd() {}
    // The terrain renderer's tables are built again (after a climate change
    // the sprites are unloaded first).
    virtual void RebuildTerrainRenderer() {}
    virtual void ClimateChanged() {}
    // Every editor mode ends and the terrain editor starts.
    virtual void EnterTerrainEditor() {}
    // Play has started (the Gamestate runs or the turn clock ticks).
    virtual bool PlayStarted() { return false; }
    // Asks the main window to start play and waits until it has.
    virtual void StartPlay() {}
    // Ends the program the orderly way.
    virtual void Quit() {}
    // The left column and top row of the visible hexes.
    virtual std::pair<int32_t, int32_t> ViewOrigin() { return {0, 0}; }

    // ---- the map editor and the requests for the next click on the map ----
    virtual ConsoleEditorModes EditorModes() { return {}; }
    virtual void SetEditorModes(const ConsoleEditorModes& modes) { (void)modes; }
    // Paints the hex-item brush's item on the hex where the map allows it.
    virtual void PaintHexItem(int32_t column, int32_t row) { (void)column, (void)row; }
    // The next left click on the map creates the object the keyword names
    // for the tribe, or starts the ritual or timed event there.
    virtual void RequestPlacement(const std::string& keyword, uint8_t tribe) { (void)keyword, (void)tribe; }
    virtual void RequestRitual(int32_t number, int32_t value) { (void)number, (void)value; }
    // The whole world view is drawn anew (terrain included).
    virtual void RedrawWorldView() {}
    // The fixed panels are drawn anew.
    virtual void RedrawFixedPanels() {}
    // Puts the view's top left corner at the hex.
    virtual void ScrollToHex(int32_t column, int32_t row) { (void)column, (void)row; }
    // Switches to full screen and waits until the window has.
    virtual void EnterFullScreen() {}
    // Adds a system message to the message log, when there is one.
    virtual void AddSystemMessage(const std::string& text) { (void)text; }

    // ---- sound, music and sprites (nothing without a sound manager) ----
    virtual bool HasSound() { return false; }
    virtual void LoadAllSounds() {}
    virtual int32_t SoundLevel(int32_t sound) { return (void)sound, 0; }
    virtual void SetSoundLevel(int32_t sound, int32_t level) { (void)sound, (void)level; }
    // Writes every sound's level to the sound-level file; readFirst reads
    // them from it first.
    virtual void SyncSoundLevels(bool readFirst) { (void)readFirst; }
    virtual void PlaySound(int32_t sound) { (void)sound; }
    virtual void StartMusic(int32_t track) { (void)track; }
    virtual uint32_t MusicTrack() { return 0; }
    // Marks every sprite for loading in the background.
    virtual void PreloadSprites() {}

    // ---- the terrain renderer (nothing without a display) ----
    virtual bool HasDisplay() { return false; }
    virtual void ClearTextureCache() {}
    virtual uint32_t TextureCacheCount() { return 0; }
};

// The longest command text; longer lines are refused.
inline constexpr size_t kConsoleCommandLength = 255;
// The longest line a console-line message carries between machines.
inline constexpr size_t kConsoleNetworkLineLength = 189;

// What a command does beyond the world, which decides whether a line from a
// peer may run it and whether a typed line travels.
enum class ConsoleAccess : uint8_t {
    World,      // changes or reads the world: runs everywhere at its turn
    Local,      // display, sound and reports: runs where it is typed, at once
    WritesFile, // writes a file: never from a peer; typed, runs here unsent
    ReadsFile,  // reads a named file: never from a peer; refused when typed in a network game
    Quits,      // ends the program: never from a peer; typed, runs here unsent
};

// Runs one console line. fromNetwork is true for a line that arrived as a
// console-line message (outside input: checked before anything runs).
// inPlace runs it here and now: it neither travels nor waits for a turn (a
// nested line, or a typed line whose turn has come). Answers whether the
// command was accepted. A typed line takes WorldLock while it runs.
bool ExecuteConsoleCommand(ConsoleHost& host, const std::string& line, bool fromNetwork, bool inPlace = false);

// The repeat count and the command text of a line with its repeat prefix
// removed ("*5 add raptor" gives 5 and "add raptor").
struct ConsoleRepeat {
    int32_t count = 1;
    std::string text;
};
ConsoleRepeat SplitRepeatPrefix(const std::string& line);

// The first blank-delimited word of a text; empty when there is none.
std::string FirstConsoleWord(const std::string& text);

// The primary keyword of the command a command text selects, after the
// climate test and with or without a map; empty when none matches.
std::string MatchConsoleKeyword(const std::string& commandText, bool hasMap);

// The keywords of the command table that no handler serves; empty when every
// command is built.
std::vector<std::string> ConsoleKeywordsWithoutHandler();

// A console number: decimal, 0x hexadecimal or a leading-0 octal, optionally
// signed; nothing when the word is not wholly a number in range.
std::optional<int32_t> ParseConsoleNumber(const std::string& word);

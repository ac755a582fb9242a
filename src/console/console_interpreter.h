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
    // Sends the line to every machine of the game as a console-line message.
    virtual bool SendConsoleLine(const std::string& line) { return (void)line, true; }
    // The session's own network commands ("net ..."); they do nothing yet.
    virtual void RunNetCommand(const std::string& line) { (void)line; }
    // Clears the flag that makes the next frame redraw the whole screen.
    virtual void ClearRedrawAll() {}
};

// The longest command text; longer lines are refused.
inline constexpr size_t kConsoleCommandLength = 255;
// The longest line a console-line message carries between machines.
inline constexpr size_t kConsoleNetworkLineLength = 189;

// What a command does beyond the world, which decides whether a line from a
// peer may run it and whether a typed line travels.
enum class ConsoleAccess : uint8_t {
    World,      // changes or reads the world: runs everywhere at its turn
    Local,      // display, sound and reports: runs where it is typed
    WritesFile, // writes a file: never from a peer; typed, runs here unsent
    ReadsFile,  // reads a named file: never from a peer; refused when typed in a network game
    Quits,      // ends the program: never from a peer; typed, runs here unsent
};

// Runs one console line. fromNetwork is true for a line that arrived as a
// console-line message (outside input: checked before anything runs).
// Answers whether the command was accepted.
bool ExecuteConsoleCommand(ConsoleHost& host, const std::string& line, bool fromNetwork);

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

// A console number: decimal, 0x hexadecimal or a leading-0 octal, optionally
// signed; nothing when the word is not wholly a number in range.
std::optional<int32_t> ParseConsoleNumber(const std::string& word);

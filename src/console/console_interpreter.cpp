/*
 * Takes a console line from its raw text to the handler that carries it out. ExecuteConsoleCommand
 * decides where and when the line runs: refused, sent to the network game, queued for the next
 * turn, or run at once through Dispatch. Both the judging (Find) and the running (Dispatch) walk
 * the same ordered table, so a row's place and its access class matter as much as its keyword.
 * Handlers get a ConsoleCall, whose methods pick words and numbers out of the text and can run
 * further lines nested in the current one.
 */
#include "console/console_interpreter.h"

#include "console/console_command.h"
#include "core/world_lock.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// How a row is matched. Help takes a leading "?" or the keyword, Word compares the first word
// without regard to case, and Substring looks anywhere in the text with case counting. Climate
// matches like Substring but does not end the search. MapCut matches nothing: it parts the rows
// that work without a map from those that need one.
enum class Test : uint8_t { Help, Word, Substring, Climate, MapCut };

using Call = ConsoleCall;
using Handler = ConsoleHandler;

// One row of the command table. The first matching row wins, so a row whose test is wide must
// stand after the narrower ones it would catch: "randomweight" stands before "rand", which its
// text also contains.
struct Entry {
    const char* keyword;
    const char* alias;  // a second keyword of the same command, or null
    Test test;
    ConsoleAccess access;
    // Whether a "*" count is honoured: without it Dispatch returns after the first run, so "*5 sea
    // 3" sets the sea once while "*5 add" adds five times.
    bool repeats;
    Handler run;  // the interpreter's own commands; the others are bound by keyword
};

// The result is cut to kConsoleCommandLength characters and always ends in a null, so a long
// argument shortens the message instead of overrunning the buffer.
std::string Format(const char* format, ...)
{
    char buffer[kConsoleCommandLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool Help(Call& call)
{
    // This text is kept by hand and is not built from kTable: a new command appears here only if a
    // line is added for it.
    static const char* const kLines[] = {
        "COMMAND\t\t\t\tACTION\n",
        "?, help\t\t\t\tDisplays this message.\n",
        "send\t\t\t\tSends the following text to all players.\n",
        "init #\t\t\t\tCreates a map of size 2 to 5.\n",
        "start [#]\t\t\tCreates and runs a map of size 2 to 5.\n",
        "run\t\t\t\t\tStarts and runs a loaded game.\n",
        "ssave filename\t\tSave current gamestate as a scenario file.\n",
        "sload filename\t\tLoads a scenario file.\n",
        "save filename\t\tSave current gamestate as a \"save game\" file.\n",
        "load filename\t\tLoads a saved game file.\n",
        "filename filename\tSets the quick save and load filename.\n",
        "stat\t\t\t\tDisplays overall map statistics.\n",
        "hex x y\t\t\t\tDisplays information on a specific Hex.\n",
        "sea #\t\t\t\tChanges the sea level. (max 11)\n",
        "raise x y #\t\t\tChanges the altitude of a specified point # (max 11).\n\n",
        "grnd type [x y]\t\tChange the ground type - optionally only at a single point.\n\n",
        "add type [X Y] [TRIBE]\t\tAdd in a being/building - optionally at X Y to TRIBE.\n",
        "put type [TRIBE] \tAdd in a being/building to the point clicked on.\n",
        "face #\t\t\t\tTurn all stationary objects to a specific direction.\n",
        "view x y\t\t\tShift the view of the upper left corner to Hex x y\n",
        "full\t\t\t\tSwitch to full screen mode. Hit ESC to exit.\n",
        "showcommand\t\t\tShows the current command while in full screen mode.\n",
        "quit\t\t\t\tExits the program.\n",
        "net ####\t\t\tRun a network command. net ? shows list of commands.\n",
        "editterrain\t\t\tToggle elevation Mode. Left Click raises, right lowers.\n",
        "sculpt file low hi\tImport altitudes from specified BMP, using the range lo to hi.\n",
        "play ####\t\t\tPlays track ####, use 99 to play a random track, -1 to play all.\n",
    };
    for (const char* line : kLines) call.host.Print(line);
    return true;
}

// A handler that succeeds without acting. The row needs one, because a row with no handler would
// be answered as an invalid command.
bool Nothing(Call&) { return true; }

constexpr ConsoleAccess W = ConsoleAccess::World;
constexpr ConsoleAccess L = ConsoleAccess::Local;
constexpr ConsoleAccess WF = ConsoleAccess::WritesFile;
constexpr ConsoleAccess RF = ConsoleAccess::ReadsFile;

// The keywords in the order they are tested; the first that holds runs.
const Entry kTable[] = {
    {"help", nullptr, Test::Help, L, false, Help},
    {"soundload", nullptr, Test::Word, L, false, nullptr},
    {"sound", nullptr, Test::Word, L, false, nullptr},
    {"preload", nullptr, Test::Word, L, false, nullptr},
    {"debug", nullptr, Test::Word, L, false, nullptr},
    {"show", nullptr, Test::Substring, L, false, nullptr},
    {"randomweight", nullptr, Test::Substring, W, true, nullptr},
    {"rand", nullptr, Test::Substring, W, true, nullptr},
    {"init", nullptr, Test::Word, W, false, nullptr},
    {"start", nullptr, Test::Word, W, false, nullptr},
    {"edit", nullptr, Test::Word, W, false, nullptr},
    {"sedit", nullptr, Test::Word, RF, false, nullptr},
    {"shiftedit", nullptr, Test::Word, RF, false, nullptr},
    {"sload", "slaod", Test::Word, RF, false, nullptr},
    {"load", nullptr, Test::Word, RF, false, nullptr},
    {"mmx", nullptr, Test::Word, L, false, nullptr},
    {"kep", nullptr, Test::Word, L, false, Nothing},
    {"drovis", nullptr, Test::Word, W, false, nullptr},
    {nullptr, nullptr, Test::MapCut, W, false, nullptr},
    {"artic", "arctic", Test::Climate, W, false, nullptr},
    {"stat", nullptr, Test::Word, L, false, nullptr},
    {"dump", nullptr, Test::Word, WF, false, nullptr},
    {"tribestat", nullptr, Test::Word, W, false, nullptr},
    {"stone", nullptr, Test::Word, W, false, nullptr},
    {"wood", nullptr, Test::Word, W, false, nullptr},
    {"mana", nullptr, Test::Word, W, false, nullptr},
    {"spell", "spells", Test::Word, W, false, nullptr},
    {"hex", nullptr, Test::Word, L, false, nullptr},
    {"run", nullptr, Test::Word, W, false, nullptr},
    {"sname", nullptr, Test::Word, W, false, nullptr},
    {"AI", nullptr, Test::Word, W, false, nullptr},
    {"ssave", nullptr, Test::Word, WF, false, nullptr},
    {"save", nullptr, Test::Word, WF, false, nullptr},
    {"rsave", nullptr, Test::Word, WF, false, nullptr},
    {"rload", nullptr, Test::Word, RF, false, nullptr},
    {"globals", nullptr, Test::Word, WF, false, nullptr},
    {"raise", nullptr, Test::Word, W, false, nullptr},
    {"editterrain", nullptr, Test::Word, W, false, nullptr},
    {"selectmode", nullptr, Test::Word, W, false, nullptr},
    {"paint", nullptr, Test::Word, W, false, nullptr},
    {"liquid", nullptr, Test::Word, W, false, nullptr},
    {"align", nullptr, Test::Word, W, false, nullptr},
    {"move", nullptr, Test::Word, W, false, nullptr},
    {"flood", nullptr, Test::Word, W, false, nullptr},
    {"delete", nullptr, Test::Word, W, false, nullptr},
    {"alltech", nullptr, Test::Word, W, false, nullptr},
    {"allmagic", nullptr, Test::Word, W, false, nullptr},
    {"sculpt", nullptr, Test::Word, RF, false, nullptr},
    {"editground", nullptr, Test::Word, W, false, nullptr},
    {"mountain", nullptr, Test::Word, W, false, nullptr},
    {"brisko", nullptr, Test::Word, W, false, nullptr},
    {"heal", nullptr, Test::Word, W, false, nullptr},
    {"coverintar", nullptr, Test::Word, W, false, nullptr},
    {"smooth", nullptr, Test::Word, W, false, nullptr},
    {"isolate", nullptr, Test::Word, W, false, nullptr},
    {"droptree", nullptr, Test::Word, W, false, nullptr},
    {"tree", nullptr, Test::Word, W, false, nullptr},
    {"deadtree", nullptr, Test::Word, W, false, nullptr},
    {"NEA", "NEANDERTHAL", Test::Word, W, false, nullptr},
    {"CRO", "CROMAGNON", Test::Word, W, false, nullptr},
    {"SAU", "SAURIAN", Test::Word, W, false, nullptr},
    {"earth", nullptr, Test::Word, W, false, nullptr},
    {"sky", nullptr, Test::Word, W, false, nullptr},
    {"death", nullptr, Test::Word, W, false, nullptr},
    {"agnostic", nullptr, Test::Word, W, false, nullptr},
    {"Zombie", nullptr, Test::Word, W, false, nullptr},
    {"LOST", nullptr, Test::Word, W, false, nullptr},
    {"Activate", nullptr, Test::Word, W, false, nullptr},
    {"timings", nullptr, Test::Word, W, false, nullptr},
    {"dream", nullptr, Test::Word, W, false, nullptr},
    {"hurt", nullptr, Test::Word, W, false, nullptr},
    {"damage", nullptr, Test::Word, W, false, nullptr},
    {"destroy", nullptr, Test::Word, W, false, nullptr},
    {"burn", nullptr, Test::Word, W, false, nullptr},
    {"Assassinate", nullptr, Test::Word, W, false, nullptr},
    {"clear", nullptr, Test::Word, W, false, nullptr},
    {"clearall", nullptr, Test::Word, W, false, nullptr},
    {"QUEST", nullptr, Test::Word, W, false, nullptr},
    {"MAGIC", nullptr, Test::Word, W, false, nullptr},
    {"check", nullptr, Test::Word, W, false, nullptr},
    {"sea", nullptr, Test::Word, W, false, nullptr},
    {"add", nullptr, Test::Word, W, true, nullptr},
    {"eden", nullptr, Test::Word, W, false, nullptr},
    {"generate", nullptr, Test::Word, W, false, nullptr},
    {"supereden", nullptr, Test::Word, W, false, nullptr},
    {"place", nullptr, Test::Word, W, false, nullptr},
    {"ritual", nullptr, Test::Word, W, false, nullptr},
    {"norituals", nullptr, Test::Word, W, false, nullptr},
    {"volcano", nullptr, Test::Word, W, false, nullptr},
    {"earthquake", nullptr, Test::Word, W, false, nullptr},
    {"tarpit", nullptr, Test::Word, W, false, nullptr},
    {"geyser", nullptr, Test::Word, W, false, nullptr},
    {"put", nullptr, Test::Word, W, false, nullptr},
    {"seabed", nullptr, Test::Word, W, false, nullptr},
    {"weapons", nullptr, Test::Word, W, false, nullptr},
    {"powertrip", nullptr, Test::Word, W, false, nullptr},
    {"growth", nullptr, Test::Word, W, false, nullptr},
    {"kill", nullptr, Test::Word, W, false, nullptr},
    {"vorlon", nullptr, Test::Word, W, false, nullptr},
    {"mordon", "morden", Test::Word, W, false, nullptr},
    {"spotlight", nullptr, Test::Word, W, false, nullptr},
    {"cool", nullptr, Test::Word, W, false, nullptr},
    {"grant", nullptr, Test::Word, W, false, nullptr},
    {"when", nullptr, Test::Word, W, false, nullptr},
    {"build", nullptr, Test::Word, W, true, nullptr},
    {"drop", nullptr, Test::Word, W, true, nullptr},
    {"fset", nullptr, Test::Word, W, false, nullptr},
    {"fkeys", nullptr, Test::Word, L, false, nullptr},
    {"hexobject", nullptr, Test::Word, W, true, nullptr},
    {"plant", nullptr, Test::Word, W, true, nullptr},
    {"wind", nullptr, Test::Word, W, false, nullptr},
    {"grnd", nullptr, Test::Word, W, false, nullptr},
    {"view", nullptr, Test::Word, L, false, nullptr},
    {"face", nullptr, Test::Word, W, false, nullptr},
    {"item", nullptr, Test::Word, W, false, nullptr},
    {"goto", nullptr, Test::Word, W, false, nullptr},
    {"full", nullptr, Test::Word, L, false, nullptr},
    {"percent", nullptr, Test::Word, L, false, nullptr},
    {"play", nullptr, Test::Word, L, false, nullptr},
    {"track", nullptr, Test::Word, L, false, nullptr},
    {"showcommand", nullptr, Test::Word, L, false, nullptr},
    {"quit", nullptr, Test::Word, ConsoleAccess::Quits, false, nullptr},
    {"text", nullptr, Test::Word, L, false, nullptr},
    {"drawunit", nullptr, Test::Word, L, false, nullptr},
    {"win", nullptr, Test::Word, W, false, nullptr},
    {"cache", nullptr, Test::Word, L, false, nullptr},
    {"cacheinfo", nullptr, Test::Word, L, false, nullptr},
    {"flushcache", nullptr, Test::Word, L, false, nullptr},
    {"shading", nullptr, Test::Word, L, false, nullptr},
    {"phong", nullptr, Test::Word, L, false, nullptr},
    {"state", nullptr, Test::Word, W, false, nullptr},
    {"select", nullptr, Test::Word, W, false, nullptr},
    {"tribeselect", nullptr, Test::Word, W, false, nullptr},
    {"trace", nullptr, Test::Word, L, false, nullptr},
    {"traceON", nullptr, Test::Word, W, false, nullptr},
    {"traceOFF", nullptr, Test::Word, W, false, nullptr},
    {"traceSAVE", nullptr, Test::Word, W, false, nullptr},
};

// A null keyword matches nothing, which lets callers pass a row's alias without testing it first.
bool SameWord(const std::string& word, const char* keyword)
{
    return keyword && strcasecmp(word.c_str(), keyword) == 0;
}

// Searches the whole text, arguments included, and case counts: "rand" is found in "xrand 5" but
// not in "RAND 5".
bool Contains(const std::string& text, const char* keyword)
{
    return keyword && text.find(keyword) != std::string::npos;
}

// The one matching rule shared by Find and Dispatch, so that a line is judged by the same row that
// later runs it. Both expect the text without its repeat prefix and the first word of that text.
// They deal with the map cut themselves before calling, hence the plain false for it.
bool Holds(const Entry& e, const std::string& text, const std::string& word)
{
    switch (e.test) {
    case Test::Help: return (!text.empty() && text[0] == '?') || SameWord(word, e.keyword);
    case Test::Word: return SameWord(word, e.keyword) || SameWord(word, e.alias);
    case Test::Substring:
    case Test::Climate: return Contains(text, e.keyword) || Contains(text, e.alias);
    case Test::MapCut: return false;
    }
    return false;
}

// The command the text selects (the climate test passed over), or null; sets
// needsMap when the search stopped at the map cut for want of a map.
const Entry* Find(const std::string& text, bool hasMap, bool& needsMap)
{
    const std::string word = FirstConsoleWord(text);
    needsMap = false;
    for (const Entry& e : kTable) {
        // The cut is a row like the others, so rows above it have been tried by now. Without a map
        // the search ends here, even for a word that no later row knows.
        if (e.test == Test::MapCut) {
            if (!hasMap) {
                needsMap = true;
                return nullptr;
            }
            continue;
        }
        if (e.test != Test::Climate && Holds(e, text, word)) return &e;
    }
    return nullptr;
}

}  // namespace

// Only blanks and tabs part words: "  sea 5" gives "sea", and a text of blanks alone gives an
// empty string.
std::string FirstConsoleWord(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t end = text.find_first_of(" \t", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Splits "*5 add" into the count 5 and the text "add". The star must be the very first character;
// with a blank before it the line is taken whole, as one without a prefix.
ConsoleRepeat SplitRepeatPrefix(const std::string& line)
{
    ConsoleRepeat r;
    if (line.empty() || line[0] != '*') {
        r.text = line;
        return r;
    }
    if (line.size() >= 2) {
        const char c = line[1];
        // The count is a single character, so large counts have letters: "*h add" runs a hundred
        // times. In "*12 add" the count is 1, and the 2 falls in the place of the blank and is
        // dropped.
        if (c >= '1' && c <= '9') r.count = c - '0';
        else if (c == '0') r.count = 10;
        else if (c == 'h' || c == 'H') r.count = 100;
        else if (c == 'k' || c == 'K') r.count = 1000;
        else if (c == 't' || c == 'T') r.count = 10000;
    }
    // The "*", the count and one more character (normally a blank) go.
    if (line.size() >= 4) r.text = line.substr(3);
    return r;
}

// Returns the row's main keyword even when the alias was typed, so "slaod" gives "sload". The
// result is empty when nothing matches, when the search stops at the cut for want of a map, and
// for the climate words, which Find passes over.
std::string MatchConsoleKeyword(const std::string& commandText, bool hasMap)
{
    bool needsMap = false;
    const Entry* e = Find(commandText, hasMap, needsMap);
    return e ? e->keyword : std::string();
}

// The whole word must be a number: "12a" and an empty word give none. Base 0 lets the prefix
// choose the base, so "0x10" is 16 and "010" is 8.
std::optional<int32_t> ParseConsoleNumber(const std::string& word)
{
    if (word.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || end == word.c_str() || *end != '\0') return std::nullopt;
    // A long long can hold more than the result: 3000000000 parses without error but is turned
    // down here instead of wrapping in the cast.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return int32_t(value);
}

namespace {

// A row's own function goes first; otherwise the handler is looked up by the main keyword. A
// binding made under an alias would therefore not be found.
Handler HandlerOf(const Entry& e)
{
    return e.run ? e.run : FindConsoleHandler(e.keyword);
}

}  // namespace

// Lists the rows that Dispatch could not run. The map cut is left out because its keyword is null,
// from which no string may be built.
std::vector<std::string> ConsoleKeywordsWithoutHandler()
{
    std::vector<std::string> missing;
    for (const Entry& e : kTable)
        if (e.test != Test::MapCut && !HandlerOf(e)) missing.push_back(e.keyword);
    return missing;
}

namespace {

// Runs the command text count times through the table (the caller holds
// whatever lock the line needs).
bool Dispatch(ConsoleHost& host, const std::string& line, const ConsoleRepeat& repeat, bool fromNetwork)
{
    const std::string& text = repeat.text;
    const std::string word = FirstConsoleWord(text);
    // Each pass searches the table from the top and asks for the map again, so a count stops with
    // the no-map message if an earlier pass removed the map.
    for (int32_t pass = 0; pass < repeat.count; ++pass) {
        bool ran = false;
        for (const Entry& e : kTable) {
            // Reached only when no row above ended the search. Without a map the line ends here,
            // so an unknown word is then answered with the advice to create a map and not as an
            // invalid command.
            if (e.test == Test::MapCut) {
                if (host.HasMap()) continue;
                host.Print("No map exists, use \"init\" command to create map.\n\n");
                host.ErrorAlert();
                return false;
            }
            if (!Holds(e, text, word)) continue;
            // The handler's word indexes count from the text without the "*" prefix; the line as
            // it was given travels beside it.
            Call call{host, text, fromNetwork, line};
            const Handler run = HandlerOf(e);
            if (e.test == Test::Climate) {
                // The climate toggle acts, then the search goes on.
                if (run) run(call);
                continue;
            }
            // Every keyword has its handler (the interpreter's tests check
            // it); one without would read as an unknown word.
            if (!run) break;
            const bool result = run(call);
            // A command that does not repeat hands its own result back. For one that does, the
            // result is ignored and the next pass goes on, so a failed "add" does not stop the
            // remaining ones.
            if (!e.repeats) return result;
            ran = true;
            break;
        }
        if (!ran) {
            host.Print(Format("Invalid command:\"%s\" type '?' or 'help' to get a list of commands.\n\n", text.c_str()));
            host.ErrorAlert();
            return false;
        }
    }
    // Reached when each pass found its handler; it does not say that the handlers succeeded.
    return true;
}

}  // namespace

// The checks run in a fixed order: access, network role, length, then sending or queueing, and
// only then the run itself. fromNetwork marks a line that came from a peer, inPlace one that runs
// where it stands, nested or at its turn. True means that the command succeeded or that the host
// accepted the line to send or queue.
bool ExecuteConsoleCommand(ConsoleHost& host, const std::string& line, bool fromNetwork, bool inPlace)
{
    if (!host.Ready()) {
        host.Print("Game still loading. Please wait...\n");
        return false;
    }
    host.ClearPlacementMode();
    const std::string lineWord = FirstConsoleWord(line);
    if (lineWord.empty()) return false;

    // Only a line typed here may travel. Sending on one that came from the network, or one nested
    // in a running command, would make it run again elsewhere.
    bool forward = !fromNetwork && !inPlace && host.NetworkGame();
    const char* origin = fromNetwork ? "NET" : "LOCAL";
    // The log line shows at most the command text's length of the line.
    const std::string shown = line.substr(0, kConsoleCommandLength);
    // A typed line reads the tick while the game thread may be ticking, so
    // it reads it under the world lock (and prints once the lock is free);
    // a line at its turn runs on the game thread, which holds it already.
    std::optional<int32_t> tick;
    {
        // Built unlocked and then locked only for a typed line. The block's end releases it, so
        // neither the printing nor the sending and queueing below happens under this lock.
        std::unique_lock<WorldLockType> world(WorldLock, std::defer_lock);
        if (!inPlace && !fromNetwork) world.lock();
        if (host.HasGamestate()) tick = host.CurrentTick();
    }
    // With a gamestate at tick 120 the heading reads LOCAL COMMAND[120]: "sea 5"; without one the
    // brackets are left out.
    const std::string heading = tick ? Format("%s COMMAND[%i]: \"%s\"\n", origin, *tick, shown.c_str())
                                     : Format("%s COMMAND: \"%s\"\n", origin, shown.c_str());

    // "net" has no row in the table and must be caught before the access rules, which would treat
    // it as an unknown word. It is not forwarded, queued or held to the length limit. The test
    // uses the line's first word, so a "*" prefix keeps it from matching.
    if (SameWord(lineWord, "net")) {
        host.Print(heading);
        host.RunNetCommand(line);
        return true;
    }

    ConsoleRepeat repeat = SplitRepeatPrefix(line);
    const std::string& text = repeat.text;

    // Files and quitting stay with the machine where the line was typed: a
    // peer may not write, read or end the program here. The command is
    // judged as if a map existed, so the judgement never hangs on the map.
    bool needsMap = false;
    // Passing true matters for rows below the cut: without a map "save" would come back null,
    // count as a World command and miss the file rules that follow.
    const Entry* selected = Find(text, true, needsMap);
    // An unknown word counts as World, so in a network game it is sent like a command and answered
    // where it runs. The climate words also come back null, and World is their row's class too.
    const ConsoleAccess access = selected ? selected->access : ConsoleAccess::World;
    if (access == ConsoleAccess::Local) {
        forward = false;
    } else if (access != ConsoleAccess::World) {
        // The selected row cannot be null here, since a null one was given World access above; the
        // keyword can be used without a test.
        if (fromNetwork) {
            host.Print(heading);
            host.Print(Format("Refused from the network: \"%s\"\n", selected->keyword));
            return false;
        }
        // Only reading is barred in a network game, since a loaded file would change the world on
        // this machine alone. Writing a file or quitting goes on below as a purely local command.
        if (forward && access == ConsoleAccess::ReadsFile) {
            host.Print(heading);
            host.Print(Format("\"%s\" cannot be used in a network game.\n", selected->keyword));
            host.ErrorAlert();
            return false;
        }
        forward = false;
    }
    // Only the host's lines are taken by the game's server: a guest's would
    // be dropped there without a word.
    if (forward && !host.HostsNetworkGame()) {
        host.Print(heading);
        host.Print("Not sent: in a network game only the host's machine gives console lines.\n");
        host.ErrorAlert();
        return false;
    }
    // A typed line that changes the world waits for this machine's next turn
    // while turns are granted, so that it runs between two ticks.
    const bool queue = !forward && !fromNetwork && !inPlace && selected && access == ConsoleAccess::World &&
                       host.TurnClockRunning();

    // A line longer than the command text (or than a console-line message
    // carries, when it is to travel) is refused, never cut.
    const size_t limit = (forward || queue) ? kConsoleNetworkLineLength : kConsoleCommandLength;
    if (line.size() > limit) {
        host.Print(heading);
        host.Print(Format("Command too long: at most %zu characters.\n", limit));
        host.ErrorAlert();
        return false;
    }

    // A line that travels or waits for its turn is announced where it runs,
    // so that a line typed once shows as run once.
    if (forward) return host.SendConsoleLine(line);
    // Nothing has been printed or run at this point. When its turn comes the line must be given
    // with inPlace set, or it would be queued once more.
    if (queue) return host.QueueConsoleLine(line);
    host.Print(heading);

    // A prefix with only blanks after it passes the first empty test, since its first word is
    // "*5", but leaves no command to run.
    if (FirstConsoleWord(text).empty()) return false;
    // Must stay ahead of Dispatch: a handler such as Climate requests a full redraw, and clearing
    // afterwards would lose the request.
    host.ClearRedrawAll();

    // A line of its own (not nested, not at its turn) holds the world while
    // it runs; the game thread holds it already for a line at its turn.
    std::unique_lock<WorldLockType> world(WorldLock, std::defer_lock);
    // A nested line has inPlace set and so does not ask for the lock its outer line already relies
    // on. Taken here, the lock is held until the function returns, across all passes of a repeated
    // command.
    if (!inPlace && !fromNetwork) world.lock();
    return Dispatch(host, line, repeat, fromNetwork);
}

// Word 0 is the keyword itself, so arguments start at 1: in "hex 12 7", Word(2) is "7". Past the
// last word the result is empty, which handlers use as their test for a missing argument.
std::string ConsoleCall::Word(size_t index) const
{
    size_t pos = 0;
    for (size_t i = 0;; ++i) {
        const size_t start = text.find_first_not_of(" \t", pos);
        if (start == std::string::npos) return {};
        const size_t end = text.find_first_of(" \t", start);
        if (i == index) return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return {};
        pos = end;
    }
}

// A missing word and a malformed one both give no value. A handler with a fallback cannot tell
// them apart: "start abc" makes a map of size 2, just as "start" does.
std::optional<int32_t> ConsoleCall::Number(size_t index) const
{
    return ParseConsoleNumber(Word(index));
}

// Unlike Word, this keeps the blanks inside and at the end, so a title or a file name may hold
// several words. A caller that minds trailing blanks trims them itself, as SavedGameWords does.
std::string ConsoleCall::Rest(size_t index) const
{
    size_t pos = 0;
    for (size_t i = 0;; ++i) {
        const size_t start = text.find_first_not_of(" \t", pos);
        if (start == std::string::npos) return {};
        if (i == index) return text.substr(start);
        const size_t end = text.find_first_of(" \t", start);
        if (end == std::string::npos) return {};
        pos = end;
    }
}

namespace {

// Shared by the two variadic printers, which cannot pass their arguments on to each other
// directly. The caller starts and ends the argument list. Output beyond 1023 characters is cut.
void PrintFormatted(ConsoleHost& host, const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    host.Print(buffer);
}

}  // namespace

// The same printing for code that holds a host but no ConsoleCall.
void ConsolePrintf(ConsoleHost& host, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintFormatted(host, format, args);
    va_end(args);
}

void ConsoleCall::Printf(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    PrintFormatted(host, format, args);
    va_end(args);
}

// The message is not a format, so a percent sign in it is printed as it stands; text from a player
// belongs here or behind a "%s".
void ConsoleCall::Print(const std::string& message) const
{
    host.Print(message);
}

// Runs another line inside the current command, as Start does with "init", "run" and "vorlon 1" in
// turn. It takes no lock and is neither sent nor queued, so it is finished when the call returns.
// The origin is passed on, so a command refused from the network stays refused when nested.
bool ConsoleCall::RunNested(const std::string& line) const
{
    return ExecuteConsoleCommand(host, line, fromNetwork, true);
}

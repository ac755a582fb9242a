// The console's display, sound and trace commands: the debug overlay level
// and its SHOW words, sound levels and the sound-level file, music, sprite
// preloading, the view, full screen, the terrain texture cache and shading,
// the vector-kernel switch, the twelve debug values and the synchronisation
// trace.
#include "console/console_command.h"
#include "console/console_display.h"
#include "console/console_interpreter.h"
#include "console/console_switches.h"
#include "core/log.h"
#include "core/terrain_detail.h"
#include "map/hex_map.h"
#include "world/gamestate.h"
#include "world/sound_id.h"

#include <algorithm>
#include <random>
#include <strings.h>

namespace {

// Turns console words into changes of the debug overlay, sound, music, view, terrain shading and
// synchronisation trace. A word reaches its handler through the binding table at the end; the
// handler reads its arguments from the ConsoleCall and writes a shared switch or calls the host or
// the hex map. "debug" and "show" write the same DebugDisplayLevel and report it through
// PrintShowModes. "show" and "sound" hand their whole line to SetShowMode and SoundLevelCommand,
// which stand outside the unnamed namespace so that other code can call them too.
constexpr uint32_t kLastSteppedLevel = 22;

// Gives a printf format whose one %i takes the level, or null where a level has no text, such as
// 12 or 23 to 98. Callers test for null before they print.
const char* ModeText(uint32_t level)
{
    switch (level) {
    case 0: return "%i:OFF\n";
    case 1: return "%i:Show Unit Hexes\n";
    case 2: return "%i:Show Unit Hexes&Marked Hexes\n";
    case 3: return "%i:Show Marked Hexes(red=ACTIVE,blue=STATIC)\n";
    case 4: return "%i:Show Backface hexes\n";
    case 5: return "%i:Backface clip lines and Tri Draw Count\n";
    case 6: return "%i:Outline triangles and Backface clip lines \n";
    case 7: return "%i:Outline triangles\n";
    case 8: return "%i:Screen Dirty OFF\n";
    case 9: return "%i:Show Dirty Rects\n";
    case 10: return "%i:Idle Latency\n";
    case 11: return "%i:Show AI Tasks\n";
    case 13: return "%i:Center on Tribe Attacker\n";
    case 14: return "%i:Show LastSide\n";
    case 15: return "%i:Show activation Turn\n";
    case 16: return "%i:Show held Item\n";
    case 17: return "%i:Show unit Type\n";
    case 18: return "%i:Show unit health\n";
    case 19: return "%i:Show Frame\n";
    case 20: return "%i:Show deadTime\n";
    case 21: return "%i:Disables Primary Blit Refresh\n";
    case 22: return "%i:TrueAnimSeq/BaseFrame\n";
    case 99: return "%i:Show Ocean hexes\n";
    default: return nullptr;
    }
}

// The generator of "rand": the program's own, apart from the game's.
std::minstd_rand& RandGenerator()
{
    // The fixed seed makes the sequence the same in each run of the program; being static, it
    // continues from one "rand" to the next.
    static std::minstd_rand generator(1);
    return generator;
}

// ---- sound and sprites ----

bool SoundLoad(ConsoleCall& call)
{
    // Without sound nothing is loaded, yet the line is printed and the command succeeds.
    if (call.host.HasSound()) call.host.LoadAllSounds();
    call.Print("Sounds loaded!\n");
    return true;
}

bool Play(ConsoleCall& call)
{
    const std::optional<int32_t> track = call.Number(1);
    if (!track) {
        call.Print("Function \"play\" requires a track number.\n\n");
        return false;
    }
    if (call.host.HasSound()) {
        call.host.StartMusic(*track);
        // Prints the track the host reports after the start, not the number typed.
        call.Printf("Playing track %u\n", call.host.MusicTrack());
    }
    return true;
}

bool Track(ConsoleCall& call)
{
    if (call.host.HasSound()) call.Printf("Playing track %u of %u\n", call.host.MusicTrack(), 0u);
    return true;
}

bool Preload(ConsoleCall& call)
{
    call.host.PreloadSprites();
    return true;
}

// ---- debug level and overlays ----

bool Debug(ConsoleCall& call)
{
    // A typed number is taken without a range check: -1 becomes a huge unsigned level, which
    // PrintShowModes then reports as UNKNOWN.
    if (const std::optional<int32_t> level = call.Number(1)) {
        DebugDisplayLevel = uint32_t(*level);
    } else {
        const uint32_t now = DebugDisplayLevel;
        // Steps 0, 1, 2 up to 22 and then back to 0. Level 99 also goes to 0, since it is not
        // below 22. The step from 11 lands on 12, which has no text and prints "12:UNKNOWN".
        DebugDisplayLevel = now >= kLastSteppedLevel ? 0 : now + 1;
    }
    call.Printf("Debug level: %i\n", int32_t(DebugDisplayLevel.load()));
    PrintShowModes(call.host, true);
    return true;
}

bool Show(ConsoleCall& call)
{
    // The whole line goes on, command word included, because SetShowMode skips the first word
    // itself.
    return SetShowMode(call.host, call.text);
}

bool DrawUnit(ConsoleCall&)
{
    DrawUnitsSwitch = DrawUnitsSwitch ? 0 : 1;
    return true;
}

bool Percent(ConsoleCall&)
{
    // Without a game state there is nothing to toggle, and the command still succeeds.
    if (Gamestate* gs = GetGamestate()) gs->showTimings = gs->showTimings ? 0 : 1;
    return true;
}

bool ShowCommand(ConsoleCall&)
{
    ShowCommandSwitch = ShowCommandSwitch ? 0 : 1;
    return true;
}

bool Text(ConsoleCall& call)
{
    call.host.AddSystemMessage(call.Word(0));
    return true;
}

// ---- random numbers and debug values ----

bool Rand(ConsoleCall& call)
{
    // The remainder keeps the number within 0 to 32767. Seeded with 1, the generator first gives
    // 48271, so the first "rand" of a run prints 48271 - 32768 = 15503.
    call.Printf("Rand %i\n", int32_t(RandGenerator()() % 32768));
    return true;
}

bool Mmx(ConsoleCall&)
{
    HasMmx = HasMmx == 0 ? 1 : 0;
    return true;
}

bool FSet(ConsoleCall& call)
{
    // A missing index becomes -1 and fails the range test below, while a missing value is stored
    // as -1.
    const int32_t index = call.Number(1).value_or(-1);
    const int32_t value = call.Number(2).value_or(-1);
    if (index < 1 || index > 12) {
        call.Print("Try a value between 1 and 12, buddy.");
        call.host.ErrorAlert();
        return false;
    }
    GetHexMap()->SetConsoleValue(index, value);
    return true;
}

bool FKeys(ConsoleCall& call)
{
    const HexMap* map = GetHexMap();
    // Counts from 1 to 12, the same index range that "fset" accepts.
    for (int32_t n = 1; n <= 12; ++n) call.Printf("F%d Set to %d\n", n, map->GetConsoleValue(n));
    return true;
}

// ---- view and display ----

// The terrain is drawn again with the local fog as it is now.
void RefreshTerrain(ConsoleHost& host)
{
    // The fog is brought up to date before the redraw, so the new picture shows it. Without a map
    // only the redraw is asked for.
    if (HexMap* map = GetHexMap()) map->RefreshLocalFog();
    host.RedrawWorldView();
}

bool View(ConsoleCall& call)
{
    // The redraw comes before the arguments are read, so "view" without both numbers still works
    // as a forced redraw, although it returns false.
    call.host.RequestRedrawAll();
    RefreshTerrain(call.host);
    const std::optional<int32_t> column = call.Number(1), row = call.Number(2);
    if (!column || !row) {
        call.Print("Forcing redraw of terrain.\n\n");
        return false;
    }
    // A point outside the map only brings a warning; the view is scrolled there all the same.
    if (!GetHexMap()->ContainsCoord(*column, *row)) {
        call.Print("Point is outside of map. Check map size with \"stat\" command.\n");
        call.Print("Re-orienting anyway.\n\n");
    }
    call.host.ScrollToHex(*column, *row);
    call.Printf("Setting view point to %d %d.\n\n", *column, *row);
    return true;
}

bool Full(ConsoleCall& call)
{
    call.host.EnterFullScreen();
    return true;
}

// "cache", "shading" and "phong" need their number; without one they only
// print how to use them.
std::optional<int32_t> RequiredNumber(ConsoleCall& call, const char* usage)
{
    const std::optional<int32_t> number = call.Number(1);
    if (!number) call.Print(usage);
    return number;
}

bool Cache(ConsoleCall& call)
{
    const std::optional<int32_t> level = RequiredNumber(call, "Function \"cache\" requires a level.\n\n");
    if (!level) return false;
    // Without a display the typed level is dropped and TerrainCacheLevel keeps its old value.
    if (call.host.HasDisplay()) {
        call.host.ClearTextureCache();
        // Only the low eight bits are kept: 256 is stored as 0 and 257 as 1.
        TerrainCacheLevel = uint8_t(*level);
    }
    return true;
}

bool FlushCache(ConsoleCall& call)
{
    if (call.host.HasDisplay()) call.host.ClearTextureCache();
    return true;
}

bool CacheInfo(ConsoleCall& call)
{
    // Succeeds without printing anything when there is no display.
    if (!call.host.HasDisplay()) return true;
    call.Printf("Cache Level %u\n", uint32_t(TerrainCacheLevel.load()));
    call.Printf("Cache Count %u\n", call.host.TextureCacheCount());
    call.Printf("Cache Size %u\n", 0u);
    call.Printf("Shading Level %u\n", uint32_t(TerrainDetailMode));
    call.Printf("Phong Threshold %u\n", uint32_t(TerrainDetailThreshold));
    return true;
}

void AfterShadingChange(ConsoleHost& host)
{
    // The cache is emptied before the redraw, so the terrain is not drawn again from textures
    // cached under the old setting. "shading" and "phong" therefore store their new value before
    // they call this.
    host.ClearTextureCache();
    RefreshTerrain(host);
}

bool Shading(ConsoleCall& call)
{
    const std::optional<int32_t> level = RequiredNumber(call, "Function \"shading\" requires a level.\n\n");
    if (!level) return false;
    // Stored in eight bits, so a larger number wraps: 258 becomes 2.
    TerrainDetailMode = uint8_t(*level);
    AfterShadingChange(call.host);
    return true;
}

bool Phong(ConsoleCall& call)
{
    const std::optional<int32_t> value = RequiredNumber(call, "Function \"phong\" requires a value.\n\n");
    if (!value) return false;
    // Read unsigned, as the threshold is compared.
    const uint32_t v = std::min<uint32_t>(uint32_t(*value), 255u);
    // The threshold is kept squared, so "phong 10" stores 100. Anything above 255 is capped first,
    // and -1 read unsigned is 4294967295 and capped too; both store 65025, which is the largest
    // value possible here and fits the signed field.
    TerrainDetailThreshold = int32_t(v * v);
    AfterShadingChange(call.host);
    return true;
}

// ---- the synchronisation trace ----

void PrintTraceWas(ConsoleCall& call)
{
    // Reports the state before the command acts, so it has to be called before SyncTraceEnabled is
    // written.
    call.Print(SyncTraceEnabled ? "Trace WAS ACTIVE.\n" : "Trace was NOT active.\n");
}

bool Trace(ConsoleCall& call)
{
    call.Print(SyncTraceEnabled ? "Trace ACTIVE.\n" : "Trace NOT active.\n");
    return true;
}

bool TraceOn(ConsoleCall& call)
{
    PrintTraceWas(call);
    SyncTraceEnabled = true;
    call.Print("Trace ACTIVE.\n");
    return true;
}

bool TraceOff(ConsoleCall& call)
{
    PrintTraceWas(call);
    // The switch goes off before the trace file is closed, so the file is not closed while tracing
    // is still marked active.
    SyncTraceEnabled = false;
    call.Print("Trace NOT active.\n");
    CloseTraceFile(false);
    return true;
}

bool TraceSave(ConsoleCall& call)
{
    PrintTraceWas(call);
    call.Print("Writing to trace file.\n");
    // The file is closed with the same call as in "traceOFF", but SyncTraceEnabled is left alone:
    // a trace that was active stays active.
    CloseTraceFile(false);
    return true;
}

bool Sound(ConsoleCall& call)
{
    return SoundLevelCommand(call.host, call.text);
}

// A handler can be reached from the console only through its row here. The table has static
// storage, so the span returned by DisplayCommandBindings stays valid for the whole run.
const ConsoleBinding kBindings[] = {
    {"soundload", SoundLoad}, {"sound", Sound},       {"preload", Preload},     {"debug", Debug},
    {"show", Show},           {"rand", Rand},         {"mmx", Mmx},             {"fset", FSet},
    {"fkeys", FKeys},         {"view", View},         {"full", Full},           {"percent", Percent},
    {"play", Play},           {"track", Track},       {"showcommand", ShowCommand}, {"text", Text},
    {"drawunit", DrawUnit},   {"cache", Cache},       {"cacheinfo", CacheInfo}, {"flushcache", FlushCache},
    {"shading", Shading},     {"phong", Phong},       {"trace", Trace},         {"traceON", TraceOn},
    {"traceOFF", TraceOff},   {"traceSAVE", TraceSave},
};

}  // namespace

void PrintShowModes(ConsoleHost& host, bool currentOnly)
{
    if (currentOnly) {
        // Read once into a local, so the text and the number printed belong to the same level even
        // if the switch changes meanwhile.
        const uint32_t level = DebugDisplayLevel;
        const char* text = ModeText(level);
        ConsolePrintf(host, text ? text : "%i:UNKNOWN\n", int32_t(level));
    } else {
        // Runs up to 99 because that is the highest level with a text; the gaps give null and are
        // skipped.
        for (uint32_t level = 0; level <= 99; ++level)
            if (const char* text = ModeText(level)) ConsolePrintf(host, text, int32_t(level));
    }
    host.Print("\n");
}

bool SetShowMode(ConsoleHost& host, const std::string& line)
{
    // Finds the second word by hand. In " show  tri x" the first word starts at 1, the gap is at
    // 5, the second word starts at 7 and ends before 10, giving "tri". Each step passes npos on,
    // so an empty line, "show" and "show " all end in the message below.
    const size_t start = line.find_first_not_of(" \t");
    const size_t gap = start == std::string::npos ? std::string::npos : line.find_first_of(" \t", start);
    const size_t wordStart = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
    if (wordStart == std::string::npos) {
        host.Print("Function \"SHOW\" requires one parameter.\n\n");
        return false;
    }
    const size_t wordEnd = line.find_first_of(" \t", wordStart);
    const std::string word = line.substr(wordStart, wordEnd == std::string::npos ? std::string::npos : wordEnd - wordStart);
    // A word matches in any letter case, its digits only as written: "TRI" and "6" set level 6,
    // "06" sets nothing. Levels without a row, such as 1, 2 or 99, can be set through "debug" but
    // not through "show".
    static const struct {
        const char* word;
        const char* digits;
        uint32_t level;
    } kWords[] = {{"mark", "3", 3},      {"tri", "6", 6},       {"clip", "7", 7},    {"dirty", "9", 9},
                  {"wait", "10", 10},    {"task", "11", 11},    {"damage", "13", 13}, {"side", "14", 14},
                  {"activate", "15", 15}, {"item", "16", 16},   {"type", "17", 17},  {"health", "18", 18},
                  {"frame", "19", 19},   {"dead", "20", 20},    {"seq", "22", 22},   {"none", "0", 0}};
    bool found = false;
    for (const auto& w : kWords)
        if (strcasecmp(word.c_str(), w.word) == 0 || word == w.digits) {
            DebugDisplayLevel = w.level;
            found = true;
            break;
        }
    // "list" prints the modes and then the current one again. An unknown word leaves the level
    // unchanged, prints the current mode and still returns true.
    if (!found && strcasecmp(word.c_str(), "list") == 0) PrintShowModes(host, false);
    PrintShowModes(host, true);
    return true;
}

bool SoundLevelCommand(ConsoleHost& host, const std::string& line)
{
    if (!host.HasSound()) {
        host.Print("No DIRECT SOUND MANAGER!\n");
        return false;
    }
    // The fields a "%s %i %i" read gives.
    ConsoleCall call{host, line, false};
    // Counts the leading fields that could be read, and the count picks the action below. "sound"
    // gives 1, "sound 5" gives 2 and "sound 5 80" gives 3; the level is looked for only after a
    // sound number was found.
    int fields = call.Word(0).empty() ? 0 : 1;
    const std::optional<int32_t> sound = call.Number(1);
    std::optional<int32_t> level;
    if (sound) {
        fields = 2;
        level = call.Number(2);
        if (level) fields = 3;
    }
    // The sound number exists only for counts 2 and 3, so it must not be read for the others.
    if (fields == 2 || fields == 3) {
        if (*sound < 0 || *sound >= kSoundCount) {
            host.Print("Sound [id# [volume]]\n");
            return true;
        }
    }
    switch (fields) {
    case 1:
        // True reads the levels from the file into the sound manager; case 3 passes false to write
        // them out.
        host.SyncSoundLevels(true);
        host.Print("Sound values updated from file!\n");
        return true;
    case 2:
        ConsolePrintf(host, "Sound:%i Volume:%i\n", *sound, host.SoundLevel(*sound));
        host.PlaySound(*sound);
        return true;
    case 3:
        // The level must be set before the file is written, or the old one would be saved. The
        // line printed afterwards reads the level back from the host, so it shows what was really
        // kept.
        host.SetSoundLevel(*sound, *level);
        host.SyncSoundLevels(false);
        host.Print("Sound values updated to file!\n");
        ConsolePrintf(host, "Sound:%i Volume:%i\n", *sound, host.SoundLevel(*sound));
        host.PlaySound(*sound);
        return true;
    // Reached only with a count of 0, from a line without any word.
    default:
        host.Print("Sound [id# [volume]]\n");
        return true;
    }
}

std::span<const ConsoleBinding> DisplayCommandBindings()
{
    return kBindings;
}

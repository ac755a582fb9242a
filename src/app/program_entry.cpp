#include "app/program_entry.h"

#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "core/settings_access.h"
#include "app/shell_services.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "net/net_session.h"
#include "platform/data_path.h"
#include "world/gamestate.h"
#include "files/file_check.h"
#include "platform/display_window.h"
#include "platform/message_box.h"
#include "platform/terminal_input.h"
#include "platform/system_info.h"
#include "platform/system_signals.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

std::string ProgramDir;
std::string ProductKey;
std::string MusicDir;
std::string AviDir;
int32_t SoundMode = 0;
uint32_t MemoryClass = 4;
uint8_t SoundSet = 2;
uint32_t CpuMhz = 0;
uint8_t HasArt8 = 0;
uint8_t HasArt16 = 0;
uint8_t ArtDepth = 16;
uint8_t DesktopDepth = 16;
uint8_t BloodEnabled = 1;

namespace {

constexpr uint64_t kMinimumMemory = 32000000;

// Whether a data path names an existing file; paths are matched without
// regard to letter case, relative ones under the program folder.
bool DataFileExists(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return platform::ResolvePath("/", path).has_value();
    return platform::ResolvePath(ProgramDir.empty() ? "." : ProgramDir, path).has_value();
}

std::string Format(const char* format, const std::string& text)
{
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string FormatDrive(const char* format, char drive)
{
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, format, drive);
    return buffer;
}

// A start-up box is open; a close request then ends the program with the
// exit code that the box's own way out gives.
std::atomic<bool> g_startUpBoxOpen{false};
std::atomic<int> g_startUpBoxExitCode{0};

platform::MessageBoxAnswer StartUpBox(const std::string& text, const std::string& caption,
                                      platform::MessageBoxButtons buttons, bool exclamation,
                                      platform::MessageBoxAnswer headlessAnswer, int exitCodeOnClose)
{
    return ShowStartUpBox(
        [&] { return platform::ShowMessageBox(text, caption, buttons, exclamation, headlessAnswer); },
        exitCodeOnClose);
}

// Where a file was looked for, as the user can find it.
std::string LookedFor(const std::string& path)
{
    std::string shown = path;
    for (char& c : shown)
        if (c == '\\') c = '/';
    if (shown.empty() || shown[0] != '/') shown = (ProgramDir.empty() ? std::string("./") : ProgramDir) + shown;
    return shown;
}

}  // namespace

CommandLineWords ParseCommandLine(std::string& commandLine)
{
    for (char& c : commandLine) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto has = [&](const char* word) { return commandLine.find(word) != std::string::npos; };
    CommandLineWords words;
    words.server = has("server");
    static const uint64_t kMemoryWords[4] = {16000000, 24000000, 36000000, 66000000};
    for (int i = 0; i < 4; ++i) {
        const std::string word = "memory" + std::to_string(i);
        if (has(word.c_str())) {
            words.memoryOverride = true;
            words.memoryBytes = kMemoryWords[i];
        }
    }
    if (const auto at = commandLine.find("speed:"); at != std::string::npos) {
        unsigned value = 0;
        if (std::sscanf(commandLine.c_str() + at, "speed:%u", &value) == 1) {
            words.speedGiven = true;
            words.speedMhz = value;
        }
    }
    if (has("mmx-")) words.mmx = 0;
    if (has("mmx+")) words.mmx = 1;
    if (has("music-")) words.soundMode = 1;
    if (has("sound-")) words.soundMode = 2;
    words.noBlood = has("keinenblut+");
    words.fullScreen = has("fullscreen");
    if (const auto at = commandLine.find("play:"); at != std::string::npos) {
        const size_t from = at + 5;
        words.playScenario = commandLine.substr(from, commandLine.find(' ', from) - from);
    }
    if (const auto at = commandLine.find("ticks:"); at != std::string::npos) {
        long long value = -1;
        if (std::sscanf(commandLine.c_str() + at, "ticks:%lld", &value) == 1 && value >= 0) words.playTicks = value;
    }
    return words;
}

bool ClassifyMemory(uint64_t bytes, uint32_t& memoryClass, uint8_t& soundSet)
{
    if (bytes < kMinimumMemory) return false;
    if (bytes < 36000000) {
        memoryClass = 2;
        soundSet = 1;
    } else if (bytes < 52000000) {
        memoryClass = 3;
        soundSet = 2;
    } else {
        memoryClass = 4;
        soundSet = 2;
    }
    return true;
}

void ReadDataFolders()
{
    char folder[261] = {};
    RegReadString("", "MusicDir", folder, 260);
    MusicDir = std::string(folder) + "16Bit\\";
    AviDir = Format("%savi\\", ProgramDir);
    char aviFolder[261] = {};
    if (RegReadString("", "AVIDir", aviFolder, 260) > 0) AviDir = aviFolder;
}

void FallBackToDiscFolders(char cdDrive)
{
    if (!DataFileExists(MusicDir + "amb01.wav")) MusicDir = FormatDrive("%c:\\EFL\\sound\\music\\16bit", cdDrive) + "\\";
    if (!DataFileExists(AviDir + "Boot.avi")) AviDir = FormatDrive("%c:\\EFL\\avi\\", cdDrive);
}

uint8_t ChooseArtDepth(uint8_t preferred, bool hasArt8, bool hasArt16)
{
    if (preferred == 8 && !hasArt8) return 16;
    if (preferred == 16 && !hasArt16) return 8;
    return preferred;
}

char FindCdDrive()
{
    // There are no drives here, so no CD-ROM drive holds the game.
    return 0;
}

bool CheckDirectX()
{
    // The display, sound and network layers are the program's own and are
    // always present (with headless back ends when there is no device).
    return true;
}

namespace {

int32_t RunStartUp(std::string commandLine)
{
    const CommandLineWords words = ParseCommandLine(commandLine);
    ProductKey = "Software\\Veldmark\\Emberfall";

    std::error_code error;
    ProgramDir = std::filesystem::current_path(error).string();
    if (ProgramDir.empty() || ProgramDir.back() != '/') ProgramDir += '/';

    // Registering for lobby launch needs a lobby service, which does not
    // exist here; the step is skipped as when its library is missing.
    RegWriteString("", "Version", "1.2", 3);

    if (words.server) return Shell().RunServerProcess();

    int desktopDepth = platform::DesktopBitsPerPixel();
    if (desktopDepth != 8 && desktopDepth != 16) desktopDepth = 16;
    DesktopDepth = uint8_t(desktopDepth);

    uint64_t memory = platform::InstalledMemoryBytes();
    if (words.memoryOverride) memory = words.memoryBytes;
    if (!ClassifyMemory(memory, MemoryClass, SoundSet)) {
        platform::MessageBeep();
        StartUpBox("You must have at least 32 megs of memory to run Emberfall!", "EMBERFALL WARNING",
                   platform::MessageBoxButtons::Ok, false, platform::MessageBoxAnswer::Ok, 0);
        return 0;
    }

    // Priorities are left to the system; the running-game marker is not
    // needed, as nothing here looks for it.
    const platform::ProcessorInfo cpu = platform::ReadProcessorInfo();
    if (cpu.family >= 5) {
        HasMmx = cpu.hasMmx ? 1 : 0;
        CpuMhz = cpu.mhz;
    }
    if (words.speedGiven) CpuMhz = words.speedMhz;
    if (words.mmx >= 0) HasMmx = uint8_t(words.mmx);

    char cdDrive = FindCdDrive();
    if (cdDrive == 0) cdDrive = 'C';

    ReadDataFolders();

    auto* session = new NetSession(ShellSessionHost());
    SetTheNetSession(session);

    SoundMode = words.soundMode;
    if (words.noBlood) BloodEnabled = 0;
    ArtDepth = desktopDepth == 8 ? 8 : 16;
    if (!CheckDirectX()) SoundMode = 2;

    ReloadTextTable();

    // The boot movie: OK looks again, Cancel gives up. Headless there is no
    // one to ask, so the default answer (Cancel) is taken at once. The box
    // names the file and where it was looked for; without a text table its
    // words are built in.
    const std::string bootMovie = AviDir + "Boot.avi";
    while (!DataFileExists(bootMovie) && !DataFileExists(FormatDrive("%c:\\EFL\\avi\\boot.avi", cdDrive))) {
        std::string text = TextOr(ToUnderlying(TextId::BootMovieMissing), "The opening movie cannot be found. Put it in the movie folder and press OK, "
                                       "or press Cancel to quit.");
        text += "\n\nMissing: " + LookedFor(bootMovie);
        if (!*GetText(ToUnderlying(TextId::BootMovieMissing))) text += "\nAlso missing: " + LookedFor("text.ini") + " (the game's texts)";
        text += "\nStart the game in its data folder.";
        const auto answer = StartUpBox(text, TextOr(ToUnderlying(TextId::CreditsSecondTitle), "Emberfall"), platform::MessageBoxButtons::OkCancel, true,
                                       platform::MessageBoxAnswer::Cancel, -1);
        if (answer == platform::MessageBoxAnswer::Cancel) return -1;
    }

    // Without the texts every label and button of the game is blank: the box
    // says so in built-in words, and where the file was looked for.
    if (!*GetText(ToUnderlying(TextId::BootMovieMissing))) {
        StartUpBox("Unable to find the game's texts.\n\nMissing: " + LookedFor("text.ini") +
                       "\nStart the game in its data folder.",
                   "ERROR", platform::MessageBoxButtons::Ok, false, platform::MessageBoxAnswer::Ok, 1);
        return 1;
    }

    FallBackToDiscFolders(cdDrive);

    HasArt8 = DataFileExists(Format("%sArt8\\Object\\cmpCromagnonMale.sprt", ProgramDir)) ? 1 : 0;
    HasArt16 = DataFileExists(Format("%sArt16\\Object\\CromagnonMale.sprt", ProgramDir)) ? 1 : 0;
    if (!HasArt8 && !HasArt16) {
        StartUpBox("Unable to find the game art.\n\nMissing: " +
                       LookedFor(Format("%sArt16\\Object\\CromagnonMale.sprt", ProgramDir)) + "\nand " +
                       LookedFor(Format("%sArt8\\Object\\cmpCromagnonMale.sprt", ProgramDir)),
                   "ERROR", platform::MessageBoxButtons::Ok, false, platform::MessageBoxAnswer::Ok, 1);
        return 1;
    }
    ArtDepth = ChooseArtDepth(ArtDepth, HasArt8 != 0, HasArt16 != 0);
    // The menus, the cursor and every text are drawn from the interface art
    // and the fonts: without them the window would stay black.
    for (const char* file : {"%sArt\\Interface\\cursor.sprt", "%sArt\\Fonts\\Font-Large.sprt"}) {
        const std::string path = Format(file, ProgramDir);
        if (DataFileExists(path)) continue;
        StartUpBox("Unable to find the game's interface art.\n\nMissing: " + LookedFor(path) +
                       "\nStart the game in its data folder.",
                   "ERROR", platform::MessageBoxButtons::Ok, false, platform::MessageBoxAnswer::Ok, 1);
        return 1;
    }

    // Headless there is no one to click: the program plays what its command
    // line names, takes console lines from a terminal, or ends at once.
    if (!words.playScenario.empty() && !IsBareFileName(words.playScenario)) {
        // A name that leaves the scenario folder names no scenario this run
        // can read: the same end as a scenario file that is missing.
        std::fprintf(stderr, "play:%s is not a bare scenario name.\n", words.playScenario.c_str());
        return 1;
    }
    if (platform::HeadlessMode() && words.playScenario.empty() && !platform::IsTerminal(platform::kStandardInput)) {
        std::fprintf(stderr,
                     "Running headless (no window) with nothing to do: give play:SCENARIO [ticks:N] on the command "
                     "line, or start it on a terminal to type console lines. Ending.\n");
        return 2;
    }

    InstallGamestateMapHooks();
    InstallShellLinks();
    InstallProgramFileLink();
    ShellOptions options;
    options.fullScreen = words.fullScreen;
    options.playScenario = words.playScenario;
    options.playTicks = words.playTicks;
    return GameThreadMain("", options);
}

}  // namespace

int32_t WinMain(std::string commandLine)
{
    std::string words = commandLine;
    const bool server = ParseCommandLine(words).server;
    const int32_t result = RunStartUp(std::move(commandLine));
    FreeTextTable();
    // The last line of the program's own work: what follows is the process's
    // exit (and, in a checked build, its checkers' reports). The server
    // process writes into its game's log, where its end must not read as the
    // end of the game program.
    DebugPrintf("%s ended (exit status %d).\n", server ? "Server process" : "Program", int(result));
    return result;
}

platform::MessageBoxAnswer ShowStartUpBox(const std::function<platform::MessageBoxAnswer()>& show,
                                          int exitCodeOnClose)
{
    g_startUpBoxExitCode = exitCodeOnClose;
    g_startUpBoxOpen = true;
    const platform::MessageBoxAnswer answer = show();
    g_startUpBoxOpen = false;
    return answer;
}

void StartQuitSignalHandling()
{
    platform::StartQuitSignalWatch([] {
        // A start-up box holds the only thread there is: nothing is open or
        // half-written yet, so the program ends as the box's own way out.
        if (g_startUpBoxOpen.load()) {
            std::fflush(stderr);
            std::_Exit(g_startUpBoxExitCode.load());
        }
        RequestProgramClose();
    });
}

void StopQuitSignalHandling() { platform::StopQuitSignalWatch(); }

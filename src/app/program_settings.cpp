// The registry, INI and text-table entry points bound to the program's own
// folder (ProgramDir) and settings key (ProductKey), and the game
// controller's user-settings calls.
#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/program_entry.h"
#include "core/settings_access.h"
#include "core/text_table.h"
#include "core/user_settings.h"

#include "platform/data_path.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"

#include <string>

namespace {

// The subkey is appended with no separator, so a subkey that needs one has to bring it along; null
// gives ProductKey itself.
std::string KeyPath(const char* subkey)
{
    return ProductKey + (subkey ? subkey : "");
}

// A null name counts as an empty one. The result is a path in either case, so the INI and
// text-table callers below need no branch for a file that did not resolve.
std::filesystem::path ProgramFile(const char* file)
{
    // Data names are matched regardless of letter case; a name that does not
    // resolve is looked for as given, and so reads as missing.
    if (auto resolved = platform::ResolvePath(ProgramDir, file ? file : "")) return *resolved;
    return std::filesystem::path(ProgramDir) / (file ? file : "");
}

}  // namespace

// The store lives only for this call, so nothing is held open here between calls. A null value
// name is passed on as an empty one, as in the other three registry calls.
bool RegWriteBinary(const char* subkey, const char* valueName, const void* data, uint32_t size)
{
    platform::SettingsStore store;
    return store.WriteBinary(KeyPath(subkey), valueName ? valueName : "", data, size);
}

uint32_t RegReadBinary(const char* subkey, const char* valueName, void* buffer, uint32_t size)
{
    const platform::SettingsStore store;
    return store.Read(KeyPath(subkey), valueName ? valueName : "", buffer, size);
}

bool RegWriteString(const char* subkey, const char* valueName, const char* text, uint32_t size)
{
    platform::SettingsStore store;
    return store.WriteString(KeyPath(subkey), valueName ? valueName : "", text, size);
}

// Text is read through the same untyped Read as binary data; this function neither checks that the
// value is text nor changes what Read reports.
uint32_t RegReadString(const char* subkey, const char* valueName, char* buffer, uint32_t size)
{
    const platform::SettingsStore store;
    return store.Read(KeyPath(subkey), valueName ? valueName : "", buffer, size);
}

std::optional<std::string> IniReadString(const char* file, const char* section, const char* key)
{
    return IniReadStringAt(ProgramFile(file), section, key);
}

// The last argument is the fallback 0, so a caller that has to tell a missing key from a stored 0
// should use IniReadString, whose optional can be empty.
int32_t IniReadInt(const char* file, const char* section, const char* key)
{
    return platform::IniGetInt(ProgramFile(file), section, key, 0);
}

// The old table goes before the new one is read, so no text may be looked up between the two
// calls.
void ReloadTextTable()
{
    FreeTextTable();
    LoadTextTable();
}

void LoadTextTable()
{
    LoadTextTableFrom(ProgramFile(kTextFileName));
}

// Loads a complete UserSettings and then copies it field by field. A new setting needs a line here
// and one in WriteUserSettings, or it is lost between runs.
void GameController::ReadUserSettings(bool defaultsOnly)
{
    const platform::SettingsStore store;
    const UserSettings s = LoadUserSettings(store, KeyPath(kUserSettingsSubkey), defaultsOnly, CpuMhz);
    scrollSpeed = s.scrollSpeed;
    pixelsPerScroll = s.pixelsPerScroll;
    gameVolume = s.gameVolume;
    cdVolume = s.cdVolume;
    colorDepth = s.colorDepth;
    resolution = s.resolution;
    toolbar = s.toolbar;
    gameStyle = s.gameStyle;
    difficulty = s.difficulty;
    maxMessages = s.maxMessages;
    for (int i = 0; i < 4; ++i) showType[i] = s.showType[i];
    // Entry 1 is the one the options screen reads and stores as the normal speed.
    for (int i = 0; i < 3; ++i) gameSpeeds[i] = s.gameSpeeds[i];
    autoHelp = s.autoHelp;
    // Reset before the call: done afterwards, it would wipe whatever own level SetEffectsLevel had
    // recorded.
    ownEffectsLevel = -1;
    SetEffectsLevel(s.effectsLevel, true);
    unitIconState = s.unitIconState;
    popupState = s.popupState;
}

void GameController::WriteUserSettings()
{
    UserSettings s;
    s.scrollSpeed = scrollSpeed;
    s.pixelsPerScroll = pixelsPerScroll;
    s.gameVolume = gameVolume;
    s.cdVolume = cdVolume;
    s.colorDepth = colorDepth;
    s.resolution = resolution;
    s.toolbar = toolbar;
    s.gameStyle = gameStyle;
    s.difficulty = difficulty;
    s.maxMessages = maxMessages;
    for (int i = 0; i < 4; ++i) s.showType[i] = showType[i];
    for (int i = 0; i < 3; ++i) s.gameSpeeds[i] = gameSpeeds[i];
    s.autoHelp = autoHelp;
    // Taken from OwnEffectsLevel and not from GetEffectsLevel, which is what the simulation and
    // the options screen read.
    s.effectsLevel = OwnEffectsLevel();
    s.unitIconState = unitIconState;
    s.popupState = popupState;
    platform::SettingsStore store;
    // The key must stay the one ReadUserSettings loads from.
    SaveUserSettings(store, KeyPath(kUserSettingsSubkey), s);
}

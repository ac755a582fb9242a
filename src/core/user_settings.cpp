/*
 * Moves the settings between UserSettings and a value store through two callbacks, so the encoding
 * and the tests do not depend on where the values live. LoadUserSettings and SaveUserSettings bind
 * those callbacks to a SettingsStore and a key. ReadUserSettingsFrom decodes and tests the values,
 * and WriteUserSettingsTo encodes them under the same names and sizes. The two must change
 * together, because a value whose size differs from the one expected is replaced by its default.
 */
#include "core/user_settings.h"

#include "core/byte_io.h"
#include "core/log.h"

#include "platform/settings_store.h"

#include <vector>

namespace {

// Reads a value of exactly `size` bytes; an absent value or one of another
// size gives nothing (a short value would leave part of a field unset).
bool ReadExact(const SettingsReadFn& read, const char* name, std::vector<uint8_t>& bytes, uint32_t size)
{
    // Sizes and zeroes the buffer anew, so one vector can serve several reads without keeping
    // bytes of the last.
    bytes.assign(size, 0);
    return read(name, bytes.data(), size) == size;
}

// One 32-bit value: the stored number when it is there and `valid` holds.
template <class Valid>
int32_t ReadNumber(const SettingsReadFn& read, const char* name, int32_t fallback, Valid valid)
{
    std::vector<uint8_t> bytes;
    if (!ReadExact(read, name, bytes, 4)) return fallback;
    ByteReader r(bytes);
    const int32_t value = r.I32();
    return valid(value) ? value : fallback;
}

auto InRange(int32_t low, int32_t high)
{
    // The bounds are captured by value because the returned test outlives this call's parameters.
    return [low, high](int32_t v) { return v >= low && v <= high; };
}

}  // namespace

int32_t DefaultEffectsLevel(uint32_t cpuMhz)
{
    // Both limits are exclusive: 133 gives 1, 134 and 175 give 2, 176 gives 3.
    if (cpuMhz > 175) return 3;
    if (cpuMhz > 133) return 2;
    return 1;
}

UserSettings ReadUserSettingsFrom(const SettingsReadFn& read, bool defaultsOnly, uint32_t cpuMhz)
{
    UserSettings s;
    // Set before the early return, so that defaults alone also follow the processor speed; the
    // struct's own initial value is a plain 1.
    s.effectsLevel = DefaultEffectsLevel(cpuMhz);
    if (defaultsOnly) return s;
    const UserSettings d;  // defaults

    s.scrollSpeed = ReadNumber(read, "ScrollSpeed", d.scrollSpeed, InRange(250, 1000));
    s.pixelsPerScroll = ReadNumber(read, "PixelsPerScroll", d.pixelsPerScroll, InRange(2, 50));
    s.gameVolume = ReadNumber(read, "GameVolume", d.gameVolume, InRange(0, 100));
    s.cdVolume = ReadNumber(read, "CDVolume", d.cdVolume, InRange(0, 100));
    // Only one value of each of these is supported; whatever is stored, the
    // read gives it.
    s.colorDepth = ReadNumber(read, "ColorDepth", 1, InRange(1, 1));
    s.resolution = ReadNumber(read, "Resolution", 0, InRange(0, 0));
    s.toolbar = ReadNumber(read, "Toolbar", 2, InRange(2, 2));
    ReadNumber(read, "GameStyle", 0, InRange(0, 0));
    s.gameStyle = 0;
    s.difficulty = ReadNumber(read, "Difficulty", d.difficulty, InRange(0, 4));
    // The unsigned cast tests both bounds at once: -1 becomes 4294967295 and fails, so the default
    // 20 is used.
    s.maxMessages = ReadNumber(read, "MaxMessages", d.maxMessages,
                               [](int32_t v) { return static_cast<uint32_t>(v) <= 100u; });

    std::vector<uint8_t> bytes;
    // A value of the wrong size leaves all four defaults in place, while one of the right size is
    // tested entry by entry.
    if (ReadExact(read, "ShowType", bytes, 16)) {
        ByteReader r(bytes);
        for (int32_t& v : s.showType) {
            v = r.I32();
            // Only the bad entry is replaced: a stored 0, 5, 2, 1 becomes 0, 1, 2, 1.
            if (v < 0 || v > 2) v = 1;
        }
    }
    if (ReadExact(read, "GameSpeeds", bytes, 12)) {
        ByteReader r(bytes);
        for (int i = 0; i < 3; ++i) {
            s.gameSpeeds[i] = r.I32();
            // Each slot falls back to its own default, so a stored 200, 300, 50 becomes 200, 100,
            // 50.
            if (s.gameSpeeds[i] < 50 || s.gameSpeeds[i] > 200) s.gameSpeeds[i] = d.gameSpeeds[i];
        }
    }
    if (ReadExact(read, "AutoHelp", bytes, 1)) s.autoHelp = bytes[0];

    // The fallback is computed again because the level in the plain defaults ignores the processor
    // speed.
    s.effectsLevel = ReadNumber(read, "EffectsLevel", DefaultEffectsLevel(cpuMhz), InRange(1, 3));
    s.unitIconState = ReadNumber(read, "UnitIconState", d.unitIconState, InRange(0, 2));
    s.popupState = ReadNumber(read, "PopupState", d.popupState, InRange(0, 2));
    return s;
}

void WriteUserSettingsTo(const SettingsWriteFn& write, const UserSettings& s)
{
    // A fresh writer for each number makes every value exactly four bytes, the size ReadNumber
    // insists on. No range is tested here; a number outside its range is stored and falls back at
    // the next read.
    auto number = [&](const char* name, int32_t value) {
        ByteWriter w;
        w.I32(value);
        write(name, w.Data().data(), static_cast<uint32_t>(w.Data().size()));
    };
    number("ScrollSpeed", s.scrollSpeed);
    number("PixelsPerScroll", s.pixelsPerScroll);
    number("GameVolume", s.gameVolume);
    number("CDVolume", s.cdVolume);
    number("ColorDepth", s.colorDepth);
    number("Resolution", s.resolution);
    number("Toolbar", s.toolbar);
    number("GameStyle", s.gameStyle);
    number("Difficulty", s.difficulty);
    number("MaxMessages", s.maxMessages);
    {
        ByteWriter w;
        for (int32_t v : s.showType) w.I32(v);
        write("ShowType", w.Data().data(), static_cast<uint32_t>(w.Data().size()));
    }
    {
        ByteWriter w;
        for (int32_t v : s.gameSpeeds) w.I32(v);
        write("GameSpeeds", w.Data().data(), static_cast<uint32_t>(w.Data().size()));
    }
    write("AutoHelp", &s.autoHelp, 1);
    number("EffectsLevel", s.effectsLevel);
    number("UnitIconState", s.unitIconState);
    number("PopupState", s.popupState);
}

UserSettings LoadUserSettings(const platform::SettingsStore& store, const std::string& key, bool defaultsOnly,
                              uint32_t cpuMhz)
{
    // The status decides only what is logged. Reading goes on in every case, and each value that
    // cannot be had falls back by itself, so a damaged file may still supply some settings.
    if (!defaultsOnly) {
        switch (store.Check()) {
        case platform::SettingsStatus::Ok:
            break;
        case platform::SettingsStatus::Missing:
            DebugPrintf("No user settings in %s: using the defaults.\n", store.File().string().c_str());
            break;
        case platform::SettingsStatus::Malformed:
            DebugPrintf("User settings file %s is damaged: settings that cannot be read take their defaults.\n",
                        store.File().string().c_str());
            break;
        }
    }
    return ReadUserSettingsFrom(
        [&](const char* name, void* buffer, uint32_t size) { return store.Read(key, name, buffer, size); },
        defaultsOnly, cpuMhz);
}

void SaveUserSettings(platform::SettingsStore& store, const std::string& key, const UserSettings& settings)
{
    WriteUserSettingsTo(
        [&](const char* name, const void* data, uint32_t size) { return store.WriteBinary(key, name, data, size); },
        settings);
}

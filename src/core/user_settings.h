// The 16 user settings kept under ProductKey + "\UserSettings": their binary
// values, the test each value must pass when read, and their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class SettingsStore;
}

constexpr const char* kUserSettingsSubkey = "\\UserSettings";

struct UserSettings {
    int32_t scrollSpeed = 900;      // 250..1000
    int32_t pixelsPerScroll = 35;   // 2..50
    int32_t gameVolume = 90;        // 0..100
    int32_t cdVolume = 90;          // 0..100
    int32_t colorDepth = 1;         // always 1
    int32_t resolution = 0;         // always 0
    int32_t toolbar = 2;            // always 2
    int32_t gameStyle = 0;          // always 0
    int32_t difficulty = 2;         // 0..4
    int32_t maxMessages = 20;       // 0..100, unsigned test
    int32_t showType[4] = {1, 1, 1, 1};        // each 0..2
    int32_t gameSpeeds[3] = {200, 100, 50};    // each 50..200
    uint8_t autoHelp = 1;           // any
    int32_t effectsLevel = 1;       // 1..3, default by processor speed
    int32_t unitIconState = 1;      // 0..2
    int32_t popupState = 1;         // 0..2
};

// The effects level a machine gets by default: 3 above 175 MHz, 2 above
// 133 MHz, else 1 (also when the speed is unmeasured, 0).
int32_t DefaultEffectsLevel(uint32_t cpuMhz);

// Reads one stored value of at most `size` bytes into `buffer`; returns the
// bytes read (0 when missing), as RegReadBinary does.
using SettingsReadFn = std::function<uint32_t(const char* valueName, void* buffer, uint32_t size)>;
// Stores one binary value.
using SettingsWriteFn = std::function<bool(const char* valueName, const void* data, uint32_t size)>;

// Reads and tests the 16 values in their order. A value that is missing, of
// another size than its own, or failing its test takes its default; with
// `defaultsOnly` nothing is read.
UserSettings ReadUserSettingsFrom(const SettingsReadFn& read, bool defaultsOnly, uint32_t cpuMhz);
// Writes the 16 values in their order, each as its own binary value
// (little-endian 32-bit numbers, one byte for "AutoHelp"); results ignored.
void WriteUserSettingsTo(const SettingsWriteFn& write, const UserSettings& settings);

// ReadUserSettingsFrom on the values under `key` of `store`, with one log
// line when the store's file is missing or malformed.
UserSettings LoadUserSettings(const platform::SettingsStore& store, const std::string& key, bool defaultsOnly,
                              uint32_t cpuMhz);
void SaveUserSettings(platform::SettingsStore& store, const std::string& key, const UserSettings& settings);

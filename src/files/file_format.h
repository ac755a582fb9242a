// Sizes, tags and versions shared by the scenario and saved-game files.
#pragma once

#include <cstddef>
#include <cstdint>

// The maker's file tag every file of ours begins with: 0xA9 and "KVX".
inline constexpr uint8_t kFileTag[4] = {0xA9, 'K', 'V', 'X'};

// Scenario files: read in versions 1.24 .. 1.34, written as 1.34.
inline constexpr uint16_t kScenarioMajor = 1;
inline constexpr uint16_t kScenarioMinor = 34;
inline constexpr uint16_t kScenarioOldestMinor = 24;
// Saved games: exactly 2.33.
inline constexpr uint16_t kSavedGameMajor = 2;
inline constexpr uint16_t kSavedGameMinor = 33;

inline constexpr size_t kMapHeaderBytes = 20;
inline constexpr size_t kObjectRecordBytes = 64;
inline constexpr size_t kLegacyObjectRecordBytes = 60;
inline constexpr size_t kRitualHeaderBytes = 20;
inline constexpr size_t kRitualRecordBytes = 40;
inline constexpr size_t kTypeNameBytes = 30;
// The starting scenario name of a saved game, zero included.
inline constexpr size_t kScenarioNameBytes = 260;

// Map size codes 2..5: 128 .. 1024 hexes a side.
inline constexpr int kMinMapSizeCode = 2;
inline constexpr int kMaxMapSizeCode = 5;

// True when the four bytes are the file tag.
inline bool IsFileTag(const uint8_t* b)
{
    return b[0] == kFileTag[0] && b[1] == kFileTag[1] && b[2] == kFileTag[2] && b[3] == kFileTag[3];
}

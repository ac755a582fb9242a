// Scenario files (".scn"): written as version 1.34, read in versions 1.24 ..
// 1.34. Reading builds a new map and world from the file: the players of
// the session are fitted onto the scenario's slots, objects follow the race
// and religion of their slot, and maps of older versions are brought up to
// date. Game thread, while no map exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the files read and write of the game controller.
struct GameFileState {
    std::string title;          // at most 519 characters
    std::string startScenario;  // file name of the scenario the game came from
    int32_t campaignRace = 2;   // 1..3
    int32_t mission = 1;        // campaign mission, -1 none
    uint8_t campaignProgress[3][10] = {};
    uint8_t localPlayerOut = 0;
};

struct ScenarioReadOptions {
    bool keepMode = false;  // leave the game mode alone instead of starting play
    bool network = false;   // a network game (the session's slots decide)
    int32_t rowShift = 0;   // rows to move the map down by (editor), 0 none
};

// Writes the running game to `path` as a 1.34 scenario through a temporary
// file, so a failed write leaves any earlier file as it was. Logs the
// failing step and gives false; false without a message when no world
// exists or the path may not be written.
bool WriteScenario(const std::filesystem::path& path, const std::string& title);

// Reads the scenario at `path` into a new map and world. Every field is
// checked before it is used; a refused file logs its line, leaves no world
// behind and gives false. On success `state` holds the title, the starting
// scenario name and the campaign mission and progress.
bool ReadScenario(const std::filesystem::path& path, const ScenarioReadOptions& options, GameFileState& state);

// The same two on bytes in memory: the writer builds the whole file, the
// reader takes one apart (`fileName` stands for the file's name).
bool BuildScenarioBytes(const std::string& title, std::vector<uint8_t>& bytes);
bool ReadScenarioBytes(const uint8_t* data, size_t size, const std::string& fileName, const ScenarioReadOptions& options,
                       GameFileState& state);

// Takes down the world a failed load had begun to build.
void DiscardLoadedWorld();

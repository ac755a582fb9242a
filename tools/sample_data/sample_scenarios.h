// Scenarios of our own for the sample data set, built as small worlds and
// written with the game's own scenario writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The file names (with ".scn") of the sample scenarios, smallest first.
std::vector<std::string> SampleScenarioNames();

// The file names (with ".scn") of the sample campaign missions: all ten of
// each tribe.
std::vector<std::string> CampaignScenarioNames();

// Writes missions `firstMission`..`lastMission` (within 1..10) of every
// tribe's sample campaign into `scenarioFolder` (created when missing), as
// WriteSampleScenarios does. False when one could not be built or written.
bool WriteCampaignScenarios(const std::filesystem::path& scenarioFolder, int32_t firstMission = 1,
                            int32_t lastMission = 10);

// The file names of the multiplayer maps, for two and four players, named
// so that their map code gives the name back.
std::vector<std::string> MultiplayerScenarioNames();

// Writes the multiplayer maps into `scenarioFolder`, as WriteSampleScenarios
// does.
bool WriteMultiplayerScenarios(const std::filesystem::path& scenarioFolder);

// Writes every sample scenario into `scenarioFolder` (created when missing).
// Uses the object-type table in place, or a built-in one when none is set.
// False when one could not be built or written.
bool WriteSampleScenarios(const std::filesystem::path& scenarioFolder);

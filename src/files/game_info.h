// The game-info block every scenario and saved game carries after its file
// header: the tag "GMHD", the title and a 128 x 128 picture of the map. The
// quick readers pull a title, a picture or a saved game's starting scenario
// out of a file without loading it; the names read from "objectives.ini"
// give campaign missions and multiplayer maps their display names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class ByteReader;
class ByteWriter;

inline constexpr size_t kGameInfoBytes = 33292;
inline constexpr size_t kTitleFieldBytes = 520;
inline constexpr size_t kMaxTitleChars = kTitleFieldBytes - 1;
inline constexpr size_t kThumbnailWords = 128 * 128;

// The picture, column by column (word x * 128 + y), 5-6-5 colours.
struct Thumbnail {
    uint16_t words[kThumbnailWords] = {};
};

// Appends the block: the tag, the title cut to 519 characters, and the
// picture (all zero when there is none).
void WriteGameInfo(ByteWriter& out, const std::string& title, const Thumbnail* picture);
// Reads one block; its title (at most 519 characters) goes to `title`. A
// short block or a wrong tag logs "Fail reading in Game Info header!" and
// gives false with `title` unchanged.
bool ReadGameInfo(ByteReader& in, std::string& title);

// The quick readers. Each leaves `out` empty (or the picture untouched) when
// the file is not of the kind asked for; the text readers cut what they
// copy to `size` - 1 characters and do nothing at all for a size of 0.
bool ReadScenarioThumbnail(const std::filesystem::path& path, Thumbnail& picture);
bool ReadSavedGameThumbnail(const std::filesystem::path& path, Thumbnail& picture, std::string* scenarioName);
void ReadScenarioTitle(const std::filesystem::path& path, std::string& out, size_t size);
void ReadSavedGameTitle(const std::filesystem::path& path, std::string& out, size_t size);
void ReadSavedGameScenarioName(const std::filesystem::path& path, std::string& out, size_t size);

// Campaign mission name of tribe 1..3 from "objectives.ini"; empty when none.
void GetCampaignMissionName(int32_t tribe, int32_t mission, std::string& out, size_t size);
// Display name of a multiplayer scenario: its "MULTIPLAYER" entry, else the
// title of the scenario file at `scenarioPath`.
void GetMultiplayerScenarioName(const std::string& key, const std::filesystem::path& scenarioPath,
                                std::string& out, size_t size);

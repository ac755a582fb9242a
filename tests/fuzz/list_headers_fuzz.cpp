// The quick readers the scenario and saved-game lists use (title, picture,
// starting scenario), fed any file: each takes what it asks for or leaves
// its answer empty (the picture untouched), and never copies more than it
// was given room for.
//
// Input: byte 0 chooses the room given to the text readers (0..255), the rest
// is the file.
#include "fuzz_file.h"
#include "fuzz_harness.h"
#include "game_file_world.h"

#include "files/game_info.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t room = data[0];
    const std::filesystem::path path = WriteFuzzFile("list.sav", data + 1, size - 1);
    auto fits = [&](const std::string& s) { return room == 0 ? s == "unchanged" : s.size() < room; };
    for (auto reader : {ReadScenarioTitle, ReadSavedGameTitle, ReadSavedGameScenarioName}) {
        std::string out = "unchanged";
        reader(path, out, room);
        if (!fits(out) || out.find('\0') != std::string::npos) __builtin_trap();
    }
    static auto picture = std::make_unique<Thumbnail>();
    static auto blank = std::make_unique<Thumbnail>();
    std::string scenario;
    if (!ReadScenarioThumbnail(path, *picture) && !ReadSavedGameThumbnail(path, *picture, &scenario) &&
        std::memcmp(picture->words, blank->words, sizeof picture->words) != 0)
        __builtin_trap();
    if (scenario.size() >= 260 || scenario.find('\0') != std::string::npos) __builtin_trap();
    *picture = *blank;
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    // The readers look at the head only: the game-info block and what comes
    // before it.
    const size_t head = kGameInfoBytes + 1024;
    std::vector<std::vector<uint8_t>> seeds;
    for (const auto* file : {&scenario, &savedGame})
        for (uint8_t room : {uint8_t(255), uint8_t(12)}) {
            std::vector<uint8_t> seed{room};
            seed.insert(seed.end(), file->begin(), file->begin() + long(std::min(file->size(), head)));
            seeds.push_back(seed);
        }
    return seeds;
}

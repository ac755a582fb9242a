// Runs a fuzz target's seeds and stored inputs once each (see fuzz_harness.h).
//   replay_<name> [CORPUS_DIR...]      run the seeds and every file found
//   replay_<name> --write-seeds DIR    write the seeds as files into DIR
#include "fuzz_harness.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const auto seeds = FuzzSeeds();
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        fs::create_directories(argv[2]);
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(fs::path(argv[2]) / ("seed_" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        }
        std::printf("%zu seeds written\n", seeds.size());
        return 0;
    }

    std::vector<std::vector<uint8_t>> inputs = seeds;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) continue;
        for (const auto& entry : fs::directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // A target that tells what an input left has every input run twice in a
    // row: after another input (or first of all) and right after itself.
    // Both runs must leave the same.
    auto run = [&](size_t i) {
        LLVMFuzzerTestOneInput(inputs[i].data(), inputs[i].size());
        if (!g_fuzzInputState) return uint64_t(0);
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : g_fuzzInputState()) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    // The first input meets the world as it was made; run again after all
    // the others, it must leave the same, so whatever a target resets
    // between inputs comes back as a fresh world would be.
    uint64_t firstOnFreshWorld = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const uint64_t first = run(i);
        if (i == 0) firstOnFreshWorld = first;
        if (g_fuzzInputState && run(i) != first) {
            std::printf("input %zu leaves one state after the input before it and another right after itself\n", i);
            return 1;
        }
    }
    if (g_fuzzInputState && !inputs.empty() && run(0) != firstOnFreshWorld) {
        std::printf("input 0 leaves one state on the world as made and another after the other inputs\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}

// Loading the whole sample art set (every sprite id the game names a file
// for, both art sets; reading, frame validation and colour rows included)
// against reading the same files into memory in the same run: the ratio is
// SpriteLoad/AllSprites over SpriteLoad/ReadFilesOnly. Colour tables:
// BuildSpriteTable of a row with owner variants against a 256-byte copy.
#include <benchmark/benchmark.h>

#include "sample_art.h"

#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/sprite_manager.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The sample art, written once for the whole run.
const std::filesystem::path& ArtFolder()
{
    static TempDir dir;
    static const bool written = WriteSampleArt(dir.Path());
    (void)written;
    return dir.Path();
}

// The ids and file paths of both art sets.
struct ArtSet {
    std::vector<std::pair<bool, int>> ids;  // (art8, id)
    std::vector<std::filesystem::path> paths;
};

const ArtSet& Files()
{
    static const ArtSet set = [] {
        ArtSet s;
        for (bool art8 : {false, true}) {
            ObjectTypeTable types;
            types.SetDefaults();
            types.RunSetups(art8, false);
            SetObjectTypeTable(&types);
            SpriteManager names;
            names.SetProgramDirectory(ArtFolder());
            for (int id = 0; id < kSpriteCount; ++id) {
                std::filesystem::path path;
                if (!names.GetSpriteFileName(path, id)) continue;
                s.ids.push_back({art8, id});
                s.paths.push_back(path);
            }
            SetObjectTypeTable(nullptr);
        }
        return s;
    }();
    return set;
}

void AllSprites(benchmark::State& state)
{
    const ArtSet& set = Files();
    ObjectTypeTable types[2];
    for (bool art8 : {false, true}) {
        types[art8].SetDefaults();
        types[art8].RunSetups(art8, false);
    }
    ColourTables colours;
    colours.Init(1);
    for (auto _ : state) {
        for (bool art8 : {false, true}) {
            SetObjectTypeTable(&types[art8]);
            SpriteManager sprites;
            sprites.SetProgramDirectory(ArtFolder());
            sprites.ReadFrameDictionary();
            for (auto [setArt8, id] : set.ids)
                if (setArt8 == art8) benchmark::DoNotOptimize(sprites.GetSpriteSet(id)->IsLoaded());
        }
    }
    SetObjectTypeTable(nullptr);
}
BENCHMARK(AllSprites)->Name("SpriteLoad/AllSprites")->Unit(benchmark::kMillisecond);

void ReadFilesOnly(benchmark::State& state)
{
    const ArtSet& set = Files();
    for (auto _ : state) {
        for (const auto& path : set.paths) {
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            std::vector<char> bytes(size_t(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), std::streamsize(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(ReadFilesOnly)->Name("SpriteLoad/ReadFilesOnly")->Unit(benchmark::kMillisecond);

void BuildSpriteTable(benchmark::State& state)
{
    ColourTables colours;
    colours.Init(1);
    std::vector<uint8_t> row(256);
    for (int i = 0; i < 64; ++i) row[size_t(4 * i)] = uint8_t(i % 32), row[size_t(4 * i + 1)] = 9, row[size_t(4 * i + 2)] = 20;
    const uint8_t flags[8] = {0, 1, 0, 1, 0, 0, 1, 0};
    colours.LoadSpriteColours(row.data(), 3, flags);
    int v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colours.BuildSpriteTable(4, v % 12, v % 9, 1, 2, 30, 3));
        ++v;
    }
}
BENCHMARK(BuildSpriteTable)->Name("ColourTable/BuildSpriteTable");

void CopyTable(benchmark::State& state)
{
    alignas(256) static uint8_t from[256], to[256];
    for (auto _ : state) {
        std::memcpy(to, from, 256);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        from[0]++;
    }
}
BENCHMARK(CopyTable)->Name("ColourTable/Copy256");

}  // namespace

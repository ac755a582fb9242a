// Loading and saving the largest sample scenario (a 256 x 256 map with three
// tribes), each beside plain reading and writing of a file of the same size,
// so the two can be compared as a ratio. Run with stderr redirected: loading
// logs its progress lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "files/globals_block.h"
#include "files/saved_game.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/file_io.h"
#include "sample_scenarios.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"

namespace {

namespace fs = std::filesystem;

// Shared input for the benchmarks, put on disk once: the sample scenarios, and a saved game made
// by loading one of them and writing it out again. The loaded world is global rather than held
// here, so a benchmark that loads one has to call Clear afterwards.
struct Files {
    fs::path folder;
    fs::path scenario;
    fs::path savedGame;
    std::unique_ptr<ObjectTypeTable> types;

    Files()
    {
        folder = fs::temp_directory_path() / "emberfall_files_bench";
        fs::create_directories(folder);
        types = InstallBuiltInTypes(folder);
        InstallGamestateMapHooks();
        WriteSampleScenarios(folder);
        // The last listed name is the one measured, so the largest scenario has to stay last in
        // that list.
        scenario = folder / SampleScenarioNames().back();
        savedGame = folder / "saved";
        GameFileState state;
        if (ReadScenario(scenario, ScenarioReadOptions{}, state)) WriteSavedGame(savedGame, state, GlobalsBlock{});
        Clear();
    }
    ~Files()
    {
        Clear();
        delete GetTerrainTypeTable();
        // The member types is destroyed after this body, so the global pointer is cleared while
        // its table still exists.
        SetObjectTypeTable(nullptr);
        fs::remove_all(folder);
    }
    static void Clear()
    {
        // The world and the object ids are both global; resetting them together lets each load
        // start from the same state.
        DiscardLoadedWorld();
        ResetObjectIds();
    }
    static Files& Get()
    {
        // Built by whichever benchmark calls first and destroyed at program exit. Callers fetch it
        // before their timed loop, so the setup does not enter a result.
        static Files files;
        return files;
    }
};

void ReportBytes(benchmark::State& bench, const fs::path& path)
{
    // Takes the size from disk, so the file must exist by now; the save benchmarks call this after
    // their loop. Ten iterations over a 2,000,000-byte file count as 20,000,000 bytes.
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(fs::file_size(path)));
}

void BM_ScenarioLoad(benchmark::State& bench)
{
    Files& f = Files::Get();
    for (auto _ : bench) {
        GameFileState state;
        if (!ReadScenario(f.scenario, ScenarioReadOptions{}, state)) bench.SkipWithError("load failed");
        // Discarding the world is not part of loading, so the clock stops for it. Without Clear
        // the next load would start with the last one's world still in place.
        bench.PauseTiming();
        Files::Clear();
        bench.ResumeTiming();
    }
    ReportBytes(bench, f.scenario);
}

void BM_ScenarioSave(benchmark::State& bench)
{
    Files& f = Files::Get();
    GameFileState state;
    // Loaded once, untimed. WriteScenario gets only a path and a title, so the map it saves comes
    // from the global world, which must stay loaded until the loop ends.
    if (!ReadScenario(f.scenario, ScenarioReadOptions{}, state)) bench.SkipWithError("load failed");
    const fs::path out = f.folder / "written.scn";
    for (auto _ : bench)
        if (!WriteScenario(out, state.title)) bench.SkipWithError("save failed");
    Files::Clear();
    ReportBytes(bench, out);
}

void BM_SavedGameLoad(benchmark::State& bench)
{
    Files& f = Files::Get();
    for (auto _ : bench) {
        GameFileState state;
        GlobalsBlock globals;
        if (!ReadSavedGame(f.savedGame, false, false, state, globals)) bench.SkipWithError("load failed");
        bench.PauseTiming();
        Files::Clear();
        bench.ResumeTiming();
    }
    ReportBytes(bench, f.savedGame);
}

void BM_SavedGameSave(benchmark::State& bench)
{
    Files& f = Files::Get();
    GameFileState state;
    GlobalsBlock globals;
    if (!ReadSavedGame(f.savedGame, false, false, state, globals)) bench.SkipWithError("load failed");
    const fs::path out = f.folder / "written.sav";
    for (auto _ : bench)
        if (!WriteSavedGame(out, state, globals)) bench.SkipWithError("save failed");
    Files::Clear();
    ReportBytes(bench, out);
}

// Plain file I/O of the same number of bytes: the yardstick.
void PlainRead(benchmark::State& bench, const fs::path& path)
{
    for (auto _ : bench) {
        // A new string each time, so that getting memory for the buffer is paid for in every read.
        std::string data;
        if (!platform::ReadWholeFile(path, data)) bench.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.data());
    }
    ReportBytes(bench, path);
}

void PlainWrite(benchmark::State& bench, const fs::path& path)
{
    std::string data;
    platform::ReadWholeFile(path, data);
    const fs::path out = Files::Get().folder / "plain";
    for (auto _ : bench)
        if (!platform::WriteFileAtomic(out, data)) bench.SkipWithError("write failed");
    ReportBytes(bench, path);
}

void BM_PlainReadScenarioBytes(benchmark::State& bench) { PlainRead(bench, Files::Get().scenario); }
void BM_PlainWriteScenarioBytes(benchmark::State& bench) { PlainWrite(bench, Files::Get().scenario); }
void BM_PlainReadSavedGameBytes(benchmark::State& bench) { PlainRead(bench, Files::Get().savedGame); }
void BM_PlainWriteSavedGameBytes(benchmark::State& bench) { PlainWrite(bench, Files::Get().savedGame); }

}  // namespace

// Each benchmark is registered next to its plain yardstick, so the two results to compare are
// printed together.
BENCHMARK(BM_ScenarioLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadScenarioBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteScenarioBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavedGameLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadSavedGameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavedGameSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSavedGameBytes)->Unit(benchmark::kMillisecond);

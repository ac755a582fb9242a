// The long replay of a world-reading fuzz target: every seed and stored
// input of the target (linked in: the object block, the saved game or the
// scenario, named by EMBERFALL_LONG_PLAY_TARGET) that loads a world is
// played far longer than the fuzzer plays it, and across a save: loaded,
// played 600 ticks, saved, loaded from that save, played 100 ticks and saved
// again. After every tick no sector list and no occupant slot reaches a
// freed object; each save loads back to a world that saves the same bytes.
// The fuzz targets themselves play a few dozen ticks on a sample of inputs
// to keep their pace; this is what they leave out.
//
//   long_play_<name> [--part I/N] [CORPUS_DIR...]
// runs every N-th input from the I-th (1-based) of the seeds followed by the
// files of the folders, so that the inputs can be spread over processes. A
// folder that is missing or empty fails the run.
#include "fuzz_harness.h"

#include "fuzz_world.h"
#include "saved_game_input.h"

#include "support/freed_objects.h"

#include "files/file_format.h"
#include "files/game_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifndef EMBERFALL_LONG_PLAY_TARGET
#error "EMBERFALL_LONG_PLAY_TARGET names the fuzz target whose inputs are played"
#endif

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFirstPlayTicks = 600;
constexpr uint32_t kPlayOnTicks = 100;

// A world one kind of input loads, and how that world is saved and loaded.
class LoadedWorld {
public:
    virtual ~LoadedWorld() = default;
    // Loads the world the input stands for, as its fuzz target reads it.
    virtual bool LoadInput(const std::vector<uint8_t>& input) = 0;
    // Saves the running world; false when it cannot be written.
    virtual bool Save(std::vector<uint8_t>& out) = 0;
    // Takes down the running world and loads a save in its place.
    virtual bool LoadSave(const std::vector<uint8_t>& save) = 0;
    // Takes down whatever is loaded.
    virtual void Clear() = 0;
};

// The object block alone, read into the fuzz target's small world.
class ObjectBlockWorld final : public LoadedWorld {
public:
    bool LoadInput(const std::vector<uint8_t>& input) override { return LoadSave(input); }
    bool Save(std::vector<uint8_t>& out) override
    {
        ByteWriter writer;
        if (!GetGamestate()->WriteObjects(writer)) return false;
        out = writer.Take();
        return true;
    }
    bool LoadSave(const std::vector<uint8_t>& save) override
    {
        Gamestate& gs = FuzzWorld::Get().Fresh(false);
        ByteReader in(save);
        return gs.ReadObjects(in);
    }
    void Clear() override { FuzzWorld::Get().Fresh(false); }
};

// A whole saved game, loaded as the saved-game target loads it; a scenario,
// loaded as the scenario target loads it. Either is saved as a saved game.
class GameFileWorld final : public LoadedWorld {
public:
    explicit GameFileWorld(bool scenario) : scenario_(scenario)
    {
        if (!scenario_) return;
        // The scenario target's inputs patch the cells of its seed, which
        // follow the file tag, the map header, the game information and the
        // scenario rules.
        std::vector<uint8_t> seed, savedGame;
        BuildSeedFiles(seed, savedGame);
        scenarioFiles_ = std::make_unique<CellPatchFile>(
            CellBlockOf(seed, 4 + kMapHeaderBytes + kGameInfoBytes + kScenarioRulesBytes));
    }

    bool LoadInput(const std::vector<uint8_t>& input) override
    {
        size_t size = 0;
        const uint8_t* file = scenario_ ? scenarioFiles_->Build(input.data(), input.size(), size)
                                        : saved_game_input::Files().Build(input.data(), input.size(), size);
        if (!scenario_) {
            saved_game_input::StartInput();
            return ReadSavedGameBytes(file, size, false, false, state_, globals_);
        }
        // The scenario target reads with the program-wide set-up alone; the
        // world then plays on a counting clock, as the saved-game target's.
        PrepareGameFileReaders();
        static saved_game_input::CountingClock clock;
        clock.now = 0;
        SetShellLink(&clock);
        GetWorldTickHooks() = WorldTickHooks{};
        return ReadScenarioBytes(file, size, "fuzz.scn", ScenarioReadOptions{}, state_);
    }
    bool Save(std::vector<uint8_t>& out) override { return BuildSavedGameBytes(state_, globals_, out); }
    bool LoadSave(const std::vector<uint8_t>& save) override
    {
        ClearGameFileWorld();
        return ReadSavedGameBytes(save.data(), save.size(), false, false, state_, globals_);
    }
    void Clear() override { ClearGameFileWorld(); }

private:
    bool scenario_;
    std::unique_ptr<CellPatchFile> scenarioFiles_;
    GameFileState state_;
    GlobalsBlock globals_;
};

std::unique_ptr<LoadedWorld> MakeWorld(const std::string& target)
{
    if (target == "object_block") {
        FuzzWorld::Get();
        return std::make_unique<ObjectBlockWorld>();
    }
    if (target == "saved_game") return std::make_unique<GameFileWorld>(false);
    if (target == "scenario") return std::make_unique<GameFileWorld>(true);
    return nullptr;
}

// Plays the running world on, tick by tick; empty when every tick left no
// freed object reached, else what was found and when. A world at the
// latest tick a save may hold plays no further.
std::string Play(uint32_t ticks)
{
    Gamestate& gs = *GetGamestate();
    for (uint32_t t = 0; t < ticks && gs.tick < Gamestate::kLatestSavedTick; ++t) {
        gs.objectList->UpdateAll(true);
        gs.tick += 1;
        const std::string reached = FreedObjectReached(gs, GetHexMap());
        if (!reached.empty()) return "at tick " + std::to_string(gs.tick) + ": " + reached;
    }
    return {};
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "they differ first at byte " + std::to_string(i) + " of " + std::to_string(a.size());
    return "their sizes differ: " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// Where the saves of a failing input are kept for a look, when asked for.
void Keep(size_t input, const char* name, const std::vector<uint8_t>& bytes)
{
    const char* folder = std::getenv("EMBERFALL_LONG_PLAY_KEEP");
    if (!folder) return;
    fs::create_directories(folder);
    std::ofstream out(fs::path(folder) / ("input_" + std::to_string(input) + "_" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Saves the running world, loads the save and saves that again: empty when
// both saves are the same bytes, else what went wrong. `save` is the first.
std::string SaveAndLoad(LoadedWorld& world, size_t input, const char* name, std::vector<uint8_t>& save)
{
    if (!world.Save(save)) return std::string("the world could not be saved ") + name;
    if (!world.LoadSave(save)) return std::string("the save ") + name + " was refused at load";
    std::vector<uint8_t> again;
    if (!world.Save(again)) return std::string("the world loaded ") + name + " could not be saved";
    if (again != save) {
        Keep(input, name, save);
        Keep(input, (std::string(name) + "_again").c_str(), again);
        return std::string("the world loaded ") + name + " saves other bytes: " + FirstDifference(save, again);
    }
    return {};
}

// Runs one input: empty when it was refused or passed, else why it failed.
std::string Run(LoadedWorld& world, size_t index, const std::vector<uint8_t>& input, bool& loaded)
{
    loaded = world.LoadInput(input);
    if (!loaded) return {};
    std::vector<uint8_t> save;
    std::string fault = Play(kFirstPlayTicks);
    if (fault.empty()) fault = SaveAndLoad(world, index, "after 600 ticks", save);
    if (fault.empty()) fault = Play(kPlayOnTicks);
    if (fault.empty()) fault = SaveAndLoad(world, index, "after 100 more ticks", save);
    return fault;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t part = 1, parts = 1;
    std::vector<std::vector<uint8_t>> inputs = FuzzSeeds();
    const size_t seeds = inputs.size();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%zu/%zu", &part, &parts) != 2 || parts == 0 || part < 1 || part > parts) {
                std::printf("--part takes I/N with 1 <= I <= N\n");
                return 2;
            }
            continue;
        }
        // The stored inputs are what this play is for beyond the seeds: a
        // folder that is not there, or holds none, fails rather than leaving
        // the seeds to pass alone.
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) {
            std::printf("no folder of stored inputs at %s\n", argv[i]);
            return 2;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file()) files.push_back(entry.path());
        if (files.empty()) {
            std::printf("no stored inputs in %s\n", argv[i]);
            return 2;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    const std::unique_ptr<LoadedWorld> world = MakeWorld(EMBERFALL_LONG_PLAY_TARGET);
    if (!world) {
        std::printf("no long play for the target %s\n", EMBERFALL_LONG_PLAY_TARGET);
        return 2;
    }
    size_t played = 0, refused = 0, failed = 0;
    for (size_t i = part - 1; i < inputs.size(); i += parts) {
        bool loaded = false;
        std::string fault = Run(*world, i, inputs[i], loaded);
        world->Clear();
        (loaded ? played : refused) += 1;
        // The target's first seed is its plain world: were it refused, the
        // inputs would no longer be read as the target reads them.
        if (i == 0 && !loaded) fault = "the plain seed was refused at load";
        if (fault.empty()) continue;
        failed += 1;
        std::printf("%s %zu: %s\n", i < seeds ? "seed" : "stored input", i < seeds ? i : i - seeds, fault.c_str());
    }
    std::printf("%zu inputs played long, %zu refused at load, %zu failed\n", played, refused, failed);
    return failed == 0 ? 0 : 1;
}

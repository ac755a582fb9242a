// The scenario reader: any file either loads a world or is refused with
// nothing left behind, and is never read or written outside what it holds.
// A world it loads is saved as the game saves it, and that save must load
// (a scenario that plays gives a game that Load Game takes) to a world that
// saves the same bytes again.
// The files are put together from patch inputs (see cell_patch_input.h), so
// that the fuzzer's own work per input does not grow with the map's cells.
#include "fuzz_harness.h"

#include "cell_patch_input.h"
#include "game_file_world.h"

#include "core/byte_io.h"
#include "files/file_format.h"
#include "files/game_info.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "world/object_list.h"
#include "world/session_link.h"

namespace {

// The cells follow the file tag, the map header, the game information and
// the scenario rules.
constexpr size_t kCellsAt = 4 + kMapHeaderBytes + kGameInfoBytes + kScenarioRulesBytes;
constexpr size_t kRulesAt = kCellsAt - kScenarioRulesBytes;
constexpr size_t kCellBytes = 128 * 128 * 16;

std::vector<uint8_t> SeedScenario()
{
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame);
    return scenario;
}

// The seed scenario loaded, changed by `change` and written again by the
// scenario writer.
std::vector<uint8_t> RewrittenSeed(void (*change)(Gamestate&))
{
    const std::vector<uint8_t> seed = SeedScenario();
    PrepareGameFileReaders();
    GameFileState state;
    std::vector<uint8_t> bytes;
    if (!ReadScenarioBytes(seed.data(), seed.size(), "seed.scn", ScenarioReadOptions{}, state)) std::abort();
    change(*GetGamestate());
    if (!BuildScenarioBytes("Fuzz Seed", bytes)) std::abort();
    ClearGameFileWorld();
    return bytes;
}

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (size_t b = 0; b < 4; ++b) file.at(at + b) = uint8_t(value >> (8 * b));
}

uint32_t U32At(const std::vector<uint8_t>& file, size_t at)
{
    ByteReader in(file.data() + at, 4);
    return in.U32();
}

// The saved game is written and read as a network game's host does: the
// game state its load makes sets the object types up again instead of
// writing the definitions file (see saved_game_fuzz.cpp), the same text for
// every input. The scenario itself is read as on a single machine.
struct NetworkGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

class AsNetworkGame {
public:
    AsNetworkGame() { SetSessionLink(&network_); }
    ~AsNetworkGame() { SetSessionLink(nullptr); }
    AsNetworkGame(const AsNetworkGame&) = delete;
    AsNetworkGame& operator=(const AsNetworkGame&) = delete;

private:
    NetworkGame network_;
};

// The seed scenario's cells are the base the inputs patch.
CellPatchFile& Files()
{
    static CellPatchFile files(CellBlockOf(SeedScenario(), kCellsAt));
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileSize = 0;
    const uint8_t* file = Files().Build(data, size, fileSize);
    PrepareGameFileReaders();
    GameFileState state;
    const bool loaded = ReadScenarioBytes(file, fileSize, "fuzz.scn", ScenarioReadOptions{}, state);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    if (loaded) {
        const AsNetworkGame network;
        GlobalsBlock globals;
        // Kept between inputs: a save writes into the last one's storage.
        static std::vector<uint8_t> first, second;
        if (!BuildSavedGameBytes(state, globals, first)) __builtin_trap();  // a loaded world always saves
        ClearGameFileWorld();
        if (!ReadSavedGameBytes(first.data(), first.size(), false, false, state, globals)) __builtin_trap();
        if (!BuildSavedGameBytes(state, globals, second) || first != second) __builtin_trap();  // as it was
    }
    ClearGameFileWorld();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::vector<uint8_t> scenario = SeedScenario();
    const std::vector<uint8_t> seed = Files().Patches(scenario, kCellsAt);
    // The same file as an old version (the layout of 1.33 is the same).
    std::vector<uint8_t> old = seed;
    if (old.size() > 16) old[4 + 10] = 33;

    // Each of these is the writer's scenario with one field changed to a
    // value the writer never gives and the reader must not let into a world
    // (play would save it into a game that no load takes).
    // A cell holding a liquid past the last kind: a hex of sea (which no
    // ground rises above to dry out) with its kind changed.
    std::vector<uint8_t> liquid = RewrittenSeed([](Gamestate&) {
        HexCell& cell = *GetHexMap()->GetCell(30, 40);
        cell.SetLiquid(LiquidType::Sea);
        cell.SetLiquidLevel(cell.Height() + 10);
    });
    {
        const size_t at = kCellsAt + (size_t(40) * 128 + 30) * 16;
        ByteReader in(liquid.data() + at, 16);
        HexCell cell{in.U32(), in.U32(), in.U32(), in.U32()};
        cell.SetLiquid(LiquidType(9));
        PutU32(liquid, at + 4, cell.w1);
    }
    // A religion no tribe can hold, for a slot whose race (none: a tribe
    // without members) takes its religion from the rules as it stands.
    std::vector<uint8_t> religion = RewrittenSeed([](Gamestate& gs) { gs.GetTribe(4)->race = 0; });
    religion.at(kRulesAt + 36 + 4) = 110;
    // A timed map event due later whose hex lies far off the map.
    std::vector<uint8_t> farEvent = scenario;
    {
        const uint32_t objects = U32At(farEvent, 4 + 16);
        const size_t firstRecord = kCellsAt + kCellBytes + size_t(objects) * kObjectRecordBytes + kRitualHeaderBytes;
        PutU32(farEvent, firstRecord + 4, 1000000);
    }
    // A computer player's member carrying a spear and shield, who takes
    // the warrior's calling again at load.
    const std::vector<uint8_t> warrior = RewrittenSeed([](Gamestate& gs) {
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
            if (o->IsAnimateObject() && o->GetOwner() == 2 && o->IsComputerControlled()) {
                o->SetItem(ToUnderlying(ItemKind::SpearAndShield));
                return;
            }
        std::abort();
    });
    return {seed,
            old,
            Files().WithSpareRoom(seed, 64, 16),
            Files().Patches(liquid, kCellsAt),
            Files().Patches(religion, kCellsAt),
            Files().Patches(farEvent, kCellsAt),
            Files().Patches(warrior, kCellsAt)};
}

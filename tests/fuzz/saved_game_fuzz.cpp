// The saved-game reader: any file either loads a world or is refused with
// nothing left behind, and is never read or written outside what it holds.
// A world it loads is then changed as a research file changes it (each
// computer player's traits and each tribe's ritual level, any byte, taken
// from the file's own rules), saved, and must load back from that save to a
// world that saves the same bytes again.
// The files are put together from patch inputs (see cell_patch_input.h), so
// that the fuzzer's own work per input does not grow with the map's cells.
#include "fuzz_harness.h"

#include "cell_patch_input.h"
#include "game_file_world.h"

#include "ai/ai_player.h"
#include "world/session_link.h"

#include <algorithm>

namespace {

// The saved game is read as a network game's host reads it: the game state
// it makes sets the object types up again instead of writing the
// definitions file (never read in a network game: the types say so too).
// Writing it took nearly a third of each input, and it wrote the same text
// for every input, as the types are put back before each one.
struct NetworkGame final : SessionLink {
    bool NetworkGameOpen() override { return true; }
    bool IsHost() override { return true; }
};

void StartInput()
{
    PrepareGameFileReaders();
    static NetworkGame network;
    SetSessionLink(&network);
    // The definitions file each input wrote, written once.
    static const bool written = [] {
        if (ObjectTypeTable* types = GetObjectTypeTable()) types->WriteDefinitions();
        return true;
    }();
    (void)written;
}

// Where the cells of a saved 128 x 128 map start: before the map's item
// bitmap (four words a row) and its column-bit table, which holds
// 1 << (column % 32) for each column.
size_t CellsAt(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> columnBits;
    for (uint32_t c = 0; c < 128; ++c)
        for (int b = 0; b < 4; ++b) columnBits.push_back(uint8_t((1u << (c % 32)) >> (8 * b)));
    const auto found = std::search(file.begin(), file.end(), columnBits.begin(), columnBits.end());
    const size_t before = 128 * 128 * 16 + 128 * 4 * 4;
    const size_t at = size_t(found - file.begin());
    return found == file.end() || at < before ? file.size() : at - before;
}

std::vector<uint8_t> SeedSavedGame(void (*change)(Gamestate&) = nullptr)
{
    StartInput();
    std::vector<uint8_t> scenario, savedGame;
    BuildSeedFiles(scenario, savedGame, change);
    return savedGame;
}

// What a research file sets for each player slot: the computer player's four
// traits and the tribe's ritual level, each one byte (a level of 255 leaves
// the tribe's own), here taken from the rules the file carried.
void SetAsAResearchFileWould(Gamestate& gs, const ScenarioRules& rules)
{
    for (int i = 1; i < kRulesSlots; ++i) {
        if (AiPlayer* ai = gs.aiPlayers[i].get())
            ai->SetPersonality(rules.AIIntelligence[i] & 0xff, rules.AIMilitarism[i] & 0xff,
                               rules.AIAggressiveness[i] & 0xff, rules.AICreativity[i] & 0xff);
        const int32_t level = rules.MagicStopLevel[i] & 0xff;
        if (Tribe* tribe = gs.GetTribe(i); tribe && level != 255) tribe->SetRitualsKnown(level);
    }
}

// The seed saved game's cells are the base the inputs patch.
CellPatchFile& Files()
{
    static CellPatchFile files([] {
        const std::vector<uint8_t> seed = SeedSavedGame();
        return CellBlockOf(seed, CellsAt(seed));
    }());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileSize = 0;
    const uint8_t* file = Files().Build(data, size, fileSize);
    StartInput();
    GameFileState state;
    GlobalsBlock globals;
    const bool loaded = ReadSavedGameBytes(file, fileSize, false, false, state, globals);
    if (!loaded && (GetHexMap() || GetGamestate())) __builtin_trap();
    if (loaded) {
        SetAsAResearchFileWould(*GetGamestate(), GetScenarioRules());
        std::vector<uint8_t> first, second;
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
    const std::vector<uint8_t> seed = SeedSavedGame();
    const std::vector<uint8_t> patched = Files().Patches(seed, CellsAt(seed));
    // Traits above what a scenario gives, as a research file sets them, and
    // a ritual level for a tribe that is not in the game: a load that applied
    // the rules again would put the traits back to 50 and the level to 0.
    std::vector<uint8_t> traits = seed;
    const size_t rules = traits.size() - kScenarioRulesBytes;
    auto put = [&](size_t at, int32_t v) {
        for (int b = 0; b < 4; ++b) traits[rules + at + size_t(b)] = uint8_t(uint32_t(v) >> (8 * b));
    };
    const size_t intelligence = 752, militarism = 788, aggressiveness = 824, creativity = 860, ritualLevel = 48;
    put(intelligence + 2 * 4, 255);
    put(militarism + 2 * 4, 200);
    put(aggressiveness + 2 * 4, 101);
    put(creativity + 3 * 4, 255);
    put(ritualLevel + 7 * 4, 254);
    // The latest tick a save may hold, and a computer player's threat
    // census at the ends of what loads.
    const std::vector<uint8_t> late = SeedSavedGame([](Gamestate& gs) { gs.tick = 1u << 30; });
    const std::vector<uint8_t> census = SeedSavedGame([](Gamestate& gs) {
        AiPlayer& ai = *gs.aiPlayers[2];
        for (int p = 0; p < kAiSlots; ++p) {
            ai.threatOffset[p] = p % 2 ? kMinThreatOffset : kMaxThreatOffset;
            ai.previousThreat[p] = p % 2 ? -kMaxLoadedThreat : kMaxLoadedThreat;
            ai.previousThreatObjects[p] = kMaxLoadedThreatObjects;
        }
        ai.previousThreatTotal = kMaxLoadedThreat;
        ai.threatRound = 4;
    });
    return {patched, Files().WithSpareRoom(patched, 64, 16), Files().Patches(traits, CellsAt(traits)),
            Files().Patches(late, CellsAt(late)), Files().Patches(census, CellsAt(census))};
}

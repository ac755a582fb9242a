// A research settings file from anywhere (a designer's hand edit, a file
// passed on), read into a small world with objects: every value is reduced
// and checked before it reaches a tribe, a technology or a computer player.
// Seeds are files our own writer made from that world.
#include "fuzz_file.h"
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include "ai/ai_player.h"
#include "console/console_interpreter.h"
#include "console/console_research_file.h"
#include "core/game_random.h"
#include "files/scenario_rules.h"
#include "platform/ini_file.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

class FolderHost final : public ConsoleHost {
public:
    std::string folder;
    void Print(const std::string&) override {}
    std::string ProgramFolder() override { return folder; }
};

// The tribes hold wood and stone, as in a game under way: a start stock is
// set against what the tribe has, and on an empty store that sum could not
// go wrong.
void StockTribes(Gamestate& gs)
{
    for (int32_t slot = 1; slot <= 8; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) {
            tribe->AddWood(20 + slot);
            tribe->AddStone(30 + slot);
        }
}

// The world with its objects is made once: loading the forty objects again
// cost twice as much as reading a file. A research file writes only the
// victory rule, the tribes, the technology table, the computer players'
// records and the players' tallies (and draws from the random generators);
// those are kept as they were made and put back before each input, so every
// input finds the same world. The replay test holds every input to that.
class MadeWorld {
public:
    Gamestate& StartInput()
    {
        FuzzWorld& world = FuzzWorld::Get();
        // Another user of the shared world (the seeds) may have made a new
        // game state since: its own objects are then the ones to keep.
        if (!made_ || GetGamestate() != made_) Make(world.Fresh(true));
        Gamestate& gs = *made_;
        GetScenarioRules() = rules_;
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
            if (tribes_[size_t(slot)]) *gs.tribes[slot] = *tribes_[size_t(slot)];
            if (ai_[size_t(slot)]) *gs.aiPlayers[slot] = *ai_[size_t(slot)];
            gs.players[slot] = players_[size_t(slot)];
        }
        if (technology_) *gs.technology = *technology_;
        FreeGameRandomTable();
        BuildGameRandomTable();
        SetGameRandomPosition(randomPosition_);
        return gs;
    }

private:
    void Make(Gamestate& gs)
    {
        made_ = &gs;
        StockTribes(gs);
        rules_ = GetScenarioRules();
        for (int32_t slot = 0; slot < kPlayerSlots; ++slot) {
            tribes_[size_t(slot)] = gs.tribes[slot] ? std::optional<Tribe>(*gs.tribes[slot]) : std::nullopt;
            ai_[size_t(slot)] = gs.aiPlayers[slot] ? std::optional<AiPlayer>(*gs.aiPlayers[slot]) : std::nullopt;
            players_[size_t(slot)] = gs.players[slot];
        }
        technology_ = gs.technology ? std::optional<TechnologyTable>(*gs.technology) : std::nullopt;
        randomPosition_ = GameRandomPosition();
    }

    Gamestate* made_ = nullptr;
    ScenarioRules rules_;
    std::array<std::optional<Tribe>, kPlayerSlots> tribes_;
    std::array<std::optional<AiPlayer>, kPlayerSlots> ai_;
    std::array<PlayerRecord, kPlayerSlots> players_{};
    std::optional<TechnologyTable> technology_;
    uint32_t randomPosition_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MadeWorld made;
    Gamestate& gs = made.StartInput();
    const std::filesystem::path path = WriteFuzzFile("Research-fuzz.ini", data, size);
    FolderHost host;
    host.folder = path.parent_path().string() + "/";
    if (!ReadResearchFile(host, "fuzz")) __builtin_trap();  // the file exists: it is read
    for (int32_t slot = 1; slot <= 8; ++slot) {
        const Tribe* tribe = gs.GetTribe(slot);
        if (!tribe) continue;
        if (tribe->GetRace() < 1 || tribe->GetRace() > 3) __builtin_trap();
        if (tribe->knownRituals < 0 || tribe->knownRituals > 255) __builtin_trap();
        if (tribe->GetMana() > tribe->GetManaLimit()) __builtin_trap();
        if (tribe->GetWood() < 0 || tribe->GetWood() > kStockCapacity) __builtin_trap();
        if (tribe->GetStone() < 0 || tribe->GetStone() > kStockCapacity) __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(true);
    for (int32_t slot = 1; slot <= 3; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) tribe->RecountStatistics(false);
    StockTribes(gs);
    const std::filesystem::path path = WriteFuzzFile("Research-seed.ini", nullptr, 0);
    std::filesystem::remove(path);
    FolderHost host;
    host.folder = path.parent_path().string() + "/";
    std::vector<std::vector<uint8_t>> seeds;
    if (WriteResearchFile(host, "seed")) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The same file with each tribe's start stocks at the 32-bit limit,
        // set by our own INI writer: the largest number, and one past it,
        // which the file's number rule reads as the most negative one.
        platform::IniFile nearLimit;
        nearLimit.Parse(std::string(seeds.back().begin(), seeds.back().end()));
        for (const std::string& section : nearLimit.SectionNames()) {
            if (section.rfind("Tribe:", 0) != 0) continue;
            nearLimit.Set(section, "StartWood", "2147483648");
            nearLimit.Set(section, "StartStone", "2147483647");
        }
        const std::string text = nearLimit.Serialize();
        seeds.emplace_back(text.begin(), text.end());
    }
    const std::string hand = "[VICTORY CONDITIONS]\nCondition=total_units_of_two\nType-0=300\nCount-0=-5\n"
                             "[SCENARIO SETTINGS]\nQUEST=true\n[Tribe:2]\nTRIBE=saurian\nRaft=Forbidden\n"
                             "StartWood=-40\nStartMana=-7\nMagicStopLevel=99999\nAIMilitarism=1000\n";
    seeds.emplace_back(hand.begin(), hand.end());
    return seeds;
}

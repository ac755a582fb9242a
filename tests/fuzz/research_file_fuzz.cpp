// A research settings file from anywhere (a designer's hand edit, a file
// passed on), read into a small world with objects: every value is reduced
// and checked before it reaches a tribe, a technology or a computer player.
// Seeds are files our own writer made from that world.
#include "fuzz_file.h"
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include "console/console_interpreter.h"
#include "console/console_research_file.h"
#include "world/tribe.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

class FolderHost final : public ConsoleHost {
public:
    std::string folder;
    void Print(const std::string&) override {}
    std::string ProgramFolder() override { return folder; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(true);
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
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(true);
    for (int32_t slot = 1; slot <= 3; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) tribe->RecountStatistics(false);
    const std::filesystem::path path = WriteFuzzFile("Research-seed.ini", nullptr, 0);
    std::filesystem::remove(path);
    FolderHost host;
    host.folder = path.parent_path().string() + "/";
    std::vector<std::vector<uint8_t>> seeds;
    if (WriteResearchFile(host, "seed")) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string hand = "[VICTORY CONDITIONS]\nCondition=total_units_of_two\nType-0=300\nCount-0=-5\n"
                             "[SCENARIO SETTINGS]\nQUEST=true\n[Tribe:2]\nTRIBE=saurian\nRaft=Forbidden\n"
                             "StartWood=-40\nStartMana=-7\nMagicStopLevel=99999\nAIMilitarism=1000\n";
    seeds.emplace_back(hand.begin(), hand.end());
    return seeds;
}

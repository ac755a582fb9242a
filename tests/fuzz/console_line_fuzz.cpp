// A console line as a peer sends it (and as a user types it), run on a small
// world: the first byte chooses whether the map counts as present, a network
// game runs, the line came from the network and a turn clock runs; the rest
// is the line. Report files go to a folder that does not exist, so nothing
// is ever written.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include "console/console_interpreter.h"

#include <string>

namespace {

class QuietHost final : public ConsoleHost {
public:
    bool map = false, network = false, clock = false;
    size_t sent = 0;
    void Print(const std::string& text) override
    {
        // Every message is a bounded, terminated text.
        if (text.size() > 2 * kConsoleCommandLength + 64) __builtin_trap();
    }
    bool HasMap() override { return map; }
    bool HasGamestate() override { return GetGamestate() != nullptr; }
    bool NetworkGame() override { return network; }
    bool TurnClockRunning() override { return clock; }
    std::string ProgramFolder() override { return "/nonexistent/emberfall-fuzz"; }
    bool SendConsoleLine(const std::string& line) override
    {
        if (line.size() > kConsoleNetworkLineLength) __builtin_trap();
        ++sent;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    FuzzWorld& world = FuzzWorld::Get();
    world.Fresh(false);
    QuietHost host;
    host.map = data[0] & 1;
    host.network = data[0] & 2;
    const bool fromNetwork = data[0] & 4;
    host.clock = data[0] & 8;
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    ExecuteConsoleCommand(host, line, fromNetwork);
    // A line from the network never travels again.
    if (fromNetwork && host.sent != 0) __builtin_trap();
    (void)ParseConsoleNumber(FirstConsoleWord(line));
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const char* lines[] = {"help", "?", "*5 add raptor", "*k add raptor", "net status", "save game1",
                           "ssave arctic", "sload showcase", "load x", "quit", "kep", "stat", "sculpt a.bmp 0x10 017",
                           "*5add raptor", "*5", "send hello", "init 3", "start", "edit 0",
                           "hex 0x10 017", "dump", "globals", "QUEST", "artic", "sname x y", "win", "run",
                           "sea 0", "*3 randomweight grass", "drovis rough", "drovis zap", "brisko",
                           "kill 2", "ritual 13 0 5 5 1", "AI -1 cre 10", "show list", "rload x", "growth",
                           "*5 hexobject 23", "droptree 2 10 20", "morden 3", "Zombie", "drop WOOD 3 3"};
    std::vector<std::vector<uint8_t>> seeds;
    for (uint8_t flags = 0; flags < 16; ++flags)
        for (const char* line : lines) {
            std::vector<uint8_t> seed{flags};
            seed.insert(seed.end(), line, line + std::char_traits<char>::length(line));
            seeds.push_back(seed);
        }
    return seeds;
}

// The block a server process reads from its game process at start.
#include "fuzz_harness.h"

#include "net/connection_kind_id.h"
#include "net/server_handoff.h"

// Any block the reader accepts must survive being written and read again with the same slots and
// address, or the process traps; a refused input simply ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ServerHandoffBlock block;
    if (block.Read(data, size)) {
        std::vector<uint8_t> again = block.Write();
        ServerHandoffBlock second;
        // The order matters: second holds nothing worth comparing until its Read has succeeded.
        if (again.empty() || !second.Read(again.data(), again.size()) || !(second.slots == block.slots) ||
            second.address != block.address)
            __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    ServerHandoffBlock block;
    block.address = MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:0");
    block.slots.scenario = "mplay4abcd";
    block.mapCode = 3;
    // Both seeds come from Write, one with fields filled in and one left at its defaults, so
    // mutation starts from the writer's own layout.
    return {block.Write(), ServerHandoffBlock{}.Write()};
}

// The note a game process reads from the server process it started.
#include "fuzz_harness.h"

#include "net/server_handoff.h"

// Bytes that Read accepts must survive Write and a second Read with the same parts and address, or
// the run traps; refused bytes simply end the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostedSessionNote note;
    if (note.Read(data, size)) {
        const std::vector<uint8_t> again = note.Write();
        HostedSessionNote second;
        if (again.empty() || !second.Read(again.data(), again.size()) || second.parts != note.parts ||
            second.address != note.address)
            __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    HostedSessionNote note;
    // Parts get differing values, 7 then 0x1007 and so on, so that one landing in another's place
    // compares unequal.
    for (uint32_t i = 0; i < note.parts.size(); ++i) note.parts[i] = 0x1000u * i + 7;
    note.address = "127.0.0.1:41234";
    return {note.Write(), HostedSessionNote{}.Write()};
}

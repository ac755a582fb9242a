// The game-state chunk with its tribes and technologies: any bytes are
// refused leaving the state as it was, or read into a state that writes and
// reads back to the same bytes.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(false);
    ByteReader in(data, size);
    if (!gs.Read(in)) return 0;
    ByteWriter first;
    if (!gs.Write(first)) std::abort();
    const std::vector<uint8_t> once = first.Take();
    Gamestate& again = world.Fresh(false);
    ByteReader back(once);
    if (!again.Read(back)) std::abort();
    ByteWriter second;
    if (!again.Write(second) || second.Take() != once) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(true);
    world.Tick(5);
    ByteWriter out;
    gs.Write(out);
    return {out.Take()};
}

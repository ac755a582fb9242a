// The object block of saved games: any bytes are refused whole or load a
// world that ticks without undefined behaviour, saves, and loads again.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(false);
    ByteReader in(data, size);
    if (!gs.ReadObjects(in)) {
        if (gs.drawList->Count() != 0) std::abort();  // a refused block leaves nothing
        return 0;
    }
    world.Tick(3);
    ByteWriter out;
    if (!gs.WriteObjects(out)) std::abort();  // a loaded world always saves
    const std::vector<uint8_t> saved = out.Take();
    Gamestate& again = world.Fresh(false);
    ByteReader back(saved);
    if (!again.ReadObjects(back)) std::abort();  // and loads again
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    std::vector<std::vector<uint8_t>> seeds;
    Gamestate& gs = world.Fresh(true);
    world.Tick(10);
    ByteWriter all;
    gs.WriteObjects(all);
    seeds.push_back(all.Take());
    // One object alone of each class: small inputs that reach every field.
    for (int type : {15, 40, 3}) {
        Gamestate& one = world.Fresh(false);
        one.CreateObject(type, 1, HexToWorld(HexPos(20, 20, 0)), false);
        ByteWriter single;
        one.WriteObjects(single);
        seeds.push_back(single.Take());
    }
    return seeds;
}

// The object block of saved games: any bytes are refused whole or load a
// world that ticks without undefined behaviour, saves, and loads again. The
// world plays on until what was loaded comes due: three ticks in a row, then
// full updates ever further on, so that a walker's leg, a flight, a cooldown
// or a lifetime that ends hundreds of ticks later ends within the input
// (ticks between are passed over, as an object loaded with older times
// would pass over them), at a cost of a few ticks.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include <cstdlib>

namespace {

void PlayOn(FuzzWorld& world, Gamestate& gs)
{
    world.Tick(3);
    for (uint32_t gap : {16u, 64u, 256u, 1024u}) {
        gs.tick += gap - 1;
        world.Tick(1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(false);
    ByteReader in(data, size);
    if (!gs.ReadObjects(in)) {
        if (gs.drawList->Count() != 0) std::abort();  // a refused block leaves nothing
        return 0;
    }
    PlayOn(world, gs);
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

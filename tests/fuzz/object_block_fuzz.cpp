// The object block of saved games: any bytes are refused whole or load a
// world that ticks without undefined behaviour, saves, and loads again. The
// world plays three ticks in a row, then on until what was loaded comes due:
// full updates ever further on, so that a walker's leg, a flight, a cooldown
// or a lifetime that ends hundreds of ticks later ends within the input
// (ticks between are passed over, as an object loaded with older times would
// pass over them). A world of a few objects stops at 16, 64, 256 and 1024
// ticks on; a larger one only at 1024, which still brings due all it loaded:
// an update of forty objects costs about as much as reading them, and the
// fuzzer stays fast on whole saved worlds.
#include "fuzz_harness.h"
#include "fuzz_world.h"

#include <cstdlib>

namespace {

// Worlds of more objects than this take the short way on.
constexpr int32_t kSmallWorld = 8;

void PlayOn(FuzzWorld& world, Gamestate& gs)
{
    const bool small = gs.objectList->Count() <= kSmallWorld;
    world.Tick(3);
    for (uint32_t gap : {16u, 64u, 256u, 1024u}) {
        if (!small && gap != 1024u) continue;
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

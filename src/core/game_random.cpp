#include "core/game_random.h"

#include "core/log.h"

#include <atomic>
#include <cassert>

namespace {

uint8_t g_table[kGameRandomTableSize];
bool g_tableBuilt = false;
uint32_t g_position = 0;

thread_local uint32_t t_localState = 1;

uint8_t NextTableByte()
{
    const uint8_t value = g_table[g_position];
    g_position = (g_position + 1) % kGameRandomTableSize;
    return value;
}

}  // namespace

int32_t ScaleGameRandomWord(int32_t min, int64_t n, uint32_t w)
{
    if (n > kGameRandomMaxRange) n = kGameRandomMaxRange;
    // n x w < 2^31 here, so the 32-bit result of the original arithmetic holds.
    return static_cast<int32_t>(min + n * static_cast<int64_t>(w & 0xffff) / 65536);
}

int32_t GameRandom(int32_t a, int32_t b)
{
    if (b < a) {
        const int32_t t = a;
        a = b;
        b = t;
    }
    // A draw before the first build would read nothing; build it now so the
    // sequence is still the same on every machine.
    if (!g_tableBuilt) BuildGameRandomTable();

    const int64_t n = static_cast<int64_t>(b) - a + 1;
    const uint32_t first = NextTableByte();
    if (n <= 256) return static_cast<int32_t>(a + n * first / 256);

    const uint32_t second = NextTableByte();
    const uint32_t w = first + 256 * second;
    if (n > kGameRandomMaxRange) {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            DebugPrintf("GameRandom(%d, %d): range wider than %d values, clamped.\n", a, b,
                        kGameRandomMaxRange);
        assert(!"GameRandom range wider than 32768 values");
    }
    return ScaleGameRandomWord(a, n, w);
}

int32_t NextLocalRandom()
{
    t_localState = t_localState * 214013u + 2531011u;
    return static_cast<int32_t>((t_localState >> 16) & 0x7fff);
}

void SeedLocalRandom(uint32_t seed)
{
    t_localState = seed;
}

int32_t LocalRandom(int32_t a, int32_t b)
{
    if (b < a) {
        const int32_t t = a;
        a = b;
        b = t;
    }
    const int64_t n = static_cast<int64_t>(b) - a + 1;
    const int64_t r = NextLocalRandom();
    // 64-bit so that wide ranges stay inside [a, b]; identical to the 32-bit
    // form wherever that one does not overflow.
    return static_cast<int32_t>(a + r * n / 32768);
}

// The seed the table is built from, and a loaded game's local generator.
constexpr uint32_t kTableSeed = 10;

void BuildGameRandomTable()
{
    if (g_tableBuilt) return;
    SeedLocalRandom(kTableSeed);
    for (int i = 0; i < kGameRandomTableSize; ++i)
        g_table[i] = static_cast<uint8_t>(LocalRandom(0, 255));
    g_position = 0;
    g_tableBuilt = true;
}

void FreeGameRandomTable()
{
    g_tableBuilt = false;
    g_position = 0;
}

uint32_t GameRandomPosition()
{
    return g_position;
}

void SetGameRandomPosition(uint32_t position)
{
    g_position = position % kGameRandomTableSize;
}

void StartRandomAsLoaded()
{
    g_position = 0;
    SeedLocalRandom(kTableSeed);
}

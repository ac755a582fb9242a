/*
 * Pins two random sources to exact numbers: a per-thread generator, and a game-wide one that reads
 * bytes from a table filled by the first with seed 10. ReferenceGenerator repeats the formula on
 * its own, so both the table and the thread's state can be compared with it. The table and its
 * read position carry over between calls, so tests free and rebuild it to start at position 0, and
 * an expected value depends on the bytes that earlier draws consumed.
 */
#include "core/game_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Reference generator written straight from the formula.
struct ReferenceGenerator {
    uint32_t state;
    int32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32 as the formula needs. From state 10 the new state
        // is 4671141, and its upper half is 71.
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7fff);
    }
};

// Frees before building because a build does nothing while a table exists. Building also reseeds
// the calling thread's local generator.
class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void TearDown() override { FreeGameRandomTable(); }
};

}  // namespace

TEST(LocalRandom, FollowsTheGeneratorFormulaPerThread)
{
    SeedLocalRandom(10);
    EXPECT_EQ(NextLocalRandom(), 71);
    EXPECT_EQ(NextLocalRandom(), 16899);
    EXPECT_EQ(NextLocalRandom(), 3272);
    EXPECT_EQ(NextLocalRandom(), 13694);

    // Every thread starts from state 1, whatever other threads have done.
    std::vector<int32_t> fresh;
    std::thread t([&] {
        fresh.push_back(NextLocalRandom());
        fresh.push_back(NextLocalRandom());
    });
    t.join();
    ReferenceGenerator ref{1};
    // A braced list is evaluated left to right, so the two Next() calls happen in order.
    EXPECT_EQ(fresh, (std::vector<int32_t>{ref.Next(), ref.Next()}));
    EXPECT_EQ(fresh[0], 41);
}

TEST(LocalRandom, ScalesIntoEitherOrderOfBounds)
{
    SeedLocalRandom(10);
    // 71 x 1000 / 32768 = 2; 16899 x 1000 / 32768 = 515.
    EXPECT_EQ(LocalRandom(0, 999), 2);
    EXPECT_EQ(LocalRandom(999, 0), 515);
    SeedLocalRandom(10);
    // The lower bound is added after the division, so the scaling works on non-negative numbers:
    // 1491 / 32768 is 0, giving -10, and the next draw gives -10 + 10 = 0.
    EXPECT_EQ(LocalRandom(-10, 10), -10 + 71 * 21 / 32768);
    EXPECT_EQ(LocalRandom(-10, 10), -10 + 16899 * 21 / 32768);
    // The widest range stays inside its bounds.
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = LocalRandom(INT32_MIN, INT32_MAX);
        EXPECT_GE(v, INT32_MIN);
        EXPECT_LE(v, INT32_MAX);
    }
}

TEST_F(GameRandomTest, TableStartsWithTheSeededGeneratorOutputs)
{
    ReferenceGenerator ref{10};
    // Shifting a 15-bit output by 7 leaves its top 8 bits: 71 becomes 0 and 16899 becomes 132.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(GameRandom(0, 255), ref.Next() >> 7) << "byte " << i;

    FreeGameRandomTable();
    BuildGameRandomTable();
    const int32_t expected[] = {0, 132, 25, 106, 107, 142, 52, 23};
    for (int32_t e : expected) EXPECT_EQ(GameRandom(0, 255), e);
}

TEST_F(GameRandomTest, BuildingSeedsTheCallingThreadOnlyOnce)
{
    ReferenceGenerator ref{10};
    // A build draws one output for each table byte, so the reference has to advance as far before
    // the two agree.
    for (int i = 0; i < kGameRandomTableSize; ++i) ref.Next();
    EXPECT_EQ(NextLocalRandom(), ref.Next());

    // While the table exists a build changes nothing: neither the generator
    // nor the read position.
    EXPECT_EQ(GameRandom(0, 255), 0);
    BuildGameRandomTable();
    EXPECT_EQ(NextLocalRandom(), ref.Next());
    EXPECT_EQ(GameRandom(0, 255), 132);
}

TEST_F(GameRandomTest, ScalesAndConsumesBytesByRangeWidth)
{
    // Bytes 0, 132, 25, 106: a wide range takes two, first byte low.
    EXPECT_EQ(GameRandom(0, 999), 1000 * (0 + 256 * 132) / 65536);
    // The second pair makes the word 27161, which scales to 414.
    EXPECT_EQ(GameRandom(0, 999), 1000 * (25 + 256 * 106) / 65536);
    EXPECT_EQ(GameRandom(0, 255), 107);  // fifth byte: two bytes per call above

    FreeGameRandomTable();
    BuildGameRandomTable();
    EXPECT_EQ(GameRandom(0, 999), 515);
    // Reversed bounds, a single value (still one byte), negative ranges.
    FreeGameRandomTable();
    BuildGameRandomTable();
    EXPECT_EQ(GameRandom(5, 1), 1 + 5 * 0 / 256);
    // Consumes byte 132 although the answer is fixed, so the next draw sees 25.
    EXPECT_EQ(GameRandom(7, 7), 7);
    EXPECT_EQ(GameRandom(1, 5), 1 + 5 * 25 / 256);
    EXPECT_EQ(GameRandom(-10, -1), -10 + 10 * 106 / 256);
    EXPECT_EQ(GameRandom(-1000, 1000), -1000 + 2001 * (107 + 256 * 142) / 65536);
    EXPECT_EQ(GameRandom(0, 32767), 32768 * (52 + 256 * 23) / 65536);
}

TEST_F(GameRandomTest, PositionWrapsAfterTheWholeTable)
{
    std::vector<int32_t> first;
    // A range of 256 values takes one byte per draw, so this reads the table exactly once.
    for (int i = 0; i < kGameRandomTableSize; ++i) first.push_back(GameRandom(0, 255));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(GameRandom(0, 255), first[i]);

    // A freed table starts again from position 0.
    FreeGameRandomTable();
    BuildGameRandomTable();
    EXPECT_EQ(GameRandom(0, 255), first[0]);
    EXPECT_EQ(GameRandom(0, 255), first[1]);
}

TEST(GameRandom, DrawBeforeAnyBuildUsesTheSameSequence)
{
    // Drops any table left over, so that the first draw has to build one itself.
    FreeGameRandomTable();
    EXPECT_EQ(GameRandom(0, 255), 0);
    EXPECT_EQ(GameRandom(0, 255), 132);
    FreeGameRandomTable();
}

TEST(GameRandom, RangesWiderThanTheContractAreRejected)
{
    // The scaling step never overflows: n is limited to 32768 values.
    struct Case {
        int32_t min;
        int64_t n;
        uint32_t w;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 32768, 65535, 32767},
        {0, 40000, 65535, 32767},
        {-5, int64_t{1} << 32, 65535, -5 + 32767},
        {100, 1000, 32768, 100 + 500},
        {0, 1000000, 0, 0},
    };
    // The largest product, 32768 x 65535 = 2147450880, still fits a signed 32-bit number and gives
    // 32767. Larger n scale as if n were 32768, hence 32767 for 40000 as well.
    for (const Case& c : cases) EXPECT_EQ(ScaleGameRandomWord(c.min, c.n, c.w), c.expected);

    FreeGameRandomTable();
    BuildGameRandomTable();
    // A debug build must die with this message. With NDEBUG the block simply runs, and the draw
    // has to stay within 0 to 32767.
    EXPECT_DEBUG_DEATH(
        {
            const int32_t v = GameRandom(0, 100000);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 32767);
        },
        "range wider");
    FreeGameRandomTable();
}

/*
 * Checks the decisions taken at start-up: which command-line words take effect, and which memory
 * sizes let the program run and with what class and sound set. The command-line tests hand
 * ParseCommandLine a string and read the returned fields. The table-driven tests trace each row's
 * input, so a failure names its case.
 */
#include "app/program_entry.h"

#include <gtest/gtest.h>

TEST(CommandLine, WordsAreFoundInAnyCaseAndOrder)
{
    // Parsing lower-cases its argument in place, so the line must be a modifiable string.
    std::string line = "MEMORY3 Speed:300 MMX- keinenblut+";
    const CommandLineWords words = ParseCommandLine(line);
    EXPECT_EQ(line, "memory3 speed:300 mmx- keinenblut+");
    EXPECT_TRUE(words.memoryOverride);
    EXPECT_EQ(words.memoryBytes, 66000000u);
    EXPECT_TRUE(words.speedGiven);
    EXPECT_EQ(words.speedMhz, 300u);
    EXPECT_EQ(words.mmx, 0);
    EXPECT_TRUE(words.noBlood);
    EXPECT_FALSE(words.server);
}

TEST(CommandLine, LaterWordsWinAsTheyAreTestedInOrder)
{
    struct Case {
        const char* line;
        uint64_t memory;  // 0: no override
        // -1: neither word given, 0: mmx-, 1: mmx+
        int mmx;
        int32_t soundMode;
        bool server;
    };
    const Case cases[] = {
        {"", 0, -1, 0, false},
        {"memory0", 16000000, -1, 0, false},
        {"memory3 memory1", 66000000, -1, 0, false},  // tested in order 0..3: memory3 wins
        {"mmx+ mmx-", 0, 1, 0, false},                // mmx+ is tested last
        {"sound- music-", 0, -1, 2, false},           // sound- is tested last
        {"music-", 0, -1, 1, false},
        {"gameserver", 0, -1, 0, true},               // a word may be part of a longer one
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        const CommandLineWords words = ParseCommandLine(line);
        SCOPED_TRACE(c.line);
        // memoryBytes counts only when memoryOverride is set; otherwise 0 is compared.
        EXPECT_EQ(words.memoryOverride ? words.memoryBytes : 0, c.memory);
        EXPECT_EQ(words.mmx, c.mmx);
        EXPECT_EQ(words.soundMode, c.soundMode);
        EXPECT_EQ(words.server, c.server);
    }
}

TEST(CommandLine, SpeedWithoutANumberIsIgnored)
{
    std::string line = "speed:fast";
    EXPECT_FALSE(ParseCommandLine(line).speedGiven);
}

TEST(MemoryClass, ThresholdsGiveClassAndSoundSet)
{
    struct Case {
        uint64_t bytes;
        bool runs;
        uint32_t memoryClass;
        uint8_t soundSet;
    };
    // Sizes on both sides of a threshold pin it exactly: 31999999 is refused, 32000000 runs as
    // class 2. The last is 2^36, which cut to 32 bits would be 0 and refused.
    const Case cases[] = {
        {16000000, false, 0, 0},       {31999999, false, 0, 0},     {32000000, true, 2, 1},
        {35999999, true, 2, 1},        {36000000, true, 3, 2},      {51999999, true, 3, 2},
        {52000000, true, 4, 2},        {66000000, true, 4, 2},      {uint64_t(64) << 30, true, 4, 2},
    };
    for (const Case& c : cases) {
        uint32_t memoryClass = 0;
        uint8_t soundSet = 0;
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ClassifyMemory(c.bytes, memoryClass, soundSet), c.runs);
        // For a refused size the class and sound set are left unchecked.
        if (c.runs) {
            EXPECT_EQ(memoryClass, c.memoryClass);
            EXPECT_EQ(soundSet, c.soundSet);
        }
    }
}

TEST(StartUp, NoCdDriveExists)
{
    EXPECT_EQ(FindCdDrive(), 0);
    EXPECT_TRUE(CheckDirectX());
}

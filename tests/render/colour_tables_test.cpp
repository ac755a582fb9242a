/*
 * Checks ColourTables in its two modes. Init(0) needs a palette file in the data folder and gives
 * one-byte palette indices, while Init(1) needs no file and gives 16-bit pixels. The tests run in
 * the order the code needs: set the folder or red mask, call Init, fill rows with BuildRow or
 * LoadSpriteColours, then compose a 256-byte lookup with BuildSpriteTable. Sprite n is read back
 * from table row n + 1, because row 0 holds the grey ramp. Expected values are worked out by hand
 * from small sprites of 64 colours.
 */
#include "render/colour_tables.h"

#include "core/log.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// 64 colours of (red, green, blue, 0), all set to one colour unless changed.
struct Colours {
    std::array<uint8_t, 256> bytes{};
    explicit Colours(int r = 0, int g = 0, int b = 0)
    {
        for (int i = 0; i < 64; ++i) Set(i, r, g, b);
    }
    void Set(int i, int r, int g, int b)
    {
        // Channels are on a 0 to 31 scale in these tests. The fourth byte is not written and stays
        // 0 from the initialiser.
        bytes[4 * i] = uint8_t(r), bytes[4 * i + 1] = uint8_t(g), bytes[4 * i + 2] = uint8_t(b);
    }
    const uint8_t* data() const { return bytes.data(); }
};

// A palette of steps of red, green and blue, with blend tables whose every
// entry is a marker of the table.
struct PaletteFile {
    std::array<uint32_t, 256> colours{};
    std::vector<uint8_t> tr25 = std::vector<uint8_t>(65536, 25), tr50 = std::vector<uint8_t>(65536, 50),
                         tr75 = std::vector<uint8_t>(65536, 75);
    PaletteFile()
    {
        // Red uses the low three bits, green the next three and blue the top two. Index 135 gives
        // red 7 * 36 = 252, green 0 and blue 2 * 85 = 170, so 0xFC00AA.
        for (int i = 0; i < 256; ++i) colours[i] = uint32_t((i & 7) * 36) << 16 | uint32_t((i >> 3 & 7) * 36) << 8 | uint32_t((i >> 6) * 85);
    }
    void Write(const TempDir& dir, bool with25, bool with75) const
    {
        // A null pointer leaves that blend table out of the file. TR50 has no such switch and is
        // written each time.
        const auto bytes = ColourTables::EncodePaletteFile(colours.data(), tr50.data(), with25 ? tr25.data() : nullptr,
                                                           with75 ? tr75.data() : nullptr);
        // Building the string from a pair of iterators keeps the zero bytes, which a C string
        // would cut at.
        dir.Write("art/brisko.plt", std::string(bytes.begin(), bytes.end()));
    }
};

class ColourTablesTest : public ::testing::Test {
protected:
    // Declared before the tables, so the folder outlives them. Each test gets a new pair.
    TempDir dir;
    ColourTables tables;
    void SetUp() override { tables.SetDataFolder(dir.Path()); }
};

TEST_F(ColourTablesTest, InitTwiceWithTheSameModeKeepsTheRowsAndAnotherModeRebuilds)
{
    ASSERT_TRUE(tables.Init(1));
    Colours c(31, 0, 0);
    // The temporary flags array lives until the end of this statement, so its pointer is valid
    // only during the call.
    tables.BuildRow(c.data(), 5, std::array<uint8_t, 8>{}.data());
    EXPECT_EQ(tables.ShadeEntry(0, 6, 0), 31u << 11);
    ASSERT_TRUE(tables.Init(1));
    EXPECT_EQ(tables.ShadeEntry(0, 6, 0), 31u << 11);

    // The file must exist before the switch, as Init(0) fails without one.
    PaletteFile().Write(dir, true, true);
    ASSERT_TRUE(tables.Init(0));
    EXPECT_EQ(tables.Mode(), 0);
    EXPECT_EQ(tables.ShadeEntry(0, 6, 0), 0u);  // rebuilt: the row is empty again
}

TEST_F(ColourTablesTest, PaletteVariants)
{
    struct Case {
        const char* name;
        bool write, with25, with75, initOk, has25, has75;
    } cases[] = {
        {"no file", false, false, false, false, false, false},
        {"TR50 only", true, false, false, false, false, false},
        {"TR50 then TR75", true, false, true, false, false, false},
        {"all three", true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        // The log is not passed to the tables, yet a failed load must leave lines in it.
        Log log;
        ColourTables t;
        t.SetDataFolder(d.Path());
        if (c.write) PaletteFile().Write(d, c.with25, c.with75);
        EXPECT_EQ(t.Init(0), c.initOk);
        // TR50 stays loaded even when Init fails for want of a later table. With TR25 missing, a
        // TR75 that is in the file is not picked up either.
        EXPECT_EQ(t.Tr50() != nullptr, c.write);
        EXPECT_EQ(t.Tr25() != nullptr, c.has25);
        EXPECT_EQ(t.Tr75() != nullptr, c.has75);
        if (c.write && !c.initOk) {
            EXPECT_FALSE(log.Lines().empty());
        }
        if (t.Tr50()) {
            // With the low 16 bits clear, a 16-bit index can be added to the base without a carry
            // into the upper bits.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(t.Tr50()) & 0xFFFF, 0u);
            EXPECT_EQ(t.Tr50()[12345], 50);
        }
        if (t.Tr75()) {
            EXPECT_EQ(t.Tr75()[0], 75);
        }
    }
}

TEST_F(ColourTablesTest, PaletteWithoutTr50OrWithAWrongTagFails)
{
    PaletteFile p;
    auto bytes = ColourTables::EncodePaletteFile(p.colours.data(), p.tr50.data(), nullptr, nullptr);
    EXPECT_FALSE(tables.LoadPaletteBytes(bytes.data(), 1036));  // "PALT" but no "TR50"
    EXPECT_FALSE(tables.LoadPaletteBytes(bytes.data(), bytes.size() - 1));  // short table
    // The full length is passed again below, so the changed byte alone must cause the refusal.
    bytes[5] = 'X';
    EXPECT_FALSE(tables.LoadPaletteBytes(bytes.data(), bytes.size()));
}

TEST_F(ColourTablesTest, StaticColoursReplaceTheFilesAtBothEnds)
{
    PaletteFile p;
    // One colour throughout makes the source of an entry plain: 10 and 245 still show the file's
    // 0x12 and 0x56, while 7, 249 and 255 do not.
    p.colours.fill(0x123456);
    p.Write(dir, true, true);
    ASSERT_TRUE(tables.Init(0));
    const auto* pal = tables.Palette();
    EXPECT_EQ(pal[7].red, 192);
    EXPECT_EQ(pal[7].flags, 0);
    EXPECT_EQ(pal[255].blue, 255);
    EXPECT_EQ(pal[249].red, 255);
    EXPECT_EQ(pal[10].red, 0x12);
    EXPECT_EQ(pal[10].flags, 4);
    EXPECT_EQ(pal[245].blue, 0x56);
}

TEST_F(ColourTablesTest, GreyRampAndPixelPacking)
{
    // Selects the 5-5-5 layout, and comes before Init so that the ramp is packed with it.
    tables.SetRedMask(0x7C00);
    ASSERT_TRUE(tables.Init(1));
    // The ramp has 64 positions for 32 levels, so position 20 gives level 10 and position 63 gives
    // 31.
    EXPECT_EQ(tables.ShadeEntry(0, 0, 20), 10u | 10u << 5 | 10u << 10);
    EXPECT_EQ(tables.ShadeEntry(1, 0, 20), 0u);
    ColourTables t565;
    ASSERT_TRUE(t565.Init(1));
    EXPECT_EQ(t565.ShadeEntry(0, 0, 20), 10u | 10u << 6 | 10u << 11);
    EXPECT_EQ(t565.ShadeEntry(0, 0, 63), 31u | 31u << 6 | 31u << 11);
    // Green keeps five bits even in 5-6-5 and is shifted by 6, leaving bit 5 clear. White is
    // therefore 0xFFDF, not 0xFFFF.
    EXPECT_EQ(t565.PackPixel16(255, 255, 255), 31 | 31 << 6 | 31 << 11);
}

TEST_F(ColourTablesTest, ShadeArithmetic)
{
    ASSERT_TRUE(tables.Init(1));
    // (31, 0, 0) in shade 2: red 155 + 95 = 250, green 0 + 15, blue 0.
    EXPECT_EQ(tables.ShadePixel16(248u << 16, 0xFF2800, 0.625f), (250 >> 3) << 11 | (15 >> 3) << 6);
    Colours c(31, 0, 0);
    tables.BuildRow(c.data(), 0, std::array<uint8_t, 8>{}.data());
    // The same sum reached through a row: 31 widens to 248, and the packed result is red 250 >> 3
    // = 31 and green 15 >> 3 = 1.
    EXPECT_EQ(tables.ShadeEntry(2, 1, 3), 31u << 11 | 1u << 6);
    // A remap entry is row * 64 + colour, so row 1, colour 3 gives 67. Zero in a later row means
    // it was not built.
    EXPECT_EQ(tables.RemapEntry(1, 3), 64u + 3u);
}

TEST_F(ColourTablesTest, HsvConversions)
{
    const auto hsv = ColourTables::RgbToHsv(0x0000FF);
    EXPECT_DOUBLE_EQ(hsv.hue, 240);
    EXPECT_DOUBLE_EQ(hsv.saturation, 1);
    EXPECT_EQ(ColourTables::HsvToRgb(240, 1, 1), 0x0000FFu);
    // A hue of 360 wraps round to red, the same as 0.
    EXPECT_EQ(ColourTables::HsvToRgb(360, 1, 1), 0xFF0000u);
    // With no saturation each channel is the value alone: 0.8 * 255 = 204, or 0xCC.
    EXPECT_EQ(ColourTables::HsvToRgb(0, 0, 0.8), 0xCCCCCCu);
    EXPECT_DOUBLE_EQ(ColourTables::RgbToHsv(0xFF00FF).hue, 300);
}

// The derived rows of one sprite: exact channel values of the formulas.
TEST_F(ColourTablesTest, DerivedRows)
{
    ASSERT_TRUE(tables.Init(1));
    Colours c;
    c.Set(0, 31, 31, 31);
    c.Set(1, 19, 0, 0);
    c.Set(2, 0, 0, 3);
    c.Set(3, 31, 16, 7);
    const std::array<uint8_t, 8> flags{};
    tables.LoadSpriteColours(c.data(), 0, flags.data());
    auto px = [](int r, int g, int b) { return uint32_t(b | g << 6 | r << 11); };
    // Grey row 557 (table row 558).
    EXPECT_EQ(tables.ShadeEntry(0, 558, 0), px(25, 25, 25));
    EXPECT_EQ(tables.ShadeEntry(0, 558, 1), px(3, 3, 3));
    // Monochrome row 799.
    EXPECT_EQ(tables.ShadeEntry(0, 800, 0), px(30, 30, 30));
    EXPECT_EQ(tables.ShadeEntry(0, 800, 2), px(0, 0, 0));
    // Sprite 0 builds no dark or exchanged rows.
    EXPECT_EQ(tables.RemapEntry(858, 3), 0u);

    // Fills row 180 + 677 + 1 = 858, which was still empty after sprite 0. Its channels are
    // quartered and rounded down: (31, 16, 7) becomes (7, 4, 1).
    tables.LoadSpriteColours(c.data(), 180, flags.data());
    EXPECT_EQ(tables.ShadeEntry(0, 180 + 677 + 1, 3), px(7, 4, 1));
    tables.LoadSpriteColours(c.data(), 292, flags.data());
    EXPECT_EQ(tables.ShadeEntry(0, 513, 3), px(31, 0, 0));   // red only
    EXPECT_EQ(tables.ShadeEntry(0, 515, 3), px(0, 16, 0));   // green only
    EXPECT_EQ(tables.ShadeEntry(0, 514, 3), px(7, 16, 0));   // red takes blue
    tables.LoadSpriteColours(c.data(), 273, flags.data());
    // Red and green change places here, and blue stays.
    EXPECT_EQ(tables.ShadeEntry(0, 509, 3), px(16, 31, 7));

    // Sprite 507 builds only its own row.
    ColourTables only;
    ASSERT_TRUE(only.Init(1));
    only.LoadSpriteColours(c.data(), 507, flags.data());
    int built = 0;
    // Starts at row 1 because a built row's first remap entry is row * 64, which is nonzero only
    // from there on.
    for (int row = 1; row < ColourTables::kRowCount; ++row) built += only.RemapEntry(row, 0) != 0;
    EXPECT_EQ(built, 1);
    EXPECT_NE(only.RemapEntry(508, 0), 0u);
}

TEST_F(ColourTablesTest, LargeFontTableAndUninitialisedTables)
{
    Colours c(1, 2, 3);
    const std::array<uint8_t, 8> flags{};
    tables.LoadSpriteColours(c.data(), 331, flags.data());  // not initialised: nothing, no crash
    EXPECT_EQ(tables.LargeFontTable(), nullptr);
    EXPECT_EQ(tables.BuildSpriteTable(0, 0, -1, -1, -1, -1, -1), nullptr);

    ASSERT_TRUE(tables.Init(1));
    // The load is repeated because the one made before Init left nothing behind.
    tables.LoadSpriteColours(c.data(), 331, flags.data());
    const uint8_t* t = tables.LargeFontTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t) & 0xFF, 0u);
    uint16_t first;
    std::memcpy(&first, t, 2);
    EXPECT_EQ(first, 3 | 2 << 6 | 1 << 11);
    // 64 entries of two bytes fill 128 bytes, so the 256-byte table holds them twice. In 8-bit
    // mode they fill 64 bytes and repeat four times.
    EXPECT_EQ(std::memcmp(t, t + 128, 128), 0);

    TempDir d;
    PaletteFile().Write(d, true, true);
    ColourTables eight;
    eight.SetDataFolder(d.Path());
    ASSERT_TRUE(eight.Init(0));
    eight.LoadSpriteColours(c.data(), 331, flags.data());
    for (int q = 1; q < 4; ++q) EXPECT_EQ(std::memcmp(eight.LargeFontTable(), eight.LargeFontTable() + 64 * q, 64), 0);
}

TEST_F(ColourTablesTest, SpriteTableComposition)
{
    ASSERT_TRUE(tables.Init(1));
    Colours c(10, 20, 30);
    c.Set(8, 31, 0, 0);  // group 1, material: ramp position 31
    std::array<uint8_t, 8> flags{};
    // Flags go by groups of eight colours, so this marks colours 8 to 15 as material.
    flags[1] = 1;
    tables.LoadSpriteColours(c.data(), 3, flags.data());

    // Shade out of range builds shade 0; halves equal; 256-aligned.
    const uint8_t* t = tables.BuildSpriteTable(3, 15, -1, -1, -1, -1, -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t) & 0xFF, 0u);
    EXPECT_EQ(std::memcmp(t, t + 128, 128), 0);
    // Captures t by reference, so after each rebuild it reads the table t points to by then.
    auto entry = [&](int i) {
        uint16_t v;
        std::memcpy(&v, t + 2 * i, 2);
        return uint32_t(v);
    };
    EXPECT_EQ(entry(0), uint32_t(30 | 20 << 6 | 10 << 11));
    EXPECT_EQ(entry(8), tables.ShadeEntry(0, 0, 31));  // no variant: the grey ramp
    // Variant 1 = 1 (red player): the brightest step of a full red.
    t = tables.BuildSpriteTable(3, 0, 1, -1, -1, -1, -1);
    EXPECT_EQ(entry(8), 31u << 11);
    // A variant for a group that is not material in the sprite keeps its row.
    t = tables.BuildSpriteTable(3, 0, -1, 3, -1, -1, -1);
    EXPECT_EQ(entry(16), uint32_t(30 | 20 << 6 | 10 << 11));
    // Colour cycling: phase 0 and phase 31.
    t = tables.BuildSpriteTable(3, 0, -1, -1, -1, 25, -1);
    // The argument less 25 is the phase, and colour 40 + k reads cycle step (phase + 4 * k) modulo
    // 32. At 56 the phase is 31, so colour 41 reads 35 - 32 = 3.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(entry(40 + k), tables.CycleEntry(4 * k));
    t = tables.BuildSpriteTable(3, 0, -1, -1, -1, 56, -1);
    EXPECT_EQ(entry(40), tables.CycleEntry(31));
    EXPECT_EQ(entry(41), tables.CycleEntry(3));
    EXPECT_EQ(tables.CycleEntry(0), uint32_t(16u << 11));
    // A row never built gives entry 0 of its source.
    t = tables.BuildSpriteTable(400, 0, -1, -1, -1, -1, -1);
    EXPECT_EQ(entry(5), 0u);
}

TEST_F(ColourTablesTest, SelectSpriteTableBuildsOnlyWhenAnotherWasBuilt)
{
    ASSERT_TRUE(tables.Init(1));
    Colours a(1, 1, 1), b(2, 2, 2);
    const std::array<uint8_t, 8> flags{};
    tables.LoadSpriteColours(a.data(), 286, flags.data());
    const uint8_t* t = tables.SelectSpriteTable(286);
    // Kept as a value, since a later build may write over the bytes t points to. The low byte of
    // the first pixel tells the sprites apart: (1, 1, 1) gives 0x41 and (2, 2, 2) gives 0x82.
    const uint8_t before = t[0];
    tables.LoadSpriteColours(b.data(), 286, flags.data());
    EXPECT_EQ(tables.SelectSpriteTable(286)[0], before);  // cached: not rebuilt
    // Building another sprite's table is what makes the next select build 286 again, now from the
    // newer colours.
    tables.BuildSpriteTable(0, 0, -1, -1, -1, -1, -1);
    EXPECT_NE(tables.SelectSpriteTable(286)[0], before);
}

TEST_F(ColourTablesTest, EightBitTablesRepeatInQuarters)
{
    PaletteFile().Write(dir, true, true);
    ASSERT_TRUE(tables.Init(0));
    Colours c(31, 0, 0);
    const std::array<uint8_t, 8> flags{};
    tables.LoadSpriteColours(c.data(), 2, flags.data());
    const uint8_t* t = tables.BuildSpriteTable(2, 0, -1, -1, -1, -1, -1);
    for (int q = 1; q < 4; ++q) EXPECT_EQ(std::memcmp(t, t + 64 * q, 64), 0);
    const auto& pal = tables.Palette()[t[0]];
    // Red 31 widens to 248 before the search. The file's own (252, 0, 0) was at index 7, which a
    // static colour replaces, so pure red (255, 0, 0) is nearest.
    EXPECT_EQ(t[0], tables.NearestPaletteIndex(248, 0, 0));
    EXPECT_EQ(pal.red, 255);  // the static red beats every (252, 0, 85)-like step
    EXPECT_EQ(pal.green, 0);
}

}  // namespace

/*
 * Checks the display manager from mode setting through presenting to the set-up of terrain
 * triangles, with a host and a screen whose answers each test controls. A test usually sets those
 * answers, sets a mode with SetMode (8, 565 or 555) or SetDisplayMode, and then reads the
 * manager's fields, its surfaces or the picture shown. The order matters: the memory class and the
 * map decide the size of the terrain buffer, so they must be in place when it is created. The
 * triangle tests also need that buffer locked, and replace the renderer with a recorder that keeps
 * the finished records. Global switches and the game state pointer outlive a test, so tests that
 * set them by hand put them back.
 */
#include "display_fixture.h"

#include "console/console_switches.h"
#include "core/game_random.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <algorithm>

namespace {

using platform::PixelFormat;

// The three modes are set one after another on the same display, so this also checks that a change
// of format replaces what the previous mode built.
TEST_F(DisplayTest, AModeSetBuildsEverySurfaceAndTheColourValuesOfItsFormat)
{
    struct Case {
        int kind;
        PixelFormat format;
        uint32_t redMask;
        std::array<uint32_t, 3> labels;  // red, yellow, green
    };
    // In 16 bits a label colour holds the pixel value twice, for example red 0xF800 as 0xF800F800;
    // in 8 bits it is a palette index. The red mask of the 8-bit row is a filler that the loop
    // does not compare.
    const Case cases[] = {
        {8, PixelFormat::Indexed8, kRedMask565, {100, 101, 102}},
        {565, PixelFormat::Rgb565, 0xF800, {0xF800F800, 0xFFC0FFC0, 0x07C007C0}},
        {555, PixelFormat::Rgb555, 0x7C00, {0x7C007C00, 0x7FE07FE0, 0x03E003E0}},
    };
    struct Size {
        int index, width, height;
    };
    // The first number is the surface's index and the other two its width and height; the sizes
    // are the same in all three formats.
    const Size sizes[] = {{0, 640, 480}, {1, 640, 480}, {2, 480, 480}, {3, 151, 201}, {4, 640, 2},  {5, 640, 2},
                          {6, 2, 480},   {7, 2, 480},   {8, 640, 70},  {9, 8, 464},   {10, 444, 8}, {11, 8, 448},
                          {12, 440, 8},  {13, 8, 464},  {14, 444, 8},  {15, 8, 448},  {16, 440, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(SetMode(c.kind));
        EXPECT_EQ(display.GetDepth(), c.kind == 8 ? 8 : 16);
        if (c.kind != 8) {
            EXPECT_EQ(display.GetRedMask(), c.redMask);
        }
        EXPECT_EQ(display.notDrawing, 0);
        EXPECT_EQ(display.appActive, 1);
        EXPECT_EQ(display.labelColours, c.labels);
        // The blend table belongs to 8-bit drawing. Since the loop goes from 8 bits to 565, a
        // table left over from the earlier mode would be caught here.
        EXPECT_EQ(display.blend50 != nullptr, c.kind == 8);
        EXPECT_EQ(colours.Mode(), c.kind == 8 ? 0 : 1);
        EXPECT_EQ(display.Surface(0).isPrimary, 1);
        for (const Size& s : sizes) {
            const DisplaySurface& surface = display.Surface(s.index);
            ASSERT_TRUE(surface.valid) << s.index;
            EXPECT_EQ(surface.surface->Format(), c.format) << s.index;
            EXPECT_EQ(surface.surface->Width(), s.width) << s.index;
            EXPECT_EQ(surface.surface->Height(), s.height) << s.index;
        }
        // The edge lists start over at 128 columns and the view clip covers
        // the world view.
        EXPECT_EQ(display.rowSegments.BucketCount(), 128);
        EXPECT_EQ(display.viewClip.grid.Width(), 448);
    }
}

TEST_F(DisplayTest, TheConstructorFillsTheTerrainTablesAndTheCharacterMap)
{
    // The same seed is used twice: first to work out the expected 2048 draws here, then for the
    // constructor. The match therefore holds only while the constructor draws its noise before any
    // other number from this generator.
    SeedLocalRandom(1234);
    std::array<uint8_t, 2048> noise;
    for (uint8_t& v : noise) v = uint8_t(LocalRandom(0, 7));
    SeedLocalRandom(1234);
    DisplayManager fresh(nullptr);
    EXPECT_EQ(fresh.vertexNoise, noise);  // drawn in index order

    // The cells no clump reaches keep 0xFF; the others hold 0..7.
    EXPECT_EQ(std::count(fresh.vertexBlockPattern.begin(), fresh.vertexBlockPattern.end(), 0xFF), 168);
    EXPECT_TRUE(std::all_of(fresh.vertexBlockPattern.begin(), fresh.vertexBlockPattern.end(),
                            [](uint8_t v) { return v < 8 || v == 0xFF; }));
    // One clump anchored at (4, 0) shares one draw over its 16 cells unless a
    // later clump overwrote them: its first cell and its neighbour (5, 0).
    EXPECT_EQ(fresh.vertexBlockPattern[4 * 32 + 0], fresh.vertexBlockPattern[5 * 32 + 0]);

    // Each row runs through 0 to 3 with wrap-around from its own start, such as 2, 3, 0, 1. The
    // table is indexed by eight columns of four entries.
    const uint8_t rowA[8][4] = {{2, 3, 0, 1}, {3, 0, 1, 2}, {3, 0, 1, 2}, {0, 1, 2, 3},
                                {0, 1, 2, 3}, {1, 2, 3, 0}, {1, 2, 3, 0}, {2, 3, 0, 1}};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(fresh.tilePatternA[size_t(k * 4 + j)], rowA[k][j]);
    EXPECT_EQ(fresh.tilePatternB[6 * 4], 3);
    EXPECT_EQ(fresh.fontCharMap[196], 141);
    for (int c : {65, 216, 247, 248, 254}) EXPECT_EQ(fresh.fontCharMap[size_t(c)], c);
    // A new manager starts out not drawing and suspended, and with -1 as its rectangle count, the
    // same value that reactivation uses to request a whole present.
    EXPECT_EQ(fresh.notDrawing, 1);
    EXPECT_EQ(fresh.suspended, 1);
    EXPECT_EQ(fresh.presentRectCount, -1);
}

// The same memory class buys less in 8 bits than in 16: class 2 gives rich terrain and sound level
// 1 in 16 bits, while 8 bits needs class 3 for them.
TEST_F(DisplayTest, TheResourceLevelsFollowTheMemoryClassAndDepth)
{
    struct Case {
        int depth;
        uint32_t memoryClass;
        bool art8, art16;
        uint8_t artSet16, soundSet;
        bool richTerrain;
    };
    // The last two rows leave one art set out. Class 1 would choose set 0, but without the 8-bit
    // art it becomes 1; class 4 would choose 1, but without the 16-bit art it becomes 0.
    const Case cases[] = {
        {16, 1, true, true, 0, 0, false}, {16, 2, true, true, 1, 1, true},  {16, 4, true, true, 1, 2, true},
        {8, 2, true, true, 0, 0, false},  {8, 3, true, true, 0, 1, true},   {8, 4, true, true, 1, 2, true},
        {16, 1, false, true, 1, 0, false}, {8, 4, true, false, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, memory class " << c.memoryClass);
        host.memoryClass = c.memoryClass;
        host.art8 = c.art8;
        host.art16 = c.art16;
        ASSERT_TRUE(display.SetDisplayMode(true, c.depth));
        EXPECT_EQ(display.artSet16, c.artSet16);
        EXPECT_EQ(display.soundSetLevel, c.soundSet);
        // This one is a global and not a field of the display, so it keeps the value of the latest
        // mode set.
        EXPECT_EQ(RichTerrainTextures, c.richTerrain);
    }
    // Depth 0 is the desktop's, then the art installed decides.
    host.art8 = true;
    host.art16 = true;
    screen.desktopDepth = 8;
    ASSERT_TRUE(display.SetDisplayMode(false, 0));
    EXPECT_EQ(display.GetDepth(), 8);
    // The desktop still has 8 bits, but without art for that depth the mode becomes 16. With the
    // 32-bit desktop below, the result is 16 as well even though both art sets are there.
    host.art8 = false;
    ASSERT_TRUE(display.SetDisplayMode(false, 0));
    EXPECT_EQ(display.GetDepth(), 16);
    screen.desktopDepth = 32;
    host.art8 = true;
    ASSERT_TRUE(display.SetDisplayMode(false, 0));
    EXPECT_EQ(display.GetDepth(), 16);
}

TEST_F(DisplayTest, ARefusedSixteenBitModeFallsBackToEightBits)
{
    screen.refuse16 = true;
    EXPECT_TRUE(display.SetDisplayMode(true, 16));
    EXPECT_EQ(display.GetDepth(), 8);
    EXPECT_EQ(colours.Mode(), 0);
    EXPECT_EQ(display.notDrawing, 0);
    // Two tries reached the screen: the refused 16-bit one and the 8-bit one that followed. The
    // call still reports success, so a caller must read the depth to learn what it got.
    EXPECT_EQ(screen.modeSets, 2);

    // Without a palette file the 8-bit attempt fails too: the result is its
    // failure and nothing is drawn.
    ColourTables::Get()->SetDataFolder(dir.Path() / "none");
    // Tables that are already loaded would hide the missing file, so they are dropped and the
    // 8-bit attempt has to read the palette anew.
    ColourTables::Get()->FreeTables();
    EXPECT_FALSE(display.SetDisplayMode(true, 16));
    EXPECT_EQ(display.notDrawing, 1);
}

// A change of depth alone must not give the screen back, which the step from 16 to 8 bits shows;
// leaving full screen at an unchanged depth must.
TEST_F(DisplayTest, TheScreenIsGivenBackOnlyWhenFullScreenChanges)
{
    ASSERT_TRUE(display.SetDisplayMode(true, 16));
    EXPECT_EQ(screen.restores, 0);
    ASSERT_TRUE(display.SetDisplayMode(true, 8));  // full screen kept
    EXPECT_EQ(screen.restores, 0);
    ASSERT_TRUE(display.SetDisplayMode(false, 8));  // to a window
    EXPECT_EQ(screen.restores, 1);
    EXPECT_FALSE(display.IsFullScreen());
    EXPECT_FALSE(screen.lastFullScreen);
}

TEST_F(DisplayTest, TheSideBarIsReopenedOnlyWhenTheDepthChanges)
{
    PanelManager panels;
    // The side bar itself is another issue's: a plain panel stands for it.
    // Openings are counted: a reopened panel may well take the closed one's
    // address, so addresses cannot tell the two apart.
    int opened = 0;
    // The opener is registered before the first mode set, because that mode set already opens the
    // panel. It counts its calls through a reference to the local counter.
    panels.Factory().Register<UiPanel>(PANEL_SIDE_BAR, [&opened](UiPanel& panel, const PanelOpenArgs& args) {
        ++opened;
        return panel.Create(args.type, args.rect, nullptr, 0, 0);
    });
    Gamestate state;
    SetGamestate(&state);
    ASSERT_TRUE(SetMode(565));  // from no depth at all: a depth change
    EXPECT_EQ(opened, 1);
    UiPanel* first = panels.FindPanel(PANEL_SIDE_BAR);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(SetMode(565));
    EXPECT_EQ(opened, 1);  // same depth: left alone
    EXPECT_EQ(panels.FindPanel(PANEL_SIDE_BAR), first);
    ASSERT_TRUE(SetMode(8));
    EXPECT_EQ(opened, 2);
    UiPanel* reopened = panels.FindPanel(PANEL_SIDE_BAR);
    ASSERT_NE(reopened, nullptr);
    // The reopened panel has to take the strip 160 pixels wide at the left edge, over the full
    // height of 480.
    EXPECT_TRUE(reopened->left == 0 && reopened->top == 0 && reopened->right == 160 && reopened->bottom == 480);
    // The state is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    SetGamestate(nullptr);
}

// The result depends on the mode: a pixel value in 16 bits, a palette index in 8 bits, and 0
// before any mode is set.
TEST_F(DisplayTest, NearestColourFollowsTheFormat)
{
    EXPECT_EQ(display.NearestColour(255, 255, 255), 0u);  // no mode yet
    ASSERT_TRUE(SetMode(565));
    // In the 565 layout green is matched with five bits and its lowest bit stays clear, so white
    // is 0xFFDF and not 0xFFFF, and pure green is 0x07C0.
    EXPECT_EQ(display.NearestColour(255, 255, 255), 0xFFDFu);
    EXPECT_EQ(display.NearestColour(0, 255, 0), 0x07C0u);
    ASSERT_TRUE(SetMode(555));
    EXPECT_EQ(display.NearestColour(255, 255, 255), 0x7FFFu);
    ASSERT_TRUE(SetMode(8));
    EXPECT_EQ(display.NearestColour(255, 0, 0), 100u);
    EXPECT_EQ(display.NearestColour(128, 129, 128), 128u);

    // With pure red twice the lower index wins.
    auto twice = TestPaletteColours();
    twice[40] = 0xFF0000;  // below 100
    WriteTestPalette(dir, twice);
    // The palette file has been rewritten, but tables from the old one are still loaded. They are
    // freed so that the next mode set picks up the second red.
    colours.FreeTables();
    ASSERT_TRUE(SetMode(8));
    EXPECT_EQ(display.NearestColour(255, 0, 0), 40u);
    // The label colours are looked up again in the mode set and obey the same rule for equal
    // matches, so red moves from 100 to 40.
    EXPECT_EQ(display.labelColours[0], 40u);
}

// The count of 3 is a marker: it survives a call that changes nothing, and becomes -1 when the
// display goes from inactive to active. All five region requests are set at that moment too.
TEST_F(DisplayTest, ReactivationRequestsAWholePresentAndShowsThePaletteAgain)
{
    ASSERT_TRUE(SetMode(8));
    display.regionPresentRequests.fill(0);
    display.presentRectCount = 3;
    display.SetActive(true);  // already active: only the flag
    EXPECT_EQ(display.presentRectCount, 3);
    display.SetActive(false);
    display.SetActive(true);
    EXPECT_EQ(display.presentRectCount, -1);
    EXPECT_EQ(display.regionPresentRequests, (std::array<uint8_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(display.ShownPalette()[100], 0xFF0000u);

    // At this debug level, reactivation leaves the count alone. The level is a global, so it is
    // set back to 0 for the tests that follow.
    DebugDisplayLevel = 21;
    display.presentRectCount = 3;
    display.SetActive(false);
    display.SetActive(true);
    EXPECT_EQ(display.presentRectCount, 3);
    DebugDisplayLevel = 0;
}

// Two rectangles are presented, the second inside the first, yet one showing covers both. The
// second ShowPrimary finds nothing new, so the counter grows by exactly 1.
TEST_F(DisplayTest, ThePrimaryIsConvertedAndPresentedOnceInEachFormat)
{
    for (int kind : {8, 565, 555}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SetMode(kind));
        FillPattern(SURFACE_BACK);
        const int before = screen.presents;
        display.PresentRect({0, 0, 640, 480});
        display.PresentRect({0, 0, 10, 10});
        display.ShowPrimary();
        display.ShowPrimary();  // nothing new: nothing shown
        EXPECT_EQ(screen.presents, before + 1);
        ASSERT_EQ(screen.shown.size(), 640u * 480u);
        int wrong = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint32_t p = Pattern(x, y);
                // The expected colour is worked out from the pattern value: through the shown
                // palette in 8 bits, or by widening the 16-bit pixel according to its layout.
                const uint32_t expect = kind == 8     ? display.ShownPalette()[p]
                                        : kind == 565 ? platform::Rgb32From565(uint16_t(p))
                                                      : platform::Rgb32From555(uint16_t(p));
                // Mismatches are summed and checked once, since a separate expectation for each of
                // the 307,200 pixels could flood the output with messages.
                wrong += screen.shown[size_t(y) * 640 + size_t(x)] != expect;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(display.PresentedFrame(), screen.shown);
    }
    // White stays white and black black in both 16-bit layouts.
    EXPECT_EQ(platform::Rgb32From565(0xFFFF), 0xFFFFFFu);
    // A five-bit 31 must widen to 255; a plain shift by three would stop at 248 and turn white
    // into light grey.
    EXPECT_EQ(platform::Rgb32From555(0x7FFF), 0xFFFFFFu);
    EXPECT_EQ(platform::Rgb32From565(0), 0u);
}

TEST_F(DisplayTest, ClearingTheBackBufferWaitsForAMode)
{
    display.ClearBackBuffer();  // nothing to clear, nothing fails
    ASSERT_TRUE(SetMode(565));
    // The pattern is put in first, since a new buffer could be black already and the clear would
    // then prove nothing.
    FillPattern(SURFACE_BACK);
    display.ClearBackBuffer();
    EXPECT_EQ(Pixel(SURFACE_BACK, 5, 5), 0u);
    EXPECT_EQ(Pixel(SURFACE_BACK, 639, 479), 0u);
}

// The block is written into a locked surface and read back after the unlock. On the diagonal it
// covers pixels 12 and 13 and stops before 14.
TEST_F(DisplayTest, RgbPixelBlocksTakeTheNearestColourInSixteenBitsOnly)
{
    ASSERT_TRUE(SetMode(555));
    DisplaySurface& back = display.Surface(SURFACE_BACK);
    ASSERT_TRUE(back.Lock());
    display.PutPixelBlockRgb16(&back, 1, 1, 10, 10, 255, 255, 255, 1);
    back.Unlock();
    EXPECT_EQ(Pixel(SURFACE_BACK, 12, 12), 0x7FFFu);
    EXPECT_EQ(Pixel(SURFACE_BACK, 13, 13), 0x7FFFu);
    EXPECT_EQ(Pixel(SURFACE_BACK, 14, 14), 0u);
}

// ---- the terrain buffer ----

TEST_F(DisplayTest, TheTerrainBufferHoldsTheWholeMapWhenMemoryAllows)
{
    ASSERT_TRUE(SetMode(8));
    host.memoryClass = 4;
    // No map exists yet, so even the highest memory class used here gives the 480 by 480 window.
    EXPECT_TRUE(display.CreateTerrainBuffer());
    EXPECT_EQ(display.terrainBufferRect, (PixelRect{0, 0, 480, 480}));  // no map
    struct Case {
        int sizeCode;  // 2: 128 a side, 3: 256, 4: 512
        int depth;
        uint32_t memoryClass;
        bool whole;
    };
    // Size code 2 needs 2688 by 1536 pixels, about 4.1 million; code 3 four times that, and code 4
    // sixteen times. A pixel takes two bytes in 16 bits, which is why code 3 fits class 3 in 8
    // bits but needs class 4 in 16.
    const Case cases[] = {
        {2, 8, 2, true},  {3, 8, 2, false}, {3, 8, 3, true},   {3, 16, 3, false},
        {3, 16, 4, true}, {2, 16, 3, true}, {4, 16, 4, false}, {2, 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.sizeCode << ", " << c.depth << " bits, class "
                                        << c.memoryClass);
        HexMap map;
        ASSERT_TRUE(map.Create(c.sizeCode));
        ASSERT_TRUE(SetMode(c.depth == 8 ? 8 : 565));
        // The class is set after the mode, so the explicit CreateTerrainBuffer call that follows
        // is the one that decides with this case's memory.
        host.memoryClass = c.memoryClass;
        ASSERT_TRUE(display.CreateTerrainBuffer());
        EXPECT_EQ(display.wholeMapBuffer, c.whole ? 1 : 0);
        const PixelRect expect = c.whole ? PixelRect{0, 0, map.width * 21, map.height * 12} : PixelRect{0, 0, 480, 480};
        EXPECT_EQ(display.terrainBufferRect, expect);
        EXPECT_EQ(display.Surface(SURFACE_TERRAIN).surface->Width(), expect.right);
        EXPECT_EQ(display.Surface(SURFACE_TERRAIN).surface->Height(), expect.bottom);
        if (c.whole) {
            // Row 7 is marked before row 3 on purpose: the second mark has to lower the first row
            // to 3 without losing 7 as the last row.
            display.MarkColumnDirty(10, 7);
            display.MarkColumnDirty(10, 3);
            EXPECT_EQ(display.columnDirty[10], 1);
            EXPECT_EQ(display.columnFirstRow[10], 3);
            EXPECT_EQ(display.columnLastRow[10], 7);
            EXPECT_EQ(display.columnDirty[11], 0);
            // A column without marks keeps 55555 as its first row, a number larger than any row
            // index of these maps.
            EXPECT_EQ(display.columnFirstRow[11], 55555);
        } else {
            display.MarkColumnDirty(10, 7);  // nothing to mark, nothing read
            EXPECT_EQ(display.columnDirty, nullptr);
        }
    }
}

// ---- triangle set-up ----

// Records what the renderer would be given.
class RecordingTiles : public TerrainTileDrawer {
public:
    // The test decides the outcome of the column clip: 0 lets the triangle through, and 0xFFFF
    // rejects it completely.
    int32_t ClipTileColumns(const HalfTileRecord&, int32_t*, const int32_t*) override { return clipAnswer; }
    // Draws no pixels. The record and the six light values are copied, because the arguments
    // belong to the caller and may change or vanish after the call.
    void DrawHexTile(HalfTileRecord& record, void*, int32_t stride, int32_t col, int32_t row, const uint8_t* lights,
                     const int32_t*, int32_t edgeFlags) override
    {
        drawn.push_back({record, {lights[0], lights[1], lights[2], lights[3], lights[4], lights[5]}, col, row,
                         edgeFlags, stride});
    }
    struct Tile {
        HalfTileRecord record;
        // Two light values for each of the three corners in order, so entries 4 and 5 belong to
        // corner 2.
        std::array<uint8_t, 6> lights;
        int32_t col, row, edgeFlags, stride;
    };
    int32_t clipAnswer = 0;
    std::vector<Tile> drawn;
};

class TriangleTest : public DisplayTest {
protected:
    void SetUp() override
    {
        // The map is created before the mode is set, so that the terrain buffer can take the size
        // of the whole map; the assertion on wholeMapBuffer guards this. Cells then start flat and
        // visible.
        ASSERT_TRUE(map.Create(2));
        ASSERT_TRUE(SetMode(565));
        ASSERT_TRUE(display.wholeMapBuffer);
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                HexCell* cell = map.GetCell(c, r);
                cell->SetHeight(0);
                cell->SetLocalFog(31);
            }
        display.SetTileDrawer(&tiles);
        // DrawTerrainTriangle refuses to work on an unlocked terrain surface. The lock is held for
        // the whole test and released in TearDown.
        ASSERT_TRUE(display.Surface(SURFACE_TERRAIN).Lock());
    }
    void TearDown() override { display.Surface(SURFACE_TERRAIN).Unlock(); }
    bool Draw(int32_t col, int32_t row, int32_t triangle)
    {
        // The last four arguments are the clip rectangle as left, top, right and bottom; here it
        // is the whole buffer of a map with 128 hexes a side.
        return display.DrawTerrainTriangle(col, row, triangle, 0, 0, 0, 2688, 1536);
    }
    HexMap map;
    RecordingTiles tiles;
};

// A column is 21 pixels wide, a row 12 high, and odd columns sit 6 lower. So (2, 4) is at (42,
// 48), (3, 4) at (63, 54) and (2, 5) at (42, 60).
TEST_F(TriangleTest, FlatGroundGivesTheGoldenRecords)
{
    HexCell* hex = map.GetCell(2, 5);
    hex->SetGround(GROUND_SAND);
    hex->SetGroundVariant(2);
    hex->SetLiquid(LiquidType::Sea);
    hex->SetLiquidLevel(40);
    ASSERT_TRUE(Draw(2, 5, 1));
    ASSERT_TRUE(Draw(2, 5, 0));
    ASSERT_EQ(tiles.drawn.size(), 2u);

    // Triangle 1: from (2, 4) over the up-right (3, 4) to the hex itself.
    const HalfTileRecord& upper = tiles.drawn[0].record;
    // The record places its first corner absolutely and the others relative to it: x 63 becomes
    // 21, and y 54 becomes 6.
    EXPECT_EQ(upper.edgeColumn, 42);
    EXPECT_EQ(upper.topRow, 48);
    EXPECT_EQ(upper.corner[1].xOffset, 21);
    EXPECT_EQ(upper.corner[1].yOffset, 6);   // y 54
    EXPECT_EQ(upper.corner[2].xOffset, 0);
    EXPECT_EQ(upper.corner[2].yOffset, 12);  // y 60
    EXPECT_EQ(upper.corner[2].terrainType, GROUND_SAND);
    EXPECT_EQ(upper.corner[2].textureVariant, 2);
    EXPECT_EQ(upper.corner[2].liquidKind, LiquidType::Sea);
    EXPECT_EQ(upper.corner[2].liquidLevel, 40);
    EXPECT_EQ(upper.corner[0].terrainType, GROUND_GRASS);
    // The tables repeat every eight columns and four rows. For (2, 4) the index is 2 * 4 + 0 = 8,
    // which in the first table holds 3.
    EXPECT_EQ(upper.corner[0].gridColumn, display.tilePatternA[size_t((2 & 7) * 4 + (4 & 3))]);
    EXPECT_EQ(upper.corner[0].gridRow, display.tilePatternB[size_t((2 & 7) * 4 + (4 & 3))]);
    // Grass and sand take their picks from the block pattern.
    EXPECT_EQ(upper.corner[1].texturePick, display.vertexBlockPattern[size_t(3 * 32 + 4)]);
    for (const HalfTileCorner& c : upper.corner) EXPECT_EQ(c.hidden, 0);
    // Level ground lights every corner 127, 127.
    EXPECT_EQ(tiles.drawn[0].lights, (std::array<uint8_t, 6>{127, 127, 127, 127, 127, 127}));
    // The stride counts pixels, not bytes: the buffer is 2688 pixels wide, and in this mode a row
    // of it takes twice as many bytes.
    EXPECT_EQ(tiles.drawn[0].stride, 2688);

    // Triangle 0: from the up-right (3, 4) over the hex to the down-right (3, 5).
    const HalfTileRecord& lower = tiles.drawn[1].record;
    // This triangle starts at the right-hand vertex, x 63, so the hex itself lies to the left with
    // a negative offset, and its data sits in corner 1 instead of corner 2.
    EXPECT_EQ(lower.edgeColumn, 63);
    EXPECT_EQ(lower.topRow, 54);
    EXPECT_EQ(lower.corner[1].xOffset, -21);
    EXPECT_EQ(lower.corner[1].yOffset, 6);   // y 60
    EXPECT_EQ(lower.corner[2].yOffset, 12);  // y 66
    EXPECT_EQ(lower.corner[1].terrainType, GROUND_SAND);
}

TEST_F(TriangleTest, CullingHidingAndTheMapEdge)
{
    // A cliff: the lower end of the edge 63 rows below the upper one.
    map.GetCell(10, 9)->SetHeight(51);  // (10, 9) is the hex one row up of (10, 10)
    // One unit of height is one pixel row. Two hexes in a column are 12 rows apart, so raising the
    // upper one by 51 stretches the edge to 63, and by 50 to 62.
    EXPECT_FALSE(Draw(10, 10, 1));
    map.GetCell(10, 9)->SetHeight(50);  // 62 rows: drawn
    EXPECT_TRUE(Draw(10, 10, 1));
    // Outside the clip rectangle, left or below.
    EXPECT_FALSE(display.DrawTerrainTriangle(20, 20, 1, 0, 500, 0, 900, 1536));
    EXPECT_FALSE(display.DrawTerrainTriangle(20, 40, 1, 0, 0, 0, 2688, 100));
    // The renderer's column clip rejects it: true, nothing drawn.
    tiles.drawn.clear();
    tiles.clipAnswer = 0xFFFF;
    // The result tells two cases apart: false when the triangle was turned away before the clip,
    // true when it got that far, even if nothing was left to draw.
    EXPECT_TRUE(Draw(30, 30, 1));
    EXPECT_TRUE(tiles.drawn.empty());
    tiles.clipAnswer = 0;
    // Not locked: nothing.
    display.Surface(SURFACE_TERRAIN).Unlock();
    EXPECT_FALSE(Draw(30, 30, 1));
    // The lock is taken again because the draws below need it and TearDown releases it.
    ASSERT_TRUE(display.Surface(SURFACE_TERRAIN).Lock());

    // Never seen at all: deep liquid 1 over flat ground, every corner hidden.
    for (auto [c, r] : {std::pair{40, 39}, {41, 39}, {40, 40}}) map.GetCell(c, r)->SetLocalFog(0);
    // The raised hex shows whether true heights leak out: while all three corners are hidden the
    // record must report 0, and once one corner is explored it reports 20.
    map.GetCell(40, 39)->SetHeight(20);
    tiles.drawn.clear();
    ASSERT_TRUE(Draw(40, 40, 1));
    for (const HalfTileCorner& c : tiles.drawn[0].record.corner) {
        EXPECT_EQ(c.hidden, 1);
        EXPECT_EQ(c.liquidKind, LiquidType::Tar);
        EXPECT_EQ(c.liquidLevel, 100);
        EXPECT_EQ(c.groundHeight, 0);
    }
    // One explored corner: drawn normally, the hidden ones marked.
    map.GetCell(41, 39)->SetLocalFog(3);
    tiles.drawn.clear();
    ASSERT_TRUE(Draw(40, 40, 1));
    const HalfTileRecord& mixed = tiles.drawn[0].record;
    EXPECT_EQ(mixed.corner[0].hidden, 1);
    EXPECT_EQ(mixed.corner[1].hidden, 0);
    EXPECT_EQ(mixed.corner[0].groundHeight, 20);
    EXPECT_EQ(mixed.corner[2].liquidKind, LiquidType::None);

    // At the top edge the missing upper vertex borrows the up-right hex's
    // fields (vertex 2 first) and counts as hidden.
    map.GetCell(5, 0)->SetGround(GROUND_STONE);
    // Column 5 is odd, so its up-right neighbour is (6, 0) in the same row and exists at the top
    // edge. Its height of 30 and its grass differ from the stone of (5, 0), which reveals where
    // the borrowed fields come from.
    map.GetCell(6, 0)->SetHeight(30);
    tiles.drawn.clear();
    ASSERT_TRUE(Draw(5, 0, 1));
    const HalfTileRecord& edge = tiles.drawn[0].record;
    EXPECT_EQ(edge.corner[0].hidden, 1);
    EXPECT_EQ(edge.corner[0].terrainType, GROUND_GRASS);  // from (6, 0)
    EXPECT_EQ(edge.corner[0].groundHeight, 30);

    // A vertex in the last column: its right neighbours count 0, so a raised
    // last column lights like a slope there, and glowing ground is full light.
    for (int32_t r = 0; r < map.height; ++r) map.GetCell(127, r)->SetHeight(100);
    tiles.drawn.clear();
    // Corner 0 of this triangle is (127, 59). The hexes above and below it are at 100, and the
    // four others count as 0: two are on the level ground to the left, two lie off the map.
    ASSERT_TRUE(Draw(126, 60, 0));
    uint8_t expect[2];
    TerrainRenderer::ComputeSlopeLight(100, 0, 0, 100, 0, 0, expect);
    EXPECT_EQ(tiles.drawn[0].lights[0], expect[0]);
    EXPECT_EQ(tiles.drawn[0].lights[1], expect[1]);
    map.GetCell(60, 60)->SetGround(GROUND_LAVAHOT);
    tiles.drawn.clear();
    ASSERT_TRUE(Draw(60, 60, 1));
    // The glowing hex is corner 2 of triangle 1, so its pair of lights is found at entries 4 and
    // 5.
    EXPECT_EQ(tiles.drawn[0].lights[4], 255);
    EXPECT_EQ(tiles.drawn[0].lights[5], 255);
}

}  // namespace

// The frame composition: dirty terrain copied and listed for presenting,
// queued sprites painted in order over dirty cells only, the copy fallback,
// a back buffer that cannot be locked, and the visible range.
#include "display_fixture.h"

#include "console/console_switches.h"
#include "map/hex_map.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"

#include <cstring>
#include <filesystem>
#include <random>

namespace {

class ComposeTest : public DisplayTest {
protected:
    void SetUp() override
    {
        sprites.SetProgramDirectory(dir.Path());
        ASSERT_TRUE(SetMode(565));
        FillPattern(SURFACE_TERRAIN);
        Compose();  // the first frame after a mode set redraws everything
        FillPattern(SURFACE_BACK);
        // The back buffer holds something else than the terrain from now on.
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) SetPixel(SURFACE_BACK, x, y, 7);
        display.presentRectCount = 0;
    }
    void TearDown() override { DebugDisplayLevel = 0; }

    // Sprite `id` with one frame per entry of `frames`: a 5 x 3 block of
    // colour index `colour` at (dx, dy). Colour index i is (8 i, 255 - 4 i, 100).
    struct Block {
        int colour;
        int16_t dx, dy;
    };
    void WriteArt(int id, const std::vector<Block>& frames)
    {
        SpriteFileContents c;
        c.bounds = {0, 0, 10, 4};
        for (int i = 0; i < 64; ++i) {
            c.colours[size_t(4 * i)] = uint8_t(8 * i);
            c.colours[size_t(4 * i + 1)] = uint8_t(255 - 4 * i);
            c.colours[size_t(4 * i + 2)] = 100;
        }
        for (const Block& b : frames) {
            const int k = b.colour;
            c.frames.push_back(sprite_test::PlainFrame(
                sprite_test::Rows(3, std::vector<uint32_t>{sprite_test::FiveWord({k, k, k, k, k})}), b.dx, b.dy));
        }
        std::filesystem::path path;
        ASSERT_TRUE(sprites.GetSpriteFileName(path, id));
        const auto bytes = EncodeSpriteFile(c);
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    }
    // The 5-6-5 pixel colour index `index` of sprite `id` shows with.
    uint32_t Colour(int id, int index)
    {
        const auto* table = reinterpret_cast<const uint16_t*>(colours.BuildSpriteTable(id, 0, -1, -1, -1, -1, -1));
        return table[index];
    }
    bool Queue(int16_t id, int32_t first, int32_t end, int32_t x, int32_t y, uint32_t colourFlags = 0)
    {
        DrawQueue::Args a;
        a.spriteId = id;
        a.firstFrame = first;
        a.endFrame = end;
        a.x = x, a.y = y;
        a.clipLeft = x - 2, a.clipTop = y - 2, a.clipRight = x + 20, a.clipBottom = y + 10;
        a.colourFlags = colourFlags;
        return display.viewClip.queue.Add(a);
    }
    void MarkCell(int32_t column, int32_t row)
    {
        display.viewClip.grid.MarkDirty(column * 32, row * 32, column * 32 + 32, row * 32 + 32, false);
    }
    void Compose() { display.ComposeFrame(&display.Surface(SURFACE_BACK)); }
    // The back buffer at a view-relative point.
    uint32_t At(int32_t x, int32_t y) { return Pixel(SURFACE_BACK, x + 176, y + 16); }
    bool TerrainAt(int32_t x, int32_t y) { return At(x, y) == Pixel(SURFACE_TERRAIN, x, y); }

    SpriteManager sprites;
};

TEST_F(ComposeTest, RequestsArePaintedInQueueOrderAndFramesFromLastToFirst)
{
    // Three frames shifted one column each: the first frame ends on top.
    WriteArt(275, {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}});
    WriteArt(276, {{9, 0, 0}});
    MarkCell(0, 0);
    ASSERT_TRUE(Queue(275, 0, 3, 4, 4));
    ASSERT_TRUE(Queue(276, 0, 1, 4, 10));  // queued later: over the first
    ASSERT_TRUE(Queue(275, 0, 3, 4, 11));
    Compose();
    for (int32_t x = 4; x < 9; ++x) EXPECT_EQ(At(x, 4), Colour(275, 1)) << x;
    EXPECT_EQ(At(9, 4), Colour(275, 2));
    EXPECT_EQ(At(10, 4), Colour(275, 3));
    EXPECT_EQ(At(5, 10), Colour(276, 9));
    EXPECT_EQ(At(5, 11), Colour(275, 1));  // the third request over the second
    EXPECT_EQ(At(5, 13), Colour(275, 1));
    EXPECT_TRUE(TerrainAt(3, 4));
    EXPECT_TRUE(TerrainAt(20, 20));
    EXPECT_EQ(display.viewClip.queue.QueuedCount(), 0);
}

TEST_F(ComposeTest, OnlyDirtyCellsAreRedrawnAndFrameRangesOutsideTheSpriteDrawNothing)
{
    WriteArt(275, {{1, 0, 0}, {2, 0, 0}});
    MarkCell(0, 0);
    ASSERT_TRUE(Queue(275, 0, 1, 29, 4));  // straddles into the clean cell (1, 0)
    ASSERT_TRUE(Queue(275, 1, 3, 4, 4));   // frame 2 does not exist
    ASSERT_TRUE(Queue(275, 2, 3, 4, 12));  // nor does a first frame of 2
    Compose();
    for (int32_t x = 29; x < 32; ++x) EXPECT_EQ(At(x, 5), Colour(275, 1));
    EXPECT_EQ(At(32, 5), 7u);  // the clean cell keeps its old pixels
    EXPECT_EQ(At(40, 40), 7u);
    EXPECT_TRUE(TerrainAt(5, 5));
    EXPECT_TRUE(TerrainAt(5, 13));
}

TEST(ComposeColourRowTest, TheFirstSetFlagChoosesTheColourRow)
{
    struct Case {
        uint32_t flags;
        int row;
        int shade;
    } cases[] = {
        {0, -1, -1},
        {DRAW_CREATURE_FLAT_ROW | DRAW_TRIBE_ROW, 40 + 557, 0},
        {DRAW_STRUCTURE_FLAT_ROW | DRAW_FADED_ROW, 40 + 558, 0},
        {DRAW_TRIBE_ROW | DRAW_FADED_ROW, 40 + 799, 5},
        {DRAW_FADED_ROW | DRAW_STRUCTURE_ROW, 40 + 320, 5},
        {DRAW_STRUCTURE_ROW | DRAW_ROW_509, 40 + 677, 5},
        {DRAW_ROW_509 | DRAW_ROW_508, 509, 5},
        {DRAW_ROW_510 | DRAW_ROW_508, 510, 5},
        {DRAW_ROW_508 | DRAW_ROW_511, 508, 5},
        {DRAW_ROW_511 | DRAW_MIRRORED, 511, 5},
        {DRAW_MIRRORED | DRAW_IGNORE_MARKED_EDGES, -1, -1},
    };
    for (const Case& c : cases) {
        DrawRequest r;
        r.spriteId = 40;
        r.shade = 5;
        r.flags = c.flags;
        int row = -1, shade = -1;
        EXPECT_EQ(ChooseRequestColourRow(r, row, shade), c.row >= 0) << std::hex << c.flags;
        EXPECT_EQ(row, c.row) << std::hex << c.flags;
        EXPECT_EQ(shade, c.shade) << std::hex << c.flags;
    }
}

TEST_F(ComposeTest, AFailedQueuedCopyIsMadeWithWaitAndLaterCopiesWait)
{
    MarkCell(0, 0);
    MarkCell(5, 5);
    DisplaySurface& back = display.Surface(SURFACE_BACK);
    back.queuedCopyFailuresForTest = 1;
    Compose();
    EXPECT_EQ(display.fastPresent, 0);
    EXPECT_TRUE(TerrainAt(0, 0));
    EXPECT_TRUE(TerrainAt(31, 31));
    EXPECT_TRUE(TerrainAt(160, 160));
    EXPECT_EQ(At(100, 100), 7u);

    // The present step's copy: full screen tries the fast copy first.
    display.fullScreen = 1;
    bool asynchronous = true;
    DisplaySurface& primary = display.Surface(SURFACE_PRIMARY);
    primary.queuedCopyFailuresForTest = 1;
    const PixelRect strip{176, 0, 640, 16};
    EXPECT_TRUE(display.CopySurfaceRect(&primary, strip, &back, strip, asynchronous));
    EXPECT_FALSE(asynchronous);
    EXPECT_EQ(Pixel(SURFACE_PRIMARY, 200, 5), 7u);
    // A locked source is refused outright.
    ASSERT_TRUE(back.Lock());
    EXPECT_FALSE(display.CopySurfaceRect(&primary, strip, &back, strip, asynchronous));
    back.Unlock();
}

TEST_F(ComposeTest, DirtyBlocksAreListedForPresentingUpToFifteen)
{
    MarkCell(0, 0);
    MarkCell(1, 0);
    MarkCell(3, 2);
    Compose();
    ASSERT_EQ(display.presentRectCount, 2);
    EXPECT_EQ(display.presentRects[0], (PixelRect{176, 16, 240, 48}));
    EXPECT_EQ(display.presentRects[1], (PixelRect{272, 80, 304, 112}));

    // Sixteen separate blocks are more than the list holds.
    display.presentRectCount = 0;
    for (int32_t i = 0; i < 16; ++i) MarkCell(2 * (i % 7), 2 * (i / 7) + 6);
    Compose();
    EXPECT_EQ(display.presentRectCount, -1);

    // A frame during an edge scroll presents the whole view.
    struct EdgeHost : RecordingHost {
        uint32_t EdgeScrollTimeStamp() override { return 1234; }
    } edge;
    SetDisplayHost(&edge);
    display.presentRectCount = 0;
    Compose();
    EXPECT_EQ(display.presentRectCount, -1);
    SetDisplayHost(&host);
}

TEST_F(ComposeTest, ABackBufferThatCannotBeLockedKeepsTheQueueAndTheDirtyCells)
{
    WriteArt(275, {{4, 0, 0}});
    MarkCell(2, 2);
    ASSERT_TRUE(Queue(275, 0, 1, 70, 70));
    DisplaySurface& back = display.Surface(SURFACE_BACK);
    ASSERT_TRUE(back.GetDC());
    Compose();
    back.ReleaseDC();
    EXPECT_EQ(display.viewClip.queue.QueuedCount(), 1);
    // A surface lending its device context takes no copy either.
    EXPECT_EQ(At(80, 80), 7u);
    EXPECT_EQ(At(71, 71), 7u);
    Compose();  // the next frame draws the request on the same cells
    EXPECT_EQ(At(71, 71), Colour(275, 4));
    EXPECT_TRUE(TerrainAt(80, 80));
    EXPECT_EQ(display.viewClip.queue.QueuedCount(), 0);
}

TEST_F(ComposeTest, ShowLevelNineColoursTheCleanCells)
{
    DebugDisplayLevel = 9;
    MarkCell(4, 4);
    Compose();
    EXPECT_EQ(At(10, 10), 31u);
    EXPECT_EQ(At(447, 447), 31u);
    EXPECT_TRUE(TerrainAt(130, 130));
    EXPECT_EQ(Pixel(SURFACE_BACK, 100, 100), 7u);  // outside the view
}

TEST_F(ComposeTest, TheVisibleRangeFollowsTheViewOriginWithinTheMap)
{
    HexMap map;
    ASSERT_TRUE(map.Create(2));  // 128 x 128
    struct Case {
        int32_t x, y;
        int32_t hexes[4];
    } cases[] = {
        {0, 0, {0, 0, 26, 54}},
        {21 * 50 + 20, 12 * 40 + 11, {49, 39, 76, 94}},
        {21 * 120, 12 * 100, {119, 99, 127, 127}},
    };
    for (const Case& c : cases) {
        display.viewWorldRect = {c.x, c.y, c.x + 448, c.y + 448};
        display.ComputeVisibleHexes();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(display.visibleHexes[i], c.hexes[i]) << c.x << " " << i;
        EXPECT_EQ(display.visibleWorldBox[0], c.hexes[0] * 21504);
        EXPECT_EQ(display.visibleWorldBox[1], c.hexes[1] * 24576);
        EXPECT_EQ(display.visibleWorldBox[2], c.hexes[2] * 21504);
        EXPECT_EQ(display.visibleWorldBox[3], c.hexes[3] * 24576);
    }
}

TEST_F(ComposeTest, AMirroredDictionaryCodedSpriteIsDrawnReflectedAndAPlainOneIsNot)
{
    // Rows of colours 1..5 from the left, the frame's x offset -2.
    const sprite_test::Rows rows(3, std::vector<uint32_t>{sprite_test::FiveWord({1, 2, 3, 4, 5})});
    std::vector<uint32_t> dict;
    std::mt19937 rng(3);
    SpriteFileContents c;
    c.version = 4;
    c.bounds = {-8, 0, 8, 4};
    for (int i = 0; i < 64; ++i) c.colours[size_t(4 * i)] = uint8_t(8 * i), c.colours[size_t(4 * i + 2)] = 60;
    c.frames.push_back(sprite_test::DictFrame(rows, dict, rng, 0.5, -2, 0));
    std::string table(8, '\0');
    const uint32_t length = uint32_t(dict.size() * 4);
    std::memcpy(&table[4], &length, 4);
    table.append(reinterpret_cast<const char*>(dict.data()), dict.size() * 4);
    dir.Write("art/spantable.tab", table);
    ASSERT_TRUE(sprites.ReadFrameDictionary());
    std::filesystem::path path;
    ASSERT_TRUE(sprites.GetSpriteFileName(path, 277));
    const auto bytes = EncodeSpriteFile(c);
    dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(sprites.GetSpriteSet(277)->dictionaryCoded);
    c.version = 3;
    c.frames = {sprite_test::PlainFrame(rows, -2, 0)};
    ASSERT_TRUE(sprites.GetSpriteFileName(path, 276));
    const auto plain = EncodeSpriteFile(c);
    dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(plain.begin(), plain.end()));

    MarkCell(0, 0);
    for (int16_t id : {int16_t(277), int16_t(276)}) {
        DrawQueue::Args a;
        a.spriteId = id;
        a.endFrame = 1;
        a.x = 20, a.y = id == 277 ? 4 : 12;
        a.clipLeft = 0, a.clipTop = 0, a.clipRight = 32, a.clipBottom = 32;
        a.mirror = true;
        ASSERT_TRUE(display.viewClip.queue.Add(a));
    }
    Compose();
    // Mirrored: pixel i lands on column x - x offset - i.
    EXPECT_EQ(At(22, 4), Colour(277, 1));
    EXPECT_EQ(At(18, 4), Colour(277, 5));
    EXPECT_TRUE(TerrainAt(23, 4));
    // A plain-stream sprite has no mirrored form: drawn as it is.
    EXPECT_EQ(At(18, 12), Colour(276, 1));
    EXPECT_EQ(At(22, 12), Colour(276, 5));
}

}  // namespace

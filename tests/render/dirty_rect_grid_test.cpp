#include "render/dirty_rect_grid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "console/console_switches.h"

namespace {

// A 448 x 448 grid with nothing dirty: the marks Init makes are taken by one
// frame and swapped out by the next.
void MakeClean(DirtyRectGrid& grid)
{
    grid.Init(448, 448);
    for (int frame = 0; frame < 2; ++frame) {
        for (PixelRect r = grid.NextDirtyRect(true); !r.IsEmpty(); r = grid.NextDirtyRect(false)) {
        }
        grid.SwapLayers();
    }
}

std::vector<PixelRect> TakeAll(DirtyRectGrid& grid)
{
    std::vector<PixelRect> rects;
    for (PixelRect r = grid.NextDirtyRect(true); !r.IsEmpty(); r = grid.NextDirtyRect(false)) rects.push_back(r);
    return rects;
}

TEST(DirtyRectGrid, InitMarksTheWholeViewForTheFirstFrameOnly)
{
    DirtyRectGrid grid;
    ASSERT_TRUE(grid.Init(448, 448));
    EXPECT_EQ(grid.Columns(), 14);
    EXPECT_EQ(grid.Rows(), 14);
    EXPECT_EQ(grid.AllColumns(), 0x3FFFu);
    EXPECT_EQ(TakeAll(grid), (std::vector<PixelRect>{{0, 0, 448, 448}}));
    grid.SwapLayers();
    EXPECT_TRUE(TakeAll(grid).empty());
}

TEST(DirtyRectGrid, MarkDirtyCellRanges)
{
    struct Case {
        PixelRect rect;
        bool result;
        uint32_t row0, row1;
    };
    const Case cases[] = {
        {{0, 0, 64, 10}, true, 0x3, 0},           // right edge exclusive: columns 0 and 1
        {{-10, -10, 5, 5}, true, 0x1, 0},         // clipped at the top-left
        {{448, 0, 500, 10}, false, 0, 0},         // wholly right of the grid
        {{0, 448, 10, 460}, false, 0, 0},         // wholly below
        {{10, -40, 20, 0}, false, 0, 0},          // bottom <= 0
        {{400, 31, 1000, 33}, true, 0x3000, 0x3000},  // to the last column, two rows
    };
    for (const Case& c : cases) {
        DirtyRectGrid grid;
        MakeClean(grid);
        EXPECT_EQ(grid.MarkDirty(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, false), c.result);
        EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 0), c.row0) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 1), c.row1);
    }
}

TEST(DirtyRectGrid, IsRectDirtyCountsTheRightAndBottomEdges)
{
    DirtyRectGrid grid;
    MakeClean(grid);
    grid.MarkDirty(64, 64, 96, 96, false);  // cell (2, 2)
    grid.MergeLayers();
    EXPECT_TRUE(grid.IsRectDirty(0, 64, 64, 65));   // right = 64 reaches column 2
    EXPECT_FALSE(grid.IsRectDirty(0, 64, 63, 65));
    EXPECT_TRUE(grid.IsRectDirty(64, 0, 65, 64));   // bottom = 64 reaches row 2
    EXPECT_TRUE(grid.IsRectDirty(-100, -100, 1000, 1000));
    EXPECT_FALSE(grid.IsRectDirty(449, 0, 500, 500));
    EXPECT_FALSE(grid.IsRectDirty(0, 0, 500, -1));
}

TEST(DirtyRectGrid, TakeRectOrderForLShapesAndBlocks)
{
    DirtyRectGrid grid;
    MakeClean(grid);
    // An L: row 0 columns 0..2, row 1 column 0.
    grid.MarkDirty(0, 0, 96, 32, false);
    grid.MarkDirty(0, 32, 32, 64, false);
    EXPECT_EQ(TakeAll(grid), (std::vector<PixelRect>{{0, 0, 96, 32}, {0, 32, 32, 64}}));
    grid.SwapLayers();
    grid.SwapLayers();

    // A block of rows 1..3 columns 1..2 beside a single cell at (5, 2): the
    // block's run stays whole down to row 3, the cell follows on its own.
    grid.MarkDirty(32, 32, 96, 128, false);
    grid.MarkDirty(160, 64, 192, 96, false);
    EXPECT_EQ(TakeAll(grid), (std::vector<PixelRect>{{32, 32, 96, 128}, {160, 64, 192, 96}}));
    EXPECT_TRUE(grid.TakeRect().IsEmpty()) << "taking leaves the union empty until the next merge";
}

TEST(DirtyRectGrid, MarksLastOneFrameMoreAndOverlayMarksOne)
{
    DirtyRectGrid grid;
    MakeClean(grid);
    grid.MarkDirty(0, 0, 10, 10, false);
    grid.MarkDirty(100, 100, 110, 110, true);
    EXPECT_EQ(TakeAll(grid), (std::vector<PixelRect>{{0, 0, 32, 32}, {96, 96, 128, 128}}));
    grid.SwapLayers();
    EXPECT_EQ(TakeAll(grid), (std::vector<PixelRect>{{0, 0, 32, 32}}));
    grid.SwapLayers();
    EXPECT_TRUE(TakeAll(grid).empty());
}

TEST(DirtyRectGrid, SmearWidensAndSpreadsDown)
{
    DirtyRectGrid grid;
    MakeClean(grid);
    grid.MarkDirty(96, 96, 128, 128, false);  // cell (3, 3)
    grid.Smear(0, 40);
    for (int32_t r = 0; r < 14; ++r)
        EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, r), r >= 1 ? 0x8u : 0u) << "row " << r;

    DirtyRectGrid wide;
    MakeClean(wide);
    wide.MarkDirty(160, 0, 192, 32, false);  // cell (5, 0)
    wide.Smear(-40, 0);                       // n = 3 either side
    EXPECT_EQ(wide.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 0), 0x7Fu << 2);
    wide.Smear(400, 0);                       // clamps at both edges
    EXPECT_EQ(wide.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 0), 0x3FFFu);
}

TEST(DirtyRectGrid, DebugLevelEightRedrawsTheWholeView)
{
    DirtyRectGrid grid;
    MakeClean(grid);
    DebugDisplayLevel = 8;
    EXPECT_EQ(grid.NextDirtyRect(true), (PixelRect{0, 0, 448, 448}));
    EXPECT_TRUE(grid.NextDirtyRect(false).IsEmpty());
    DebugDisplayLevel = 0;
}

// Two threads mark every cell of a full-size grid between them while a third
// runs frames: every mark is taken by some frame.
TEST(DirtyRectGrid, ConcurrentMarksAreNeverLost)
{
    DirtyRectGrid grid;
    grid.Init(1024, 960);
    for (int frame = 0; frame < 2; ++frame) {
        grid.NextDirtyRect(true);
        while (!grid.NextDirtyRect(false).IsEmpty()) {
        }
        grid.SwapLayers();
    }
    std::atomic<int> running{2};
    auto marker = [&](int parity) {
        for (int32_t r = 0; r < 30; ++r)
            for (int32_t c = parity; c < 32; c += 2) grid.MarkDirty(c * 32, r * 32, c * 32 + 1, r * 32 + 1, false);
        running.fetch_sub(1);
    };
    uint32_t seen[30] = {};
    auto frame = [&] {
        for (PixelRect r = grid.NextDirtyRect(true); !r.IsEmpty(); r = grid.NextDirtyRect(false))
            for (int32_t row = r.top / 32; row < r.bottom / 32; ++row)
                for (int32_t c = r.left / 32; c < r.right / 32; ++c) seen[row] |= 1u << c;
        grid.SwapLayers();
    };
    std::thread a(marker, 0), b(marker, 1);
    while (running.load() > 0) frame();
    a.join();
    b.join();
    frame();
    frame();
    for (int32_t r = 0; r < 30; ++r) EXPECT_EQ(seen[r], 0xFFFFFFFFu) << "row " << r;
}

}  // namespace

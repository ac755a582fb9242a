/*
 * Checks how DrawQueue turns draw arguments into stored requests and when it refuses them. Add
 * validates frames, shade and clip box, clamps the box to the 448 x 448 view, filters colour flags
 * and variants by sprite, and marks the dirty grid when asked. Drain then hands the requests over
 * in the order they were queued and leaves the queue empty with its nodes kept. The fixture
 * supplies a cleared grid and a request that is accepted as it stands, so a test changes just the
 * arguments it is about.
 */
#include "render/draw_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console_switches.h"
#include "render/dirty_rect_grid.h"
#include "render/sprite_manager.h"

namespace {

struct QueueFixture : ::testing::Test {
    // Declared before queue, which is built on it, so that it is constructed first and destroyed
    // last.
    DirtyRectGrid grid;
    DrawQueue queue{grid};

    QueueFixture()
    {
        grid.Init(448, 448);
        grid.ClearLayer(grid.PreviousLayer());
        grid.ClearLayer(DirtyRectGrid::kOverlayLayerId);
    }
    // A one-frame request whose box lies inside the view. markDirty keeps its default, which marks
    // nothing.
    static DrawQueue::Args Request(int16_t sprite = 5)
    {
        DrawQueue::Args a;
        a.spriteId = sprite;
        a.firstFrame = 0;
        a.endFrame = 1;
        a.clipLeft = 10;
        a.clipTop = 10;
        a.clipRight = 50;
        a.clipBottom = 50;
        return a;
    }
    // Copies each request, because the reference given to the callback points into a node that the
    // queue fills again later.
    std::vector<DrawRequest> Drain()
    {
        std::vector<DrawRequest> out;
        queue.Drain([&](const DrawRequest& r) { out.push_back(r); });
        return out;
    }
    bool AnyMark() const
    {
        // Cells are 32 pixels high, so the view has 448 / 32 = 14 rows; a non-zero row word means
        // at least one marked column.
        for (int r = 0; r < 14; ++r)
            if (grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, r)) return true;
        return false;
    }
};

TEST_F(QueueFixture, RefusalsQueueAndMarkNothing)
{
    struct Case {
        const char* what;
        void (*change)(DrawQueue::Args&);
    };
    // Frame ranges and boxes exclude their end: equal first and end frames are empty, and a bottom
    // of 0 stops before row 0. A first frame of -1 compared as unsigned is huge, so it is not
    // below 5.
    const Case cases[] = {
        {"no frames", [](DrawQueue::Args& a) { a.endFrame = a.firstFrame; }},
        {"frames backwards", [](DrawQueue::Args& a) { a.firstFrame = 3, a.endFrame = 2; }},
        {"negative first frame (unsigned compare)", [](DrawQueue::Args& a) { a.firstFrame = -1, a.endFrame = 5; }},
        {"shade 255", [](DrawQueue::Args& a) { a.shade = 255; }},
        {"box right of the view", [](DrawQueue::Args& a) { a.clipLeft = 460, a.clipRight = 500; }},
        {"box above the view", [](DrawQueue::Args& a) { a.clipTop = -30, a.clipBottom = 0; }},
    };
    for (const Case& c : cases) {
        DrawQueue::Args a = Request();
        // Asking for a mark lets the AnyMark check below catch a request that was refused only
        // after marking.
        a.markDirty = true;
        c.change(a);
        EXPECT_FALSE(queue.Add(a)) << c.what;
    }
    DrawUnitsSwitch = 0;
    DrawQueue::Args a = Request();
    a.markDirty = true;
    EXPECT_FALSE(queue.Add(a)) << "draw-units switch off";
    // The switch is global: left at 0, it would make Add refuse requests in later tests too.
    DrawUnitsSwitch = 1;
    EXPECT_EQ(queue.QueuedCount(), 0);
    EXPECT_FALSE(AnyMark());
    EXPECT_TRUE(Drain().empty());
}

TEST_F(QueueFixture, ClipBoxIsClampedAndMarkedOnDemand)
{
    DrawQueue::Args a = Request();
    a.clipLeft = -50, a.clipTop = 10, a.clipRight = 20, a.clipBottom = 30;
    a.x = 7, a.y = 9, a.shade = 3, a.occlusionRow = 120, a.occlusionSide = 1;
    a.mirror = true;
    a.occlusionOption = true;
    EXPECT_TRUE(queue.Add(a));
    EXPECT_FALSE(AnyMark()) << "no mark unless asked";
    DrawQueue::Args b = Request();
    b.clipLeft = 400, b.clipRight = 520, b.clipTop = 64, b.clipBottom = 70;
    b.markDirty = true;
    EXPECT_TRUE(queue.Add(b));
    // Bits are columns: 400 / 32 = 12, and the last pixel after clamping, 447 / 32 = 13, so bits
    // 12 and 13 give 0x3000. Pixels 64 to 69 lie in row 2.
    EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 2), 0x3000u);

    const std::vector<DrawRequest> drawn = Drain();
    ASSERT_EQ(drawn.size(), 2u);
    const DrawRequest& r = drawn[0];
    EXPECT_EQ((std::vector<int32_t>{r.clipLeft, r.clipTop, r.clipRight, r.clipBottom}),
              (std::vector<int32_t>{0, 10, 20, 30}));
    EXPECT_EQ(r.x, 7);
    EXPECT_EQ(r.y, 9);
    EXPECT_EQ(r.shade, 3);
    EXPECT_EQ(r.occlusionRow, 120);
    EXPECT_EQ(r.occlusionSide, 1);
    // mirror and occlusionOption travel as one flag bit each, and no colour flag was given to add
    // more.
    EXPECT_EQ(r.flags, uint32_t(DRAW_MIRRORED | DRAW_IGNORE_MARKED_EDGES));
    EXPECT_EQ(r.hexCoord.col, -1);
    EXPECT_EQ(r.hexCoord.row, -1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(drawn[1].clipRight, 448);
    EXPECT_EQ(queue.QueuedCount(), 0);
}

TEST_F(QueueFixture, ColourFlagsApplyOnlyToTheirSpriteRanges)
{
    struct Case {
        int16_t sprite;
        uint32_t colourFlags;
        uint32_t expect;
    };
    // Neighbouring sprites show the range limits: 180 takes the structure row and 179 does not, 56
    // takes the tribe row and 57 does not. A flag outside its range is dropped without refusing
    // the request. Row 510 is kept even for sprite -3.
    const Case cases[] = {
        {100, COLOUR_FADED_ROW, 0},
        {220, COLOUR_FADED_ROW, DRAW_FADED_ROW},
        {236, COLOUR_FADED_ROW, 0},
        {180, COLOUR_STRUCTURE_ROW | COLOUR_STRUCTURE_FLAT_ROW, DRAW_STRUCTURE_ROW | DRAW_STRUCTURE_FLAT_ROW},
        {179, COLOUR_STRUCTURE_ROW | COLOUR_CREATURE_FLAT_ROW, DRAW_CREATURE_FLAT_ROW},
        {56, COLOUR_TRIBE_ROW, DRAW_TRIBE_ROW},
        {57, COLOUR_TRIBE_ROW, 0},
        {400, COLOUR_ROW_508 | COLOUR_ROW_509 | COLOUR_ROW_510 | COLOUR_ROW_511,
         DRAW_ROW_508 | DRAW_ROW_509 | DRAW_ROW_510 | DRAW_ROW_511},
        {-3, COLOUR_ROW_510 | COLOUR_TRIBE_ROW, DRAW_ROW_510},
    };
    for (const Case& c : cases) {
        DrawQueue::Args a = Request(c.sprite);
        a.colourFlags = c.colourFlags;
        ASSERT_TRUE(queue.Add(a));
        // Draining in each pass leaves the queue empty, so the next case again yields exactly one
        // request.
        const std::vector<DrawRequest> drawn = Drain();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].flags, c.expect) << "sprite " << c.sprite << " flags " << c.colourFlags;
    }
}

TEST_F(QueueFixture, VariantsNeedTheGroupAndABoundedValue)
{
    SpriteManager sprites;
    DrawQueue::Args a = Request();
    a.variant1 = 9, a.variant2 = 8, a.variant3 = 0, a.variant4 = 56, a.variant5 = -1;
    // The sprite has groups 1, 3, 4 and 5 but not 2.
    sprites.GetSpriteSet(a.spriteId)->colourGroupMask = (1 << 1) | (1 << 3) | (1 << 5) | (1 << 6);
    // Mask bits are not variant numbers: with bits 1, 3, 5 and 6 set, variants 1, 3, 4 and 5 can
    // pass. The values 9 and 56 are the largest allowed for variants 1 and 4.
    ASSERT_TRUE(queue.Add(a));
    // One past the limit for variants 1 and 4. Such a value is stored as 0xFF, meaning none, while
    // the request itself is still accepted.
    a.variant1 = 10, a.variant4 = 57, a.variant5 = 9;
    ASSERT_TRUE(queue.Add(a));
    const std::vector<DrawRequest> drawn = Drain();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].colourVariant1, 9);
    EXPECT_EQ(drawn[0].colourVariant2, 0xFF) << "no group 2";
    EXPECT_EQ(drawn[0].colourVariant3, 0);
    EXPECT_EQ(drawn[0].colourVariant4, 56);
    EXPECT_EQ(drawn[0].colourVariant5, 0xFF) << "negative is none";
    EXPECT_EQ(drawn[1].colourVariant1, 0xFF) << "group 1 below 10";
    EXPECT_EQ(drawn[1].colourVariant4, 0xFF) << "group 4 below 57";
    EXPECT_EQ(drawn[1].colourVariant5, 9);
    sprites.GetSpriteSet(a.spriteId)->colourGroupMask = 0;
}

TEST_F(QueueFixture, LaterFramesReuseTheNodes)
{
    std::vector<const void*> firstNodes;
    for (int i = 0; i < 10; ++i) {
        DrawQueue::Args a = Request();
        a.x = i;
        ASSERT_TRUE(queue.Add(a));
    }
    EXPECT_EQ(queue.NodeCount(), 10);
    // The addresses identify the nodes and are only compared later, never read through.
    queue.Drain([&](const DrawRequest& r) { firstNodes.push_back(&r); });
    ASSERT_EQ(firstNodes.size(), 10u);

    for (int i = 0; i < 4; ++i) {
        DrawQueue::Args a = Request();
        a.x = 100 + i;
        ASSERT_TRUE(queue.Add(a));
    }
    // NodeCount counts allocated nodes, not waiting requests: it stays 10 with only 4 queued.
    EXPECT_EQ(queue.NodeCount(), 10) << "no node allocated in a smaller frame";
    std::vector<int32_t> xs;
    std::vector<const void*> nodes;
    queue.Drain([&](const DrawRequest& r) {
        xs.push_back(r.x);
        nodes.push_back(&r);
    });
    EXPECT_EQ(xs, (std::vector<int32_t>{100, 101, 102, 103}));
    // Filling restarts at the first node, so the four requests sit in the first four nodes of the
    // earlier frame, in the same order.
    EXPECT_EQ(nodes, std::vector<const void*>(firstNodes.begin(), firstNodes.begin() + 4));

    // Twelve requests outgrow the ten nodes, so two more are allocated.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(queue.Add(Request()));
    EXPECT_EQ(queue.NodeCount(), 12);
    EXPECT_EQ(Drain().size(), 12u);
    // Draining alone keeps the nodes; Reset brings their count back to 0.
    queue.Reset();
    EXPECT_EQ(queue.NodeCount(), 0);
}

}  // namespace

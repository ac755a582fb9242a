#include "render/view_clip.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "render/row_segment_lists.h"
#include "support/span_reference.h"

namespace {

std::vector<uint16_t> Words(const ClipSpanList& list)
{
    return std::vector<uint16_t>(list.words, list.words + list.WordCount());
}

// A list of `rows` rows from `first`, each the same record.
std::vector<uint16_t> Repeated(int32_t first, int32_t rows, std::vector<uint16_t> record)
{
    std::vector<uint16_t> words = {uint16_t(first), 0};
    for (int32_t r = 0; r < rows; ++r) words.insert(words.end(), record.begin(), record.end());
    words.insert(words.end(), {0xFFFF, 0x0400, 0xFFFF, 0x0400});
    return words;
}

// A view clip over a 448 x 448 view whose union holds `dirtyCells`
// (column, row) and nothing else.
struct ClipFixture {
    std::unique_ptr<ViewClip> clip = std::make_unique<ViewClip>();

    explicit ClipFixture(std::initializer_list<std::pair<int, int>> dirtyCells = {})
    {
        clip->Init(448, 448);
        clip->grid.ClearLayer(DirtyRectGrid::kOverlayLayerId);
        clip->grid.ClearLayer(clip->grid.PreviousLayer());
        for (auto [c, r] : dirtyCells) clip->grid.MarkDirty(c * 32, r * 32, c * 32 + 32, r * 32 + 32, false);
        clip->grid.MergeLayers();
    }
    void AllDirty()
    {
        clip->grid.MarkLayerAll(DirtyRectGrid::kUnionLayerId);
    }
};

TEST(ViewClip, ScreenAndClipRectangleLists)
{
    ClipFixture f;
    EXPECT_EQ(Words(f.clip->screenSpans), Repeated(0, 480, {0xFFFF, 0x0102, 0, 640}));
    EXPECT_TRUE(f.clip->SetClipRect(nullptr));
    EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(0, 480, {0xFFFF, 0x0102, 0, 640}));

    const PixelRect partly{-20, -10, 50, 20};
    f.clip->useOcclusion = 1;
    EXPECT_TRUE(f.clip->SetClipRect(&partly));
    EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(0, 20, {0xFFFF, 0x0102, 0, 50}));
    EXPECT_EQ(f.clip->useOcclusion, 0);

    const PixelRect empty{100, 50, 100, 60};
    const PixelRect offScreen{700, 0, 800, 10};
    EXPECT_FALSE(f.clip->SetClipRect(&empty));
    EXPECT_FALSE(f.clip->SetClipRect(&offScreen));
    EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(0, 20, {0xFFFF, 0x0102, 0, 50})) << "a refused rectangle keeps the list";
}

TEST(ViewClip, DirtySpanLayoutsWordByWord)
{
    {
        ClipFixture f;
        EXPECT_FALSE(f.clip->BuildDirtySpans(20, 20, 60, 60)) << "nothing dirty";
    }
    {
        // Inside the view on dirty cells only: whole rows, and the band of
        // the box's last row is copied to its end (rows 36..79).
        ClipFixture f;
        f.AllDirty();
        ASSERT_TRUE(f.clip->BuildDirtySpans(20, 20, 60, 60));
        EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(36, 44, {0xFFFF, 0x0001}));
        EXPECT_EQ(f.clip->spanTop, 36);
        EXPECT_EQ(f.clip->spanBottom, 81);
        EXPECT_EQ(f.clip->spanLeft, 196);
        EXPECT_EQ(f.clip->spanRight, 236);
        EXPECT_TRUE(f.clip->CheckScratchSpans());

        // The same box at the view's left or right edge gets explicit spans.
        ASSERT_TRUE(f.clip->BuildDirtySpans(0, 20, 40, 60));
        EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(36, 44, {0xFFFF, 0x0102, 176, 216}));
        ASSERT_TRUE(f.clip->BuildDirtySpans(408, 20, 448, 60));
        EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(36, 44, {0xFFFF, 0x0102, 584, 624}));
        EXPECT_EQ(f.clip->spanRight, 624);
    }
    {
        // A clean cell between two dirty ones: two spans per row.
        ClipFixture f({{0, 0}, {2, 0}});
        ASSERT_TRUE(f.clip->BuildDirtySpans(10, 0, 90, 20));
        EXPECT_EQ(Words(f.clip->scratchSpans), Repeated(16, 32, {0xFFFF, 0x0203, 186, 208, 240, 266}));
        EXPECT_EQ(f.clip->spanLeft, 186);
        EXPECT_EQ(f.clip->spanRight, 266);
    }
    {
        // Leading clean bands are skipped to the first dirty band's first
        // row; a clean band inside the box becomes empty rows; each band has
        // its own record.
        ClipFixture f({{1, 1}, {0, 3}, {1, 3}});
        ASSERT_TRUE(f.clip->BuildDirtySpans(40, 10, 60, 110));
        std::vector<uint16_t> expect = {48, 0};
        for (int r = 0; r < 32; ++r) expect.insert(expect.end(), {0xFFFF, 0x0001});
        for (int r = 0; r < 32; ++r) expect.insert(expect.end(), {0xFFFF, 0x0301});
        for (int r = 0; r < 32; ++r) expect.insert(expect.end(), {0xFFFF, 0x0001});
        expect.insert(expect.end(), {0xFFFF, 0x0400, 0xFFFF, 0x0400});
        EXPECT_EQ(Words(f.clip->scratchSpans), expect);
        EXPECT_EQ(f.clip->spanTop, 48);
        EXPECT_EQ(f.clip->spanBottom, 145);
    }
}

// With the view showing world pixels (176, 16) onward, screen and world
// pixels coincide; hex column c covers screen x 21c .. 21c + 20.
TEST(ViewClip, OcclusionByEdgesInFront)
{
    ClipFixture f;
    f.AllDirty();
    RowSegmentLists edges;
    edges.Create(64);
    ASSERT_TRUE(f.clip->BuildDirtySpans(20, 20, 60, 60));  // screen x 196..236, rows 36..79

    // An edge wholly above the box hides the box's part in its column (x 210..230).
    edges.Insert(10, 500, 20, 25, 0, 0);
    EXPECT_TRUE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, false));
    for (int x = 196; x < 236; ++x) EXPECT_EQ(f.clip->limits[x - 176], x >= 210 && x <= 230 ? 36u : ViewClip::kNoLimit) << x;
    ASSERT_TRUE(f.clip->ApplyOcclusion());
    EXPECT_EQ(Words(f.clip->occlusionSpans), Repeated(36, 44, {0xFFFF, 0x0203, 196, 210, 231, 236}));

    // An object in front of every edge keeps all its spans.
    EXPECT_FALSE(f.clip->BuildOcclusionLimits(edges, 176, 16, 500, 0, false));
    // Marked edges are ignored on request; an edge within 6 rows in front
    // hides the object only from its own side.
    edges.Reset(64);
    edges.Insert(10, 500, 20, 25, 0, 1);
    EXPECT_FALSE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, true));
    edges.Insert(10, 104, 20, 25, 0, 0);
    EXPECT_FALSE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 1, true));
    EXPECT_TRUE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, true));

    // A sloped edge across the box: from row 50 at the column's left to row
    // 71 at its right, one row lower per screen column.
    edges.Reset(64);
    edges.Insert(10, 500, 50, 71, 0, 0);
    ASSERT_TRUE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, false));
    for (int k = 0; k < 21; ++k) EXPECT_EQ(f.clip->limits[210 + k - 176], uint32_t(50 + k));
    ASSERT_TRUE(f.clip->ApplyOcclusion());
    std::vector<uint16_t> expect = {36, 0};
    for (int row = 36; row < 80; ++row) {
        if (row < 50) {
            expect.insert(expect.end(), {0xFFFF, 0x0001});
        } else if (row < 71) {
            expect.insert(expect.end(), {0xFFFF, 0x0203, 196, 210, uint16_t(row - 50 + 211), 236});
        } else {
            expect.insert(expect.end(), {0xFFFF, 0x0203, 196, 210, 231, 236});
        }
    }
    expect.insert(expect.end(), {0xFFFF, 0x0400, 0xFFFF, 0x0400});
    EXPECT_EQ(Words(f.clip->occlusionSpans), expect);

    // Everything hidden: rows before the first visible one are dropped, and
    // with none visible the list is refused.
    edges.Reset(64);
    for (int c = 9; c <= 11; ++c) edges.Insert(c, 500, 60, 60, 0, 0);
    ASSERT_TRUE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, false));
    ASSERT_TRUE(f.clip->ApplyOcclusion());
    EXPECT_EQ(f.clip->occlusionSpans.FirstRow(), 36);
    for (int c = 9; c <= 11; ++c) edges.Insert(c, 500, 0, 0, 0, 0);
    ASSERT_TRUE(f.clip->BuildOcclusionLimits(edges, 176, 16, 100, 0, false));
    EXPECT_FALSE(f.clip->ApplyOcclusion());
}

TEST(ViewClip, ColumnsBeyondTheEdgeListsHaveNoEdges)
{
    ClipFixture f;
    f.AllDirty();
    RowSegmentLists edges;
    edges.Create(4);
    edges.Insert(3, 500, 0, 0, 0, 0);
    ASSERT_TRUE(f.clip->BuildDirtySpans(0, 0, 448, 448));
    // The view shows hex columns 30 onward: all beyond the lists.
    EXPECT_FALSE(f.clip->BuildOcclusionLimits(edges, 30 * 21, 16, 0, 0, false));
    edges.Reset(0);
    EXPECT_FALSE(f.clip->BuildOcclusionLimits(edges, 176, 16, 0, 0, false));
}

// Random grids, boxes and edges: the view clip builds the same lists as the
// per-pixel reference, and the occlusion list keeps exactly the scratch
// list's pixels that lie above their column's limit.
TEST(ViewClip, MatchesThePerPixelReference)
{
    std::mt19937 rng(1234);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto reference = std::make_unique<ClipSpanList>();
    auto referenceOcclusion = std::make_unique<ClipSpanList>();
    uint32_t referenceLimits[ViewClip::kScreenWidth];
    int occludedCases = 0;
    for (int round = 0; round < 300; ++round) {
        ClipFixture f;
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 14; ++c)
                if (uniform(0, 99) < 50) f.clip->grid.MarkDirty(c * 32, r * 32, c * 32 + 1, r * 32 + 1, false);
        f.clip->grid.MergeLayers();
        const int w = uniform(1, 200), h = uniform(1, 200);
        span_reference::Box box{uniform(-20, 447), uniform(-20, 447), 0, 0};
        box.right = std::min(box.left + w, 448);
        box.bottom = std::min(box.top + h, 448);
        box.left = std::max(box.left, 0);
        box.top = std::max(box.top, 0);
        if (box.left >= box.right || box.top >= box.bottom) continue;

        span_reference::Box span;
        const bool built = f.clip->BuildDirtySpans(box.left, box.top, box.right, box.bottom);
        ASSERT_EQ(built, span_reference::BuildDirtySpans(f.clip->grid, box, *reference, span)) << round;
        if (!built) continue;
        ASSERT_EQ(Words(f.clip->scratchSpans), Words(*reference)) << round;
        ASSERT_TRUE(f.clip->CheckScratchSpans());
        ASSERT_EQ(f.clip->spanLeft, span.left);
        ASSERT_EQ(f.clip->spanTop, span.top);
        ASSERT_EQ(f.clip->spanRight, span.right);
        ASSERT_EQ(f.clip->spanBottom, span.bottom);

        // Edges of a rolling terrain, seen from a view somewhere on the map.
        RowSegmentLists edges;
        edges.Create(64);
        const int viewLeft = uniform(0, 400), viewTop = uniform(0, 300);
        for (int c = 0; c < 64; ++c)
            for (int key = uniform(0, 11); key < 1000; key += 6 * uniform(1, 4)) {
                const int a = key - uniform(0, 90), b = key - uniform(0, 90);
                const uint8_t first = uint8_t(uniform(0, 1)), second = uint8_t(uniform(0, 9) == 0);
                edges.Insert(c, key, a, b, first, second);
            }
        const int objectRow = viewTop + uniform(-50, 500);
        const uint8_t side = uint8_t(uniform(0, 1));
        const bool skipMarked = uniform(0, 1) == 1;
        f.clip->BuildOcclusionLimits(edges, viewLeft, viewTop, objectRow, side, skipMarked);
        span_reference::BuildOcclusionLimits(edges, span, viewLeft, viewTop, objectRow, side, skipMarked,
                                             referenceLimits);
        for (int x = span.left; x <= span.right; ++x)
            ASSERT_EQ(f.clip->limits[x - 176], referenceLimits[x - 176]) << "round " << round << " x " << x;

        const bool visible = f.clip->ApplyOcclusion();
        ASSERT_EQ(visible, span_reference::ApplyOcclusion(f.clip->scratchSpans, span, referenceLimits,
                                                          *referenceOcclusion));
        if (!visible) continue;
        ++occludedCases;
        ASSERT_EQ(Words(f.clip->occlusionSpans), Words(*referenceOcclusion)) << round;
        ASSERT_TRUE(CheckClipSpanList(f.clip->occlusionSpans));

        // Pixel sets: a whole row stands for the box's columns.
        auto pixels = [&](const ClipSpanList& list) {
            std::set<std::pair<int, int>> set;
            ClipSpanReader reader(list);
            ClipSpanRow row;
            while (reader.Next(row)) {
                if (row.kind == ClipSpanList::KIND_WHOLE_ROW)
                    for (int x = span.left; x < span.right; ++x) set.emplace(x, row.row);
                for (int s = 0; s < row.spanCount; ++s)
                    for (int x = row.spans[s * 2]; x < row.spans[s * 2 + 1]; ++x) set.emplace(x, row.row);
            }
            return set;
        };
        std::set<std::pair<int, int>> kept;
        for (auto [x, y] : pixels(f.clip->scratchSpans))
            if (uint32_t(y) < f.clip->limits[x - 176]) kept.emplace(x, y);
        ASSERT_EQ(pixels(f.clip->occlusionSpans), kept) << round;
    }
    EXPECT_GT(occludedCases, 50);
}

}  // namespace

// The view clip's lists for 500 object boxes (32 to 160 pixels) over a view
// with half its cells dirty and the terrain edges of a hilly 1024-row map:
// dirty spans, occlusion limits and occlusion spans, each beside the plain
// per-pixel builder of the same lists.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "render/row_segment_lists.h"
#include "render/view_clip.h"
#include "support/span_reference.h"

namespace {

// Also the item count reported per iteration. Boxes with no dirty spans are counted too, so the
// rates of all stages share one base.
constexpr int kBoxes = 500;
constexpr int kViewWorldLeft = 2000;
constexpr int kViewWorldTop = 5000;

// Built once and shared by both benchmarks. The per-box lists come from the per-pixel builder, so
// stages 1 and 2 start from the same prepared input on either side.
struct Scene {
    std::unique_ptr<ViewClip> clip = std::make_unique<ViewClip>();
    RowSegmentLists edges;
    struct Object {
        span_reference::Box box;
        int32_t row;
        uint8_t side;
    };
    std::vector<Object> objects;
    // Per box, what the stages before a measured one produce.
    std::vector<std::unique_ptr<ClipSpanList>> scratch;
    // Length of each scratch list in words, 0 for a box with nothing built; stage 2 copies just
    // this many.
    std::vector<int32_t> scratchWords;
    // A span whose right is not past its left marks a box that stages 1 and 2 skip.
    std::vector<span_reference::Box> spans;
    std::vector<std::vector<uint32_t>> limits;

    Scene()
    {
        // The seed is fixed, so a build gets the same scene on every run. The draws share one
        // generator: adding or moving one changes everything drawn after it.
        std::mt19937 rng(77);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        clip->Init(448, 448);
        clip->grid.ClearLayer(clip->grid.PreviousLayer());
        clip->grid.ClearLayer(DirtyRectGrid::kOverlayLayerId);
        // 14 cells of 32 pixels make the 448 of the view. A one-pixel rectangle at a cell's
        // corner, such as 96,64 to 97,65 for column 3 and row 2, marks that cell alone.
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 14; ++c)
                if (uniform(0, 1)) clip->grid.MarkDirty(c * 32, r * 32, c * 32 + 1, r * 32 + 1, false);
        clip->grid.MergeLayers();

        // One top edge per hex and column, heights wandering like hills.
        edges.Create(256);
        for (int c = 0; c < 256; ++c) {
            int height = uniform(0, 60);
            for (int row = 0; row < 1024; ++row) {
                const int next = std::clamp(height + uniform(-8, 8), 0, 90);
                // Rows lie 12 apart and odd columns sit 6 lower: row 10 of column 3 has key 126.
                // With height 20 and next 25 its edge runs from 106 to 126 - 6 - 25 = 95, the 6
                // being added on odd rows.
                const int key = row * 12 + (c & 1) * 6;
                edges.Insert(c, key, key - height, key + 6 * (row & 1 ? 1 : -1) - next, uint8_t(row & 1), 0);
                // The next row starts from this height, which keeps neighbouring edges within 8 of
                // each other in height.
                height = next;
            }
        }
        for (int i = 0; i < kBoxes; ++i) {
            const int w = uniform(32, 160), h = uniform(32, 160);
            // The left and top ranges shrink with the box, so it lies wholly in the view: one 160
            // wide starts at 288 at most.
            const int left = uniform(0, 448 - w), top = uniform(0, 448 - h);
            // The row is in world pixels: a box with top 100 and height 60 gives 5000 - 16 + 160 -
            // 20 = 5124.
            objects.push_back({{left, top, left + w, top + h}, kViewWorldTop - 16 + top + h - 20, uint8_t(uniform(0, 1))});
        }
        for (const Object& o : objects) {
            scratch.push_back(std::make_unique<ClipSpanList>());
            // Every vector gets its entry before the early continue, so index i means the same box
            // in all of them.
            spans.emplace_back();
            limits.emplace_back(ViewClip::kScreenWidth, ViewClip::kNoLimit);
            const bool built = span_reference::BuildDirtySpans(clip->grid, o.box, *scratch.back(), spans.back());
            scratchWords.push_back(built ? scratch.back()->WordCount() : 0);
            if (!built) continue;
            span_reference::BuildOcclusionLimits(edges, spans.back(), kViewWorldLeft, kViewWorldTop, o.row, o.side,
                                                 false, limits.back().data());
        }
    }
};

Scene& GetScene()
{
    // Made on the first call, which both benchmarks make ahead of their timed loop.
    static Scene scene;
    return scene;
}

// Stage 0: dirty spans; 1: occlusion limits; 2: occlusion spans; 3: all three
// as the frame runs them.
void BM_ViewClip(benchmark::State& state)
{
    Scene& s = GetScene();
    ViewClip& clip = *s.clip;
    const int stage = int(state.range(0));
    for (auto _ : state) {
        int kept = 0;
        for (size_t i = 0; i < s.objects.size(); ++i) {
            const Scene::Object& o = s.objects[i];
            if (stage == 0 || stage == 3) {
                if (!clip.BuildDirtySpans(o.box.left, o.box.top, o.box.right, o.box.bottom)) continue;
            } else {
                if (s.spans[i].right <= s.spans[i].left) continue;
                // With the build stage left out, the span the later stages work on has to be set
                // by hand.
                clip.spanLeft = s.spans[i].left, clip.spanTop = s.spans[i].top;
                clip.spanRight = s.spans[i].right, clip.spanBottom = s.spans[i].bottom;
            }
            // Both sides run every stage for every box, limits set or not.
            if (stage == 1 || stage == 3) clip.BuildOcclusionLimits(s.edges, kViewWorldLeft, kViewWorldTop, o.row, o.side, false);
            if (stage == 2) {
                // The scratch list and the box's limits as the stages before
                // left them.
                std::copy_n(s.scratch[i]->words, s.scratchWords[i], clip.scratchSpans.words);
                // Limits are indexed from the view's left edge. One more than the width is copied,
                // so the entry at the span's right comes along. These copies are inside the timed
                // loop.
                const int32_t first = s.spans[i].left - ViewClip::kViewLeft;
                std::copy_n(s.limits[i].begin() + first, s.spans[i].right - s.spans[i].left + 1, clip.limits + first);
            }
            if (stage >= 2) kept += clip.ApplyOcclusion();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBoxes);
}
BENCHMARK(BM_ViewClip)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_ViewClipPerPixelReference(benchmark::State& state)
{
    Scene& s = GetScene();
    const int stage = int(state.range(0));
    // The buffers are made once, outside the loop, so their allocation is not timed.
    auto list = std::make_unique<ClipSpanList>();
    auto occluded = std::make_unique<ClipSpanList>();
    std::vector<uint32_t> limits(ViewClip::kScreenWidth, ViewClip::kNoLimit);
    for (auto _ : state) {
        int kept = 0;
        for (size_t i = 0; i < s.objects.size(); ++i) {
            const Scene::Object& o = s.objects[i];
            // A copy, since the build below overwrites it and the scene's own span must stay as
            // prepared.
            span_reference::Box span = s.spans[i];
            const ClipSpanList* scratch = s.scratch[i].get();
            if (stage == 0 || stage == 3) {
                if (!span_reference::BuildDirtySpans(s.clip->grid, o.box, *list, span)) continue;
                scratch = list.get();
            } else if (span.right <= span.left) {
                continue;
            }
            // Stage 2 reads the prepared limits; stages 1 and 3 switch to the ones just built.
            const uint32_t* limitsUsed = s.limits[i].data();
            if (stage == 1 || stage == 3) {
                span_reference::BuildOcclusionLimits(s.edges, span, kViewWorldLeft, kViewWorldTop, o.row, o.side,
                                                     false, limits.data());
                limitsUsed = limits.data();
            }
            if (stage >= 2) kept += span_reference::ApplyOcclusion(*scratch, span, limitsUsed, *occluded);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBoxes);
}
BENCHMARK(BM_ViewClipPerPixelReference)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

// Costs of the placement test and of the pixel test of picking, each beside
// the least work of its kind: a loop that only measures every object's
// distance to the site, and decoding a whole frame into a mask to answer one
// point. Run with stderr redirected: map creation logs its progress lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "render/sprite_hit_test.h"
#include "render/sprite_test_support.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"

namespace {

constexpr int kObjects = 2000;
constexpr int32_t kSiteCol = 128, kSiteRow = 128;

// A 256 map of summer grass with 2,000 owned objects scattered over it and a
// hut type to place among them.
struct PlacementWorld {
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    std::unique_ptr<HexMap> map;

    PlacementWorld()
    {
        SetHexMapHooks(HexMapHooks{});
        SetObjectTypeTable(&types);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        // Sets the global again after Create, so that the hut entry filled in below belongs to the
        // table in force, whatever Create installed.
        SetObjectTypeTable(&types);
        map = std::make_unique<HexMap>();
        map->Create(3);
        map->LoadTerrainTypes(0);
        for (int i = 0; i < map->GetHexCount(); ++i) map->GetCells()[i].SetExploredMask(0xff);
        ObjectType& hut = types.Type(ObjectTypeId::NeanderthalHut);
        hut.Category = ToUnderlying(ObjectCategory::Hut);
        hut.FootprintRadius = 1;
        hut.MovementClass = 2;
        hut.HeightStoreys = 2;
        // The seed is fixed and the raw generator output is reduced with %, not through a library
        // distribution, so each run places the same objects.
        std::mt19937 rng(99);
        for (int i = 0; i < kObjects; ++i) {
            // No member of this struct keeps the pointer; the object is reached through the
            // gamestate's lists from here on.
            auto* o = new ListedObject(i);
            o->Id = i + 1;
            o->Type = 20 + int(rng() % 10);
            o->owner = int8_t(1 + rng() % 4);
            // Anywhere but next to the site, so that the whole list is walked.
            int32_t col, row;
            // Draws columns and rows from 8 to 247 and repeats while both lie within 7 of the
            // site, that is 121 to 135. A draw of (130, 140) stays, because its row is 12 away.
            // Two objects may share a cell.
            do {
                col = int32_t(8 + rng() % 240);
                row = int32_t(8 + rng() % 240);
            } while (std::abs(col - kSiteCol) < 8 && std::abs(row - kSiteRow) < 8);
            o->HexPosition = HexPos(col, row, 30);
            gs->drawList->Insert(o, true);
            gs->objectList->InsertSorted(o, 0);
        }
    }
    ~PlacementWorld()
    {
        // The gamestate and the map are each destroyed while the type table is still installed.
        gs.reset();
        SetGamestate(nullptr);
        map.reset();
        SetObjectTypeTable(nullptr);
        // No member here owns the terrain type table, so it is deleted by hand through its global,
        // once the map is gone.
        delete GetTerrainTypeTable();
    }
};

void BM_CanPlaceHutAmong2000Objects(benchmark::State& state)
{
    PlacementWorld world;
    // Checked once before timing with the arguments of the timed call, since a refusal could end
    // the test before the whole list is walked.
    if (world.map->CanPlaceObject(kSiteCol, kSiteRow, 30, ToUnderlying(ObjectTypeId::NeanderthalHut), 1, true, false) == PlacementResultId::Refused)
        return state.SkipWithError("the site is refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(world.map->CanPlaceObject(kSiteCol, kSiteRow, 30, ToUnderlying(ObjectTypeId::NeanderthalHut), 1, true, false));
}
BENCHMARK(BM_CanPlaceHutAmong2000Objects)->Unit(benchmark::kMicrosecond);

// The floor: every object's distance to the site, nothing else.
void BM_DistanceOf2000Objects(benchmark::State& state)
{
    PlacementWorld world;
    for (auto _ : state) {
        int64_t sum = 0;
        // Passing null to Next starts the walk at the first object. The sum uses each distance, so
        // the calls can't be optimised away.
        for (BaseObject* o = world.gs->objectList->Next(nullptr); o; o = world.gs->objectList->Next(o))
            sum += o->DistanceToCell(kSiteCol, kSiteRow);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DistanceOf2000Objects)->Unit(benchmark::kMicrosecond);

// Sprite-like frames of 24 to 96 pixels and points spread over their boxes.
struct Frames {
    std::vector<std::vector<uint8_t>> bytes;
    // Runs parallel to bytes: a point's frame number indexes all three vectors.
    std::vector<uint32_t> heights, widths;
    struct Point {
        size_t frame;
        int32_t x, y;
    };
    std::vector<Point> points;

    Frames()
    {
        std::mt19937 rng(5);
        for (int i = 0; i < 32; ++i) {
            // The remainder is 0 to 72, which gives sizes from 24 to 96; one size serves as both
            // width and height.
            const int size = 24 + int(rng() % 73);
            bytes.push_back(sprite_test::PlainFrame(
                sprite_test::EncodePicture(sprite_test::SpritePicture(size, i % 3 == 0, uint32_t(i)))));
            heights.push_back(uint32_t(size));
            widths.push_back(uint32_t(size));
        }
        for (int i = 0; i < 4096; ++i) {
            const size_t f = rng() % bytes.size();
            // The remainders keep x below the width and y below the height, which MaskAt needs for
            // its unchecked index. A braced list is evaluated left to right, so x is drawn before
            // y on every compiler.
            points.push_back({f, int32_t(rng() % widths[f]), int32_t(rng() % heights[f])});
        }
    }
    FrameWords WordsOf(size_t f) const
    {
        // Points into the stored bytes just past the header, without copying. The result is valid
        // only while this Frames lives and its vectors stay unchanged.
        FrameWords w;
        w.words = bytes[f].data() + kSpriteFrameHeaderBytes;
        w.end = bytes[f].data() + bytes[f].size();
        return w;
    }
};

void BM_PixelTestAtPoints(benchmark::State& state)
{
    const Frames frames;
    for (auto _ : state) {
        int hits = 0;
        for (const Frames::Point& p : frames.points)
            hits += FramePixelDrawn(frames.WordsOf(p.frame), frames.heights[p.frame], p.x, p.y);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.points.size()));
}
BENCHMARK(BM_PixelTestAtPoints)->Unit(benchmark::kMicrosecond);

// Decodes the whole frame into a drawn-pixel mask, then reads the point.
bool MaskAt(const FrameWords& f, uint32_t width, uint32_t height, int32_t px, int32_t py, std::vector<uint8_t>& mask)
{
    using namespace frame_word;
    // Clears what the previous point left behind, so pixels the words don't reach count as not
    // drawn. The caller's buffer is reused and grows only for a larger frame.
    mask.assign(size_t(width) * height, 0);
    const uint8_t* p = f.words;
    uint32_t row = 0, x = 0;
    // Stops after the last row, or when fewer than four bytes remain, so no word is read past the
    // end.
    while (row < height && p + 4 <= f.end) {
        const uint32_t w = LoadFrameWord(p);
        p += 4;
        if (IsRowEnd(w)) {
            ++row;
            x = 0;
            continue;
        }
        uint8_t* line = mask.data() + size_t(row) * width;
        auto put = [&](uint32_t n, bool on) {
            // Pixels beyond the width are dropped, so a word that holds more pixels than the row
            // has left can't spill into the next row.
            for (uint32_t k = 0; k < n && x < width; ++k) line[x++] = on;
        };
        // The low two bits select the word's layout, which decides how many pixels it covers and
        // where their drawn state is found.
        switch (w & 3) {
        case 0: put(5, true); break;
        case 1:
            // Five fields of six bits start at bits 2, 8, 14, 20 and 26; a field of zero is a
            // pixel that isn't drawn.
            for (int k = 0; k < 5; ++k) put(1, ((w >> (2 + 6 * k)) & 0x3F) != 0);
            break;
        case 2:
            // Three pixels, whose drawn flags are bits 3, 12 and 21.
            for (int k = 0; k < 3; ++k) put(1, ((w >> (3 + 9 * k)) & 1) != 0);
            break;
        default:
            // Two runs, each a six-bit length with a drawn flag above it. For 0x8012B the first
            // length is 10 with its flag set and the second is 4 with its flag clear: ten drawn
            // pixels, then four left out.
            put((w >> 2) & 0x3F, (w >> 8) & 1);
            put((w >> 17) & 0x3F, (w >> 23) & 1);
        }
    }
    return mask[size_t(py) * width + size_t(px)] != 0;
}

void BM_DecodeWholeFrameAtPoints(benchmark::State& state)
{
    // Frames is built from a fixed seed, so these are the same frames and points as in
    // BM_PixelTestAtPoints, and the two hit counts can be compared.
    const Frames frames;
    std::vector<uint8_t> mask;
    for (auto _ : state) {
        int hits = 0;
        for (const Frames::Point& p : frames.points)
            hits += MaskAt(frames.WordsOf(p.frame), frames.widths[p.frame], frames.heights[p.frame], p.x, p.y, mask);
        benchmark::DoNotOptimize(hits);
    }
    // One item is one point answered, so the item rates of the two pixel benchmarks compare
    // directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.points.size()));
}
BENCHMARK(BM_DecodeWholeFrameAtPoints)->Unit(benchmark::kMicrosecond);

} // namespace

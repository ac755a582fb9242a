// One world frame with the whole view dirty: the terrain copied into the
// back buffer and 500 queued requests of test-made sprites (mixed sizes,
// translucent runs, some behind terrain, some mirrored dictionary-coded
// ones) composed into a 640x480 5-6-5 back buffer, beside a bare memcpy of
// such a frame; and the draw passes queuing 500 objects of a small world.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/animate_object.h"
#include "objects/object_category.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "core/terrain_detail.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "world/gamestate.h"
#include "world/display_link.h"
#include "world/object_list.h"

namespace {

constexpr int kRequests = 500;
// Effect and interface sprites with fixed paths, from small to large.
constexpr int kSprites[] = {272, 273, 274, 275, 276, 277, 278, 279, 280, 282};
constexpr int kDictSprite = 282;  // dictionary-coded, drawn mirrored

struct ComposeScene {
    TempDir dir;
    ColourTables colours;
    SpriteManager sprites;
    DisplayManager display{nullptr};
    std::vector<DrawQueue::Args> requests;
    uint8_t savedMmx = HasMmx;

    ComposeScene()
    {
        std::mt19937 rng(25);
        sprites.SetProgramDirectory(dir.Path());
        std::vector<uint32_t> dict;
        for (size_t i = 0; i < std::size(kSprites); ++i) {
            const int id = kSprites[i];
            const uint32_t size = 12 + uint32_t(i) * 6;  // 12 .. 66 pixels square
            SpriteFileContents c;
            c.bounds = {-int32_t(size) / 2, -int32_t(size), int32_t(size) / 2, 0};
            for (int k = 0; k < 64; ++k) c.colours[size_t(4 * k)] = uint8_t(k * 4), c.colours[size_t(4 * k + 1)] = 90;
            for (int f = 0; f < 4; ++f) {
                const sprite_test::Rows rows = sprite_test::RandomRows(rng, size, size);
                const int16_t x = int16_t(-int32_t(size) / 2), y = int16_t(-int32_t(size));
                c.frames.push_back(id == kDictSprite ? sprite_test::DictFrame(rows, dict, rng, 0.4, x, y, uint16_t(size))
                                                     : sprite_test::PlainFrame(rows, x, y, uint16_t(size)));
            }
            if (id == kDictSprite) c.version = 4;
            std::filesystem::path path;
            sprites.GetSpriteFileName(path, id);
            const auto bytes = EncodeSpriteFile(c);
            dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
        }
        std::string table(8, '\0');
        const uint32_t length = uint32_t(dict.size() * 4);
        std::memcpy(&table[4], &length, 4);
        table.append(reinterpret_cast<const char*>(dict.data()), dict.size() * 4);
        dir.Write("art/spantable.tab", table);
        sprites.ReadFrameDictionary();
        display.SetDisplayMode(false, 16);
        HasMmx = 1;  // as the program sets it on a processor with SSE2

        // Terrain edges of gentle hills: requests standing low in the view
        // are partly hidden behind the rows in front of them.
        display.rowSegments.Create(32);
        for (int c = 0; c < 32; ++c)
            for (int row = 0; row < 60; ++row) {
                const int key = row * 12 + (c & 1) * 6;
                display.rowSegments.Insert(c, key, key - 20, key - 26, uint8_t(row & 1), 0);
            }
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < kRequests; ++i) {
            DrawQueue::Args a;
            const int id = kSprites[size_t(uniform(0, int(std::size(kSprites)) - 1))];
            a.spriteId = int16_t(id);
            a.firstFrame = uniform(0, 3);
            a.endFrame = a.firstFrame + 1;
            a.x = uniform(0, 448), a.y = uniform(0, 448);
            const SpriteSlot* slot = sprites.GetSpriteSet(id);
            a.clipLeft = a.x + slot->bounds[0], a.clipTop = a.y + slot->bounds[1];
            a.clipRight = a.x + slot->bounds[2], a.clipBottom = a.y + slot->bounds[3];
            a.occlusionRow = i % 5 == 0 ? a.y : -10000;
            a.mirror = id == kDictSprite;
            requests.push_back(a);
        }
    }
    ~ComposeScene() { HasMmx = savedMmx; }
};

void BM_ComposeFrameWholeView500(benchmark::State& st)
{
    ComposeScene scene;
    DisplaySurface* back = &scene.display.Surface(SURFACE_BACK);
    int64_t pixels = 0;
    for (const DrawQueue::Args& a : scene.requests)
        pixels += int64_t(a.clipRight - a.clipLeft) * (a.clipBottom - a.clipTop);
    st.counters["spritePixelsPerFrame"] = double(pixels);
    for (auto _ : st) {
        scene.display.viewClip.grid.MarkLayerAll(DirtyRectGrid::kCurrentLayerAlias);
        for (const DrawQueue::Args& a : scene.requests) scene.display.viewClip.queue.Add(a);
        scene.display.presentRectCount = 0;
        scene.display.ComposeFrame(back);
    }
}
BENCHMARK(BM_ComposeFrameWholeView500)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame565(benchmark::State& st)
{
    std::vector<uint16_t> from(640 * 480, 3), to(640 * 480);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), to.size() * 2);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemcpyFrame565)->Unit(benchmark::kMicrosecond);

// What the objects' display update asks of the display: the view at the
// map's corner and a 20 x 40 box for every sprite.
struct BoxLink : DisplayLink {
    DisplayView GetView() override { return DisplayView{0, 0, 448, 448, 0}; }
    bool GetSpriteBox(int32_t, int32_t box[4]) override
    {
        box[0] = -10, box[1] = -40, box[2] = 10, box[3] = 0;
        return true;
    }
};

// 500 creatures standing on a 128-hex map, all in view, each frame queued
// through both passes (the lower pass steps their display).
struct PassScene {
    BoxLink link;
    bool linked = (SetDisplayLink(&link), true);
    HexMap map;
    std::unique_ptr<Gamestate> state;
    std::unique_ptr<ObjectTypeTable> types = std::make_unique<ObjectTypeTable>();
    DisplayManager display{nullptr};
    PassScene()
    {
        SetHexMapHooks(HexMapHooks{});
        map.Create(2);
        SetObjectTypeTable(nullptr);
        state = std::make_unique<Gamestate>();
        SetGamestate(state.get());
        state->Create();
        types->SetDefaults();
        ObjectType& man = types->Type(0);
        std::strcpy(man.TypeName, "Man");
        man.Category = ToUnderlying(ObjectCategory::Neanderthal);
        man.FrameStride = 4;
        for (AnimationRecord& a : man.Animations) a.Frames = 4, a.Facings = 1, a.StepTime = 16;
        SetObjectTypeTable(types.get());
        for (int c = 0; c < map.width; ++c)
            for (int r = 0; r < map.height; ++r) map.GetCell(c, r)->SetLocalFog(16);
        std::mt19937 rng(5);
        for (int i = 0; i < kRequests; ++i) {
            const WorldPos p = HexToWorld(HexPos{int32_t(2 + rng() % 20), int32_t(2 + rng() % 36), 0});
            auto* o = new AnimateObject;
            if (!o->Init(0, 1, p.x, p.y, p.z, true, false)) delete o;
        }
        display.viewWorldRect = {0, 0, 448, 448};
        display.ComputeVisibleHexes();
    }
    ~PassScene()
    {
        SetDisplayLink(nullptr);
        state.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
};

void BM_QueueWorldView500(benchmark::State& st)
{
    PassScene scene;
    uint32_t clock = 100;
    for (auto _ : st) {
        scene.state->animStep = scene.state->stillAnimStep = clock += 16;
        scene.display.QueueWorldView();
        st.counters["requests"] = scene.display.viewClip.queue.QueuedCount();
        scene.display.viewClip.queue.Drain([](const DrawRequest&) {});
    }
}
BENCHMARK(BM_QueueWorldView500)->Unit(benchmark::kMicrosecond);

}  // namespace

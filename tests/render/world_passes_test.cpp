// The world view's draw passes on a small world: which requests an object,
// a hex item, a wall, a wave or a shadow queues, with which frames, shades,
// colour flags and positions, in which order.
#include "objects/object_type_id.h"
#include "objects/object_world_fixture.h"

#include "console/console_switches.h"
#include "map/hex_item_id.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "support/display_palette.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

using namespace objworld;
using testtypes::kMan;

namespace {

class PassTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        sprites.SetProgramDirectory(dir.Path());
        for (int col = 0; col < map.width; ++col)
            for (int row = 0; row < map.height; ++row) Cell(col, row).SetLocalFog(16);
        links.display.view = DisplayView{0, 0, 448, 448, 0};
        links.display.spriteBox = [](int32_t, int32_t* box) {
            const int32_t b[4] = {-10, -40, 10, 0};
            std::copy(b, b + 4, box);
            return true;
        };
        display.viewWorldRect = {0, 0, 448, 448};
        display.ComputeVisibleHexes();
        std::memset(map.jitterA, 0, sizeof map.jitterA);
        std::memset(map.jitterB, 0, sizeof map.jitterB);
    }

    // Sprite `id` with `frames` frames of 4 x 4 pixels and box (-8, -8, 8, 8)
    // (second box the same); object and item sprites get a path first.
    // The colours are (red, green, blue) for index 1 and half of each for
    // index 2, which frames from `secondFrom` on use, 6 pixels further right.
    void Art(int id, int frames, uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0, int secondFrom = 1000)
    {
        char path[80];
        std::snprintf(path, sizeof path, "Art\\Test\\s%d.sprt", id);
        if (id < 180) std::strcpy(types->Table().Type(id).SpritePath, path);
        if (id > 180 && id < 257) std::strcpy(types->Table().HexItem(id - 180).SpritePath, path);
        SpriteFileContents c;
        c.bounds = {-8, -8, 7, 7};
        const uint8_t colour1[3] = {red, green, blue};
        for (int k = 0; k < 3; ++k) c.colours[size_t(4 + k)] = colour1[k], c.colours[size_t(8 + k)] = colour1[k] / 2;
        for (int i = 0; i < frames; ++i) {
            const int k = i >= secondFrom ? 2 : 1;
            c.frames.push_back(sprite_test::PlainFrame(
                sprite_test::Rows(4, std::vector<uint32_t>{sprite_test::FiveWord({k, k, k, k, 0})}),
                int16_t(i >= secondFrom ? 6 : 0)));
        }
        std::filesystem::path file;
        ASSERT_TRUE(sprites.GetSpriteFileName(file, id));
        const auto bytes = EncodeSpriteFile(c);
        dir.Write(std::filesystem::relative(file, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    }

    std::vector<DrawRequest> Take()
    {
        std::vector<DrawRequest> out;
        display.viewClip.queue.Drain([&](const DrawRequest& r) { out.push_back(r); });
        return out;
    }

    // A man of ten 4-pixel strips per frame, standing on row `row` of a
    // column of his own; null when it could not be made (the caller asserts).
    Probe* Man(int32_t frameTicks = 4, int32_t row = 10)
    {
        ObjectType& t = types->Table().Type(kMan);
        t.FrameStride = 10;
        t.FrameTicks = uint8_t(frameTicks);
        for (AnimationRecord& a : t.Animations) a.Frames = 1, a.Facings = 1, a.FirstImage = 0;
        Art(kMan, 40);
        return Make(kMan, 1, HexPos(nextColumn += 2, row, 0));
    }
    void Place(BaseObject* o, int32_t base)
    {
        o->Images[0] = base;
        const int32_t box[4] = {100, 100, 140, 160};
        std::copy(box, box + 4, o->ScreenRect);
        o->ScreenPos[0] = 120, o->ScreenPos[1] = 160;
    }

    TempDir dir;
    // Each unit a test makes stands on a hex of its own: a unit fills its hex.
    int32_t nextColumn = 8;
    SpriteManager sprites;
    DisplayManager display{nullptr};
};

struct Strips {
    int32_t first, end, shade;
    bool operator==(const Strips&) const = default;
};
std::vector<Strips> StripsOf(const std::vector<DrawRequest>& requests, int16_t sprite, int32_t base)
{
    std::vector<Strips> out;
    for (const DrawRequest& r : requests)
        if (r.spriteId == sprite) out.push_back({r.firstFrame - base, r.endFrame - base, r.shade});
    return out;
}

TEST_F(PassTest, AnObjectInALiquidIsSplitAtTheSurface)
{
    struct Case {
        const char* what;
        LiquidType liquid;
        int32_t depth, frameTicks;
        std::vector<Strips> lower, upper;
    } cases[] = {
        {"dry", LiquidType::None, 0, 4, {}, {{0, 10, 0}}},
        {"knee-deep in the sea", LiquidType::Sea, 3, 4, {{2, 3, 7}, {1, 2, 8}}, {{3, 10, 0}}},
        {"in tar", LiquidType::Tar, 3, 4, {}, {{3, 10, 0}}},
        {"swamp with 8-pixel strips", LiquidType::Swamp, 5, 8, {{1, 2, 4}, {0, 1, 5}}, {{2, 10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* o = Man(c.frameTicks);
        ASSERT_NE(o, nullptr);
        gs->animStep = gs->stillAnimStep = 100 + 16 * uint32_t(&c - cases);  // the display update is due
        o->LiquidKind = c.liquid;
        o->LiquidDepth = c.depth;
        // No strip under the surface answers false (hidden strips count).
        EXPECT_EQ(display.QueueObjectSprite(o, true), c.depth > 0);
        const int32_t base = o->Images[0];
        ASSERT_GE(base, 0);
        EXPECT_EQ(StripsOf(Take(), kMan, base), c.lower);
        Place(o, base);
        EXPECT_TRUE(display.QueueObjectSprite(o, false));
        const auto upper = Take();
        EXPECT_EQ(StripsOf(upper, kMan, base), c.upper);
        for (const DrawRequest& r : upper) EXPECT_EQ(r.flags & DRAW_IGNORE_MARKED_EDGES, DRAW_IGNORE_MARKED_EDGES);
        o->SetObjectFlag(kObjRemoved, true);
    }
}

TEST_F(PassTest, TarredPartsAreTintedAboveOrBelowTheLegs)
{
    Probe* o = Man();
    ASSERT_NE(o, nullptr);
    Place(o, 20);
    auto tinted = [](const std::vector<DrawRequest>& rs) {
        std::vector<std::pair<int32_t, bool>> out;
        for (const DrawRequest& r : rs) out.push_back({r.firstFrame, (r.flags & DRAW_CREATURE_FLAT_ROW) != 0});
        return out;
    };
    o->SetTarred(true);  // tarred above: the bottom 16 pixels stay clean
    display.QueueObjectSprite(o, false);
    EXPECT_EQ(tinted(Take()), (std::vector<std::pair<int32_t, bool>>{{20, false}, {24, true}}));
    o->SetTarred(false);
    o->SetTarSoaked(true);  // tarred legs: the top first, then the tinted legs
    display.QueueObjectSprite(o, false);
    EXPECT_EQ(tinted(Take()), (std::vector<std::pair<int32_t, bool>>{{24, false}, {20, true}}));
    o->SetTarCoated(true);
    display.QueueObjectSprite(o, false);
    EXPECT_EQ(tinted(Take()), (std::vector<std::pair<int32_t, bool>>{{20, true}}));
}

TEST_F(PassTest, ACompanionWithoutAHolderQueuesNothingAndStaysForTheWorldTick)
{
    // The display takes nothing out of the world: what one machine drew
    // would otherwise decide what its saved world holds.
    auto* companion = new BaseObject;
    companion->Type = 120;
    companion->HexPosition = HexPos(10, 10, 0);
    ASSERT_TRUE(gs->drawList->Insert(companion, false));
    EXPECT_FALSE(display.QueueObjectSprite(companion, true));
    EXPECT_EQ(display.viewClip.queue.QueuedCount(), 0);
    bool listed = false;
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) listed = listed || o == companion;
    EXPECT_TRUE(listed);
}

TEST_F(PassTest, HexItemsSplitTheirStripsAtTheSurface)
{
    constexpr int32_t kTree = ToUnderlying(HexItemId::SwampTree), kLilies = ToUnderlying(HexItemId::Lilies), kGiantLilies = ToUnderlying(HexItemId::GiantLilyPads);
    struct Case {
        const char* what;
        int32_t item, strips, level;
        std::vector<Strips> lower, upper;
    } cases[] = {
        // On dry ground the lower pass queues the item's shadow image.
        {"tree on dry ground", kTree, 6, 0, {{0, 1, 0}}, {{0, 6, 0}}},
        {"tree 8 deep in the sea", kTree, 6, 108, {{1, 2, 7}, {0, 1, 8}}, {{2, 6, 0}}},
        {"lilies: only the top floats", kLilies, 5, 108, {}, {{4, 5, 0}}},
        {"lilies level with strip 3", kLilies, 5, 112, {{3, 4, 6}, {2, 3, 7}, {1, 2, 8}}, {{4, 5, 0}}},
        {"giant lily pads", kGiantLilies, 2, 108, {}, {{0, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HexItemRecord& record = types->Table().HexItem(c.item);
        record.ItemFrames = uint8_t(c.strips);
        record.ItemVariant = 0;
        Art(180 + c.item, 40);
        HexCell& cell = Cell(6, 20);
        cell.SetHeight(100);
        cell.SetItemBits(c.item);
        cell.SetLiquid(c.level ? LiquidType::Sea : LiquidType::None);
        cell.SetLiquidLevel(c.level);
        map.SetColumnMark(6, 20, true);
        const int32_t base = map.GetItemFrame(&cell);
        display.QueueHexItemRows(40, 40, true);
        EXPECT_EQ(StripsOf(Take(), int16_t(180 + c.item), base), c.lower);
        display.QueueHexItemRows(40, 40, false);
        const auto upper = Take();
        EXPECT_EQ(StripsOf(upper, int16_t(180 + c.item), base), c.upper);
        ASSERT_FALSE(upper.empty());
        // View position: 21c, 12r, minus the height (lilies: the surface).
        EXPECT_EQ(upper.back().x, 126);
        EXPECT_EQ(upper.back().y, c.item == kTree ? 240 - 100 : 240 - c.level);
        EXPECT_EQ(upper.back().occlusionRow, 240);
    }
}

// The item walk passes over a 32-column word of a row with no item in one
// step and goes on in the band's own columns: even columns in the even
// band, odd ones in the odd band, past one such word or several, and after
// a word that held items. The walk starts at the map's left edge; the view
// shows the 21 columns from `left` on, where the trees to be seen stand.
TEST_F(PassTest, TheItemWalkKeepsEachBandsColumnsPastWordsWithNoItems)
{
    constexpr int32_t kTree = ToUnderlying(HexItemId::SwampTree);
    types->Table().HexItem(kTree).ItemFrames = 2;
    Art(180 + kTree, 40);
    const struct Case {
        const char* what;
        int32_t left;
        std::vector<int32_t> even, odd;  // the columns holding a tree in view
        std::vector<int32_t> unseen;     // trees left of the view
    } cases[] = {
        {"odd columns after an empty word", 30, {}, {33, 35, 47}, {}},
        {"even columns after an empty word", 30, {32, 40}, {}, {}},
        {"both after two empty words", 62, {64, 70}, {65, 67, 79}, {}},
        {"after a word with items, then an empty word", 62, {66}, {71}, {2, 3}},
        {"the first columns of a word after an empty one", 60, {64}, {65}, {}},
    };
    int32_t row = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row += 2;
        for (const std::vector<int32_t>* columns : {&c.even, &c.odd, &c.unseen})
            for (const int32_t col : *columns) {
                Cell(col, row).SetHeight(0);
                Cell(col, row).SetItemBits(kTree);
                map.SetColumnMark(col, row, true);
            }
        display.viewWorldRect = {21 * c.left, 0, 21 * c.left + 448, 448};
        display.visibleHexes[0] = 0;
        display.visibleHexes[2] = c.left + 21;
        auto queuedColumns = [&](int32_t band) {
            display.QueueHexItemRows(band, band, false);
            std::vector<int32_t> columns;
            for (const DrawRequest& r : Take())
                if (r.spriteId == 180 + kTree) columns.push_back(c.left + r.x / 21);
            return columns;
        };
        EXPECT_EQ(queuedColumns(2 * row), c.even);
        EXPECT_EQ(queuedColumns(2 * row + 1), c.odd);
    }
}

TEST_F(PassTest, AWallQueuesItsThreeJoinsBeforeItself)
{
    constexpr int32_t kWall = ToUnderlying(HexItemId::Wall);
    types->Table().HexItem(kWall).ItemFrames = 3;
    Art(180 + kWall, 40);
    for (auto [col, row] : {std::pair{7, 8}, {7, 7}, {6, 8}, {8, 8}}) Cell(col, row).SetHeight(0);
    HexCell& cell = Cell(7, 8);  // odd column: its upper neighbours are in row 8
    cell.SetItemBits(kWall);
    cell.SetItemOwnerBits(3);
    cell.SetWallJoinUp(true);
    cell.SetWallJoinUpLeft(true);
    cell.SetWallJoinUpRight(true);
    map.SetColumnMark(7, 8, true);
    display.QueueHexItemRows(17, 17, false);
    const auto rs = Take();
    ASSERT_EQ(rs.size(), 4u);
    // Half-way to (7, 7), (6, 8) and (8, 8): 21 x 7 = 147 against 147, 126, 168.
    EXPECT_EQ(rs[0].x, 147);
    EXPECT_EQ(rs[0].y, (102 + 90) / 2);
    EXPECT_EQ(rs[1].x, (147 + 126) / 2);
    EXPECT_EQ(rs[2].x, (147 + 168) / 2);
    EXPECT_EQ(rs[3].x, 147);
    EXPECT_EQ(rs[3].y, 102);
    for (const DrawRequest& r : rs) {
        EXPECT_EQ(r.spriteId, 180 + kWall);
        EXPECT_EQ(r.occlusionRow, 102);
    }
}

TEST_F(PassTest, WavesFollowPhaseDepthWindAndCalm)
{
    Art(275, 96), Art(276, 96), Art(277, 96);
    int sounds = 0;
    links.sound.playSound = [&](int32_t id) { sounds += id == 117; };
    const int32_t c = 10, r = 20;  // 2cr = 400
    // unrest 1: a neighbour's storeys at the surface are occupied; 2: a
    // neighbour's ground lies 10 below its water.
    auto wave = [&](uint32_t phase, int32_t depth, int wind, int previous = -1, uint32_t sinceChange = 500,
                    int unrest = 0) {
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                HexCell& n = Cell(c + dc, r + dr);
                n.SetHeight(100);
                n.SetLiquid(LiquidType::Sea);
                n.SetLiquidLevel(100 + depth);
                n.SetStoreys(0);
            }
        if (unrest == 1) Cell(c + 1, r + 1).SetStoreys(1u << ((100 + depth) / 36));
        if (unrest == 2) Cell(c - 1, r).SetHeight(100 + depth - 10);
        map.wind = wind >= 0 ? HexDirection::Of(uint32_t(wind), 0, 1) : HexDirection::Of(0, 0, 0);
        map.previousWind = previous >= 0 ? HexDirection::Of(uint32_t(previous), 0, 1) : HexDirection::Of(0, 0, 0);
        gs->tick = 2048 + phase - 400;
        map.windChangeTick = int32_t(gs->tick - sinceChange);
        display.QueueLiquidEffects();
        std::vector<std::pair<int16_t, int32_t>> out;
        for (const DrawRequest& q : Take())
            if (q.x == 21 * c && q.y == 12 * r - 100 - depth) out.push_back({q.spriteId, q.firstFrame});
        return out;
    };
    using W = std::vector<std::pair<int16_t, int32_t>>;
    EXPECT_EQ(wave(3, 19, 2), W{});
    EXPECT_EQ(wave(3, 20, 2), (W{{275, 3 + 32}}));
    EXPECT_EQ(wave(3, 41, 2), (W{{276, 3 + 32}}));
    EXPECT_EQ(wave(3, 61, 5), (W{{277, 3 + 80}}));
    EXPECT_EQ(wave(16, 61, 5), W{});
    EXPECT_EQ(wave(17, 61, 5), W{});
    EXPECT_EQ(wave(3, 61, -1), W{});
    // Within 15 ticks of a change, a wave begun before it keeps the old wind.
    EXPECT_EQ(wave(9, 30, 1, 4, 5), (W{{275, 9 + 64}}));
    EXPECT_EQ(wave(9, 30, 1, 4, 12), (W{{275, 9 + 16}}));
    // A neighbour's storey at the surface, or its ground near it: no wave.
    EXPECT_EQ(wave(3, 30, 2, -1, 500, 1), W{});
    EXPECT_EQ(wave(3, 30, 2, -1, 500, 2), W{});
    // The sound starts with the wave and only once.
    EXPECT_EQ(sounds, 0);
    wave(0, 30, 2);
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(Cell(c, r).DisplayMark());
    wave(0, 30, 2);
    EXPECT_EQ(sounds, 1);
}

}  // namespace

namespace {

TEST_F(PassTest, ShadowsAndBloodPoolsFollowTheirConditions)
{
    using testtypes::kWoman;
    constexpr int kRaptor = ToUnderlying(ObjectTypeId::Raptor);  // the test table's large animal: category 6
    Art(kWoman, 20), Art(kRaptor, 20), Art(280, 16);
    for (int type : {kWoman, kRaptor}) {
        ObjectType& t = types->Table().Type(type);
        t.TypeFlags.LeavesCorpse = true;
        for (AnimationRecord& a : t.Animations) a.Frames = 4, a.Facings = 1;
    }
    struct Case {
        const char* what;
        int type;
        int32_t decay;
        bool bit6, petrified, lastFrame, blood;
        int32_t effects, liquidAbove;
        // expected: sprite -1 for nothing
        int16_t sprite;
        int32_t frame;
        bool dirty;
        uint32_t flags;
    } cases[] = {
        {"living: its shadow", kWoman, 0, false, false, false, true, 2, 0, kWoman, 7, false, 0},
        {"wading above its level", kWoman, 0, false, false, false, true, 2, 10, -1, 0, false, 0},
        {"effects level 1", kWoman, 0, false, false, false, true, 1, 0, -1, 0, false, 0},
        {"pool at 10", kWoman, 10, true, false, true, true, 2, 0, 280, 5, true, 0},
        {"pool at 11 unmarked", kWoman, 11, true, false, true, true, 2, 0, 280, 5, false, 0},
        {"death not played out", kWoman, 10, true, false, false, true, 2, 0, -1, 0, false, 0},
        {"pool at 40", kWoman, 40, true, false, true, true, 2, 0, 280, 14, false, 0},
        {"pool at 100, any frame", kWoman, 100, true, false, false, true, 2, 0, 280, 15, false, 0},
        {"too old at 129", kWoman, 129, true, false, true, true, 2, 0, -1, 0, false, 0},
        {"no state bit 6", kWoman, 10, false, false, true, true, 2, 0, -1, 0, false, 0},
        {"petrified", kWoman, 10, true, true, true, true, 2, 0, -1, 0, false, 0},
        {"blood off", kWoman, 10, true, false, true, false, 2, 0, -1, 0, false, 0},
        {"green blood off", kRaptor, 10, true, false, true, false, 2, 0, 280, 5, true, DRAW_ROW_509},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        links.shell.blood = c.blood;
        links.shell.effectsLevel = [&] { return c.effects; };
        const int32_t col = nextColumn += 2;
        Probe* o = Make(c.type, 1, HexPos(col, 10, 40));
        ASSERT_NE(o, nullptr);
        Cell(col, 10).SetLiquidLevel(40 + c.liquidAbove);
        o->HexPosition.level = 40;
        o->Images[3] = 7;
        o->ScreenPos[0] = 200, o->ScreenPos[2] = 210;
        const int32_t box[4] = {190, 200, 220, 220};
        std::copy(box, box + 4, o->ExtraSetRect);
        o->CorpseAge = c.decay;  // the field itself: the setter changes the type
        o->SetStatusFlag(kStFlag6, c.bit6);
        o->SetStatusFlag(kStPetrified, c.petrified);
        o->Drawn.frame = c.lastFrame ? 3 : 1;
        display.QueueShadows();
        std::vector<DrawRequest> mine;
        for (const DrawRequest& r : Take())
            if (r.x == 200) mine.push_back(r);
        const bool marked = display.viewClip.grid.LayerRow(display.viewClip.grid.CurrentLayer(), 200 / 32) != 0;
        o->SetObjectFlag(kObjRemoved, true);
        o->SetFlagBit15(true);  // out of the next cases' way
        display.viewClip.grid.SwapLayers();
        display.viewClip.grid.SwapLayers();
        if (c.sprite < 0) {
            EXPECT_TRUE(mine.empty());
            continue;
        }
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0].spriteId, c.sprite);
        EXPECT_EQ(mine[0].firstFrame, c.frame);
        EXPECT_EQ(mine[0].y, 210);
        EXPECT_EQ(mine[0].flags & 0x3FE, c.flags);
        EXPECT_EQ(marked, c.dirty);
    }
}

}  // namespace

namespace {

TEST_F(PassTest, DebugLevelsOneAndTwoMarkEachStaticOrMobileObjectBeforeItsPicture)
{
    struct LevelGuard {
        ~LevelGuard() { DebugDisplayLevel = 0; }
    } guard;
    Cell(10, 10).SetHeight(20);
    Probe* man = Man();
    ASSERT_NE(man, nullptr);
    // A plain object shows no marker.
    BaseObject* plain = Make<BaseObject>(kMan, 1, HexPos(14, 12, 0));
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->IsBaseObject());
    gs->animStep = gs->stillAnimStep = 300;

    struct Case {
        uint32_t level;
        bool marked;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DebugDisplayLevel = c.level;
        gs->animStep = gs->stillAnimStep += 16;
        display.QueueWorldView();
        const std::vector<DrawRequest> all = Take();
        std::vector<size_t> markers;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].spriteId == 272) markers.push_back(i);
        if (!c.marked) {
            EXPECT_TRUE(markers.empty());
            continue;
        }
        ASSERT_EQ(markers.size(), 1u);
        const DrawRequest& m = all[markers[0]];
        // Frame 1 at the hex's top at its ground height, clipped to the
        // object's own screen box, right before the man's upper picture.
        EXPECT_EQ(m.firstFrame, 1);
        EXPECT_EQ(m.endFrame, 2);
        EXPECT_EQ(m.x, 210);
        EXPECT_EQ(m.y, 100);
        EXPECT_EQ(m.occlusionRow, -10000);
        EXPECT_EQ((std::array<int32_t, 4>{m.clipLeft, m.clipTop, m.clipRight, m.clipBottom}),
                  (std::array<int32_t, 4>{man->ScreenRect[0], man->ScreenRect[1], man->ScreenRect[2],
                                          man->ScreenRect[3]}));
        ASSERT_LT(markers[0] + 1, all.size());
        EXPECT_EQ(all[markers[0] + 1].spriteId, kMan);
    }
}

// The world view draws every object its walk of the draw list over the
// visible range's box reaches: a man drawn below that range is drawn when
// his picture rises into the box and he is drawn no more than 2097152 below
// its bottom; a unit further down he is not, however tall his picture; nor
// when his picture stops a unit short of the box; nor when he is drawn more
// than 262144 above its top. (The man stands in the view, so that what he
// queues shows there; his depth and box are set as the cases say.)
TEST_F(PassTest, TheWorldViewDrawsWhatRisesIntoItsRangeFromBelowWithinTheDepthWindow)
{
    links.display.view = DisplayView{0, 12 * 40, 448, 448, 40};
    display.viewWorldRect = {0, 12 * 40, 448, 12 * 40 + 448};
    display.ComputeVisibleHexes();
    const int32_t* range = display.visibleWorldBox;
    const int32_t left = range[0], top = range[1], right = range[2], bottom = range[3];
    ASSERT_EQ(top, 39 * 24576);
    ASSERT_EQ(bottom, 94 * 24576);
    Probe* man = Man(4, 60);
    ASSERT_NE(man, nullptr);
    ASSERT_EQ(gs->drawList->Count(), 1);  // his depth can be set at will
    const int32_t x0 = left + 100000, x1 = std::min(left + 140000, right);
    struct Case {
        const char* what;
        int32_t key;
        int32_t boxTop, boxBottom;
        bool drawn;
    } const cases[] = {
        {"below, rising to the bottom edge, at the window's end", bottom + 2097152, bottom, bottom + 2097152, true},
        {"below, rising to the bottom edge, a unit past the window", bottom + 2097153, bottom, bottom + 2097153, false},
        {"below, rising a unit short of the bottom edge", bottom + 1000000, bottom + 1, bottom + 1000000, false},
        {"below, rising well into the range", bottom + 1500000, top + 100000, bottom + 1500000, true},
        {"above, at the window's top", top - 262144, top + 100000, top + 200000, true},
        {"above, a unit past the window's top", top - 262145, top + 100000, top + 200000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        man->DrawKey = c.key;
        const int32_t box[4] = {x0, c.boxTop, x1, c.boxBottom};
        std::copy(box, box + 4, man->BoundingBox);
        gs->animStep = gs->stillAnimStep += 16;  // the display update is due
        display.QueueWorldView();
        const std::vector<DrawRequest> all = Take();
        const bool drawn =
            std::any_of(all.begin(), all.end(), [](const DrawRequest& r) { return r.spriteId == kMan; });
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(DrawLineTest, LinesAreClippedAndEndBeforeTheirEndPoint)
{
    DisplayManager display{nullptr};
    display.bitsPerPixel = 16;
    const PixelRect screen{0, 0, 640, 480}, view{176, 16, 624, 464};
    struct Case {
        int32_t x0, y0, x1, y1;
        PixelRect clip;
        int32_t firstX, firstY, count;  // count 0: nothing drawn
    } cases[] = {
        {10, 5, 20, 5, screen, 10, 5, 10},
        {20, 5, 10, 5, screen, 10, 5, 10},
        {10, 5, 10, 5, screen, 0, 0, 0},
        {0, 0, 5, 5, screen, 0, 0, 0},
        {100, 20, 700, 20, view, 176, 20, 448},
        {100, 10, 700, 10, view, 0, 0, 0},
        {300, 500, 300, 0, view, 300, 16, 448},
        {170, 100, 170, 200, view, 0, 0, 0},
        {624, 30, 700, 30, view, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> pixels(640 * 480, 0);
        display.DrawLine(pixels.data(), 640, 0xABCD, c.x0, c.y0, c.x1, c.y1, c.clip);
        std::vector<int32_t> lit;
        for (int32_t i = 0; i < 640 * 480; ++i)
            if (pixels[size_t(i)] == 0xABCD) lit.push_back(i);
        ASSERT_EQ(int32_t(lit.size()), c.count) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
        if (c.count == 0) continue;
        EXPECT_EQ(lit.front(), c.firstY * 640 + c.firstX);
        const bool horizontal = c.y0 == c.y1;
        EXPECT_EQ(lit.back(), lit.front() + (c.count - 1) * (horizontal ? 1 : 640));
    }
    // 8-bit pixels take the colour's low byte.
    display.bitsPerPixel = 8;
    std::vector<uint8_t> bytes(640 * 2, 0);
    display.DrawLine(bytes.data(), 640, 0x1234, 3, 1, 9, 1, screen);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x34), 6);
    EXPECT_EQ(bytes[640 + 3], 0x34);
}

class LabelTest : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        display.bitsPerPixel = 16;
        display.labelColours = {0xF800, 0xFFE0, 0x07E0};
        ASSERT_TRUE(back.Create(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 640, 480,
                                platform::PixelFormat::Rgb565));
        ASSERT_TRUE(back.Lock());
        display.viewWorldRect = {0, 0, 448, 448};
        display.ComputeVisibleHexes();
    }
    uint16_t At(int32_t x, int32_t y) const
    {
        return reinterpret_cast<const uint16_t*>(back.GetPixels())[size_t(y) * 640 + size_t(x)];
    }
    // A man of the local player at (10, 10) whose picture covers view
    // pixels (200, 100)-(220, 140), i.e. screen (376, 116)-(396, 156).
    struct HealthProbe : Probe {
        int32_t ratio = 1024;
        int32_t GetHealthRatio() override { return ratio; }
    };
    // Null when it could not be made (the caller asserts).
    template <typename T = HealthProbe>
    T* Unit()
    {
        T* o = Make<T>(kMan, gs->localPlayer, HexPos(nextColumn += 2, 10, 0));
        if (!o) return nullptr;
        o->Images[0] = 0;
        const int32_t box[4] = {-10, -40, 10, 0};
        std::copy(box, box + 4, o->SpriteBox);
        o->ScreenPos[0] = 210, o->ScreenPos[1] = 140;
        const int32_t rect[4] = {200, 100, 220, 140};
        std::copy(rect, rect + 4, o->ScreenRect);
        return o;
    }
    DisplaySurface back;
};

TEST_F(LabelTest, TheHealthBarFillsItsShareInTheMarkColour)
{
    constexpr int32_t kFull = -1;
    struct Case {
        int32_t ratio;
        uint16_t mark;
        int32_t health;  // the ratio the bar shows
        int32_t fillEnd;  // last filled column, or kFull
    } cases[] = {
        {1024, 0x07E0, 1024, kFull},
        {512, 0xFFE0, 512, 0},
        {511, 0xF800, 511, 0},
        {0, 0xF800, 0, 0},
        // Out of range (hit points below 0 or above the maximum): the bar
        // stays within its frame.
        {-300, 0xF800, 0, 0},
        {5000, 0x07E0, 1024, kFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        HealthProbe* o = Unit();
        ASSERT_NE(o, nullptr);
        o->ratio = c.ratio;
        o->Selected = 1;
        int32_t rect[4];
        o->GetSpriteRect(rect);
        const int32_t L = rect[0] + 176, T = rect[1] + 16, R = rect[2] + 176, E = T - 9;
        const int32_t fillEnd = c.fillEnd == kFull ? R + 1 : L - 3 + ((R - L + 6) * c.health >> 10) - 2;
        std::fill_n(reinterpret_cast<uint16_t*>(back.GetPixels()), 640 * 480, uint16_t(0x1111));
        display.DrawObjectLabels(&back);
        for (int32_t x = L - 4; x <= R + 3; ++x) {
            uint16_t want = 0x1111;
            // The colour-0 part starts at the fill's end, one left of the
            // bar when nothing is filled.
            if (x >= std::min(L - 3, fillEnd + 1) && x <= R + 2) want = x > L - 3 && x <= fillEnd ? c.mark : 0;
            EXPECT_EQ(At(x, E + 2), want) << x;
            EXPECT_EQ(At(x, E), x >= L - 3 && x <= R + 2 ? 0 : 0x1111) << x;
        }
        EXPECT_EQ(At(L - 3, T - 3), c.mark);  // a bracket corner
        o->SetObjectFlag(kObjRemoved, true);
    }
}

// The mark's colour turns at half and at full health of the unit's own hit
// points (strength x 10 less the damage), and the bar's 26 pixels fill in
// proportion, rounded down: each threshold at, just below and just above.
TEST_F(LabelTest, TheMarkTurnsAtHalfAndFullHealthOfTheUnitsHitPoints)
{
    constexpr uint16_t kRed = 0xF800, kYellow = 0xFFE0, kGreen = 0x07E0;
    struct Case {
        const char* what;
        uint8_t strength;
        int32_t damage;
        uint8_t state;
        uint16_t mark;
        int32_t fill;  // the bar's share of its 26 pixels: 26 x ratio / 1024, rounded down
    } cases[] = {
        // 2550 hit points: the ratios lie a fraction above or below the
        // thresholds, and are cut, not rounded.
        {"unhurt", 255, 0, 0, kGreen, 26},
        {"one hit point short: 1023.6", 255, 1, 0, kYellow, 25},
        {"a hit point above half: 512.4", 255, 1274, 0, kYellow, 13},
        {"exactly half: 512", 255, 1275, 0, kYellow, 13},
        {"a hit point below half: 511.6", 255, 1276, 0, kRed, 12},
        {"small strength, exactly half", 7, 35, 0, kYellow, 13},
        {"small strength, one below half: 497", 7, 36, 0, kRed, 12},
        {"small strength, one short of full: 1009", 7, 1, 0, kYellow, 25},
        {"no hit points left", 7, 70, 0, kRed, 0},
        {"more damage than hit points", 7, 75, 0, kRed, 0},
        {"under construction is green at any health", 7, 36, 21, kGreen, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* o = Unit<Probe>();
        ASSERT_NE(o, nullptr);
        o->Strength = c.strength;
        o->Damage = c.damage;
        o->State = c.state;
        o->Selected = 1;
        int32_t rect[4];
        o->GetSpriteRect(rect);
        const int32_t L = rect[0] + 176, T = rect[1] + 16, R = rect[2] + 176, E = T - 9;
        ASSERT_EQ(R - L + 6, 26);
        std::fill_n(reinterpret_cast<uint16_t*>(back.GetPixels()), 640 * 480, uint16_t(0x1111));
        display.DrawObjectLabels(&back);
        for (int32_t row = E + 1; row <= E + 3; ++row) {
            int32_t marked = 0;
            for (int32_t x = L - 3; x <= R + 2; ++x) {
                const uint16_t pixel = At(x, row);
                if (pixel == c.mark) ++marked;
                else EXPECT_EQ(pixel, 0) << x;
            }
            // The fill starts next to the bar's left edge and ends two short
            // of its share.
            EXPECT_EQ(marked, std::max(c.fill - 2, 0)) << "row " << row;
            if (c.fill > 2) {
                EXPECT_EQ(At(L - 2, row), c.mark);
            }
        }
        EXPECT_EQ(At(L - 3, T - 3), c.mark);  // a bracket corner
        o->SetObjectFlag(kObjRemoved, true);
    }
}

TEST_F(LabelTest, TheUnitIconSettingChoosesWhoShowsAnIcon)
{
    const int32_t local = gs->localPlayer, other = local == 1 ? 2 : 1;
    struct Case {
        const char* what;
        int type, owner;
        int32_t setting;
        bool selected, wanted;
        int32_t frame;
    } cases[] = {
        {"all: own member hunting", kMan, local, 2, false, true, 2},
        {"selected only: unselected", kMan, local, 1, false, false, 2},
        {"selected only: selected", kMan, local, 1, true, true, 2},
        {"all: another player's", kMan, other, 2, false, false, 2},
        {"all: own hut: its own action", testtypes::kHut, local, 2, false, false, 23},
        {"all: own planned site", kPlannedSite, local, 2, false, true, 9},
        {"commands: selected member", kMan, local, 0, true, false, 2},
        {"commands: selected site", kPlannedSite, local, 0, true, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe* o = Make(c.type, c.owner, HexPos(12, 12, 0), true);
        ASSERT_NE(o, nullptr);
        o->SetJob(ToUnderlying(JobId::Hunt));
        o->Selected = c.selected ? 1 : 0;
        EXPECT_EQ(DisplayManager::WantsUnitIcon(*o, c.setting, local), c.wanted);
        EXPECT_EQ(DisplayManager::UnitIconFrame(*o), c.frame);
        o->SetObjectFlag(kObjRemoved, true);
    }
}

}  // namespace

namespace {

// A screen that takes every mode in 5-6-5.
struct Screen565 : DisplayDevice {
    bool SetMode(bool, int32_t depth, platform::PixelFormat& format) override
    {
        format = depth == 8 ? platform::PixelFormat::Indexed8 : platform::PixelFormat::Rgb565;
        return true;
    }
    void Present(const uint32_t*) override {}
};
// The main window of a machine of memory class 2: a view-sized terrain buffer.
struct SmallHost : DisplayHost {
    uint32_t MemoryClass() override { return 2; }
};

class WorldFrameTest : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        WriteTestPalette(dir);
        colours.SetDataFolder(dir.Path());
        SetDisplayHost(&host);
        display.SetDevice(&screen);
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        display.viewWorldRect = {0, 0, 448, 448};
        display.ComputeVisibleHexes();
    }
    void TearDown() override
    {
        display.ReleaseDisplay(false);
        SetDisplayHost(nullptr);
        PassTest::TearDown();
    }
    uint16_t At(int32_t viewX, int32_t viewY)
    {
        const DisplaySurface& back = display.Surface(SURFACE_BACK);
        uint16_t v;
        std::memcpy(&v, back.surface->Pixels() + 2 * (size_t(viewY + 16) * 640 + size_t(viewX + 176)), 2);
        return v;
    }
    uint16_t Colour(int id, int index)
    {
        return reinterpret_cast<const uint16_t*>(colours.BuildSpriteTable(id, 0, -1, -1, -1, -1, -1))[index];
    }
    ColourTables colours;
    Screen565 screen;
    SmallHost host;
};

TEST_F(WorldFrameTest, AFrameOfASmallWorldShowsItsUnitsItemsShadowsAndWavesInPlace)
{
    constexpr int kTree = ToUnderlying(HexItemId::SwampTree), kTreeSprite = 180 + kTree;
    // The terrain: one colour everywhere.
    BltEffects fill;
    fill.fillColour = 0x0821;
    ASSERT_TRUE(display.Surface(SURFACE_TERRAIN).Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill));

    // A man at (10, 10) on flat ground, with a shadow image beside him.
    ObjectType& man = types->Table().Type(kMan);
    man.FrameStride = 10;
    man.ArtFlags.HasExtraSet = true;
    for (AnimationRecord& a : man.Animations) a.Frames = 1, a.Facings = 1, a.FirstImage = 0;
    Art(kMan, 40, 250, 20, 20, 11);
    links.display.spriteExtraBox = links.display.spriteBox;
    Cell(10, 10).SetHeight(0);
    Probe* unit = Make(kMan, 1, HexPos(10, 10, 0));
    ASSERT_NE(unit, nullptr);
    gs->animStep = gs->stillAnimStep = 400;

    // A tree at (6, 20), ground 100.
    HexItemRecord& tree = types->Table().HexItem(kTree);
    tree.ItemFrames = 6;
    tree.ItemVariant = 0;
    Art(kTreeSprite, 40, 20, 250, 20);
    HexCell& treeCell = Cell(6, 20);
    treeCell.SetHeight(100);
    treeCell.SetItemBits(kTree);
    map.SetColumnMark(6, 20, true);

    // Calm sea 30 deep around (14, 24), a small wave in phase 3 there.
    Art(275, 96, 20, 20, 250);
    for (int c = 13; c <= 15; ++c)
        for (int r = 23; r <= 25; ++r) {
            HexCell& sea = Cell(c, r);
            sea.SetHeight(100);
            sea.SetLiquid(LiquidType::Sea);
            sea.SetLiquidLevel(130);
            sea.SetStoreys(0);
        }
    map.wind = HexDirection::Of(2, 0, 1);
    gs->tick = 2048 + 3 - 2 * 14 * 24;
    map.windChangeTick = int32_t(gs->tick - 500);

    display.QueueWorldView();
    display.ComposeFrame(&display.Surface(SURFACE_BACK));

    // The man's picture at his hex's view position, his shadow 6 to the right.
    EXPECT_EQ(unit->ScreenPos[0], 210);
    EXPECT_EQ(unit->ScreenPos[1], 120);
    EXPECT_EQ(At(211, 121), Colour(kMan, 1));
    EXPECT_EQ(At(217, 121), Colour(kMan, 2));
    // The tree's trunk strip at 21 x 6, 12 x 20 - 100.
    EXPECT_EQ(At(127, 141), Colour(kTreeSprite, 1));
    // The wave on the surface at 21 x 14, 12 x 24 - 130.
    EXPECT_EQ(At(295, 159), Colour(275, 1));
    // Everything else shows the terrain.
    EXPECT_EQ(At(400, 400), 0x0821);
    EXPECT_EQ(At(230, 121), 0x0821);
    EXPECT_EQ(display.viewClip.queue.QueuedCount(), 0);
}

}  // namespace

namespace {

TEST_F(PassTest, AnArrowFlameSitsAtTheTipOfItsFacingAndNeedsTheArrowsFrame)
{
    constexpr int kArrow = ToUnderlying(ObjectTypeId::Arrow);
    Art(kArrow, 2), Art(279, 8);
    Probe* arrow = Make(kArrow, 1, HexPos(10, 10, 0), true);
    ASSERT_NE(arrow, nullptr);
    arrow->ScreenPos[0] = 200, arrow->ScreenPos[1] = 150;
    const SpriteFrameRect f = sprites.GetSpriteSet(kArrow)->GetFrameRect(1);
    const int32_t left = 200 + f.x, top = 150 + f.y, right = left + f.width, bottom = top + f.height;
    struct Case {
        int8_t facing;
        int32_t x, y;
    } cases[] = {{0, right, bottom}, {-1, right, bottom}, {5, right, top}, {8, left, bottom}, {11, left, top}};
    for (const Case& c : cases) {
        arrow->Facing = c.facing;
        arrow->Images[0] = 1;
        display.QueueArrowFlame(arrow, true);
        const auto rs = Take();
        ASSERT_EQ(rs.size(), 1u) << int(c.facing);
        EXPECT_EQ(rs[0].spriteId, 279);
        EXPECT_EQ(rs[0].x, c.x) << int(c.facing);
        EXPECT_EQ(rs[0].y, c.y) << int(c.facing);
    }
    // Without the arrow's frame there is no tip: nothing is queued.
    arrow->Images[0] = 7;
    display.QueueArrowFlame(arrow, true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PassTest, SawdustWithoutAnimationFramesShowsItsFirstFrame)
{
    constexpr int kSawdust = ToUnderlying(ObjectTypeId::Sawdust);
    ObjectType& t = types->Table().Type(kSawdust);
    t.FrameStride = 2;
    t.Animations[0].Frames = 0;
    Art(kSawdust, 4);
    Probe sawdust;
    sawdust.Type = kSawdust;
    sawdust.HexPosition = HexPos(10, 10, 0);
    const int32_t box[4] = {100, 100, 140, 160};
    std::copy(box, box + 4, sawdust.ScreenRect);
    gs->tick = 77;
    EXPECT_TRUE(display.QueueObjectSprite(&sawdust, false));
    const auto rs = Take();
    ASSERT_FALSE(rs.empty());
    EXPECT_EQ(rs[0].firstFrame, 0);
    EXPECT_EQ(rs[0].endFrame, 2);
}

}  // namespace

namespace {

TEST_F(WorldFrameTest, AGroupDigitTakesTheBottomLeftCornerInRed)
{
    // The icon sheet's frame 0 is 5 wide (half: 2); the small font's glyph
    // for '3' is frame 51.
    Art(297, 30, 200, 200, 200);
    Art(332, 60, 90, 160, 220);
    ObjectType& man = types->Table().Type(kMan);
    man.FrameStride = 1;
    for (AnimationRecord& a : man.Animations) a.Frames = 1, a.Facings = 1, a.FirstImage = 0;
    Art(kMan, 4, 250, 20, 20);
    // A picture 20 wide: the digit and the icon sit at its two bottom corners.
    links.display.spriteImageRect = [](int32_t, int32_t, int32_t* r) {
        r[0] = -10, r[1] = -40, r[2] = 20, r[3] = 40;
        return true;
    };
    Probe* unit = Make(kMan, 1, HexPos(10, 10, 0));
    ASSERT_NE(unit, nullptr);
    unit->Selected = 1;
    unit->ControlGroup = 3;
    unit->Damage = unit->GetMaxHitPoints() * 3 / 4;  // badly hurt: the marks are red
    gs->animStep = gs->stillAnimStep = 400;
    display.QueueWorldView();
    display.ComposeFrame(&display.Surface(SURFACE_BACK));
    int32_t rect[4];
    unit->GetSpriteRect(rect);
    const int32_t L = rect[0], B = rect[3];
    const int32_t halfW = sprites.GetSpriteSet(297)->GetFrameRect(0).width / 2;
    const uint16_t red = reinterpret_cast<const uint16_t*>(colours.BuildSpriteTable(524, 0, -1, -1, -1, -1, -1))[1];
    EXPECT_EQ(At(L - halfW, B), red);
    EXPECT_NE(red, Colour(332, 1));
    // The bottom-left bracket is left out where the digit sits; the top-left one is drawn.
    for (uint32_t colour : display.labelColours) EXPECT_NE(At(L - 3, B + 3), uint16_t(colour));
    EXPECT_EQ(At(L - 3, rect[1] - 3), uint16_t(display.labelColours[0]));  // health below half: red
}

}  // namespace

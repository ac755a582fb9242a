// Picking on the main window: the hex under a point with heights, objects hit
// on their drawn pixels (plain and dictionary-coded sprites) before their
// boxes, the front object first, and hex items found around the point.
#include "app/main_window.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "support/fake_links.h"
#include "world/gamestate.h"
#include "world/test_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace sprite_test;

constexpr int kWalkerA = 20, kWalkerB = 21, kDictWalker = 22, kEngine = 23;
constexpr int kStoneItem = ToUnderlying(HexItemId::Stone);
constexpr int kViewLeft = 176, kViewTop = 16; // the view's first place on screen

// Ten by ten pixels, anchored at the bottom middle, with a two-pixel
// transparent gap in columns 4 and 5 of every row.
Rows GapRows()
{
    return Rows(10, std::vector<uint32_t>{RunsWord({4, true, 0, 1}, {2, false, 0, 0}), RunsWord({4, true, 0, 1}, {})});
}

class ViewPickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        links.session.networkGameOpen = [] { return true; };
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        SetObjectTypeTable(&types);
        gs->Create();
        ASSERT_TRUE(map.Create(2));
        sprites.SetProgramDirectory(dir.Path());

        for (int t : {kWalkerA, kWalkerB, kDictWalker, kEngine}) {
            ObjectType& type = types.Type(t);
            std::snprintf(type.SpritePath, sizeof type.SpritePath, "art\\type%d.sprt", t);
            type.Category = 6;
            type.MovementClass = 7;
            type.FrameStride = 1;
        }
        types.Type(kEngine).Category = 9;
        types.Type(kEngine).MovementClass = 9;
        std::snprintf(types.HexItem(kStoneItem).SpritePath, sizeof types.HexItem(kStoneItem).SpritePath,
                      "art\\stone.sprt");
        types.HexItem(kStoneItem).ItemFrames = 1;

        WriteSprite("art\\type20.sprt", PlainFrame(GapRows(), -5, -10));
        WriteSprite("art\\type21.sprt", PlainFrame(GapRows(), -5, -10));
        WriteSprite("art\\type23.sprt", PlainFrame(GapRows(), -5, -10));
        // The item: a 4 x 4 block drawn 30 pixels above its hex.
        WriteSprite("art\\stone.sprt", PlainFrame(Rows(4, std::vector<uint32_t>{RunsWord({4, true, 0, 2}, {})}), 0, -30));
        // A dictionary-coded sprite and the frame dictionary it reads.
        std::vector<uint32_t> dictionary;
        std::mt19937 rng(7);
        WriteSprite("art\\type22.sprt", DictFrame(GapRows(), dictionary, rng, 0.9, -5, -10), 4);
        std::string table(8, '\0');
        const uint32_t bytes = uint32_t(dictionary.size() * 4);
        std::memcpy(&table[4], &bytes, 4);
        table.append(reinterpret_cast<const char*>(dictionary.data()), bytes);
        dir.Write("art/spantable.tab", table);
        sprites.LoadSpanTable();
    }
    void TearDown() override
    {
        for (auto& o : objects) map.UnlinkObject(o.get());
        objects.clear();
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }

    void WriteSprite(const std::string& path, std::vector<uint8_t> frame, uint16_t version = 3)
    {
        SpriteFileContents art;
        art.version = version;
        art.subVersion = version == 3 ? 2 : 0;
        art.bounds = {-5, -30, 5, 0};
        art.frames.push_back(std::move(frame));
        const auto bytes = EncodeSpriteFile(art);
        std::string rel = path;
        for (char& c : rel)
            if (c == '\\') c = '/';
        dir.Write(rel, std::string(bytes.begin(), bytes.end()));
    }

    // An owned object standing on a hex near the view's (272, 110), drawn
    // with its anchor at screen (x, y), its box the picture's.
    ListedObject& Place(int type, int32_t x, int32_t y, int32_t key)
    {
        auto o = std::make_unique<ListedObject>(key);
        o->Type = type;
        o->owner = 1;
        o->HexPosition = HexPos(13, 11, 30);
        o->ScreenPos[0] = x - kViewLeft;
        o->ScreenPos[1] = y - kViewTop;
        o->Images[0] = 0;
        const int32_t box[4] = {-5, -10, 5, 0};
        std::memcpy(o->SpriteBox, box, sizeof box);
        map.LinkObject(o.get());
        objects.push_back(std::move(o));
        return *objects.back();
    }

    FakeLinks links;
    TempDir dir;
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    HexMap map;
    SpriteManager sprites;
    DisplayManager display{nullptr};
    MainWindow window;
    std::vector<std::unique_ptr<ListedObject>> objects;
};

TEST_F(ViewPickingTest, TheHexUnderAPointTakesHeightsIntoAccount)
{
    // Column 12 is even: the top of hex (12, r) at height 30 lies at
    // 12 r - 30 in world pixels; the view shows the world from (176, 16).
    struct Case {
        int32_t worldY;
        int32_t row;
    } const cases[] = {
        {90, 10},  // exactly on the top edge of row 10
        {96, 10},  // as far from both tops: the upper hex
        {97, 11},  // nearer to the top of row 11
        {102, 11},
    };
    const int32_t x = 12 * 21; // screen x = world x while the view shows the world from its own corner
    for (const Case& c : cases) {
        const HexPos p = window.ScreenToHex(x, c.worldY);
        EXPECT_EQ(p, HexPos(12, c.row, 30)) << c.worldY;
    }
    // A raised hex in front covers the hexes behind it.
    map.GetCell(12, 12)->SetHeight(60);
    EXPECT_EQ(window.ScreenToHex(x, 90), HexPos(12, 12, 60));
    EXPECT_EQ(window.ScreenToHex(x, -100), HexPos::None()) << "above every hex of the column";
}

TEST_F(ViewPickingTest, DrawnPixelsWinOverBoxesAndTheFrontObjectFirst)
{
    ListedObject& a = Place(kWalkerB, 276, 116, 5);
    // Pixel columns 271..274 and 277..280, rows 106..115.
    EXPECT_EQ(window.PickObject(272, 110, false, false), &a);
    EXPECT_EQ(window.PickObject(275, 110, false, false), &a) << "the gap: a walker is found by its box";
    EXPECT_EQ(window.PickObject(284, 110, false, false), &a) << "near the box";
    EXPECT_EQ(window.PickObject(287, 110, false, false), nullptr);

    ListedObject& b = Place(kWalkerA, 276, 116, 5);
    EXPECT_EQ(window.PickObject(272, 110, false, false), &b) << "equal keys: the lower type";
    ListedObject& front = Place(kDictWalker, 280, 116, 9);
    EXPECT_EQ(window.PickObject(276, 110, false, false), &front) << "dictionary-coded pixel of the front object";
    EXPECT_EQ(window.PickObject(279, 110, false, false), &b) << "the front object's gap shows the pixel behind";
    front.DrawKey = 1;
    EXPECT_EQ(window.PickObject(277, 110, false, false), &b);
}

TEST_F(ViewPickingTest, AMirroredPictureIsHitWhereItIsDrawn)
{
    // Behind: columns 271..274 and 277..280 drawn. In front, anchored at
    // 280: laid as stored its columns 275..278 and 281..284 are drawn and
    // 279..280 left open; mirrored about the anchor each row runs leftwards
    // from 285, so 276..279 and 282..285 are drawn and 280..281 left open.
    ListedObject& behind = Place(kWalkerA, 276, 116, 5);
    ListedObject& front = Place(kDictWalker, 280, 116, 9);
    struct Case {
        bool mirrored;
        int32_t x;
        BaseObject* picked;
    } const cases[] = {
        {false, 279, &behind}, // the front picture's gap shows the one behind
        {false, 276, &front},
        {true, 279, &front},   // drawn there only when mirrored
        {true, 280, &behind},  // the mirrored picture's gap
        {true, 284, &front},
    };
    for (const Case& c : cases) {
        if (c.mirrored) front.ObjectFlags |= kObjMirrored;
        else front.ObjectFlags &= ~kObjMirrored;
        EXPECT_EQ(window.PickObject(c.x, 110, false, false), c.picked) << "mirrored " << c.mirrored << " x " << c.x;
    }
    // Only the dictionary-coded blitters lay a frame mirrored: a plain
    // picture asked to be mirrored is drawn and hit as stored.
    // An engine is found by a pixel alone: drawn at 271..274 and 277..280.
    ListedObject& engine = Place(kEngine, 276, 146, 5);
    engine.ObjectFlags |= kObjMirrored;
    EXPECT_EQ(window.PickObject(271, 140, false, false), &engine);
    EXPECT_EQ(window.PickObject(281, 140, false, false), nullptr);
}

TEST_F(ViewPickingTest, OtherClassesNeedAPixelUnlessAnyClassIsAsked)
{
    ListedObject& engine = Place(kEngine, 276, 116, 5);
    EXPECT_EQ(window.PickObject(272, 110, false, false), &engine);
    EXPECT_EQ(window.PickObject(275, 110, false, false), nullptr) << "box only";
    EXPECT_EQ(window.PickObject(275, 110, false, true), &engine);
    EXPECT_EQ(window.PickObject(291, 126, false, true), &engine) << "10 pixels right of and below the box";
    EXPECT_EQ(window.PickObject(292, 126, false, true), nullptr);
}

TEST_F(ViewPickingTest, ScreenBoxesOfObjects)
{
    ListedObject& a = Place(kWalkerA, 276, 116, 5);
    int32_t rect[4];
    ASSERT_TRUE(window.GetObjectScreenRect(rect, &a));
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{271, 106, 281, 116}));
    EXPECT_FALSE(window.GetObjectScreenRect(rect, nullptr));
    EXPECT_TRUE(window.ObjectInScreenRect(300, 130, 281, 116, &a)) << "corners in any order, touching";
    EXPECT_FALSE(window.ObjectInScreenRect(300, 130, 282, 117, &a));
    EXPECT_TRUE(window.ObjectInScreenRect(282, 117, 282, 117, &a)) << "a click covers 3 x 3 pixels";
    EXPECT_FALSE(window.ObjectInScreenRect(283, 118, 283, 118, &a));
}

TEST_F(ViewPickingTest, HexItemsAreFoundOnTheirPictureAroundThePoint)
{
    HexCell& cell = *map.GetCell(14, 20);
    cell.SetItemBits(kStoneItem);
    map.SetColumnMark(14, 20, true);
    // The item's hex top lies at (294, 240 - 30) in world pixels; its 4 x 4
    // picture starts 30 pixels higher.
    const int32_t x = 14 * 21, y = 12 * 20 - 30 - 30;
    HexPos hex;
    int32_t item = 0;
    ASSERT_TRUE(window.PickHexItem(x + 1, y + 2, &hex, &item));
    EXPECT_EQ(hex, HexPos(14, 20, 30));
    EXPECT_EQ(item, kStoneItem);
    EXPECT_FALSE(window.PickHexItem(x + 5, y + 2, &hex, &item));
    EXPECT_FALSE(window.PickHexItem(x + 1, y + 2, nullptr, &item));
}

} // namespace

// Picking on the main window: the hex under a point with heights, objects hit
// on their drawn pixels (plain and dictionary-coded sprites) before their
// boxes, the front object first, and hex items found around the point.
#include "app/fake_shell.h"
#include "app/main_window.h"
#include "audio/sound_manager.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "support/queued_commands.h"
#include "support/world_host.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/object_list.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "platform/input.h"
#include "platform/temp_dir.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "support/fake_links.h"
#include "world/gamestate.h"
#include "world/test_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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


// A selected guard of the local player and a foe side by side: wherever the
// foe is the picture drawn under the pointer, the pointer shows the attack
// and a click sends the guard against the foe.
class FoeBesideGuardTest : public ViewPickingTest {
protected:
    // A person whose answers come from plain fields.
    class Person : public ListedObject {
    public:
        bool IsSelected() override { return selected; }
        bool CanBeSelected(bool, bool) override { return true; }
        int32_t ComputeDamage(BaseObject*, int32_t mode) override { return mode == 1 ? 10 : 0; }
        // Its tribe's alliances, as one answer for every other object.
        bool IsFriendly(BaseObject*) override { return allied; }
        bool selected = false, allied = false;
    };
    static constexpr int kLocal = 1, kRival = 2, kGuardJob = 14, kClub = 8;
    static constexpr int kGuardType = kWalkerA, kFoeType = kWalkerB;

    void SetUp() override
    {
        ViewPickingTest::SetUp();
        if (HasFatalFailure()) return;
        map.LoadTerrainTypes(0);
        for (int i = 0; i < map.GetHexCount(); ++i) {
            map.GetCells()[i].SetExploredMask(0xff);
            map.GetCells()[i].SetLocalFog(31);
        }
        gs->mode = kModeRunning;
        gs->localPlayer = kLocal;
        links.display.view.width = 448;
        links.display.view.height = 448;
        types.Type(kGuardType).ItemKinds[kClub].MaxDamage = 20;
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();
        SetTheNetSession(&session);
        SetCommandSender(&sender);
        cursor.SetShape(CursorShape::Normal);
        // Something drawn before everyone, far from the view, as the world
        // always has: a key equal to the list's first key goes in front of it.
        ground.Type = kWalkerA;
        ASSERT_TRUE(gs->drawList->Insert(&ground, true));
    }
    void TearDown() override
    {
        shell.reset();
        gs->drawList->Remove(&ground, true);
        TearDownPeople();
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        ViewPickingTest::TearDown();
    }
    void TearDownPeople()
    {
        window.SelectObject(nullptr);
        window.selectedCount = 0;
        for (Person* p : people) {
            map.UnlinkObject(p);
            gs->GetPlayerList(p->owner)->Remove(p);
            gs->objectList->Unlink(p);
            gs->drawList->Remove(p, true);
        }
        people.clear();
        owned.clear();
    }

    // A person standing with its anchor at screen (x, y), world row `worldY`
    // (the draw list orders by it; equal rows are drawn in the order the
    // people came), its box that of its picture.
    Person& Stand(int type, int owner, int32_t x, int32_t y, int32_t worldY)
    {
        auto p = std::make_unique<Person>();
        p->Id = int32_t(owned.size()) + 1;
        p->Type = type;
        p->owner = p->lastOwner = int8_t(owner);
        p->HexPosition = HexPos(13, 11, 30);
        p->WorldPosition = WorldPos{13 * 21 * 1024, worldY, 30 * 1024};
        p->Images[0] = 0;
        const int32_t box[4] = {-5, -10, 5, 0};
        std::memcpy(p->SpriteBox, box, sizeof box);
        MoveTo(*p, x, y);
        EXPECT_TRUE(gs->drawList->Insert(p.get(), false));
        EXPECT_TRUE(gs->objectList->InsertSorted(p.get(), 0));
        EXPECT_TRUE(gs->GetPlayerList(owner)->PushBack(p.get()));
        map.LinkObject(p.get());
        people.push_back(p.get());
        owned.push_back(std::move(p));
        return *people.back();
    }
    void MoveTo(Person& p, int32_t x, int32_t y)
    {
        p.ScreenPos[0] = x - kViewLeft;
        p.ScreenPos[1] = y - kViewTop;
        for (int i = 0; i < 4; ++i) p.ScreenRect[i] = p.SpriteBox[i] + p.ScreenPos[i % 2];
    }
    Person& Guard(int32_t x, int32_t y, int32_t worldY)
    {
        Person& g = Stand(kGuardType, kLocal, x, y, worldY);
        g.job = kGuardJob;
        g.item = kClub;
        g.commandable = true;
        g.selected = true;
        window.SelectObject(&g);
        window.selectedCount = 1;
        return g;
    }

    // The cursor for the pointer at (x, y), as a pointer move shows it.
    int32_t CursorAt(int32_t x, int32_t y)
    {
        window.OnMouseMove(x, y, 0);
        return cursor.shape();
    }
    // The commands a left click at (x, y) sends.
    std::vector<std::vector<int32_t>> ClickAt(int32_t x, int32_t y)
    {
        queued.Take();
        window.OnLButtonDown(x, y, 0);
        window.OnLButtonUp(x, y, 0);
        return queued.Take();
    }
    std::vector<std::vector<int32_t>> Attack(const Person& guard, const Person& foe)
    {
        return {{kCmdTargetOrder, guard.Id, foe.Id}};
    }

    // Play running as the shell sees it, the guard selected, and a foe
    // standing clear of it whose picture holds the point (kOverFoeX,
    // kOverFoeY).
    struct GuardAndFoe {
        Person& guard;
        Person& foe;
    };
    GuardAndFoe FoeClearOfTheGuard()
    {
        shell = std::make_unique<FakeShell>();
        shell->worldExists = true;
        shell->mode = 3;
        Person& guard = Guard(276, 116, 200000);
        return {guard, Stand(kFoeType, kRival, 340, 116, 200000)};
    }
    static constexpr int32_t kOverFoeX = 341, kOverFoeY = 110;

    WorldHost host;
    NetSession session{&host};
    CommandSender sender;
    QueuedCommands queued{session};
    SoundManager sound;
    PanelManager panels;
    MouseCursor cursor;
    std::vector<Person*> people;
    std::vector<std::unique_ptr<Person>> owned;
    ListedObject ground{-1000000};
    std::unique_ptr<FakeShell> shell;
};

// Whether the display draws `a` after (over) `b`: later in the draw list.
bool DrawnOver(const BaseObject& a, const BaseObject& b)
{
    for (const BaseObject* o = b.DrawNext; o; o = o->DrawNext)
        if (o == &a) return true;
    return false;
}

// Guard pixels: columns 271..274 and 277..280 (box 271..281); the foe beside
// it, anchored at 284: columns 279..282 and 285..288. Rows 106..115 both.
TEST_F(FoeBesideGuardTest, TheFoeDrawnUnderThePointerIsAttacked)
{
    struct Case {
        const char* what;
        int32_t guardRow, foeRow; // world rows; the later of equal rows is drawn in front
        bool foeFirst;            // the foe came into the draw list first
        int32_t foeX, x;
        bool guardBoxNarrow;      // the box of the guard's standing picture is narrower than its picture now
    } const cases[] = {
        {"same row, the foe drawn in front, on both pictures", 200000, 200000, false, 284, 279, false},
        {"same row, the foe drawn in front, on both pictures, outside the guard's box", 200000, 200000, false, 284, 279, true},
        {"the foe in front, on both pictures", 200000, 204800, false, 284, 280, false},
        {"the foe in front, on its own picture inside the guard's box", 200000, 204800, false, 284, 281, false},
        {"the foe behind, seen through the guard's gap", 204800, 200000, true, 280, 276, false},
        {"the foe behind, beside the guard", 204800, 200000, true, 284, 282, false},
        {"same row, the foe drawn in front, beside the guard", 200000, 200000, false, 284, 285, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Person* foe = c.foeFirst ? &Stand(kFoeType, kRival, c.foeX, 116, c.foeRow) : nullptr;
        Person& guard = Guard(276, 116, c.guardRow);
        if (!foe) foe = &Stand(kFoeType, kRival, c.foeX, 116, c.foeRow);
        if (c.guardBoxNarrow) {
            guard.SpriteBox[2] = -2;
            MoveTo(guard, 276, 116);
        }
        ASSERT_EQ(DrawnOver(*foe, guard), c.foeRow > c.guardRow || (c.foeRow == c.guardRow && !c.foeFirst));
        EXPECT_EQ(foe->DrawKey == guard.DrawKey, c.foeRow == c.guardRow);
        EXPECT_EQ(window.PickObject(c.x, 110, true, false), foe);
        EXPECT_EQ(CursorAt(c.x, 110), CursorShape::Attack);
        EXPECT_EQ(ClickAt(c.x, 110), Attack(guard, *foe));
        TearDownPeople();
    }
}

// A foe walking down past the guard, one pixel a step: its world row passes
// the guard's, so the draw list moves it from behind the guard to in front.
// Where only the foe is drawn the click attacks at every step; where both
// pictures are drawn the one in front takes the click.
TEST_F(FoeBesideGuardTest, AFoeWalkingPastIsAttackedWhereverItIsDrawnInFront)
{
    const int32_t guardRow = 200000;
    Person& guard = Guard(276, 116, guardRow);
    Person& foe = Stand(kFoeType, kRival, 284, 111, guardRow - 5 * 2048);
    int inFront = 0, behind = 0;
    for (int32_t step = 0; step < 10; ++step) {
        SCOPED_TRACE(step);
        MoveTo(foe, 284, 111 + step);
        foe.WorldPosition.y = guardRow + (step - 5) * 2048;
        gs->drawList->Reposition(&foe);
        // Only the foe is drawn at 281, inside the guard's box.
        EXPECT_EQ(CursorAt(281, 110), CursorShape::Attack);
        EXPECT_EQ(ClickAt(281, 110), Attack(guard, foe));
        // Both are drawn at 279.
        if (DrawnOver(foe, guard)) {
            ++inFront;
            EXPECT_EQ(CursorAt(279, 110), CursorShape::Attack);
            EXPECT_EQ(ClickAt(279, 110), Attack(guard, foe));
        } else {
            ++behind;
            EXPECT_EQ(window.PickObject(279, 110, true, false), &guard);
            EXPECT_EQ(CursorAt(279, 110), CursorShape::Normal) << "the guard's own picture is its icon";
            EXPECT_EQ(ClickAt(279, 110), (std::vector<std::vector<int32_t>>{}));
        }
    }
    EXPECT_EQ(inFront, 5) << "from the guard's row on, the foe is drawn in front";
    EXPECT_EQ(behind, 5);
}


// The pointer stands still over a foe while the foe walks off, comes back
// and dies: each frame shows the pointer for what lies under it now, as a
// move to the same point would.
TEST_F(FoeBesideGuardTest, EachFrameChoosesThePointerForWhatNowLiesUnderIt)
{
    Person& foe = FoeClearOfTheGuard().foe;
    ASSERT_EQ(CursorAt(kOverFoeX, kOverFoeY), CursorShape::Attack);

    // The shape after a frame against the one a move to the same point gives.
    auto frameThenMove = [&] {
        EXPECT_TRUE(window.RunFrame());
        const int32_t afterFrame = cursor.shape();
        return std::make_pair(afterFrame, CursorAt(kOverFoeX, kOverFoeY));
    };
    MoveTo(foe, 400, 116); // walked off
    auto [walkedOff, walkedOffMoved] = frameThenMove();
    EXPECT_NE(walkedOff, CursorShape::Attack) << "the foe walked off";
    EXPECT_EQ(walkedOff, walkedOffMoved);

    MoveTo(foe, 340, 116); // back under the still pointer
    cursor.SetShape(CursorShape::Normal);
    ASSERT_TRUE(window.RunFrame());
    EXPECT_EQ(cursor.shape(), CursorShape::Attack) << "the foe came back";

    // Died: gone from the map and the lists.
    map.UnlinkObject(&foe);
    gs->GetPlayerList(kRival)->Remove(&foe);
    gs->objectList->Unlink(&foe);
    gs->drawList->Remove(&foe, true);
    people.pop_back();
    auto [died, diedMoved] = frameThenMove();
    EXPECT_NE(died, CursorShape::Attack) << "the foe died";
    EXPECT_EQ(died, diedMoved);
}


// After each change below, one frame with the pointer held still shows what
// a move to the same point shows. Each change turns the attack pointer off
// or back on.
TEST_F(FoeBesideGuardTest, AFrameShowsWhatAMoveToTheSamePointShowsAfterEachChange)
{
    const GuardAndFoe scene = FoeClearOfTheGuard();
    Person& guard = scene.guard;
    Person& foe = scene.foe;
    constexpr int32_t x = kOverFoeX, y = kOverFoeY;
    ASSERT_EQ(CursorAt(x, y), CursorShape::Attack);
    auto scrollBy = [&](int32_t dx) {
        window.scrollPending = 1;
        window.scrollDX = dx;
        window.scrollDY = 0;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool attack;
    } const cases[] = {
        {"nothing changed", [] {}, true},
        {"the plain pointer set from elsewhere, as a reload of the art does", [&] {
             cursor.SetShape(CursorShape::Normal);
         }, true},
        {"the foe walked off", [&] { MoveTo(foe, 400, 116); }, false},
        {"the foe walked back", [&] { MoveTo(foe, 340, 116); }, true},
        {"the foe died", [&] { foe.ObjectFlags |= kObjDeleted; }, false},
        {"the foe stands again", [&] { foe.ObjectFlags &= ~uint32_t(kObjDeleted); }, true},
        {"the foe joined the guard's tribe", [&] { foe.owner = foe.lastOwner = kLocal; }, false},
        {"the foe left it again", [&] { foe.owner = foe.lastOwner = kRival; }, true},
        {"Shift held", [] { platform::SetKeyDown(platform::VK_SHIFT, true); }, false},
        {"Shift let go", [] { platform::SetKeyDown(platform::VK_SHIFT, false); }, true},
        {"Alt held", [] { platform::SetKeyDown(platform::VK_MENU, true); }, false},
        {"Alt let go", [] { platform::SetKeyDown(platform::VK_MENU, false); }, true},
        {"the guard let go of", [&] {
             window.SelectObject(nullptr);
             window.selectedCount = 0;
         }, false},
        {"the guard selected again", [&] {
             window.SelectObject(&guard);
             window.selectedCount = 1;
         }, true},
        {"the guard's tribe made an alliance with the foe's, and the world ran a tick", [&] {
             guard.allied = true;
             ++gs->tick;
         }, false},
        {"the alliance ended, and the world ran a tick", [&] {
             guard.allied = false;
             ++gs->tick;
         }, true},
        {"a scroll step moved the view off the foe", [&] { scrollBy(21 * 40); }, false},
        {"a scroll step moved it back", [&] { scrollBy(-21 * 40); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(window.RunFrame());
        const int32_t shown = cursor.shape();
        EXPECT_EQ(shown == CursorShape::Attack, c.attack) << "shown " << shown;
        EXPECT_EQ(shown, CursorAt(x, y)) << "a move to the same point";
    }
}

// Two panels overlap, the front one has the keys, and the pointer stands on
// the one behind. No frame brings that one to the front nor hands it the
// keys, after a jump and a scroll step as on a frame with nothing to do,
// and none chooses a cursor under a panel.
TEST_F(FoeBesideGuardTest, AFrameLeavesThePanelsAsTheyAre)
{
    FoeClearOfTheGuard();
    const UiRect frontAt{300, 80, 420, 140}, backAt{330, 100, 460, 180};
    UiPanel* front = panels.OpenPanel(PANEL_PLAIN, &frontAt);
    UiPanel* back = panels.OpenPanel(PANEL_PLAIN, &backAt);
    ASSERT_TRUE(front && back);
    panels.BringToFront(front);
    panels.SetCapturedPanel(front);
    ASSERT_EQ(panels.GetFrontPanel(), front);
    ASSERT_EQ(panels.PanelUnderPoint(440, 170), back);
    window.pointerX = 440;
    window.pointerY = 170;
    const struct {
        const char* what;
        std::function<void()> before;
    } frames[] = {
        {"a frame with nothing to do", [] {}},
        {"a jump", [&] {
             window.jumpTarget = ViewHex{20, 20, 0};
             window.jumpPending = 1;
         }},
        {"a scroll step", [&] {
             window.scrollPending = 1;
             window.scrollDX = 21;
             window.scrollDY = 12;
         }},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        cursor.SetShape(CursorShape::DragSelect);
        f.before();
        ASSERT_TRUE(window.RunFrame());
        EXPECT_EQ(panels.GetFrontPanel(), front);
        EXPECT_EQ(panels.GetCapturedPanel(), front) << "the keys stay with the front panel";
        EXPECT_EQ(cursor.shape(), CursorShape::DragSelect) << "no cursor is chosen under a panel";
    }
    panels.CloseAllExcept(-1000);
}

// A panel opens over a foe under the still pointer and closes again. The
// frame after it closes chooses the pointer afresh for what then lies
// there: the attack while the foe stands, none once it has walked off or
// died, or its tribe has become a friend, while the panel was open.
TEST_F(FoeBesideGuardTest, AFrameAfterAPanelClosesUnderTheStillPointerChoosesAgain)
{
    const GuardAndFoe scene = FoeClearOfTheGuard();
    Person& guard = scene.guard;
    Person& foe = scene.foe;
    constexpr int32_t x = kOverFoeX, y = kOverFoeY;
    const UiRect over{300, 80, 420, 140};
    const struct {
        const char* what;
        std::function<void()> whileOpen, after;
        bool attack;
        bool pointerOntoPanel = true;  // else the panel opens under the pointer, which shows what it showed
    } cases[] = {
        {"the foe stands", [] {}, [] {}, true},
        {"the foe walked off", [&] { MoveTo(foe, 400, 116); }, [&] { MoveTo(foe, 340, 116); }, false},
        {"the foe died", [&] { foe.ObjectFlags |= kObjDeleted; }, [&] { foe.ObjectFlags &= ~uint32_t(kObjDeleted); },
         false},
        {"the tribes allied", [&] { guard.allied = true; }, [&] { guard.allied = false; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.OnMouseMove(x, y, 0);
        ASSERT_TRUE(window.RunFrame());
        ASSERT_EQ(cursor.shape(), CursorShape::Attack);
        UiPanel* panel = panels.OpenPanel(PANEL_PLAIN, &over);
        ASSERT_NE(panel, nullptr);
        // The pointer on the panel shows the plain pointer.
        const int32_t onPanel = c.pointerOntoPanel ? CursorShape::Normal : CursorShape::Attack;
        if (c.pointerOntoPanel) {
            EXPECT_EQ(CursorAt(x, y), onPanel);
        }
        c.whileOpen();
        ASSERT_TRUE(window.RunFrame());
        EXPECT_EQ(cursor.shape(), onPanel) << "the panel has the pointer";
        panels.DestroyPanel(panel);
        ASSERT_TRUE(window.RunFrame());
        const int32_t shown = cursor.shape();
        EXPECT_EQ(shown == CursorShape::Attack, c.attack) << "shown " << shown;
        // The first move off a panel shows the plain pointer; the choice
        // itself is what the frame must have made.
        window.ChooseCursor(window.ScreenToHex(x, y), window.PickObject(x, y, true, false));
        EXPECT_EQ(shown, cursor.shape()) << "the full choice at the point";
        c.after();
    }
}

} // namespace

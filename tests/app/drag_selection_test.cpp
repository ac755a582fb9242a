// Drag selection on the main window: the box catches the local player's
// units that take orders on explored ground, replaces or (with Shift) adds to
// their selection, leaves other players' selected objects alone, and keeps
// the selection count and the primary object in step. The hotkeys that
// choose, group and centre selections and step through view bookmarks.
#include "app/main_window.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"
#include "platform/input.h"
#include "render/display_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kViewLeft = 176, kViewTop = 16; // the view's first place on screen

// A unit whose selected flag reports its changes to the window's count, as
// the objects' own SetSelected does through the interface link.
class Unit : public ListedObject {
public:
    explicit Unit(MainWindow& w) : window(w) {}
    bool IsSelected() override { return selected; }
    void SetSelected(bool on, bool quiet) override
    {
        if (selected == on) return;
        selected = on;
        if (quiet) return;
        if (on)
            window.SetSelectionCount(window.selectedCount + 1, this, true);
        else
            window.SetSelectionCount(window.selectedCount - 1, nullptr, false);
    }
    bool CanBeSelected(bool, bool) override { return true; }
    uint8_t GetControlGroup() override { return group; }
    void SetControlGroup(uint8_t n) override { group = n; }
    MainWindow& window;
    bool selected = false;
    uint8_t group = 0;
};

class DragSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        KeepDefinitionsIn(types, dir.Path());
        SetObjectTypeTable(&types);
        gs->Create();
        gs->localPlayer = 1;
        gs->humanPlayer[1] = 1;
        ASSERT_TRUE(map.Create(2));
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetExploredMask(0x1);
    }
    void TearDown() override
    {
        // The world frees its objects.
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }

    // A unit of the player whose 10 x 10 box has its top left corner at
    // screen (x, y), drawn at depth `drawKey` (by default its id).
    Unit& Add(int32_t id, int32_t x, int32_t y, int32_t player = 1, std::optional<int32_t> drawKey = {})
    {
        auto* o = new Unit(window);
        o->Id = id;
        o->DrawKey = drawKey.value_or(id);
        o->Type = 0;
        o->owner = int8_t(player);
        o->lastOwner = int8_t(player);
        o->commandable = true;
        o->HexPosition = HexPos(10, 10, 0);
        o->ScreenPos[0] = x - kViewLeft;
        o->ScreenPos[1] = y - kViewTop;
        const int32_t box[4] = {0, 0, 10, 10};
        std::memcpy(o->SpriteBox, box, sizeof box);
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        EXPECT_TRUE(gs->GetPlayerList(player)->PushBack(o));
        objects.push_back(o);
        return *o;
    }

    // A drag from (x1, y1) released at (x2, y2).
    void Drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool shift = false)
    {
        window.pressX = x1;
        window.pressY = y1;
        window.SelectInBox(x2, y2, shift);
    }

    std::vector<int32_t> SelectedIds()
    {
        std::vector<int32_t> ids;
        for (Unit* o : objects)
            if (o->selected) ids.push_back(o->Id);
        return ids;
    }

    TempDir dir;
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
    HexMap map;
    DisplayManager display{nullptr};
    MainWindow window;
    std::vector<Unit*> objects;
};

TEST_F(DragSelectionTest, TheBoxReplacesTheOwnSelectionOrAddsToItWithShift)
{
    Add(1, 200, 100);
    Add(2, 230, 100);
    Unit& far = Add(3, 400, 300);
    Unit& enemy = Add(4, 205, 105, 2); // inside the box, but another player's
    far.SetSelected(true, false);
    enemy.SetSelected(true, false);
    ASSERT_EQ(window.selectedCount, 2);

    Drag(190, 90, 260, 120);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(window.selectedCount, 3);
    EXPECT_EQ(window.selectedId, -1);

    Drag(390, 290, 420, 320, true);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(window.selectedCount, 4);
}

// A drag whose press, moves and release all wait for the window thread
// behind one slow frame is handled as one batch of messages, with no frame
// between them: it still selects, as the same drag spread over frames does.
TEST_F(DragSelectionTest, ADragMadeWithinOneFrameSelects)
{
    gs->mode = kModeRunning;
    Add(1, 200, 100);
    Add(2, 230, 100);
    Add(3, 400, 300);
    const auto point = [](int32_t x, int32_t y) { return platform::MousePointParam(x, y); };
    window.HandleMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, point(190, 90));
    for (int step = 1; step <= 8; ++step)
        window.HandleMessage(platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
                             point(190 + 70 * step / 8, 90 + 30 * step / 8));
    window.HandleMessage(platform::WM_LBUTTONUP, 0, point(260, 120));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(window.selectedCount, 2);
    EXPECT_EQ(window.GetDragAnchor().x, NO_POINT) << "the drag is over once released";
}

TEST_F(DragSelectionTest, ABoxCatchingNothingKeepsTheSelection)
{
    for (int32_t id = 1; id <= 3; ++id) Add(id, 180 + 30 * id, 100).SetSelected(true, false);
    Drag(400, 300, 450, 350);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(window.selectedCount, 3);
}

TEST_F(DragSelectionTest, OneCaughtUnitBecomesThePrimarySelection)
{
    Add(1, 200, 100);
    Unit& other = Add(2, 300, 100);
    other.SetSelected(true, false);
    ASSERT_EQ(window.selectedId, 2);
    Drag(195, 95, 215, 115);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(window.selectedCount, 1);
    EXPECT_EQ(window.selectedId, 1);
    EXPECT_EQ(window.GetEffectiveSelectionCount(), 1);
}

TEST_F(DragSelectionTest, ThinBoxesAreWidenedAndTheEndIsClampedIntoTheView)
{
    Add(1, 200, 100);
    // A vertical line two pixels wide, one pixel left of the unit's box.
    Drag(197, 50, 199, 300);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));

    // A release far left of the view ends at its left edge, short of a unit
    // standing there in screen terms but outside the view.
    Unit& outside = Add(2, 100, 100);
    window.SetSelectionCount(0, nullptr, false);
    for (Unit* o : objects) o->selected = false;
    Drag(215, 95, 0, 115);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));
    EXPECT_FALSE(outside.selected);
}

TEST_F(DragSelectionTest, UnitsThatCannotBeTakenAreNeverCaught)
{
    Unit& computer = Add(1, 200, 100);
    gs->humanPlayer[1] = 0;
    Drag(190, 90, 260, 120);
    EXPECT_FALSE(computer.selected);
    gs->humanPlayer[1] = 1;

    Unit& unexplored = Add(2, 200, 100);
    unexplored.HexPosition = HexPos(20, 20, 0);
    map.GetCell(20, 20)->SetExploredMask(0);
    Unit& noOrders = Add(3, 200, 100);
    noOrders.commandable = false;
    computer.commandable = false;
    Drag(190, 90, 260, 120);
    EXPECT_TRUE(SelectedIds().empty());

    // With no player number every hex counts as explored.
    gs->localPlayer = 0;
    unexplored.owner = unexplored.lastOwner = 0;
    gs->humanPlayer[0] = 1;
    gs->GetPlayerList(1)->Remove(&unexplored);
    ASSERT_TRUE(gs->GetPlayerList(0)->PushBack(&unexplored));
    Drag(190, 90, 260, 120);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{2}));
}

TEST_F(DragSelectionTest, TheCountNamesAPrimaryOnlyForOneObject)
{
    Unit& a = Add(1, 200, 100);
    Unit& b = Add(2, 230, 100);
    a.SetSelected(true, false);
    b.SetSelected(true, false);
    EXPECT_EQ(window.selectedId, -1);
    // Deselecting back to one names the first still-selected object.
    a.SetSelected(false, false);
    EXPECT_EQ(window.selectedCount, 1);
    EXPECT_EQ(window.selectedId, 2);
    b.SetSelected(false, false);
    EXPECT_EQ(window.selectedCount, 0);
    EXPECT_EQ(window.selectedId, -1);
    EXPECT_EQ(window.GetEffectiveSelectionCount(), 0);
    // A primary named without a count still counts as one.
    window.SetSelectedId(2);
    EXPECT_EQ(window.GetEffectiveSelectionCount(), 1);
}

TEST_F(DragSelectionTest, DigitKeysStoreAndRecallGroups)
{
    Unit& a = Add(1, 200, 100);
    Unit& b = Add(2, 230, 100);
    Unit& c = Add(3, 260, 100);
    a.group = 1; // an old member, not selected now
    b.SetSelected(true, false);
    c.SetSelected(true, false);
    window.HandleHotkey('1', false, true, false);
    EXPECT_EQ(a.group, 0);
    EXPECT_EQ(b.group, 1);
    EXPECT_EQ(c.group, 1);

    window.ClearSelection();
    a.SetSelected(true, false);
    for (bool ctrl : {false, true}) window.HandleHotkey('0', false, ctrl, false);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1})) << "0 is no group";
    EXPECT_EQ(b.group, 1);

    window.HandleHotkey('1', false, false, false);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(window.selectedCount, 2);
    window.HandleHotkey('2', false, false, false);
    EXPECT_TRUE(SelectedIds().empty()) << "an empty group clears the selection";
    EXPECT_EQ(window.selectedCount, 0);
}

TEST_F(DragSelectionTest, LetterKeysSelectByJobTypeOrAll)
{
    Unit& guard = Add(1, 200, 100);
    guard.job = 14;
    Unit& builder = Add(2, 230, 100);
    builder.job = 1;
    Unit& campfire = Add(3, 260, 100);
    campfire.Type = 50;
    campfire.HexPosition = HexPos(30, 40, 12);
    Unit& enemyGuard = Add(4, 290, 100, 2);
    enemyGuard.job = 14;
    enemyGuard.commandable = false; // takes no orders from this player

    window.HandleHotkey('G', false, false, true); // Alt+G: own guards
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));
    window.HandleHotkey('G', false, false, false); // G alone: nothing
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));

    window.HandleHotkey('H', false, false, false); // the campfire, centred
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{3}));
    EXPECT_EQ(window.selectedId, 3);
    EXPECT_EQ(window.jumpPending, 1);
    EXPECT_EQ(window.jumpTarget.col, 19);
    EXPECT_EQ(window.jumpTarget.row, 20);
    EXPECT_EQ(window.jumpTarget.level, 12);

    window.HandleHotkey('E', false, false, false);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1, 2, 3})) << "own units that take orders";
    EXPECT_EQ(window.selectedCount, 3);

    // N walks on from the primary unit through the own units in list
    // order, wrapping round to it after the last.
    window.ClearSelection();
    builder.SetSelected(true, false);
    std::vector<int32_t> walked;
    for (int i = 0; i < 3; ++i) {
        window.HandleHotkey('N', false, false, false);
        ASSERT_EQ(SelectedIds().size(), 1u);
        walked.push_back(SelectedIds()[0]);
    }
    std::vector<int32_t> order;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->GetLastOwner() == 1) order.push_back(o->Id);
    ASSERT_EQ(order.size(), 3u);
    const auto at = std::find(order.begin(), order.end(), 2) - order.begin();
    EXPECT_EQ(walked, (std::vector<int32_t>{order[(at + 1) % 3], order[(at + 2) % 3], 2}));
}

TEST_F(DragSelectionTest, CentringRefusesLevelsAndOriginsOffTheMap)
{
    EXPECT_TRUE(window.CentreViewOnHex(5, 5, 100));
    EXPECT_EQ(window.jumpTarget.col, 0);
    EXPECT_EQ(window.jumpTarget.row, 0);
    window.jumpPending = 0;
    EXPECT_FALSE(window.CentreViewOnHex(5, 5, 1023));
    EXPECT_FALSE(window.CentreViewOnHex(map.width + 11, 30, 0));
    EXPECT_EQ(window.jumpPending, 0);
    map.GetCell(40, 50)->SetHeight(77);
    EXPECT_TRUE(window.CentreViewOnHexAt(40, 50));
    EXPECT_EQ(window.jumpTarget.level, 77);
}

TEST_F(DragSelectionTest, BookmarksAreStoredAndSteppedThroughSkippingEmptyOnes)
{
    display.viewWorldRect.left = 300;
    display.viewWorldRect.top = 200;
    window.HandleHotkey(platform::VK_NEXT, false, false, false);
    EXPECT_EQ(window.scrollPending, 0) << "no bookmark stored";
    window.HandleHotkey(platform::VK_F1 + 2, false, false, true);
    EXPECT_EQ(window.scrollPending, 0) << "Alt+F3 on an empty bookmark";

    window.HandleHotkey(platform::VK_F1 + 4, false, true, false); // Ctrl+F5 stores bookmark 4
    EXPECT_EQ(gs->viewBookmarks[4].x, 300);
    EXPECT_EQ(gs->lastBookmark, 0) << "storing does not move the current bookmark";
    for (int i = 0; i < 2; ++i) {
        window.scrollPending = 0;
        window.HandleHotkey(platform::VK_NEXT, false, false, false);
        EXPECT_EQ(window.scrollPending, 1);
        EXPECT_EQ(gs->lastBookmark, 4) << "the only bookmark, again";
    }
    gs->viewBookmarks[9] = ViewBookmark{500, 260};
    window.HandleHotkey(platform::VK_PRIOR, false, false, false); // back from 4 wraps to 9
    EXPECT_EQ(gs->lastBookmark, 9);
    EXPECT_EQ(window.scrollDX, 200);
    EXPECT_EQ(window.scrollDY, 60);
    window.HandleHotkey(platform::VK_NEXT, false, false, false); // on from 9 wraps to 4
    EXPECT_EQ(gs->lastBookmark, 4);
}

} // namespace

// The mouse over the world view: a release more than 5 pixels from the press
// on either axis is a drag that selects; closer it is a click.
TEST_F(DragSelectionTest, AReleaseMoreThanFivePixelsAwayIsADrag)
{
    gs->mode = kModeRunning;
    Unit& u = Add(1, 200, 100);
    struct Case {
        int32_t dx, dy;
        bool drag;
    } const cases[] = {{5, 5, false}, {6, 0, true}, {0, 6, true}, {-6, -6, true}, {5, -5, false}};
    for (const Case& c : cases) {
        window.ClearSelection();
        window.OnLButtonDown(204, 104, 0);
        ASSERT_EQ(window.pressX, 204);
        window.OnLButtonUp(204 + c.dx, 104 + c.dy, 0);
        EXPECT_EQ(u.selected, c.drag) << c.dx << "," << c.dy;
        EXPECT_EQ(window.pressX, NO_POINT) << "every release forgets the press";
    }
    // A release without a press, or a press in pause, drags nothing.
    window.ClearSelection();
    window.OnLButtonUp(260, 160, 0);
    gs->mode = kModePaused;
    window.OnLButtonDown(204, 104, 0);
    window.OnLButtonUp(260, 160, 0);
    EXPECT_FALSE(u.selected);
}

TEST_F(DragSelectionTest, OutsideAGameAClickMovesTheFrontScreensOn)
{
    gs->mode = 0;
    window.flowStarted = 1;
    window.flowState = FLOW_SPLASH;
    window.OnLButtonUp(300, 300, 0);
    EXPECT_EQ(window.flowState, FLOW_LOGO);
    EXPECT_EQ(window.flowStateChanged, 1);
}

TEST_F(DragSelectionTest, AMiddleClickCentresTheViewUnlessItScrolls)
{
    gs->mode = kModeRunning;
    window.OnMButtonUp(400, 240, 0);
    EXPECT_EQ(window.jumpPending, 1);
    window.jumpPending = 0;
    window.scroll.scrollStepTime = 77;  // scrolling
    window.OnMButtonUp(400, 240, 0);
    EXPECT_EQ(window.jumpPending, 0);
    window.scroll.scrollStepTime = 0;
    gs->mode = kModePaused;
    window.OnMButtonUp(400, 240, 0);
    EXPECT_EQ(window.jumpPending, 0);
}

TEST_F(DragSelectionTest, ARightClickEndsPlacementAndDropsThePendingRitual)
{
    gs->mode = kModeRunning;
    window.placementMode = 1;
    gs->pendingSpell = 7;
    window.OnRButtonDown(300, 200, 0);
    window.OnRButtonUp(300, 200, 0);
    EXPECT_EQ(window.placementMode, 0);
    EXPECT_EQ(gs->pendingSpell, 0);
}

// A unit the view has moved away from (the minimap jumped the view, a
// hotkey centred it elsewhere) keeps the screen box it was last drawn in:
// that place shows other ground now, so neither the pointer nor a drag box
// finds the unit there; a unit the view shows is found in its box. What the
// view shows is what its drawing pass reaches: a box inside the view whose
// depth lies far outside it is not drawn, and not found either.
TEST_F(DragSelectionTest, AUnitTheViewHasLeftIsNotFoundWhereItWasLastDrawn)
{
    display.viewWorldRect = {2100, 1200, 2100 + 448, 1200 + 448};
    display.ComputeVisibleHexes();
    const int32_t* view = display.visibleWorldBox;
    ASSERT_LT(view[0], view[2]);
    const int32_t shown[4] = {view[0] + 100000, view[1] + 100000, view[0] + 140000, view[1] + 160000};
    const int32_t away[4] = {view[2] + 400000, view[3] + 400000, view[2] + 440000, view[3] + 460000};
    Unit& here = Add(1, 300, 200, 1, view[1] + 120000);
    Unit& left = Add(2, 400, 300, 1, view[3] + 420000);
    Unit& deep = Add(3, 200, 100, 1, view[1] - 300000);
    std::memcpy(here.BoundingBox, shown, sizeof shown);
    std::memcpy(left.BoundingBox, away, sizeof away);
    std::memcpy(deep.BoundingBox, shown, sizeof shown);
    here.SetSelected(true, true);
    left.SetSelected(true, true);
    deep.SetSelected(true, true);
    window.selectedCount = 3;
    struct Case {
        const char* what;
        Unit* unit;
        bool found;
    } const cases[] = {
        {"in the view", &here, true}, {"left behind", &left, false}, {"above the view's depth", &deep, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t x = c.unit->ScreenPos[0] + kViewLeft + 5, y = c.unit->ScreenPos[1] + kViewTop + 5;
        window.pointerX = x;
        window.pointerY = y;
        // The pointer on a selected unit's box is on its icon (no order).
        EXPECT_EQ(window.IsPointerOnUnitIcon(c.unit), c.found);
        EXPECT_EQ(window.ObjectInScreenRect(x - 8, y - 8, x + 8, y + 8, c.unit), c.found);
    }
    // A drag over both boxes catches only the unit the view shows.
    here.SetSelected(false, true);
    left.SetSelected(false, true);
    deep.SetSelected(false, true);
    window.selectedCount = 0;
    Drag(190, 90, 420, 320);
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{1}));
}

// Picking reaches as far as the drawing pass, to the last unit of its depth
// window: a unit drawn below the view whose picture rises into it is found
// where it shows when it is drawn no more than 2097152 below the view's
// bottom, a unit further down it is not; nor one whose picture stops a unit
// short of the view; nor one drawn more than 262144 above the view's top.
TEST_F(DragSelectionTest, PickingReachesAsFarBelowAndAboveTheViewAsTheDrawingPass)
{
    display.viewWorldRect = {2100, 1200, 2100 + 448, 1200 + 448};
    display.ComputeVisibleHexes();
    const int32_t* view = display.visibleWorldBox;
    const int32_t x0 = view[0] + 100000, x1 = view[0] + 140000;
    const int32_t rising[4] = {x0, view[3], x1, view[3] + 2097152};
    const int32_t risingShort[4] = {x0, view[3] + 1, x1, view[3] + 2097152};
    const int32_t shown[4] = {x0, view[1] + 100000, x1, view[1] + 160000};
    struct Case {
        const char* what;
        int32_t key;
        const int32_t* box;
        bool found;
    } const cases[] = {
        {"below, rising to the bottom edge, at the window's end", view[3] + 2097152, rising, true},
        {"below, rising to the bottom edge, a unit past the window", view[3] + 2097153, rising, false},
        {"below, rising a unit short of the bottom edge", view[3] + 1000000, risingShort, false},
        {"above, at the window's top", view[1] - 262144, shown, true},
        {"above, a unit past the window's top", view[1] - 262145, shown, false},
    };
    std::vector<int32_t> foundIds;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const int32_t id = int32_t(i) + 1;
        Unit& unit = Add(id, 200 + 60 * id, 200, 1, c.key);
        std::copy(c.box, c.box + 4, unit.BoundingBox);
        unit.SetSelected(true, true);
        window.selectedCount = 1;
        const int32_t x = unit.ScreenPos[0] + kViewLeft + 5, y = unit.ScreenPos[1] + kViewTop + 5;
        window.pointerX = x;
        window.pointerY = y;
        EXPECT_EQ(window.IsPointerOnUnitIcon(&unit), c.found);
        EXPECT_EQ(window.ObjectInScreenRect(x - 8, y - 8, x + 8, y + 8, &unit), c.found);
        unit.SetSelected(false, true);
        window.selectedCount = 0;
        if (c.found) foundIds.push_back(id);
    }
    // A drag over every box catches the units drawn.
    Drag(250, 190, 600, 220);
    EXPECT_EQ(SelectedIds(), foundIds);
}

// The view's input state on the main window: the scroll request from the
// screen edge and the keys, the primary selection by id, and placing a
// building from the placement cursor, whose commands make the signpost stand
// at the next tick.
#include "app/main_window.h"
#include "core/user_settings.h"
#include "platform/display_window.h"
#include "platform/input.h"
#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/job_id.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/ritual_id.h"
#include "render/display_host.h"
#include "platform/input.h"
#include "support/queued_commands.h"
#include "support/world_host.h"
#include "ui/fake_art.h"
#include "ui/hint_panel.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"
#include "world/object_list.h"
#include "world/test_objects.h"
#include "world/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut);
constexpr int kTemple = 64;
constexpr int kSignpost = ToUnderlying(ObjectTypeId::Signpost);

// A selectable builder that takes any job.
class Member : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    bool CanDoJob(int32_t) override { return true; }
    uint8_t GetControlGroup() override { return group; }
    bool selected = false;
    uint8_t group = 0;
};

class ViewSelectionTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(map.Create(2));
        map.LoadTerrainTypes(0); // summer: grass may be built on
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetExploredMask(0xff);
        types->Type(kTemple).Category = 19;
        gs->mode = kModeRunning;
        gs->localPlayer = 1;
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();
        SetTheNetSession(&session);
        SetCommandSender(&sender);
    }
    void TearDown() override
    {
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        WorldTest::TearDown();
        delete GetTerrainTypeTable();
    }

    Member* Add(int32_t id, int32_t job, bool selected)
    {
        auto* o = new Member;
        o->Id = id;
        o->DrawKey = id;
        o->job = job;
        o->selected = selected;
        o->owner = 1;
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        return o;
    }

    // The commands waiting for the next turn: (type, object id); each order
    // is to build a hut at the hex.
    std::vector<std::pair<uint16_t, int32_t>> Queued(HexPos hex = HexPos())
    {
        session.OnLocalTurnTimer();
        session.ReceiveMessages();
        std::vector<std::pair<uint16_t, int32_t>> out;
        const std::vector<uint8_t>& q = session.executeQueue();
        for (size_t pos = 0; pos < q.size();) {
            GameMessageHeader h;
            if (!ReadGameMessageHeader(q.data() + pos, q.size() - pos, h) || h.length == 0) break;
            if (h.type == kCmdAction) {
                ActionCommand a;
                EXPECT_TRUE(ParseGameMessage(q.data() + pos, h.length, a));
                EXPECT_EQ(a.action, kHut + ToUnderlying(OrderCodeId::BuildFlag));
                EXPECT_EQ(a.value1, hex.col);
                EXPECT_EQ(a.value2, hex.row);
                out.emplace_back(h.type, int32_t(a.objectId));
            } else {
                out.emplace_back(h.type, 0);
            }
            pos += h.length;
        }
        return out;
    }

    // The commands queued since the last call, as (type, then the fields
    // that matter: object id and action, job, sub-command and values, or
    // object id and target hex).
    std::vector<std::vector<int32_t>> NewCommands() { return queued.Take(); }

    // The pointer at (x, y) from a view at rest asks for a scroll that way
    // (-1, 0 or 1 each way).
    struct EdgeCase {
        int32_t x, y, dirX, dirY;
    };
    template <size_t N>
    void ExpectEdgeScrolls(const EdgeCase (&cases)[N])
    {
        for (const EdgeCase& c : cases) {
            window.StopScroll();
            window.scrollDirX = window.scrollDirY = 0;
            window.pointerX = c.x;
            window.pointerY = c.y;
            window.UpdateEdgeScroll(false);
            EXPECT_EQ(window.scrollDirX, c.dirX) << c.x << "," << c.y;
            EXPECT_EQ(window.scrollDirY, c.dirY) << c.x << "," << c.y;
        }
    }

    int CountOfType(int32_t type)
    {
        int n = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) n += o->Type == type;
        return n;
    }

    HexMap map;
    WorldHost host;
    NetSession session{&host};
    CommandSender sender;
    MainWindow window;
    QueuedCommands queued{session};
};

TEST_F(ViewSelectionTest, ThePointerAtTheScreenEdgeAsksForAScroll)
{
    const EdgeCase cases[] = {
        {0, 200, -1, 0}, {1, 200, -1, 0}, {2, 200, 0, 0},    {638, 200, 0, 0},
        {639, 200, 1, 0}, {640, 200, 1, 0}, {300, 1, 0, -1}, {300, 478, 0, 0},
        {300, 479, 0, 1}, {300, 480, 0, 1}, {0, 480, -1, 1},
    };
    ExpectEdgeScrolls(cases);
}

// In a window the pointer passes the last pixel and leaves: a band of
// eight pixels at each edge asks for a scroll, and a pointer that has left
// the window asks for none, so the view does not run on after it.
TEST_F(ViewSelectionTest, InAWindowTheEdgeBandIsWiderAndLeavingStopsTheScroll)
{
    setenv("EMBERFALL_HEADLESS", "1", 1);
    window.window = platform::DisplayWindow::Create("edge", false);
    ASSERT_FALSE(window.window->IsFullScreen());
    const EdgeCase cases[] = {
        {0, 200, -1, 0}, {7, 200, -1, 0}, {8, 200, 0, 0},   {631, 200, 0, 0},
        {632, 200, 1, 0}, {639, 200, 1, 0}, {300, 7, 0, -1}, {300, 471, 0, 0},
        {300, 472, 0, 1}, {300, 479, 0, 1},
        // The side bar's Game, Speed and Info labels lie in the band: resting
        // on one asks for no scroll; the screen's own two-pixel border and
        // the band beside the labels still do.
        {45, 4, 0, 0}, {100, 7, 0, 0}, {150, 2, 0, 0}, {166, 5, 0, 0},
        {150, 1, 0, -1}, {45, 0, 0, -1}, {20, 4, 0, -1}, {170, 4, 0, -1},
    };
    ExpectEdgeScrolls(cases);
    // Scrolling right at the edge, the pointer leaves the window.
    window.StopScroll();
    window.pointerX = 639;
    window.pointerY = 200;
    window.UpdateEdgeScroll(false);
    ASSERT_EQ(window.scrollDirX, 1);
    window.HandleMessage(platform::WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(window.scrollDirX, 0);
    EXPECT_EQ(window.scroll.appliedDirX, 0) << "a scroll at rest stops at once";
    window.UpdateEdgeScroll(true);
    EXPECT_EQ(window.scrollDirX, 0) << "the display's step does not start it again";
    // Back in the window at the edge: it scrolls again.
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(639, 200));
    EXPECT_EQ(window.scrollDirX, 1);
    window.window.reset();
}

TEST_F(ViewSelectionTest, AScrollStartsSlowsDownAndStops)
{
    window.pointerX = 0;
    window.pointerY = 200;
    window.UpdateEdgeScroll(false);
    EXPECT_EQ(window.scroll.appliedDirX, -1);
    EXPECT_NE(window.scroll.scrollStepTime, 0u);
    EXPECT_EQ(window.scroll.scrollRate, 0);

    window.scroll.scrollRate = 7; // the display raised it
    window.pointerX = 300;
    window.UpdateEdgeScroll(false);
    EXPECT_EQ(window.scroll.scrollRate, -7) << "slowing down from the rate reached";
    EXPECT_EQ(window.scroll.scrolledDistance, 0);
    window.UpdateEdgeScroll(true);
    EXPECT_EQ(window.scroll.scrollRate, -7) << "a slow-down is left to the display";
    window.scroll.scrollRate = 0;
    window.UpdateEdgeScroll(true);
    EXPECT_EQ(window.scroll.appliedDirX, 0) << "come to rest: stopped";

    // A key direction holds against the pointer until the scroll stops.
    const int32_t right[2] = {1, 0};
    window.keyScroll = 1;
    window.UpdateEdgeScroll(false, right);
    window.UpdateEdgeScroll(false);
    EXPECT_EQ(window.scrollDirX, 1);
    window.StopScroll();
    EXPECT_EQ(window.scrollDirX, 0);
    EXPECT_EQ(window.keyScroll, 0);

    // Paused: nothing changes.
    gs->mode = kModePaused;
    window.pointerX = 0;
    window.UpdateEdgeScroll(false);
    EXPECT_EQ(window.scrollDirX, 0);
    EXPECT_EQ(window.scroll.scrollStepTime, 0u);
}

namespace {

// A panel of the play screen that takes clicks: one that types nothing, as
// the side bar, or one whose text line has the keyboard, as an open chat line.
class ClickedPanel : public UiPanel {
public:
    bool TakesTyping() const override { return typing; }
    bool typing = false;
};

}  // namespace

// An arrow held after a click on a panel that types nothing scrolls the view
// (the key goes to the panel and then to the view); after a click on a panel
// that is typing, the panel keeps it.
TEST_F(ViewSelectionTest, ArrowKeysScrollTheViewAfterAClickOnAPanelThatTypesNothing)
{
    PanelManager panels;
    constexpr int16_t kType = 3;
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "typing" : "types nothing");
        panels.Factory().Register<ClickedPanel>(kType, [typing](ClickedPanel& panel, const PanelOpenArgs& args) {
            const UiRect at{0, 0, 175, 479};
            panel.typing = typing;
            return panel.Create(args.type, &at, nullptr, 0, 0);
        });
        ASSERT_NE(panels.OpenPanel(kType), nullptr);
        panels.OnLButtonDown(50, 300);
        panels.OnLButtonUp(50, 300);
        ASSERT_NE(panels.GetCapturedPanel(), nullptr);
        window.pointerX = 400;
        window.pointerY = 240;
        platform::SetKeyDown(platform::VK_RIGHT, true);
        window.OnKeyDown(platform::VK_RIGHT, 0);
        platform::SetKeyDown(platform::VK_RIGHT, false);
        EXPECT_EQ(window.keyScroll, typing ? 0 : 1);
        EXPECT_EQ(window.scrollDirX, typing ? 0 : 1);
        window.OnKeyUp(platform::VK_RIGHT, 0);
        EXPECT_EQ(window.keyScroll, 0) << "the arrow let go stops the scroll";
        EXPECT_EQ(window.scrollDirX, 0);
        panels.CloseAllExcept(-1000);
    }
}

namespace {

// The scroll settings as the display's steps of a scroll read them.
struct ScrollStepHost final : DisplayHost {
    bool ScrollSettings(int32_t& scrollSpeed, int32_t& pixelsPerScroll) override
    {
        scrollSpeed = 300;
        pixelsPerScroll = 17;
        return true;
    }
};

}  // namespace

// A tap of an arrow: the key is let go before its press is handled. The
// press still starts the keyboard scroll, and the release of a scroll that
// no frame has stepped yet leaves one scroll step for the next frame (the
// step the display's scroll takes at most, from the same settings); a
// scroll that has moved the view only stops.
TEST_F(ViewSelectionTest, AnArrowTappedFasterThanAFrameMovesTheViewOneScrollStep)
{
    ScrollStepHost settings;
    struct Case {
        uint32_t key;
        bool settingsRead;
        int32_t moved;  // what the display's steps moved before the release
        int32_t dx, dy; // the step left for the next frame
    };
    const int32_t step = UserSettings{}.pixelsPerScroll;  // no settings read: the default step
    const Case cases[] = {
        {platform::VK_RIGHT, false, 0, step, 0},
        {platform::VK_UP, false, 0, 0, -step},
        {platform::VK_LEFT, false, 9, 0, 0},
        {platform::VK_DOWN, true, 0, 0, 17},
        {platform::VK_LEFT, true, 0, -17, 0},
    };
    struct Restore {
        ~Restore() { SetDisplayHost(nullptr); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.settingsRead ? " with the settings read" : ""));
        SetDisplayHost(c.settingsRead ? &settings : nullptr);
        window.pointerX = 400;
        window.pointerY = 240;
        // Pressed and let go before the window thread came to the press.
        platform::NoteKeyMessage(platform::WM_KEYDOWN, c.key, 0);
        platform::SetLiveKeyDown(c.key, false);
        window.OnKeyDown(c.key, 0);
        EXPECT_EQ(window.keyScroll, 1) << "the press handled after the release still scrolls";
        window.scroll.scrolledDistance = c.moved;
        platform::NoteKeyMessage(platform::WM_KEYUP, c.key, 0);
        window.OnKeyUp(c.key, 0);
        EXPECT_EQ(window.keyScroll, 0) << "the arrow let go stops the scroll";
        EXPECT_EQ(window.scrollPending, c.dx != 0 || c.dy != 0 ? 1 : 0);
        EXPECT_EQ(window.scrollDX, c.dx);
        EXPECT_EQ(window.scrollDY, c.dy);
        window.scrollPending = 0;
        window.scrollDX = window.scrollDY = 0;
    }
}

// A scroll stopped from outside (a click on the minimap jumps the view) while
// the pointer rests in the edge band leaves the pointer's direction standing
// with no scroll running. An arrow pressed then, and the next move in the
// band, each start a scroll the display steps; before, both found the
// direction already "scrolling" and the view never moved for them.
TEST_F(ViewSelectionTest, AScrollStoppedWithThePointerInTheEdgeBandStartsAgain)
{
    const auto stoppedAtTheEdge = [&] {
        window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(0, 240));
        ASSERT_NE(window.scroll.scrollStepTime, 0u) << "the edge band starts a scroll";
        ASSERT_TRUE(window.CentreViewOnHexAt(20, 20));
        ASSERT_EQ(window.scroll.scrollStepTime, 0u) << "the jump stops it";
        ASSERT_EQ(window.scrollDirX, -1) << "the pointer's direction stays";
    };
    stoppedAtTheEdge();
    platform::NoteKeyMessage(platform::WM_KEYDOWN, platform::VK_RIGHT, 0);
    window.HandleMessage(platform::WM_KEYDOWN, platform::VK_RIGHT, 0);
    EXPECT_EQ(window.keyScroll, 1);
    EXPECT_EQ(window.scroll.appliedDirX, 1);
    EXPECT_NE(window.scroll.scrollStepTime, 0u) << "Right held does not scroll the view";
    platform::NoteKeyMessage(platform::WM_KEYUP, platform::VK_RIGHT, 0);
    window.HandleMessage(platform::WM_KEYUP, platform::VK_RIGHT, 0);
    EXPECT_EQ(window.keyScroll, 0);
    window.scrollPending = 0;
    window.scrollDX = window.scrollDY = 0;

    stoppedAtTheEdge();
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(1, 241));
    EXPECT_EQ(window.scroll.appliedDirX, -1);
    EXPECT_NE(window.scroll.scrollStepTime, 0u) << "the pointer resting in the band does not scroll the view";
}

TEST_F(ViewSelectionTest, SelectionByIdFollowsTheObject)
{
    Member* a = Add(7, 0, true);
    gs->selectionCycle = 3;
    window.SelectObject(a);
    EXPECT_EQ(window.selectedId, 7);
    EXPECT_EQ(gs->selectionCycle, 0);
    gs->selectionCycle = 3;
    window.SetSelectedId(7);
    EXPECT_EQ(gs->selectionCycle, 3) << "the same id keeps the cycle";
    EXPECT_EQ(window.GetSelectedObject(), a);

    window.selectedCount = 1;
    gs->objectList->Unlink(a);
    EXPECT_EQ(window.GetSelectedObject(), nullptr) << "left the game";
    EXPECT_EQ(window.selectedCount, 0);
    EXPECT_EQ(window.selectedId, -1) << "and so does the primary";
    gs->objectList->InsertSorted(a, 0);

    window.selectedCount = 1;
    a->ObjectFlags |= kObjDeleted;
    window.SelectObject(a);
    EXPECT_EQ(window.selectedCount, 0) << "an object being deleted clears the selection";
    a->ObjectFlags &= ~kObjDeleted;
    window.SelectObject(nullptr);
    EXPECT_EQ(window.selectedId, -1);
}

TEST_F(ViewSelectionTest, PlacingABuildingSendsTheSignpostAndTheBuildersOrders)
{
    Member* primary = Add(1, 1, true);
    Add(2, 1, true);
    Add(3, 1, false); // a builder not selected
    Add(4, 0, true);  // selected, no builder
    gs->SetPlacementType(kHut);
    window.placementMode = 1;

    // The primary selection is a builder: it alone gets the order.
    window.SelectObject(primary);
    window.selectedCount = 3;
    window.PlaceBuilding(HexPos(40, 40, 30), false, 1);
    EXPECT_EQ(Queued(HexPos(40, 40, 30)), (std::vector<std::pair<uint16_t, int32_t>>{{kCmdPlaceSignpost, 0}, {kCmdAction, 1}}));
    session.ExecuteTurnCommands();
    EXPECT_EQ(CountOfType(kSignpost), 1) << "the signpost stands a tick later";

    // A primary that builds nothing: every selected builder is ordered.
    window.SetSelectedId(4);
    window.PlaceBuilding(HexPos(40, 50, 30), true, 1);
    // In object-list order (each new object runs first).
    EXPECT_EQ(Queued(HexPos(40, 50, 30)),
              (std::vector<std::pair<uint16_t, int32_t>>{{kCmdPlaceSignpost, 0}, {kCmdAction, 2}, {kCmdAction, 1}}));
    EXPECT_EQ(gs->placementType, 0);
    EXPECT_EQ(window.placementMode, 0);
    session.ExecuteTurnCommands();

    // Alone, without builders: only the signpost. Refused sites and temples
    // send nothing.
    window.selectedCount = 1;
    gs->SetPlacementType(kHut);
    window.PlaceBuilding(HexPos(60, 40, 30), false, 1);
    EXPECT_EQ(Queued(), (std::vector<std::pair<uint16_t, int32_t>>{{kCmdPlaceSignpost, 0}}));
    session.ExecuteTurnCommands();
    window.PlaceBuilding(HexPos(1, 1, 30), false, 1);
    gs->SetPlacementType(kTemple);
    window.PlaceBuilding(HexPos(80, 80, 30), false, 1);
    EXPECT_TRUE(Queued().empty());
}

} // namespace

// The commands a hotkey sends, as (command type, object id or player
// sub-command, value): the turn's queue read back.
TEST_F(ViewSelectionTest, HotkeysSendTheirCommandsForTheSelectedOwnUnits)
{
    Member* a = Add(7, 0, true);
    Member* b = Add(8, 0, false);
    Member* enemy = Add(9, 0, true);
    for (Member* m : {a, b, enemy}) {
        m->lastOwner = m == enemy ? 2 : 1;
        m->commandable = m != enemy;
    }
    auto sent = [&](uint32_t key, bool ctrl, bool alt) {
        window.HandleHotkey(key, false, ctrl, alt);
        return NewCommands();
    };
    using Sent = std::vector<std::vector<int32_t>>;
    struct Case {
        uint32_t key;
        bool ctrl, alt;
        Sent expected;
    } const cases[] = {
        {'G', true, false, {{kCmdSetState, 7, ToUnderlying(JobId::Guard)}}},  // Ctrl+G: guards
        {'H', true, true, {{kCmdSetState, 7, ToUnderlying(JobId::Hunt)}}},    // Ctrl+Alt+H acts as Ctrl+H
        {'S', false, false, {{kCmdAction, 7, ToUnderlying(OrderCodeId::Stop)}}},
        {'S', true, false, {}},                              // S with Ctrl or Alt: nothing
        {'S', false, true, {}},
        {'X', true, false, {{kCmdAction, 7, ToUnderlying(OrderCodeId::KeyXAction)}}},  // whatever the modifiers
        {platform::VK_OEM_COMMA, false, true, {{kCmdAction, 7, ToUnderlying(OrderCodeId::KeyCommaAction)}}},
        {platform::VK_OEM_PERIOD, false, false, {{kCmdAction, 7, ToUnderlying(OrderCodeId::KeyPeriodAction)}}},
        {'F', false, false, {{kCmdPlayer, kPlayerFormationMode, 1, 2}}},  // the formation flag
        {'0', true, false, {}},
        {'A', false, false, {}},                             // alliances only in a network game
    };
    for (const Case& c : cases) EXPECT_EQ(sent(c.key, c.ctrl, c.alt), c.expected) << "key " << c.key;
}


// A quick Ctrl+G, as a fast typist or a key-macro tool sends it: Ctrl is
// down and up again around the letter, often before the window thread comes
// to the letter, and often up before the letter is. A hotkey takes Ctrl as
// the letter's press and release messages carry it, not as the keyboard
// stands when the release is handled.
TEST_F(ViewSelectionTest, AHotkeyTakesCtrlAsTheKeysMessagesCarryIt)
{
    Member* a = Add(7, 0, true);
    a->lastOwner = 1;
    a->commandable = true;
    constexpr int64_t kNone = -1;  // no press message
    const int64_t carried = platform::kKeyParamCarriesModifiers, ctrl = carried | platform::kKeyParamControl;
    const int64_t release = (int64_t(1) << 31) | (int64_t(1) << 30) | 1;
    const std::vector<std::vector<int32_t>> guard = {{kCmdSetState, 7, ToUnderlying(JobId::Guard)}}, none;
    struct Case {
        const char* what;
        int64_t press;  // the press message's modifiers
        bool liveCtrl;  // the keyboard as last seen when the release is handled
        int64_t releaseModifiers;
        std::vector<std::vector<int32_t>> expected;
    } const cases[] = {
        {"Ctrl up before the letter", ctrl, false, carried, guard},
        {"Ctrl up after the letter, before the release was handled", ctrl, false, ctrl, guard},
        {"Ctrl down only after the letter's release", carried, true, carried, none},
        {"no Ctrl at all", carried, false, carried, none},
        {"messages without modifiers: the keyboard as last seen", kNone, true, 0, guard},
    };
    for (const Case& c : cases) {
        platform::SetLiveKeyDown(platform::VK_CONTROL, false);
        if (c.press != kNone) window.HandleMessage(platform::WM_KEYDOWN, 'G', 1 | c.press);
        platform::SetLiveKeyDown(platform::VK_CONTROL, c.liveCtrl);
        window.HandleMessage(platform::WM_KEYUP, 'G', release | c.releaseModifiers);
        EXPECT_EQ(NewCommands(), c.expected) << c.what;
    }
    platform::SetKeyDown(platform::VK_CONTROL, false);
}

// A numbered group keeps its shape: each member goes as far as the group's
// middle (the mean hex, rounded toward zero) moves; with Space as waypoints.
TEST_F(ViewSelectionTest, AGroupMovesInFormation)
{
    const int32_t columns[] = {10, 11, 13};
    for (int i = 0; i < 3; ++i) {
        Member* m = Add(20 + i, 0, false);
        m->group = 2;
        m->HexPosition = HexPos(columns[i], 30 + i, 0);
        ASSERT_TRUE(gs->GetPlayerList(1)->PushBack(m));
    }
    Member* other = Add(30, 0, false); // another group stays
    other->group = 3;
    ASSERT_TRUE(gs->GetPlayerList(1)->PushBack(other));

    using Sent = std::vector<std::vector<int32_t>>;

    window.MoveGroupInFormation(20, 40, 2);
    EXPECT_TRUE(NewCommands().empty()) << "the tribe does not keep formation";

    gs->GetTribe(1)->groupMode = 1;
    window.MoveGroupInFormation(20, 40, 2); // middle (11, 31)
    const int32_t m = kCmdMoveOrder, w = kCmdWaypoint;
    EXPECT_EQ(NewCommands(), (Sent{{m, 20, 19, 39, 0}, {m, 21, 20, 40, 0}, {m, 22, 22, 41, 0}}));

    platform::SetKeyDown(platform::VK_SPACE, true);
    window.MoveGroupInFormation(0, 0, 2); // a member off the map's edge gets no level
    platform::SetKeyDown(platform::VK_SPACE, false);
    EXPECT_EQ(NewCommands(), (Sent{{w, 20, -1, -1, -1}, {w, 21, 0, 0, 0}, {w, 22, 2, 1, 0}}));

    for (int32_t group : {0, 11, 5}) window.MoveGroupInFormation(20, 40, group);
    EXPECT_TRUE(NewCommands().empty());
}

// A road laid with the mouse: the first release starts the line, Space adds
// corners, a release without Space lays every hex along it once, the first
// and the last with flag 1.
TEST_F(ViewSelectionTest, ALineIsLaidHexByHexWithItsEndsFlagged)
{
    constexpr int kRoad = ToUnderlying(ObjectTypeId::Road);
    gs->SetPlacementType(kRoad);
    window.placementMode = 1;
    auto placed = [&] {
        std::vector<std::vector<int32_t>> out;
        for (const auto& c : NewCommands())
            if (c[0] == kCmdPlaceSignpost) out.push_back({c[1], c[2], c[3]});  // column, row, flag
        return out;
    };
    window.ExtendLine(HexPos(40, 40, 30));
    EXPECT_EQ(window.lineStarted, 1);
    EXPECT_TRUE(placed().empty());
    platform::SetKeyDown(platform::VK_SPACE, true);
    window.ExtendLine(HexPos(44, 40, 30));  // a corner
    platform::SetKeyDown(platform::VK_SPACE, false);
    EXPECT_EQ(window.lineCount, 2);
    window.ExtendLine(HexPos(44, 44, 30));
    EXPECT_EQ(window.lineStarted, 0);
    EXPECT_EQ(window.lineCount, 0) << "the points are forgotten once laid";
    const std::vector<std::vector<int32_t>> laid = placed();
    ASSERT_GE(laid.size(), 9u);
    EXPECT_EQ(laid.front(), (std::vector<int32_t>{40, 40, 1}));
    EXPECT_EQ(laid.back(), (std::vector<int32_t>{44, 44, 1}));
    for (size_t i = 1; i < laid.size(); ++i) {
        EXPECT_EQ(HexCoord::At(laid[i - 1][0], laid[i - 1][1]).HexDistance(laid[i][0], laid[i][1]), 1)
            << "each hex follows its neighbour";
        for (size_t j = 0; j < i; ++j) EXPECT_NE(laid[i], laid[j]) << "each hex once";
        if (i + 1 < laid.size()) {
            EXPECT_EQ(laid[i][2], 0);
        }
    }
    EXPECT_TRUE(std::find(laid.begin(), laid.end(), std::vector<int32_t>{44, 40, 0}) != laid.end())
        << "the corner is passed";
    EXPECT_EQ(window.placementMode, 0) << "the last hex ends placement";
}

// The view click's orders: what one unit or a group is sent for a click on
// open ground, with the modifier keys, and the right click with Space.
class ViewClickTest : public ViewSelectionTest {
protected:
    void SetUp() override
    {
        ViewSelectionTest::SetUp();
        types->Type(ObjectTypeId::NeanderthalMale).Category = 1;
        types->Type(ObjectTypeId::NeanderthalMale).MovementClass = 7;
    }
    void TearDown() override
    {
        for (uint32_t key : {platform::VK_SPACE, platform::VK_MENU, platform::VK_SHIFT, platform::VK_CONTROL})
            platform::SetKeyDown(key, false);
        ViewSelectionTest::TearDown();
    }
    Member* Own(int32_t id, bool selected)
    {
        Member* m = Add(id, 12, selected);
        m->lastOwner = 1;
        m->commandable = true;
        EXPECT_TRUE(gs->GetPlayerList(1)->PushBack(m));
        return m;
    }
    SoundManager sound;
};

TEST_F(ViewClickTest, OneUnitIsSentToTheClickedGround)
{
    Member* u = Own(1, true);
    window.SelectObject(u);
    window.selectedCount = 1;
    const HexPos hex(40, 40, 30);
    struct Case {
        const char* what;
        uint32_t key;
        std::vector<int32_t> sent;
    } const cases[] = {
        {"a plain click", 0, {kCmdMoveOrder, 1, 40, 40, 0}},
        {"with Space: a waypoint", platform::VK_SPACE, {kCmdWaypoint, 1, 40, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key) platform::SetKeyDown(c.key, true);
        window.ClickWithOneSelected(u, nullptr, hex);
        if (c.key) platform::SetKeyDown(c.key, false);
        EXPECT_EQ(NewCommands(), (std::vector<std::vector<int32_t>>{c.sent}));
    }
    // An enemy primary is refused every order.
    u->lastOwner = 2;
    window.ClickWithOneSelected(u, nullptr, hex);
    EXPECT_TRUE(NewCommands().empty());
}

TEST_F(ViewClickTest, AGroupSpreadsOverTheSpiralAroundTheHex)
{
    std::vector<Member*> units;
    for (int32_t id = 1; id <= 5; ++id) units.push_back(Own(id, true));
    window.selectedCount = 5;
    const HexPos hex(40, 40, 30);
    window.ClickWithGroup(nullptr, nullptr, hex);
    const auto sent = NewCommands();
    ASSERT_EQ(sent.size(), 5u);
    std::vector<std::vector<int32_t>> spots;
    for (int32_t k = 0; k < 5; ++k) {
        const HexPos s = map.GetSpiralHex(hex.col, hex.row, hex.level, k);
        spots.push_back({s.col, s.row});
    }
    std::vector<int32_t> ids;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i][0], kCmdMoveOrder);
        EXPECT_EQ((std::vector<int32_t>{sent[i][2], sent[i][3]}), spots[i]) << "unit " << i << " takes spiral hex " << i;
        ids.push_back(sent[i][1]);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // With Space every unit gets a waypoint on the hex itself.
    platform::SetKeyDown(platform::VK_SPACE, true);
    window.ClickWithGroup(nullptr, nullptr, hex);
    for (const auto& c : NewCommands()) EXPECT_EQ(c, (std::vector<int32_t>{kCmdWaypoint, c[1], 40, 40, 30}));
}

TEST_F(ViewClickTest, ARightClickWithSpaceClearsWaypointsAndDeselects)
{
    for (int32_t id = 1; id <= 3; ++id) Own(id, true);
    Own(4, false);
    window.selectedCount = 3;
    platform::SetKeyDown(platform::VK_SPACE, true);
    window.OnViewRightClick(300, 200);
    const auto sent = NewCommands();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& c : sent) EXPECT_EQ(c, (std::vector<int32_t>{kCmdWaypoint, c[1], -1, -1, -1}));
    EXPECT_EQ(window.selectedCount, 0);
}

// The left button through the real handlers: a press and its release at a
// screen point.
class ViewHandlerTest : public ViewClickTest {
protected:
    void Click(int32_t x, int32_t y)
    {
        window.OnLButtonDown(x, y, 0);
        window.OnLButtonUp(x, y, 0);
    }
    // An own object whose 10 x 10 screen box has its top-left corner at (x, y).
    Member* OwnAt(int32_t id, int32_t x, int32_t y)
    {
        Member* m = Own(id, false);
        m->ScreenPos[0] = x - 176;
        m->ScreenPos[1] = y - 16;
        const int32_t box[4] = {0, 0, 10, 10};
        std::memcpy(m->SpriteBox, box, sizeof box);
        return m;
    }
};

// A ritual aimed at two points: the first click stores its first point, the
// second casts it between the two.
TEST_F(ViewHandlerTest, ATwoPointRitualTakesTwoClicks)
{
    constexpr int kRitual = IdIndex(RitualId::LandBridge);
    types->Ritual(kRitual).TargetFlagA = 1;
    gs->pendingSpell = kRitual;
    const HexPos first = window.ScreenToHex(300, 200), second = window.ScreenToHex(400, 260);
    Click(300, 200);
    EXPECT_TRUE(NewCommands().empty());
    EXPECT_EQ(gs->spellTargetCol, first.col);
    EXPECT_EQ(gs->spellTargetRow, first.row);
    Click(400, 260);
    EXPECT_EQ(NewCommands(), (std::vector<std::vector<int32_t>>{
                                 {kCmdSpell, -1, kRitual, first.col, first.row, second.col, second.row, 1}}));
    EXPECT_EQ(gs->pendingSpell, 0);
}

// A click on the icon of an own building site cancels it: its materials come
// back first, then it goes; a click elsewhere on it does not.
TEST_F(ViewHandlerTest, TheIconOfASiteCancelsItWithItsRefund)
{
    Member* site = OwnAt(7, 300, 200);
    site->Type = kHut;
    site->State = ToUnderlying(ObjectState::UnderConstruction);
    site->HexPosition = HexPos(40, 40, 30);
    site->selected = true;
    window.SelectObject(site);
    window.selectedCount = 1;
    Click(305, 205);
    for (const auto& c : NewCommands()) EXPECT_NE(c[0], kCmdDestroy) << "the box itself is no icon";
    // Without the icon art the icon is the box's bottom-right corner.
    Click(310, 210);
    EXPECT_EQ(NewCommands(), (std::vector<std::vector<int32_t>>{{kCmdSpell, 7, 5, 40, 40, -1, -1, 1}, {kCmdDestroy, 7}}));
}

// A press on the selected unit opens its command pop-up and records no press
// point; with Ctrl it is an ordinary press.
TEST_F(ViewHandlerTest, APressOnTheSelectedUnitOpensItsCommands)
{
    PanelManager panels;
    Member* unit = OwnAt(3, 300, 200);
    unit->selected = true;
    window.SelectObject(unit);
    window.selectedCount = 1;
    window.OnLButtonDown(305, 205, 0);
    EXPECT_NE(panels.FindPanel(PANEL_COMMANDS), nullptr);
    EXPECT_EQ(window.pressX, NO_POINT);
    panels.ClosePanelsOfType(PANEL_COMMANDS);
    window.OnLButtonUp(305, 205, 0);

    platform::SetKeyDown(platform::VK_CONTROL, true);
    window.OnLButtonDown(305, 205, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_COMMANDS), nullptr);
    EXPECT_EQ(window.pressX, 305);
    platform::SetKeyDown(platform::VK_CONTROL, false);
    window.OnLButtonUp(305, 205, 0);
}

namespace {

// The panels' clock, set by the test, and interface art to draw them with;
// the rest as the game has it.
class ClockedPanelServices : public PanelServices {
public:
    ClockedPanelServices() { SetPanelServices(this); }
    ~ClockedPanelServices() override { SetPanelServices(nullptr); }
    uint32_t NowMs() override { return now; }
    bool SpritesExist() override { return true; }
    uint32_t now = 5000;
};

// The first mission's help over a game in play: a hint falls due while the
// player is busy, as the game thread opens it, and is drawn by the next frame.
class HintOverPlayTest : public ViewHandlerTest {
protected:
    void SetUp() override
    {
        ViewHandlerTest::SetUp();
        // The dialog is 380 wide, 136 high, at the foot of the world view:
        // (210, 322)-(590, 458); its buttons 80 x 20 on a row 8 pixels above
        // its foot.
        art.AddFrame(HintPanel::kDialogArt, 1, 200, 150);
        art.AddFrame(HintPanel::kDialogArt, 2, 180, 150);
        art.AddFrame(HintPanel::kDialogArt, 3, 200, 100);
        art.AddFrame(HintPanel::kDialogArt, 4, 180, 100);
        for (int32_t frame = 8; frame <= 10; ++frame) art.AddFrame(HintPanel::kButtonArt, frame, 80, 20);
    }
    void TearDown() override
    {
        panels.CloseAllExcept(-1000);
        ViewHandlerTest::TearDown();
    }
    // The next help message falls due and opens; a frame draws it.
    HintPanel* HintFallsDue(const char* text)
    {
        window.SetHelpMessage(0, 40, text);
        if (!window.ShowDueMessage(64)) return nullptr;
        panels.DrawAll(nullptr);
        return dynamic_cast<HintPanel*>(panels.FindPanel(PANEL_CREDITS));
    }
    std::vector<int32_t> Types()
    {
        std::vector<int32_t> types;
        for (const auto& c : NewCommands()) types.push_back(c[0]);
        return types;
    }

    FakeArt art;
    ClockedPanelServices clock;
    PanelManager panels;
};

}  // namespace

// A hint opens while the player places a hut and gives jobs, then stays in
// sight: the click begun before it showed places the hut under it, the game
// runs on, the job keys and a click beside it reach the game, and only a
// click begun on it once it was in sight is its own.
TEST_F(HintOverPlayTest, TheGameKeepsTheClicksAndKeysAimedAtItWhileAHintShows)
{
    Member* builder = Own(5, true);
    window.SelectObject(builder);
    window.selectedCount = 1;
    gs->SetPlacementType(kHut);
    window.placementMode = 1;

    // Pressed on the view where the box is about to show; the box opens, is
    // drawn and stays a while, the hand shakes a little; then the release.
    window.OnLButtonDown(300, 400, 0);
    HintPanel* hint = HintFallsDue("Now place a hut.");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(PanelManager::PointInPanel(hint, 300, 400));
    EXPECT_EQ(gs->GetMode(), kModeRunning) << "the game runs on under a hint";
    EXPECT_EQ(panels.ModalCount(), 0);
    clock.now += 2000;
    window.OnMouseMove(301, 401, platform::MK_LBUTTON);
    window.OnLButtonUp(301, 401, 0);
    const HexPos site = window.ScreenToHex(301, 401);
    const auto placed = NewCommands();
    ASSERT_FALSE(placed.empty()) << "the click begun before the hint showed was taken by it";
    EXPECT_EQ(placed[0], (std::vector<int32_t>{kCmdPlaceSignpost, site.col, site.row, placed[0][3]}));
    EXPECT_EQ(window.placementMode, 0);
    EXPECT_EQ(panels.FindPanel(PANEL_CREDITS), hint);

    // Ctrl+B with the hint in sight: the builder's job is sent.
    const int64_t ctrl = platform::kKeyParamCarriesModifiers | platform::kKeyParamControl;
    const int64_t release = (int64_t(1) << 31) | (int64_t(1) << 30) | 1;
    window.HandleMessage(platform::WM_KEYDOWN, 'B', 1 | ctrl);
    window.HandleMessage(platform::WM_KEYUP, 'B', release | ctrl);
    EXPECT_EQ(NewCommands(), (std::vector<std::vector<int32_t>>{{kCmdSetState, 5, ToUnderlying(JobId::Build)}}));

    // The pointer rests on the box: from now on it is in sight. A click on
    // it is its own and gives no order; a click beside it sends the builder.
    window.OnMouseMove(300, 400, 0);
    Click(300, 400);
    EXPECT_TRUE(NewCommands().empty()) << "a click on the hint in sight ordered the unit under it";
    Click(560, 200);
    EXPECT_EQ(Types(), (std::vector<int32_t>{kCmdMoveOrder}));

    // A press on the box, held while its text, read whole, moves on to the
    // next message: the release stays with the box, which shows the new
    // text, and gives no order.
    window.OnLButtonDown(300, 400, 0);
    clock.now += HintPanel::ReadingMs(hint->hintText.size());
    window.SetHelpMessage(1, 80, "Now give them jobs.");
    ASSERT_TRUE(window.ShowDueMessage(96));
    panels.DrawAll(nullptr);
    window.OnLButtonUp(300, 400, 0);
    EXPECT_TRUE(NewCommands().empty()) << "a press held on the box while its text moved on ordered the unit";
    ASSERT_EQ(panels.FindPanel(PANEL_CREDITS), hint);
    EXPECT_EQ(hint->hintText, "Now give them jobs.");

    // Its button closes it, and nothing else.
    const TextButton& close = *hint->closeButton;
    Click(close.originX + (close.left + close.right) / 2, close.originY + (close.top + close.bottom) / 2);
    EXPECT_EQ(panels.FindPanel(PANEL_CREDITS), nullptr);
    EXPECT_TRUE(NewCommands().empty());
    EXPECT_EQ(gs->GetMode(), kModeRunning);
}


// The cursor chain over the world view: from the selection, what lies under
// the pointer, the held keys and the view's modes, which shape the cursor
// shows. One table of situations, each against the shape it must give; the
// placement outline's verdict; and a group of buildings, which the pointer
// and the click both treat as one building: a click selects.
#include "app/main_window.h"
#include "audio/sound_manager.h"
#include "map/hex_cell.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "net/command_sender.h"
#include "objects/object_type.h"
#include "platform/input.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "world/object_list.h"
#include "world/religion_id.h"
#include "world/test_objects.h"
#include "world/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The local player is 1, and the fixture marks explored ground with mask 0x1, so bit 0 is the one
// the cursor tests need set for that player.
constexpr int kLocal = 1, kEnemy = 2;
// Indexes into the type table. SetUp gives these entries the category and movement class the
// cursor rules read, so a new type here needs its entry filled there too.
enum : int { kMale = 0, kCroMale = 3, kRaft = 30, kHut = 40 };
enum : int { kBuild = 1, kGuard = 14 };
enum : int { kClub = 8 };

// A unit or target whose answers come from plain fields.
class Unit : public ListedObject {
public:
    // The base's answers are overridden with plain fields, so a table row can change one
    // condition, such as selectable, without building the game state behind it.
    bool IsSelected() override { return selected; }
    bool CanBeSelected(bool, bool) override { return selectable; }
    // Writes the same flag IsSelected reads, which is how the click test sees what ClickWithGroup
    // did to each unit.
    void SetSelected(bool on, bool) override { selected = on; }
    // Only mode 1 reports damage; other modes give 0. SetUp sets hurts on the fighter alone, so in
    // a group of builder and fighter the Attack cursor can only come from the fighter, whichever
    // of them is listed first.
    int32_t ComputeDamage(BaseObject*, int32_t mode) override { return mode == 1 ? hurts : 0; }
    bool selected = false, selectable = true;
    int32_t hurts = 0;
};

// Builds one small world for every test: explored land, a dark block, a sea, and six objects.
// Tests put the window into a state, call ChooseCursor or ClickWithGroup, then read the result
// from the cursor or from the units' selected flags.
class CursorChoiceTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the lines below already use gs, types and the tribe
        // it prepares.
        WorldTest::SetUp();
        // A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs
        // TearDown, which therefore must not rely on the objects added below.
        ASSERT_TRUE(map.Create(2));
        map.LoadTerrainTypes(0);
        gs->mode = kModeRunning;
        gs->localPlayer = kLocal;
        tribe(kLocal).SetReligion(ToUnderlying(ReligionId::Earth));
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetExploredMask(0x1);
        // An unexplored corner and a sea.
        for (int32_t col = 60; col < 70; ++col)
            for (int32_t row = 60; row < 70; ++row) map.GetCell(col, row)->SetExploredMask(0);
        // Columns 30 to 38 and rows 16 to 24 hold both the raft at (32, 20) and the sea hex (34,
        // 20) the table points at. A line along row 20 from column 28 to 40 starts and ends on
        // land but has to cross it.
        for (int32_t col = 30; col <= 38; ++col)
            for (int32_t row = 16; row <= 24; ++row) {
                HexCell& c = *map.GetCell(col, row);
                c.SetLiquid(LiquidType::Sea);
                c.SetLiquidLevel(200);
            }
        // The two walkers share movement class 7 and the raft has 13. The table depends on the
        // difference: over the same unexplored hex a walker gets Move and the empty raft
        // CannotMove.
        const struct {
            int type, category, moveClass;
        } kinds[] = {{kMale, 1, 7}, {kCroMale, 2, 7}, {kRaft, 8, 13}};
        for (const auto& k : kinds) {
            types->Type(k.type).Category = uint8_t(k.category);
            types->Type(k.type).MovementClass = uint8_t(k.moveClass);
        }
        types->Type(kHut).Category = 11;
        types->Type(kMale).ItemKinds[kClub].MaxDamage = 20;
        // The sender is a member of the fixture, so TearDown clears this pointer before the member
        // is destroyed.
        SetCommandSender(&sender);
        cursor.SetShape(CursorShape::Normal);

        fighter = Add(1, kMale, kLocal, kGuard, kClub, HexPos(20, 20, 0));
        fighter->hurts = 10;
        builder = Add(2, kMale, kLocal, kBuild, 0, HexPos(21, 20, 0));
        enemy = Add(3, kCroMale, kEnemy, 0, 0, HexPos(24, 20, 0));
        hut = Add(4, kHut, kLocal, 0, 0, HexPos(26, 26, 0));
        raft = Add(5, kRaft, kLocal, 0, 0, HexPos(32, 20, 0));
        // A second object of the hut type, despite its name, so that a group made of buildings
        // alone can be formed.
        carver = Add(6, kHut, kLocal, 0, 0, HexPos(28, 26, 0));
    }
    void TearDown() override
    {
        // Key state lives in the platform layer and outlasts the fixture; a modifier left down
        // would change the cursor in the next test.
        for (uint32_t key : {platform::VK_MENU, platform::VK_SHIFT, platform::VK_CONTROL})
            platform::SetKeyDown(key, false);
        SetCommandSender(nullptr);
        WorldTest::TearDown();
        delete GetTerrainTypeTable();
    }

    // Creates an object and enters it in the draw list, the object list and its owner's player
    // list. Ids must differ, as the id also serves as the draw key. The checks are EXPECT because
    // ASSERT's bare return does not compile in a function that returns a value.
    Unit* Add(int32_t id, int type, int owner, int job, int item, HexPos at)
    {
        auto* o = new Unit;
        o->Id = id;
        o->DrawKey = id;
        o->Type = uint8_t(type);
        o->owner = int8_t(owner);
        o->lastOwner = int8_t(owner);
        o->job = job;
        o->item = uint8_t(item);
        o->commandable = true;
        o->HexPosition = at;
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        EXPECT_TRUE(gs->GetPlayerList(owner)->PushBack(o));
        return o;
    }

    // Selects exactly these objects; one of them becomes the primary.
    void Select(std::vector<Unit*> units)
    {
        // Clears all six units first, so nothing carries over from an earlier table row. A unit
        // added to the fixture must be added to this list as well.
        for (Unit* u : {fighter, builder, enemy, hut, raft, carver}) u->selected = false;
        for (Unit* u : units) u->selected = true;
        // Only a selection of exactly one hands its unit to the window; an empty selection and a
        // group both pass null and are told apart by selectedCount, set on the next line.
        window.SelectObject(units.size() == 1 ? units[0] : nullptr);
        window.selectedCount = int32_t(units.size());
    }

    // Members are destroyed in reverse order, so the window goes before the cursor, panels and map
    // declared above it.
    HexMap map;
    CommandSender sender;
    SoundManager sound;
    PanelManager panels;
    MouseCursor cursor;
    MainWindow window;
    Unit *fighter = nullptr, *builder = nullptr, *enemy = nullptr, *hut = nullptr, *raft = nullptr, *carver = nullptr;
};

TEST_F(CursorChoiceTest, TheChainGivesTheFirstDecidingShape)
{
    // One hex for each kind of ground: explored land, the middle of the sea block (30 to 38, 16 to
    // 24), and the inside of the dark block (60 to 69 both ways).
    const HexPos ground(22, 24, 0), sea(34, 20, 0), dark(64, 64, 0);
    // One situation and the shape it must give. x and y are the pointer's pixels, separate from
    // the hex: (300, 200) lies clear of the edges, while x = 639 is in the right band and 638 is
    // not. Edge shapes are ScrollLimit plus a direction: 2 right, 6 left, 7 top-left.
    struct Case {
        const char* what;
        std::vector<Unit*> selection;
        Unit* under;
        HexPos hex;
        int32_t x, y;
        std::function<void()> setUp;
        int32_t shape;
    } const cases[] = {
        {"left band", {fighter}, nullptr, ground, 1, 200, nullptr, CursorShape::ScrollLimit + 6},
        {"right band", {fighter}, nullptr, ground, 639, 200, nullptr, CursorShape::ScrollLimit + 2},
        {"just inside the right band", {fighter}, nullptr, ground, 638, 200, nullptr, CursorShape::Move},
        {"top-left corner", {}, nullptr, ground, 0, 0, nullptr, CursorShape::ScrollLimit + 7},
        {"placement wins over the edge", {fighter}, nullptr, ground, 1, 200,
         [&] {
             // Both the mode and the type are needed for an outline. The loop resets only the mode
             // afterwards; the type stays set, and later rows show that it has no effect alone.
             window.placementMode = 1;
             gs->SetPlacementType(kHut);
         },
         CursorShape::Footprint},
        {"a drag of exactly 5 pixels keeps the order", {fighter}, nullptr, ground, 305, 200,
         [&] { window.pressX = 300, window.pressY = 200; }, CursorShape::Move},
        {"a drag of 6 pixels", {fighter}, nullptr, ground, 300, 206,
         [&] { window.pressX = 300, window.pressY = 200; }, CursorShape::DragSelect},
        {"a group over unexplored ground", {fighter, builder}, nullptr, dark, 300, 200, nullptr, CursorShape::Move},
        {"a walker over unexplored ground", {fighter}, nullptr, dark, 300, 200, nullptr, CursorShape::Move},
        {"an empty raft over unexplored ground", {raft}, nullptr, dark, 300, 200, nullptr, CursorShape::CannotMove},
        {"a hut over unexplored ground", {hut}, nullptr, dark, 300, 200, nullptr, CursorShape::Normal},
        {"placement over unexplored ground", {fighter}, nullptr, dark, 300, 200,
         [&] {
             window.placementMode = 1;
             gs->SetPlacementType(kHut);
         },
         CursorShape::Footprint},
        {"a group of buildings over an own unit", {hut, carver}, fighter, ground, 300, 200, nullptr,
         CursorShape::Select},
        {"a group of buildings over ground", {hut, carver}, nullptr, ground, 300, 200, nullptr, CursorShape::Normal},
        {"a group of buildings with Shift", {hut, carver}, fighter, ground, 300, 200,
         [] { platform::SetKeyDown(platform::VK_SHIFT, true); }, CursorShape::Select},
        {"a group with Alt", {fighter, builder}, enemy, ground, 300, 200,
         [] { platform::SetKeyDown(platform::VK_MENU, true); }, CursorShape::Move},
        {"a group with Shift", {fighter, builder}, enemy, ground, 300, 200,
         [] { platform::SetKeyDown(platform::VK_SHIFT, true); }, CursorShape::Select},
        {"a group where one can attack and one only move", {builder, fighter}, enemy, ground, 300, 200, nullptr,
         CursorShape::Attack},
        {"a group over open ground", {fighter, builder}, nullptr, ground, 300, 200, nullptr, CursorShape::Move},
        {"a group over the sea", {fighter, builder}, nullptr, sea, 300, 200, nullptr, CursorShape::CannotMove},
        {"one fighter over an enemy", {fighter}, enemy, ground, 300, 200, nullptr, CursorShape::Attack},
        {"one fighter over the sea", {fighter}, nullptr, sea, 300, 200, nullptr, CursorShape::CannotMove},
        {"one fighter with Shift", {fighter}, enemy, ground, 300, 200,
         [] { platform::SetKeyDown(platform::VK_SHIFT, true); }, CursorShape::Select},
        {"an own hut over ground", {hut}, nullptr, ground, 300, 200, nullptr, CursorShape::Normal},
        {"an own hut over a selectable unit", {hut}, fighter, ground, 300, 200, nullptr, CursorShape::Select},
        {"nothing selected over a selectable unit", {}, enemy, ground, 300, 200, nullptr, CursorShape::Select},
        {"nothing selected over an object that cannot be selected", {}, enemy, ground, 300, 200,
         [&] { enemy->selectable = false; }, CursorShape::Normal},
        {"an enemy selected over ground", {enemy}, nullptr, ground, 300, 200, nullptr, CursorShape::Normal},
        {"an Earth ritual at unexplored ground", {fighter}, nullptr, dark, 300, 200,
         [&] { gs->pendingSpell = 10; }, CursorShape::RitualEarthBlocked},
        {"a Sky ritual at unexplored ground", {}, nullptr, dark, 300, 200,
         [&] {
             gs->pendingSpell = 10;
             tribe(kLocal).SetReligion(ToUnderlying(ReligionId::Sky));
         },
         CursorShape::RitualSkyBlocked},
        {"a totem pole's ritual on explored ground", {fighter}, nullptr, ground, 300, 200,
         [&] { gs->pendingSpell = 6; }, CursorShape::Footprint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selection and pointer are set before the row's own setUp, so that setUp has the last
        // word on the state ChooseCursor sees.
        Select(c.selection);
        window.pointerX = c.x;
        window.pointerY = c.y;
        // Rows without extra state hold an empty std::function, and calling one would throw.
        if (c.setUp) c.setUp();
        window.ChooseCursor(c.hex, c.under);
        EXPECT_EQ(cursor.shape(), c.shape);
        // Back to a view with no modes and no keys held.
        for (uint32_t key : {platform::VK_MENU, platform::VK_SHIFT, platform::VK_CONTROL})
            platform::SetKeyDown(key, false);
        window.placementMode = 0;
        // NO_POINT means no button press is being tracked. The drag rows press at (300, 200): a
        // pointer at (305, 200) is 5 pixels off and still gives Move, one at (300, 206) is 6 off
        // and gives DragSelect.
        window.pressX = window.pressY = NO_POINT;
        gs->pendingSpell = 0;
        // Undoes the Sky row, so that rows after it again run with the religion SetUp chose.
        tribe(kLocal).SetReligion(ToUnderlying(ReligionId::Earth));
        enemy->selectable = true;
    }
}

// The placement outline: the verdict of the hex and the rings outlined; a
// line's next point is 2 (3 on its last point) and refused when a hex the
// line crosses cannot take the type.
TEST_F(CursorChoiceTest, ThePlacementOutlineCarriesTheVerdictAndTheRings)
{
    window.placementMode = 1;
    gs->SetPlacementType(kHut);
    types->Type(kHut).FootprintRadius = 2;
    const HexPos ground(40, 40, 30);
    window.ChooseCursor(ground, nullptr);
    EXPECT_EQ(cursor.shape(), CursorShape::Footprint);
    EXPECT_NE(cursor.previewVerdict, PlacementResultId::Refused);
    EXPECT_NE(cursor.previewVerdict, PlacementResultId::OverBurnable);
    // One more than the footprint radius of 2 set above.
    EXPECT_EQ(cursor.previewSize, 3);

    // With radius 0 the building rule would give size 1, so the 0 expected below shows that
    // category 23 is handled apart from buildings.
    const int kWall = 34;
    types->Type(kWall).Category = 23;
    types->Type(kWall).FootprintRadius = 0;
    gs->SetPlacementType(kWall);
    window.ChooseCursor(HexPos(40, 44, 30), nullptr);
    EXPECT_EQ(cursor.previewSize, 0) << "walls, roads and trenches outline no extra ring";

    // A wall line started at (40, 44).
    window.lineStarted = 1;
    // The line's points so far: one entry in hexList, with lineCount saying how many are valid.
    // The cases below move only this start and the pointer.
    window.hexList[0] = ViewHex{40, 44, 0};
    window.lineCount = 1;
    window.ChooseCursor(HexPos(40, 44, 30), nullptr);
    EXPECT_EQ(cursor.previewVerdict, PlacementResultId::LevelSite) << "the line's own last point";
    EXPECT_EQ(cursor.previewSize, 1);
    window.ChooseCursor(HexPos(40, 47, 30), nullptr);
    EXPECT_EQ(cursor.previewVerdict, PlacementResultId::UnevenSite);
    // Across the sea: refused.
    window.hexList[0] = ViewHex{28, 20, 0};
    window.ChooseCursor(HexPos(40, 20, 30), nullptr);
    EXPECT_EQ(cursor.previewVerdict, PlacementResultId::Refused);
    // Its next point on unexplored ground: refused.
    window.hexList[0] = ViewHex{56, 64, 0};
    window.ChooseCursor(HexPos(61, 64, 30), nullptr);
    EXPECT_EQ(cursor.previewVerdict, PlacementResultId::Refused);
}

// A building whose footprint, as the outline shows it, reaches ground not
// yet explored is refused, as the click would refuse it; and over that
// ground itself the outline is shown, refused.
TEST_F(CursorChoiceTest, ThePlacementOutlineIsRefusedWhereItReachesUnexploredGround)
{
    window.placementMode = 1;
    gs->SetPlacementType(kHut);
    types->Type(kHut).FootprintRadius = 2;
    // The dark block starts at column 60. From 59 the neighbouring hex is already dark and the
    // site is refused; from 58 the nearest dark hex is two away and it is not, although
    // FootprintRadius is 2 and the preview size 3.
    struct Case {
        const char* what;
        HexPos hex;
        bool refused;
    } const cases[] = {
        {"two hexes clear of the dark", HexPos(58, 64, 30), false},
        {"its ring over the dark", HexPos(59, 64, 30), true},
        {"over the dark", HexPos(62, 64, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row from an accepting verdict, so a Refused left by the row before cannot
        // pass for this row's answer.
        cursor.previewVerdict = ToUnderlying(PlacementResultId::LevelSite);
        window.ChooseCursor(c.hex, nullptr);
        // A refusal changes only the verdict; the Footprint shape and the size stay the same, even
        // with the pointer over the dark.
        EXPECT_EQ(cursor.shape(), CursorShape::Footprint);
        EXPECT_EQ(cursor.previewVerdict == PlacementResultId::Refused, c.refused);
        EXPECT_EQ(cursor.previewSize, 3);
    }
}

// With only buildings selected a click on an own unit selects it, as with
// one building selected; the pointer shows the selection it offers.
TEST_F(CursorChoiceTest, AClickWithAGroupOfBuildingsSelectsTheUnitClicked)
{
    // The raft pair is the counter-case: a raft is not a building, so the same click must leave
    // the fighter unselected and the group as it was.
    for (Unit* group : {hut, raft}) {
        SCOPED_TRACE(group == hut ? "a hut and a carver" : "a raft and a carver");
        // Also clears the fighter's flag, which the first pass left set.
        Select({group, carver});
        // The hex is the fighter's own position from SetUp, so the object and the ground clicked
        // agree.
        window.ClickWithGroup(nullptr, fighter, HexPos(20, 20, 0));
        const bool selects = group == hut;
        EXPECT_EQ(fighter->selected, selects);
        EXPECT_EQ(group->selected, !selects);
        EXPECT_EQ(carver->selected, !selects);
    }
}

}  // namespace

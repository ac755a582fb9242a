// The scenario editor's hex-item brush on the main window: choosing an item
// leaves the other editor modes, painting live and dead trees sets the
// poisoned flag, plants are filled, and hexes off the map are left alone.
#include "app/game_controller.h"
#include "app/main_window.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kTree = ToUnderlying(HexItemId::SwampTree);

// The tests never hand the map or the controller to the window: a paint call takes only
// coordinates, yet its effects are read back from both, so all three must exist before the brush
// is used.
class HexItemBrushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.Create(2));
        map.LoadTerrainTypes(0);
    }
    // Runs before the fixture's members are destroyed, so the window and controller outlive the
    // table.
    void TearDown() override { delete GetTerrainTypeTable(); }

    // The controller's end of game frees the world's map.
    HexMap& map = *new HexMap;
    MainWindow window;
    GameController controller;
};

TEST_F(HexItemBrushTest, ChoosingAnItemLeavesTheEditorModes)
{
    // The {-1, 1, 0} row asks for a dead tree with no item: a refused choice must also drop the
    // dead flag.
    struct Case {
        int32_t item;
        uint8_t dead;
        uint8_t on;
    } const cases[] = {{kTree, 0, 1}, {kTree, 1, 1}, {76, 0, 1}, {-1, 1, 0}, {0, 0, 0}, {77, 0, 0}};
    for (const Case& c : cases) {
        window.SetPaintMode(1);
        // Set again for every case, so a mode cleared by the previous case cannot satisfy the
        // check.
        window.selectMode = window.liquidMode = window.deleteMode = window.placementMode = 1;
        window.moveClass = 4;
        window.EnterHexItemBrush(c.item, 0, c.dead);
        EXPECT_EQ(window.brushOn, c.on) << c.item;
        EXPECT_EQ(window.brushDead, c.on ? c.dead : 0) << c.item;
        if (c.on) {
            EXPECT_EQ(window.brushItem, c.item);
        }
        EXPECT_EQ(window.paintMode | window.selectMode | window.liquidMode | window.deleteMode | window.placementMode, 0);
        EXPECT_EQ(window.moveClass, -1);
    }
}

TEST_F(HexItemBrushTest, PaintingTreesSetsAndClearsThePoisonedFlag)
{
    HexCell* cell = map.GetCell(20, 20);
    window.EnterHexItemBrush(kTree, 0, 1);
    window.PaintHexItem(20, 20, 0, true);
    EXPECT_EQ(cell->Item(), kTree);
    EXPECT_TRUE(cell->Poisoned()) << "a dead tree";
    // Only the low seven bits are compared: a full amount of 200 would be expected as 72.
    EXPECT_EQ(cell->ItemAmount(), HexMap::ItemRecord(kTree).FullAmount & 0x7f);
    EXPECT_EQ(controller.scenarioModified, 1);

    window.EnterHexItemBrush(kTree, 0, 0);
    window.PaintHexItem(20, 20, 0, true);
    EXPECT_FALSE(cell->Poisoned()) << "a live tree over it";

    window.EnterHexItemBrush(kTree, 0, 1);
    // The live tree left the flag clear, so only this erase can have set it.
    window.PaintHexItem(20, 20, 0, false); // erase
    EXPECT_EQ(cell->Item(), 0);
    EXPECT_TRUE(cell->Poisoned()) << "the flag follows the brush even when erasing";
}

TEST_F(HexItemBrushTest, HexesOffTheMapAndAnUnchosenBrushChangeNothing)
{
    window.EnterHexItemBrush(kTree, 0, 1);
    // Each pair breaks one bound; width and height themselves are the first invalid indexes.
    for (const auto& at : {std::pair{-1, 5}, std::pair{5, -1}, std::pair{map.width, 5}, std::pair{5, map.height}})
        window.PaintHexItem(at.first, at.second, 0, true);
    EXPECT_EQ(controller.scenarioModified, 0) << "not even marked modified";

    // Replaces the tree brush chosen above, which would otherwise still paint.
    window.EnterHexItemBrush(-1, 0, 0); // no item chosen
    window.PaintHexItem(20, 20, 0, true);
    EXPECT_EQ(map.GetCell(20, 20)->Item(), 0);
}

} // namespace

// The frame a hex item shows for its growth, variant, fire, poison and wind.
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ItemFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        // Five stages (three of A, two of B), ten frames per stage.
        for (int item = 1; item < kHexItemCount; ++item) {
            HexItemRecord& r = types->HexItem(item);
            r.ItemFigures[2] = 3; // stages A
            r.ItemFigures[3] = 2; // span of a stage A
            r.ItemFigures[4] = 2; // stages B
            r.ItemFigures[5] = 1; // span of a stage B
            r.ItemVariant = 0;    // no wind frames
            r.ItemFrameTicks = 7; // burnt look offset
            r.ItemFrames = 10;    // frames per stage
            r.ItemMark = 1;       // one extra frame per look
        }
    }
    void TearDown() override { SetObjectTypeTable(nullptr); }

    HexCell Cell(int item, int amount, int variant, char state = ' ')
    {
        HexCell c = HexCell::NewGrass();
        c.SetItemBits(item);
        c.SetItemAmount(amount);
        c.SetItemVariant(variant);
        c.SetBurning(state == 'f');
        c.SetBurnt(state == 'b');
        c.SetPoisoned(state == 'p');
        return c;
    }

    std::unique_ptr<ObjectTypeTable> types;
    HexMap map;
};

TEST_F(ItemFrameTest, StagesVariantsAndHexStates)
{
    struct Case {
        int item, amount, variant;
        char state; // ' ' healthy, 'f' burning, 'b' burnt, 'p' poisoned
        int frame, second;
    } const cases[] = {
        {35, 3, 1, ' ', 85, 108},  // healthy tree: stage 3 of variant 1
        {35, 4, 1, 'f', 75, 107},  // burning: stage capped at 2
        {35, 4, 1, 'b', 75, 107},
        {35, 4, 1, 'p', 85, 108},  // poisoned: capped at 3
        {35, 1, 0, 'f', 10, 51},   // below the cap the amount stands
        {43, 3, 1, 'f', 65, 106},  // first group: 1 in every bad state
        {43, 3, 1, 'p', 65, 106},
        {43, 3, 1, ' ', 85, 108},
        {58, 4, 0, 'p', 20, 52},   // the wall: 2 when burnt, burning or poisoned
        {50, 3, 1, ' ', 85, -1},   // staged frame, but no second image
        {23, 0, 1, 'f', 10, 21},   // items 13..30: plain frame, second after the B stages
        {13, 0, 0, ' ', 0, 20},
        {5, 2, 1, 'p', 10, -1},    // items 0..12: plain frame only
        {57, 2, 2, ' ', 20, -1},
        {37, 1, 0, ' ', 11, 21},   // growing: look = amount + V x (span A - 1)
        {37, 2, 1, ' ', 33, 43},
        {44, 3, 1, ' ', 77, 87},   // full growth (amount = stages A): 3 x 2 + V
        {44, 3, 1, 'p', 88, 98},   // grown look: 3 x 2 + 2 x 1
        {44, 3, 1, 'b', 165, 175}, // and the burnt offset beyond it
    };
    for (const Case& c : cases) {
        const HexCell cell = Cell(c.item, c.amount, c.variant, c.state);
        EXPECT_EQ(map.GetItemFrame(&cell), c.frame) << "item " << c.item << " state '" << c.state << "'";
        EXPECT_EQ(map.GetItemSecondFrame(&cell), c.second) << "item " << c.item << " state '" << c.state << "'";
    }
    EXPECT_EQ(map.GetItemFrame(nullptr), 0);
    EXPECT_EQ(map.GetItemSecondFrame(nullptr), -1);
}

TEST_F(ItemFrameTest, FullGrownWindPlantsFollowTheWind)
{
    types->HexItem(44).ItemVariant = 1; // has wind frames
    const HexCell cell = Cell(44, 3, 1);
    map.wind = HexDirection::Of(2);
    const int at2 = map.GetItemFrame(&cell);
    EXPECT_EQ(at2, (3 * 2 + 1 + 6 * 1 + 2) * 11);
    map.wind = HexDirection::Of(4);
    EXPECT_EQ(map.GetItemFrame(&cell) - at2, 2 * 11);
    map.wind = HexDirection::Of(4, 0, 0);
    EXPECT_EQ(map.GetItemFrame(&cell), (3 * 2 + 1 + 6 * 1 - 1) * 11) << "no valid wind counts -1";
    const HexCell young = Cell(44, 2, 1);
    EXPECT_EQ(map.GetItemFrame(&young), (2 + 1) * 11) << "only full growth sways";
}

} // namespace

namespace {

TEST_F(ItemFrameTest, TheItemBrushPaintsOnlyItemsThatExist)
{
    ASSERT_TRUE(map.Create(2));
    for (int item : {-1, 77, 127, 200}) {
        map.PaintItemAt(item, 20, 20, 2, true, 0);
        EXPECT_EQ(map.GetCell(20, 20)->Item(), 0) << item;
    }
    map.PaintItemAt(76, 20, 20, 1, true, 0);
    EXPECT_EQ(map.GetCell(20, 20)->Item(), 76);
    delete GetTerrainTypeTable();
}

} // namespace

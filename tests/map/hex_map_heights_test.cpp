// Ground height changes and the data derived from the heights: slope
// classes, drop edges, occlusion, terrain edge flags and edge lists.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <tuple>

namespace {

// A display that keeps the terrain edge lists as the real one does: an
// insert on an existing key replaces only the two ends.
struct EdgeDisplay : FakeDisplayLink {
    struct Node {
        int32_t a, b;
        uint8_t kind, marked;
    };
    std::map<int32_t, std::map<int32_t, Node>> columns;
    int32_t columnCount = 0;

    bool InsertTerrainEdge(int32_t column, int32_t key, int32_t a, int32_t b, uint8_t kind, uint8_t marked) override
    {
        if (column < 0 || column >= columnCount) return false;
        auto [it, fresh] = columns[column].try_emplace(key, Node{a, b, kind, marked});
        if (!fresh) it->second.a = a, it->second.b = b;
        return true;
    }
    void RemoveTerrainEdge(int32_t column, int32_t key) override
    {
        if (column >= 0 && column < columnCount) columns[column].erase(key);
    }
    void ResetTerrainEdges(int32_t count) override
    {
        columns.clear();
        columnCount = count;
    }
    // Keys and ends of every node, column by column.
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> Ends() const
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> out;
        for (const auto& [c, nodes] : columns)
            for (const auto& [key, n] : nodes) out.emplace_back(c, key, n.a, n.b);
        return out;
    }
};

class HeightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2));
        display.view = DisplayView{0, 0, 448, 448, 0};
        SetDisplayLink(&display);
        Flat(30);
    }
    void TearDown() override
    {
        SetDisplayLink(nullptr);
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
    void Flat(int h)
    {
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(h);
        map.PrecomputeShading();
    }
    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }
    HexCell& Near(int col, int row, int dir)
    {
        const HexCoord n = NeighbourOf(col, row, dir);
        return Cell(n.col, n.row);
    }
    // Item records for the cases below, in an object-type table of their own.
    void WithItems()
    {
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        HexItemRecord& tree = types->HexItem(35);
        tree.ItemRadius = 2;
        tree.ItemStoreys = 3;
        tree.ItemSpread = 2;
        tree.FullAmount = 4;
        tree.ItemFigures[0] = 4;
        HexItemRecord& wall = types->HexItem(58);
        wall.ItemRadius = 1;
        wall.ItemStoreys = 2;
        wall.ItemFigures[1] = 3;
        types->HexItem(20).ItemRadius = 1; // stone: no storeys
        types->HexItem(20).ItemFigures[1] = 1;
    }

    HexMap map;
    EdgeDisplay display;
    std::unique_ptr<ObjectTypeTable> types;
};

// ---- the whole-map pass ----

TEST_F(HeightTest, WholeMapPassGivesSlopesDropEdgesAndLeftoverLiquids)
{
    Flat(0);
    for (int i = 0; i < map.GetHexCount(); ++i) {
        const HexCell& c = map.GetCells()[i];
        ASSERT_EQ(c.MoveLimit(), 0);
        ASSERT_FALSE(c.EdgeTop() || c.EdgeRight() || c.Occlusion());
    }
    EXPECT_TRUE(display.Ends().empty());

    // Beyond the map counts as height 0: the top row of ground at 30 shows
    // its upper edge.
    Flat(30);
    EXPECT_TRUE(Cell(10, 0).EdgeTop());
    EXPECT_FALSE(Cell(10, 1).EdgeTop());
    Cell(20, 20).SetHeight(60);
    Cell(40, 40).SetHeight(30 + 51);
    Cell(60, 60).SetHeight(30 + 59);
    // A 40-unit step down into the sea counts half.
    Cell(80, 80).SetHeight(70);
    for (int d = 1; d < 6; ++d) Near(80, 80, d).SetHeight(70);
    Cell(80, 79).SetLiquid(LiquidType::Sea);
    Cell(80, 79).SetLiquidLevel(40);
    // A liquid under the ground with no covered hex around it is a leftover.
    Cell(100, 100).SetLiquid(LiquidType::Tar);
    Cell(100, 100).SetLiquidLevel(20);
    map.PrecomputeShading();

    EXPECT_EQ(Cell(20, 20).MoveLimit(), 4);
    EXPECT_TRUE(Cell(20, 20).DropEdge());
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(Near(20, 20, d).MoveLimit(), 4) << d;
        EXPECT_FALSE(Near(20, 20, d).DropEdge()) << d;
    }
    EXPECT_EQ(Cell(40, 40).MoveLimit(), 7);
    EXPECT_EQ(Cell(60, 60).MoveLimit(), 7);
    EXPECT_EQ(Cell(80, 80).MoveLimit(), 3);
    EXPECT_EQ(Cell(80, 79).Liquid(), LiquidType::Sea);
    EXPECT_EQ(Cell(100, 100).Liquid(), LiquidType::None);
    EXPECT_EQ(Cell(100, 100).LiquidLevel(), 0);
    EXPECT_TRUE(Cell(20, 20).EdgeTop());
    EXPECT_TRUE(Near(20, 20, 5).EdgeRight());
}

TEST_F(HeightTest, OcclusionAndColumnTops)
{
    Flat(0);
    Cell(30, 20).SetHeight(120);
    Cell(50, 20).SetHeight(12);
    map.PrecomputeShading();
    EXPECT_EQ(Cell(30, 15).Occlusion(), 5);
    EXPECT_EQ(Cell(30, 11).Occlusion(), 9);
    EXPECT_EQ(Cell(30, 10).Occlusion(), 0); // 120 - 120 is not above the ground line
    EXPECT_EQ(Cell(50, 19).Occlusion(), 0);
    EXPECT_EQ(map.columnTop[30], 120 / 12 + 2);
    EXPECT_EQ(map.GetColumnTopRange(28, 29), 12);
    EXPECT_EQ(map.GetColumnTopRange(31, 40), 2);

    HexMap wide;
    ASSERT_TRUE(wide.Create(5));
    EXPECT_EQ(wide.GetColumnTopRange(1000, 1021), 4);
    EXPECT_EQ(wide.GetColumnTopRange(1000, 1022), 86);
    EXPECT_EQ(wide.GetColumnTopRange(-5, 2000), 86);
}

// ---- single changes ----

TEST_F(HeightTest, RefusalsLimitsAndCascades)
{
    struct Case {
        const char* what;
        int around, from, up; // heights of the neighbourhood, the hex, its up neighbour
        int to;
        bool cascade;
        bool result;
        int upAfter;
    };
    const Case cases[] = {
        {"top height", 970, 970, 970, 1000, false, true, 970},
        {"above the top", 970, 970, 970, 1001, false, false, 970},
        {"unchanged", 30, 30, 30, 30, false, false, 30},
        {"negative", 30, 30, 30, -1, false, false, 30},
        {"raise by 50", 30, 30, 30, 80, false, true, 30},
        {"raise by 51", 30, 30, 30, 81, false, false, 30},
        // Each neighbour would have to rise by 60 beside its own neighbours.
        {"raise by 60, cascading", 30, 30, 30, 90, true, false, 30},
        {"51 below the up neighbour", 100, 100, 150, 99, false, false, 150},
        // The up neighbour goes to 149 first, then is pulled on to 99 + 5
        // once the hex's slope class reaches 6.
        {"51 below, cascading", 100, 100, 150, 99, true, true, 104},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(c.around);
        Cell(40, 40).SetHeight(c.from);
        Cell(40, 39).SetHeight(c.up);
        map.PrecomputeShading();
        display.dirtyHexes.clear();
        EXPECT_EQ(map.SetGroundHeight(40, 40, c.to, false, c.cascade, false, false), c.result) << c.what;
        EXPECT_EQ(Cell(40, 40).Height(), c.result ? c.to : c.from) << c.what;
        EXPECT_EQ(Cell(40, 39).Height(), c.upAfter) << c.what;
        if (c.to >= 0 && c.to <= 1000) {
            EXPECT_FALSE(display.dirtyHexes.empty()) << c.what << ": the hex is drawn again whatever the result";
        }
    }
}

TEST_F(HeightTest, PullAfterASteepRaiseAndItemsThatBlock)
{
    EXPECT_TRUE(map.SetGroundHeight(40, 40, 80, false, false, false, false));
    EXPECT_EQ(Cell(40, 40).MoveLimit(), 6);
    Flat(30);
    EXPECT_TRUE(map.SetGroundHeight(40, 40, 80, false, true, false, false));
    for (int d = 0; d < 6; ++d) EXPECT_EQ(Near(40, 40, d).Height(), 75) << d;
    EXPECT_EQ(Cell(40, 40).MoveLimit(), 1);

    Flat(30);
    Near(50, 50, 2).SetItemBits(72);
    EXPECT_FALSE(map.SetGroundHeight(50, 50, 40, false, false, false, false));
    Near(60, 60, 4).SetItemBits(62);
    EXPECT_TRUE(map.SetGroundHeight(60, 60, 40, false, false, false, false));
    EXPECT_FALSE(map.SetGroundHeight(60, 60, 45, false, false, false, true));
    EXPECT_EQ(Cell(60, 60).Height(), 40);
}

TEST_F(HeightTest, ItemsTravelWithTheGround)
{
    WithItems();
    // A tree keeps its state where it still fits; a wall keeps its owner.
    map.SetItem(HexPos{30, 30, 0}, 35, -1);
    Cell(30, 30).SetBurning(true);
    Cell(30, 30).SetItemAmount(3);
    const int variant = Cell(30, 30).ItemVariant();
    ASSERT_TRUE(map.SetGroundHeight(30, 30, 40, false, false, false, false));
    EXPECT_EQ(Cell(30, 30).Item(), 35);
    EXPECT_TRUE(Cell(30, 30).Burning());
    EXPECT_EQ(Cell(30, 30).ItemAmount(), 3);
    EXPECT_EQ(Cell(30, 30).ItemVariant(), variant);
    EXPECT_EQ(Cell(30, 30).Storeys() & 0xfu, 0xeu) << "storeys follow the new ground";

    // A tree whose new footprint is taken is gone; its state bits stay.
    map.SetItem(HexPos{50, 50, 0}, 35, -1);
    Cell(50, 50).SetBurning(true);
    Near(50, 50, 1).SetStoreys(Near(50, 50, 1).Storeys() | (1u << 3));
    ASSERT_TRUE(map.SetGroundHeight(50, 50, 40, false, false, false, false));
    EXPECT_EQ(Cell(50, 50).Item(), 0);
    EXPECT_TRUE(Cell(50, 50).Burning());

    map.SetItem(HexPos{70, 70, 0}, 58, 3);
    Cell(70, 70).SetStoreys(0xffff); // no room, but an owned wall is always put back
    ASSERT_TRUE(map.SetGroundHeight(70, 70, 40, false, false, false, false));
    EXPECT_EQ(Cell(70, 70).Item(), 58);
    EXPECT_EQ(Cell(70, 70).ItemOwner(), 3);

    // A skeleton or an item from 59 up stays untouched.
    Cell(90, 90).SetItemBits(60);
    ASSERT_TRUE(map.SetGroundHeight(90, 90, 40, false, false, false, false));
    EXPECT_EQ(Cell(90, 90).Item(), 60);
}

TEST_F(HeightTest, OcclusionFollowsOneColumn)
{
    ASSERT_TRUE(map.SetGroundHeight(40, 40, 78, false, false, false, false));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Cell(40, 40 - k).Occlusion(), k) << k;
    EXPECT_EQ(Cell(40, 35).Occlusion(), 0);
    ASSERT_TRUE(map.SetGroundHeight(40, 40, 30, false, false, false, false));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Cell(40, 40 - k).Occlusion(), 0) << k;
}

TEST_F(HeightTest, BatchesGrowTheDirtyRectangleAndRawSetsSkipTheNeighbours)
{
    map.ResetDirtyRect();
    display.dirtyRects.clear();
    ASSERT_TRUE(map.SetGroundHeight(10, 10, 40, true, false, false, false));
    ASSERT_TRUE(map.SetGroundHeight(11, 12, 50, true, false, false, false));
    EXPECT_FALSE(map.SetGroundHeight(-1, 3, 40, true, false, false, false));
    EXPECT_EQ(map.dirtyRect[0], -21);
    EXPECT_EQ(map.dirtyRect[1], 42);
    EXPECT_EQ(map.dirtyRect[2], 231);
    EXPECT_EQ(map.dirtyRect[3], 150 - 50);
    EXPECT_TRUE(display.dirtyRects.empty()) << "nothing drawn until the batch is flushed";

    // The import sets any height and leaves the slopes to the whole-map pass.
    ASSERT_TRUE(map.SetGroundHeight(20, 20, 200, false, false, true, false));
    EXPECT_EQ(Cell(20, 20).Height(), 200);
    EXPECT_EQ(Cell(20, 20).MoveLimit(), 0);
    EXPECT_EQ(Cell(20, 19).Occlusion(), 1) << "occlusion is kept on both paths";
    EXPECT_FALSE(map.SetGroundHeight(20, 20, -5, false, false, true, false));
    EXPECT_EQ(Cell(20, 20).Height(), 200);
}

TEST_F(HeightTest, LoweringBelowTheSurfaceLetsTheLiquidIn)
{
    // Two basins at 10 behind a ridge at 30, two hexes thick; the west one
    // holds sea at 25.
    Flat(60);
    for (int r = 30; r <= 40; ++r) {
        for (int c = 20; c <= 28; ++c) Cell(c, r).SetHeight(c == 25 || c == 26 ? 30 : 10);
    }
    map.PrecomputeShading();
    ASSERT_TRUE(map.FloodFromConsole(22, 35, LiquidType::Sea, 25));
    ASSERT_EQ(Cell(28, 35).Liquid(), LiquidType::None);
    ASSERT_TRUE(map.SetGroundHeight(25, 35, 10, false, false, false, false));
    EXPECT_EQ(Cell(25, 35).Liquid(), LiquidType::Sea);
    EXPECT_GT(Cell(25, 35).LiquidLevel(), Cell(25, 35).Height());
    EXPECT_EQ(Cell(28, 35).Liquid(), LiquidType::Sea) << "the sea flows through the gap";
    // Raising never starts it.
    Cell(40, 40).SetLiquid(LiquidType::Sea);
    Cell(40, 40).SetLiquidLevel(70);
    ASSERT_TRUE(map.SetGroundHeight(40, 40, 65, false, false, false, false));
    EXPECT_EQ(Near(40, 40, 0).Liquid(), LiquidType::None);
}

// A structure of some footprint on the map's sector lists.
class Standing : public BaseObject {
public:
    Standing(int col, int row, int level, uint8_t type)
    {
        HexPosition = HexPos(col, row, level);
        Type = type;
    }
    BaseObject* GetSectorNext() override { return next_; }
    void SetSectorNext(BaseObject* obj) override { next_ = obj; }
    int8_t GetOwner() override { return 1; }
    using BaseObject::TakeDamage;
    void TakeDamage(int32_t amount, BaseObject*, int32_t, int32_t, int32_t) override { damage += amount; }
    int damage = 0;

private:
    BaseObject* next_ = nullptr;
};

TEST_F(HeightTest, StructuresFallWhenTheGroundUnderThemBecomesTooSteep)
{
    WithItems();
    types->Types[60].FootprintRadius = 1; // a hut on one hex
    types->Types[60].MovementClass = 1;
    types->Types[61].FootprintRadius = 3; // a big house checks its first ring
    types->Types[61].MovementClass = 1;
    types->Types[62].FootprintRadius = 1; // a temple
    types->Types[62].MovementClass = 1;
    types->Types[62].Category = 19;
    Standing hut(40, 40, 30, 60), house(80, 80, 30, 61), temple(60, 60, 30, 62), far(44, 40, 30, 60);
    for (BaseObject* o : {static_cast<BaseObject*>(&hut), static_cast<BaseObject*>(&house),
                          static_cast<BaseObject*>(&temple), static_cast<BaseObject*>(&far)})
        map.LinkObject(o);

    // Without an item 62 or above in play no structure is examined.
    ASSERT_TRUE(map.SetGroundHeight(40, 40, 75, false, false, false, false));
    EXPECT_EQ(hut.damage, 0);
    Cell(40, 40).SetItemBits(62);
    ASSERT_TRUE(map.SetGroundHeight(40, 40, 70, false, false, false, false));
    EXPECT_EQ(hut.damage, 2560);
    EXPECT_TRUE(hut.HasObjectFlag(kObjNoRemains | kObjVanishing | kObjShatters));
    EXPECT_EQ(far.damage, 0);

    Cell(60, 60).SetItemBits(62);
    ASSERT_TRUE(map.SetGroundHeight(60, 60, 75, false, false, false, false));
    EXPECT_EQ(temple.damage, 2560);
    EXPECT_FALSE(temple.HasObjectFlag(kObjNoRemains)) << "temples fall without the marks";

    // A house falls when a hex of its first ring becomes too steep to walk.
    const HexCoord ring = NeighbourOf(80, 80, 1);
    Cell(ring.col, ring.row).SetItemBits(63);
    ASSERT_TRUE(map.SetGroundHeight(ring.col, ring.row, 60, false, false, false, false));
    EXPECT_EQ(house.damage, 0) << "slope class 4 still carries it";
    ASSERT_TRUE(map.SetGroundHeight(ring.col, ring.row, 80, false, false, false, false));
    EXPECT_EQ(house.damage, 2560);
    for (BaseObject* o : {static_cast<BaseObject*>(&hut), static_cast<BaseObject*>(&house),
                          static_cast<BaseObject*>(&temple), static_cast<BaseObject*>(&far)})
        map.UnlinkObject(o);
}

// Random raises and lowerings keep the derived data equal to the whole-map
// pass over the same heights.
TEST_F(HeightTest, SingleChangesAgreeWithTheWholeMapPass)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(40 + int(rng() % 40));
    map.PrecomputeShading();
    HexMap reference;
    ASSERT_TRUE(reference.Create(2));
    EdgeDisplay referenceDisplay;
    for (int round = 0; round < 6; ++round) {
        for (int n = 0; n < 400; ++n) {
            const int col = int(rng() % 40) + 10, row = int(rng() % 40) + 10;
            const int to = std::max(0, Cell(col, row).Height() + int(rng() % 61) - 30);
            map.SetGroundHeight(col, row, to, false, (rng() & 1) != 0, false, false);
        }
        std::memcpy(static_cast<void*>(reference.GetCells()), map.GetCells(), size_t(map.GetCellsSize()));
        SetDisplayLink(&referenceDisplay);
        reference.PrecomputeShading();
        SetDisplayLink(&display);
        for (int i = 0; i < map.GetHexCount(); ++i) {
            const HexCell& a = map.GetCells()[i];
            const HexCell& b = reference.GetCells()[i];
            ASSERT_EQ(a.EdgeTop(), b.EdgeTop()) << round << " hex " << i;
            ASSERT_EQ(a.EdgeRight(), b.EdgeRight()) << round << " hex " << i;
            ASSERT_EQ(a.MoveLimit(), b.MoveLimit()) << round << " hex " << i;
            ASSERT_EQ(a.DropEdge(), b.DropEdge()) << round << " hex " << i;
        }
        ASSERT_EQ(display.Ends(), referenceDisplay.Ends()) << round;
    }
}

} // namespace

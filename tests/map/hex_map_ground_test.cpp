// Ground changes of single hexes (blight, purification, scorching, the lava
// front and its cooling, lava flow), ground painting, the editor's brushes,
// the height-map import and the earthworks of builders.
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "map/terrain_type_table.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "sample_heightmap.h"
#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPlant = ToUnderlying(HexItemId::Bromeliad);  // a growing item with a full amount of 5

// Fixture for the ground tests: SetUp gives each test a new map, an item table of its own and a
// random table rebuilt from the start, so no test depends on what another left behind. Members are
// destroyed in reverse order of declaration, so the map goes before the links.
class GroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty hooks replace whatever an earlier test installed, since the hooks are set through
        // a free function and not held by the map.
        SetHexMapHooks(HexMapHooks{});
        ASSERT_TRUE(map.Create(2));
        types = std::make_unique<ObjectTypeTable>();
        SetObjectTypeTable(types.get());
        // HexItem returns a reference, so the lines below write straight into the table just
        // registered. The full amount of 5 is what the regrowth test expects the plant to be
        // refilled to.
        HexItemRecord& plant = types->HexItem(kPlant);
        plant.ItemClass = 5;
        plant.ItemFlags = kHexItemChoppable | 1;
        plant.FullAmount = 5;
        links.shell.markScenarioModified = [this] { ++modified; };
        FreeGameRandomTable();
        BuildGameRandomTable();
    }
    void TearDown() override
    {
        // The table is still alive here and is destroyed only with the fixture, after TearDown.
        // Clearing the registered pointer first keeps it from dangling.
        SetObjectTypeTable(nullptr);
        delete GetTerrainTypeTable();
    }
    // The pointer from GetCell is dereferenced unchecked, so pass only coordinates that lie on the
    // map.
    HexCell& Cell(int col, int row) { return *map.GetCell(col, row); }

    // How many one-byte draws `change` took from the synchronised table.
    template <typename Change> int DrawsTakenBy(Change change)
    {
        // The first 64 draws are recorded, the table is rebuilt to rewind it, and the change runs.
        // The next six draws are then looked up in the recording: after one draw inside the change
        // they match entries 1 to 6, so the result is 1. This needs a rebuilt table to repeat the
        // same sequence.
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<int> stream;
        for (int i = 0; i < 64; ++i) stream.push_back(GameRandom(0, 255));
        FreeGameRandomTable();
        BuildGameRandomTable();
        change();
        std::vector<int> next;
        for (int i = 0; i < 6; ++i) next.push_back(GameRandom(0, 255));
        // Six values are compared because a single byte would often match by chance at a wrong
        // place. The window must fit in the 64 recorded draws, so the largest count that can be
        // found is 58, and a change that draws more gives -1.
        for (int skip = 0; skip + 6 <= 64; ++skip)
            if (std::equal(next.begin(), next.end(), stream.begin() + skip)) return skip;
        return -1;
    }

    FakeLinks links;
    HexMap map;
    std::unique_ptr<ObjectTypeTable> types;
    // Counts the calls of markScenarioModified, so a test can tell one notice per brush stroke
    // from one per hex.
    int modified = 0;
};

TEST_F(GroundTest, WearGrassBlightsOnceAndDrawsOnlyOnGrass)
{
    Cell(10, 10).SetItemBits(kPlant);
    // A non-zero amount makes the drop to 0 visible below.
    Cell(10, 10).SetItemAmount(4);
    EXPECT_EQ(DrawsTakenBy([&] { map.WearGrass(10, 10); }), 1);
    EXPECT_EQ(Cell(10, 10).Ground(), GroundType::Dirt);
    EXPECT_TRUE(Cell(10, 10).Poisoned());
    EXPECT_EQ(Cell(10, 10).ItemAmount(), 0);
    // Already dirt and poisoned: nothing left to change, nothing drawn.
    const HexCell before = Cell(10, 10);
    EXPECT_EQ(DrawsTakenBy([&] { map.WearGrass(10, 10); }), 0);
    EXPECT_EQ(Cell(10, 10).w0, before.w0);
    // Only the low four bits of w2 are compared, while w0 is compared whole.
    EXPECT_EQ(Cell(10, 10).w2 & 0xf, before.w2 & 0xf);
}

// One call heals by one stage: burnt ground and both kinds of sand become grass, but lava becomes
// only burnt ground, and stone keeps its type. The marks are cleared and the plant refilled in
// each case, even where the ground type stays.
TEST_F(GroundTest, RegrowGroundHealsTheHexUnlessEdgeWaterLiesOnIt)
{
    struct Case {
        int ground;
        int expected;
    };
    const Case cases[] = {{ToUnderlying(GroundType::Burnt), ToUnderlying(GroundType::Grass)},      {ToUnderlying(GroundType::Sand), ToUnderlying(GroundType::Grass)},
                          {ToUnderlying(GroundType::BurntSand), ToUnderlying(GroundType::Grass)},  {ToUnderlying(GroundType::LavaHot), ToUnderlying(GroundType::Burnt)},
                          {ToUnderlying(GroundType::LavaCold), ToUnderlying(GroundType::Burnt)},   {ToUnderlying(GroundType::Stone), ToUnderlying(GroundType::Stone)}};
    for (const Case& c : cases) {
        // The same hex serves every case, so all the state that is checked afterwards has to be
        // set again here.
        HexCell& cell = Cell(20, 20);
        cell.SetGround(c.ground);
        cell.SetLavaCooling(true);
        cell.SetItemBits(kPlant);
        cell.SetItemAmount(1);
        cell.SetTarred(true);
        cell.SetBurnt(true);
        cell.SetPoisoned(true);
        map.RegrowGround(20, 20);
        EXPECT_EQ(cell.Ground(), c.expected) << c.ground;
        EXPECT_FALSE(cell.Tarred() || cell.Burnt() || cell.Poisoned()) << c.ground;
        EXPECT_EQ(cell.ItemAmount(), 5) << "the plant is refilled";
        // The cooling mark goes only when the ground type changes. Stone stays stone, so in that
        // case the mark is expected to remain.
        EXPECT_EQ(cell.LavaCooling(), c.expected == c.ground) << c.ground;
    }
    HexCell& shore = Cell(30, 30);
    shore.SetGround(ToUnderlying(GroundType::Burnt));
    shore.SetPoisoned(true);
    // Edge liquid blocks the whole call, not just the change of type: the poison stays as well.
    shore.SetEdgeLiquid(true);
    map.RegrowGround(30, 30);
    EXPECT_EQ(shore.Ground(), GroundType::Burnt);
    EXPECT_TRUE(shore.Poisoned());
}

// On grass a strength of 2 gives burnt ground at variant 1, and the same strength again adds two
// stages, 1 + 2 = 3. Stone is not affected even by strength 3.
TEST_F(GroundTest, ScorchGroundDeepensBurntGroundRingByRing)
{
    map.ScorchGround(40, 40, 2, 0, false);
    EXPECT_EQ(Cell(40, 40).Ground(), GroundType::Burnt);
    EXPECT_EQ(Cell(40, 40).GroundVariant(), 1);
    map.ScorchGround(40, 40, 2, 0, false);
    EXPECT_EQ(Cell(40, 40).GroundVariant(), 3);
    Cell(50, 50).SetGround(ToUnderlying(GroundType::Stone));
    map.ScorchGround(50, 50, 3, 0, false);
    EXPECT_EQ(Cell(50, 50).Ground(), GroundType::Stone);

    map.ScorchGround(70, 70, 1, 2, false);
    // The scanned block from 60 to 79 holds the whole disc around (70, 70). Each burnt hex must
    // lie within distance 2 and their number must be 1 + 6 + 12 = 19, which together prove that
    // exactly the disc was burnt.
    int burnt = 0;
    for (int c = 60; c < 80; ++c)
        for (int r = 60; r < 80; ++r)
            if (Cell(c, r).Ground() == GroundType::Burnt) {
                ++burnt;
                EXPECT_LE(HexDistance(70, 70, c, r), 2);
            }
    EXPECT_EQ(burnt, HexesWithinRadius(2));
}

TEST_F(GroundTest, TheLavaFrontAndTheCoolingSteps)
{
    // A fully burnt hex among fully burnt hexes turns to hot lava.
    for (int i = 0; i < 7; ++i) {
        // Spiral index 0 is the hex itself and 1 to 6 are its ring, so seven indexes cover a hex
        // and its neighbours. The other loops to 7 in these tests rely on the same order.
        const HexPos h = map.GetSpiralHex(30, 30, 0, i);
        Cell(h.col, h.row).SetGround(ToUnderlying(GroundType::Burnt));
        Cell(h.col, h.row).SetGroundVariant(3);
    }
    map.VolcanoCrater(30, 30);
    EXPECT_EQ(Cell(30, 30).Ground(), GroundType::LavaHot);
    EXPECT_EQ(Cell(30, 30).GroundVariant(), 0);
    // With one neighbour still partly burnt, that neighbour (first in the
    // order 5, 0, 1, ...) deepens instead.
    const HexCoord upLeft = NeighbourOf(40, 40, 5);
    Cell(40, 40).SetGround(ToUnderlying(GroundType::Burnt));
    Cell(40, 40).SetGroundVariant(3);
    // Variant 0 matters: grass with a higher variant would lose a stage instead of burning, as the
    // next part shows.
    Cell(upLeft.col, upLeft.row).SetGroundVariant(0);
    map.VolcanoCrater(40, 40);
    EXPECT_EQ(Cell(40, 40).Ground(), GroundType::Burnt);
    EXPECT_EQ(Cell(upLeft.col, upLeft.row).Ground(), GroundType::Burnt) << "grass next to it is burnt first";
    // Other grass loses a stage of its variant first.
    const HexCoord up = NeighbourOf(40, 40, 0);
    Cell(up.col, up.row).SetGroundVariant(3);
    // The upper left hex is burnt by now, and variant 3 makes it fully burnt. The search therefore
    // passes over direction 5 and reaches the grass in direction 0, which goes from variant 3 to
    // 2.
    Cell(upLeft.col, upLeft.row).SetGroundVariant(3);
    map.VolcanoCrater(40, 40);
    EXPECT_EQ(Cell(up.col, up.row).Ground(), GroundType::Grass);
    EXPECT_EQ(Cell(up.col, up.row).GroundVariant(), 2);

    // One row is one call on one hex. Hot lava counts its variant down and turns warm after 0,
    // while warm lava counts up and stops at 3. Step 2 turns warm lava cold, and the burn step
    // turns cold lava into burnt ground, which then deepens.
    struct Step {
        void (HexMap::*op)(int32_t, int32_t);
        int ground, variant, expectedGround, expectedVariant;
    };
    const Step steps[] = {
        {&HexMap::VolcanoStep1, ToUnderlying(GroundType::LavaHot), 2, ToUnderlying(GroundType::LavaHot), 1},
        {&HexMap::VolcanoStep1, ToUnderlying(GroundType::LavaHot), 0, ToUnderlying(GroundType::LavaWarm), 0},
        {&HexMap::VolcanoStep1, ToUnderlying(GroundType::LavaWarm), 1, ToUnderlying(GroundType::LavaWarm), 2},
        {&HexMap::VolcanoStep1, ToUnderlying(GroundType::LavaWarm), 3, ToUnderlying(GroundType::LavaWarm), 3},
        {&HexMap::VolcanoStep1, ToUnderlying(GroundType::Grass), 2, ToUnderlying(GroundType::Grass), 2},
        {&HexMap::VolcanoStep2, ToUnderlying(GroundType::LavaWarm), 0, ToUnderlying(GroundType::LavaCold), 0},
        {&HexMap::VolcanoStep2, ToUnderlying(GroundType::LavaCold), 2, ToUnderlying(GroundType::LavaCold), 3},
        {&HexMap::VolcanoBurn, ToUnderlying(GroundType::LavaCold), 0, ToUnderlying(GroundType::Burnt), 0},
        {&HexMap::VolcanoBurn, ToUnderlying(GroundType::Grass), 3, ToUnderlying(GroundType::Grass), 2},
        {&HexMap::VolcanoBurn, ToUnderlying(GroundType::Burnt), 1, ToUnderlying(GroundType::Burnt), 2},
    };
    for (const Step& s : steps) {
        HexCell& cell = Cell(60, 60);
        cell.SetGround(s.ground);
        cell.SetGroundVariant(s.variant);
        (map.*s.op)(60, 60);
        EXPECT_EQ(cell.Ground(), s.expectedGround) << s.ground << "/" << s.variant;
        EXPECT_EQ(cell.GroundVariant(), s.expectedVariant) << s.ground << "/" << s.variant;
    }
    // The volcano's own items keep their hexes.
    Cell(61, 61).SetGround(ToUnderlying(GroundType::LavaHot));
    // No variant is set on this hex, so the 3 expected below is the one it already had. Without
    // the item, the step would have taken hot lava from 3 down to 2.
    Cell(61, 61).SetItemBits(72);
    map.VolcanoStep1(61, 61);
    EXPECT_EQ(Cell(61, 61).GroundVariant(), 3);
}

// VolcanoErupt has three kinds of answer: a neighbour when the lava moves on, the hex itself while
// the front still builds up, and None when no neighbour is low enough or the hex lies off the map.
TEST_F(GroundTest, LavaFlowsDownhillWithOddsByTheDrop)
{
    // Puts the centre 2 below its whole ring and gives it hot lava at variant 3, the stage at
    // which the front is ready to flow. A test then lowers the neighbour it wants the lava to
    // take.
    auto ready = [&](int col, int row) {
        for (int i = 0; i < 7; ++i) {
            const HexPos h = map.GetSpiralHex(col, row, 0, i);
            Cell(h.col, h.row).SetHeight(i == 0 ? 100 : 102);
        }
        Cell(col, row).SetGround(ToUnderlying(GroundType::LavaHot));
        Cell(col, row).SetGroundVariant(3);
    };
    ready(20, 20);
    EXPECT_EQ(map.VolcanoErupt(20, 20), HexCoord::None()) << "every neighbour stands higher";
    ready(50, 50);
    const HexCoord low = NeighbourOf(50, 50, 4);
    Cell(low.col, low.row).SetHeight(90);
    // The target is drawn by odds, so a single call would prove little. With just one neighbour
    // lower, at 90 against 100, all twenty calls have to choose it.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(map.VolcanoErupt(50, 50), low);
    // While the front builds up it stays where it is.
    Cell(80, 80).SetGround(ToUnderlying(GroundType::LavaHot));
    Cell(80, 80).SetGroundVariant(1);
    EXPECT_EQ(map.VolcanoErupt(80, 80), (HexCoord{80, 80}));
    EXPECT_EQ(Cell(80, 80).GroundVariant(), 2);
    EXPECT_EQ(map.VolcanoErupt(-1, 3), HexCoord::None());
}

TEST_F(GroundTest, PaintingGroundDrawsOneVariantOnlyWhenTheTypeChanges)
{
    // The hex is grass already, so painting it grass must not draw. A needless draw would shift
    // the results of everything that uses the synchronised table later.
    EXPECT_EQ(DrawsTakenBy([&] { map.SetTerrain(5, 5, ToUnderlying(GroundType::Grass)); }), 0);
    EXPECT_EQ(DrawsTakenBy([&] { map.SetTerrain(5, 5, ToUnderlying(GroundType::Sand)); }), 1);
    EXPECT_EQ(Cell(5, 5).Ground(), GroundType::Sand);

    map.brushRadius = 1;
    map.BrushSetTerrain(90, 90, 0, ToUnderlying(GroundType::Road));
    for (int i = 0; i < 7; ++i) {
        const HexPos h = map.GetSpiralHex(90, 90, 0, i);
        EXPECT_EQ(Cell(h.col, h.row).Ground(), GroundType::Road);
        EXPECT_EQ(Cell(h.col, h.row).GroundVariant(), 0);
    }
    EXPECT_EQ(Cell(90, 93).Ground(), GroundType::Grass);
    // The stroke painted seven hexes but reports one change. The direct SetTerrain calls above add
    // nothing to the count, so marking the scenario is left to the brush.
    EXPECT_EQ(modified, 1);
}

TEST_F(GroundTest, HeightBrushes)
{
    map.brushRadius = 1;
    // A brush that reaches over the border changes nothing at all.
    Cell(0, 5).SetHeight(80);
    // At column 0 a radius of 1 reaches column -1. The brush has to find this out before its first
    // write, or the hexes inside the border would already be flattened.
    map.BrushFlattenToLowest(0, 5, 0);
    EXPECT_EQ(Cell(0, 5).Height(), 80);
    EXPECT_EQ(modified, 0);

    for (int i = 0; i < 7; ++i) {
        const HexPos h = map.GetSpiralHex(40, 40, 0, i);
        Cell(h.col, h.row).SetHeight(40 + i);
    }
    map.BrushFlattenToLowest(40, 40, 0);
    for (int i = 0; i < 7; ++i) {
        const HexPos h = map.GetSpiralHex(40, 40, 0, i);
        EXPECT_EQ(Cell(h.col, h.row).Height(), 40);
    }
    map.brushRadius = 0;
    // The whole map is moved to 980 so that the raised hex stays close to its neighbours and only
    // the upper limit acts: 980 + 50 = 1030 is cut to 999. Below, 20 - 50 = -30 is cut to 0 in the
    // same way.
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(980);
    map.BrushAddHeight(60, 60, 0, 50);
    EXPECT_EQ(Cell(60, 60).Height(), 999);
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(20);
    map.BrushAddHeight(70, 70, 0, -50);
    EXPECT_EQ(Cell(70, 70).Height(), 0);
    // 1024 + 33 = 1057 comes back as 33, its remainder modulo 1024. Setting a level does not by
    // itself put a liquid on the hex.
    map.BrushSetLiquidLevel(70, 70, 0, 1024 + 33);
    EXPECT_EQ(Cell(70, 70).LiquidLevel(), 33);
    EXPECT_EQ(Cell(70, 70).Liquid(), LiquidType::None);
}

TEST_F(GroundTest, TheStepBrushEndsOnAHexThatCannotChange)
{
    // Lowering a flat hex at height 1 asks for -1, which the setter refuses:
    // a walker can still enter it, so without a bound the passes never end.
    map.brushRadius = 0;
    // 19 hexes are the centre and two full rings, so neither the hex nor its neighbours have a
    // slope that could end the passes.
    for (int i = 0; i < 19; ++i) {
        const HexPos h = map.GetSpiralHex(50, 50, 0, i);
        Cell(h.col, h.row).SetHeight(1);
    }
    // The stroke returns true and marks the scenario although the height stays at 1.
    EXPECT_TRUE(map.BrushStepUntilImpassable(50, 50, 0, false));
    EXPECT_EQ(Cell(50, 50).Height(), 1);
    EXPECT_EQ(modified, 1);
    // Raising goes on until the hex stands too far above its neighbours.
    EXPECT_TRUE(map.BrushStepUntilImpassable(80, 80, 30, true));
    EXPECT_GT(Cell(80, 80).Height(), 30);
    // The bound is the starting height of 30, the largest step of 50 allowed beside a neighbour,
    // and one more pass of 2.
    EXPECT_LE(Cell(80, 80).Height(), 30 + 50 + 2);
}

// Adds a temporary program folder to the ground fixture. Bitmaps go into its scenario subfolder,
// where ImportHeightmap looks for them by name without the extension.
class HeightmapTest : public GroundTest {
protected:
    void SetUp() override
    {
        GroundTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders.
        folder = fs::temp_directory_path() / ("emberfall_heightmap_" + std::to_string(::getpid()));
        fs::create_directories(folder / "scenario");
        links.shell.programFolder = folder.string();
    }
    void TearDown() override
    {
        std::error_code error;
        // The overload with an error code does not throw when the folder cannot be removed, so the
        // base TearDown still runs.
        fs::remove_all(folder, error);
        GroundTest::TearDown();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Opening for output truncates an existing file, so a test can reuse one name for several
        // pictures. The stream closes at the end of the function, before any import reads the
        // file.
        std::ofstream out(folder / "scenario" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<int> Heights()
    {
        std::vector<int> h;
        for (int i = 0; i < map.GetHexCount(); ++i) h.push_back(map.GetCells()[i].Height());
        return h;
    }
    fs::path folder;
};

TEST_F(HeightmapTest, TheSampleHillsImport)
{
    Write("Hills.BMP", SampleHillsBitmap());
    ASSERT_TRUE(map.ImportHeightmap("Hills", 0, 500));
    EXPECT_GT(map.GetMaxHeight(), 300);
    EXPECT_LT(map.GetMinHeight(), 20);
    // The letter case of the name does not matter, as on the original system.
    EXPECT_TRUE(map.ImportHeightmap("hills", 0, 500));
}

TEST_F(HeightmapTest, GreenValuesScaleBetweenLowAndHigh)
{
    // Even columns take the upper row of each pair, odd ones the lower.
    Write("Stripes.BMP", MakeHeightmapBitmap(128, 256, [](int32_t x, int32_t y) -> uint8_t {
              // The pixels a column should not read are 0, so taking the wrong row of a pair would
              // give the low height of 100.
              if (y % 2 == 0) return x % 2 == 0 ? 255 : 0;
              return x % 2 == 1 ? 128 : 0;
          }));
    ASSERT_TRUE(map.ImportHeightmap("Stripes", 100, 600));
    EXPECT_EQ(Cell(4, 7).Height(), 600);
    // Evaluated from the left in whole numbers: 500 * 128 = 64000, divided by 255 is 250, so the
    // height is 350. Dividing 128 by 255 first would give 0.
    EXPECT_EQ(Cell(5, 7).Height(), 100 + 500 * 128 / 255);
}

TEST_F(HeightmapTest, ATopDownBitmapGivesTheSameHeightsAsABottomUpOne)
{
    // Taller than the map: the rows above the bottom 256 are not used.
    const auto bottomUp = MakeHeightmapBitmap(130, 260, [](int32_t x, int32_t y) { return uint8_t(x * 7 + y * 3); });
    const std::vector<int> initial = Heights();
    Write("Up.BMP", bottomUp);
    ASSERT_TRUE(map.ImportHeightmap("Up", 0, 900));
    const std::vector<int> expected = Heights();
    // The same picture stored top row first, with a negative height.
    std::vector<uint8_t> topDown(bottomUp.begin(), bottomUp.begin() + 54);
    const int32_t negative = -260;
    // The height field lies at byte 22: 14 bytes of file header, then 8 bytes into the info
    // header. It is copied bytewise because that position is not aligned for a 32-bit integer.
    std::memcpy(&topDown[22], &negative, 4);
    // Bitmap rows are padded to a multiple of 4 bytes: 130 pixels take 390 bytes, so a row
    // occupies 392. The loop below copies whole rows with their padding, last one first.
    const size_t rowBytes = (130 * 3 + 3) & ~size_t(3);
    for (int32_t row = 259; row >= 0; --row)
        topDown.insert(topDown.end(), bottomUp.begin() + 54 + std::ptrdiff_t(row * rowBytes),
                       bottomUp.begin() + 54 + std::ptrdiff_t((row + 1) * rowBytes));
    // Without going back to the first heights, a second import that wrote nothing would still
    // compare equal.
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(initial[size_t(i)]);
    Write("Down.BMP", topDown);
    ASSERT_TRUE(map.ImportHeightmap("Down", 0, 900));
    EXPECT_EQ(Heights(), expected);
    EXPECT_NE(map.GetMaxHeight(), 0);
}

TEST_F(HeightmapTest, ImportedOcclusionIsWhatEachHeightChangeInTurnWouldLeave)
{
    // Each picture is imported over what the one before left: the first on
    // flat ground, the later ones lowering and raising hexes already hidden.
    uint32_t seed = 12345;
    const std::vector<std::vector<uint8_t>> pictures = {
        SampleHillsBitmap(),
        MakeHeightmapBitmap(128, 256, [](int32_t x, int32_t y) { return uint8_t(x ^ y); }),
        // Ground rising toward the bottom of the map hides long runs of rows.
        MakeHeightmapBitmap(128, 256, [](int32_t x, int32_t y) { return uint8_t(255 - y + (x % 3) * 4); }),
        MakeHeightmapBitmap(128, 256, [&](int32_t, int32_t) {
            seed = seed * 1103515245u + 12345u;
            return uint8_t(seed >> 24);
        }),
    };
    // Holds the cells and the column tops, the two results the import and the stepwise replay are
    // compared on. Both must start from the same snapshot, because occlusion is changed relative
    // to what is there.
    struct Snapshot {
        std::vector<HexCell> cells;
        std::vector<uint8_t> tops;
    };
    auto take = [&] {
        return Snapshot{{map.GetCells(), map.GetCells() + map.GetHexCount()},
                        {map.columnTop, map.columnTop + map.GetSize().first}};
    };
    // Copies straight into the map's arrays and bypasses SetGroundHeight, which would adjust the
    // occlusion counts on the way.
    auto restore = [&](const Snapshot& s) {
        std::copy(s.cells.begin(), s.cells.end(), map.GetCells());
        std::copy(s.tops.begin(), s.tops.end(), map.columnTop);
    };
    const auto [width, height] = map.GetSize();
    int round = 0;
    for (const auto& picture : pictures) {
        const Snapshot start = take();
        Write("Pic.BMP", picture);
        ASSERT_TRUE(map.ImportHeightmap("Pic", 0, 1000));
        const Snapshot imported = take();
        // The same heights set one hex at a time in the import's order, each
        // change followed through the occlusion counts.
        restore(start);
        // Rows run from the bottom up and columns from left to right, as in the import. The third
        // flag selects the raw set, which accepts any slope, so no height is refused or pulled
        // along.
        for (int32_t r = height - 1; r >= 0; --r)
            for (int32_t c = 0; c < width; ++c)
                map.SetGroundHeight(c, r, imported.cells[size_t(r * width + c)].Height(), false, true, true, false);
        const Snapshot stepwise = take();
        int hidden = 0;
        for (size_t i = 0; i < stepwise.cells.size(); ++i) {
            ASSERT_EQ(imported.cells[i].Height(), stepwise.cells[i].Height()) << "round " << round << " hex " << i;
            ASSERT_EQ(imported.cells[i].Occlusion(), stepwise.cells[i].Occlusion()) << "round " << round << " hex " << i;
            if (stepwise.cells[i].Occlusion() > 0) ++hidden;
        }
        EXPECT_EQ(imported.tops, stepwise.tops) << "round " << round;
        // Guards against an empty comparison: two results with no hidden hexes at all would agree
        // as well.
        EXPECT_GT(hidden, 100) << "round " << round;
        ++round;
    }
}

TEST_F(HeightmapTest, RefusedBitmapsLeaveTheMapUnchanged)
{
    auto good = MakeHeightmapBitmap(128, 256, [](int32_t, int32_t) -> uint8_t { return 200; });
    // Returns a changed copy, so each case differs from the accepted bitmap in one field only. The
    // offsets are those of the bitmap headers: 0 for the signature, 10 for the start of the
    // pixels, 28 for the bits per pixel and 30 for the compression.
    auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        auto copy = good;
        for (size_t i = 0; i < bytes.size(); ++i) copy[offset + i] = bytes[i];
        return copy;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"narrow", MakeHeightmapBitmap(127, 256, [](int32_t, int32_t) -> uint8_t { return 9; })},
        {"short", MakeHeightmapBitmap(128, 255, [](int32_t, int32_t) -> uint8_t { return 9; })},
        {"type", patched(0, {'B', 'N'})},
        {"8-bit", patched(28, {8, 0})},
        {"compressed", patched(30, {1, 0, 0, 0})},
        {"offset", patched(10, {0xff, 0xff, 0, 0})},
        {"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"rows cut", std::vector<uint8_t>(good.begin(), good.end() - 10)},
    };
    const std::vector<int> before = Heights();
    for (const Case& c : cases) {
        Write("Bad.BMP", c.bytes);
        EXPECT_FALSE(map.ImportHeightmap("Bad", 0, 500)) << c.what;
        // Heights are compared after each refusal, so a bitmap has to be checked in full,
        // including its length, before the first hex is written.
        EXPECT_EQ(Heights(), before) << c.what;
    }
    Write("Good.BMP", good);
    // Good.BMP exists and the first name would lead back to it, so these are refused for the form
    // of the name and not for a missing file.
    for (const char* name : {"../scenario/Good", "scenario/Good", "/Good", "..", "", "a\\Good"})
        EXPECT_FALSE(map.ImportHeightmap(name, 0, 500)) << name;
    EXPECT_FALSE(map.ImportHeightmap("Missing", 0, 500));
    EXPECT_FALSE(map.ImportHeightmap("Good", 600, 500));
    EXPECT_FALSE(map.ImportHeightmap("Good", 0, 1001));
    EXPECT_EQ(Heights(), before);
    // The same file is accepted with a plain name and a valid range, which shows that the refusals
    // above came from their arguments.
    EXPECT_TRUE(map.ImportHeightmap("Good", 0, 500));
}

TEST_F(GroundTest, DumpedEarthFillsTheLowHexesNearestTheOriginFirst)
{
    EXPECT_FALSE(map.FillLowHexesNear(40, 40, 40, 40, 5, 30, 2)) << "nothing lies below 30";
    const HexPos a = map.GetSpiralHex(40, 40, 0, 3);
    const HexPos b = map.GetSpiralHex(40, 40, 0, 5);
    Cell(a.col, a.row).SetHeight(27);
    Cell(b.col, b.row).SetHeight(25);
    // Deficits 3 and 5 at the same distance: the deeper one first.
    EXPECT_TRUE(map.FillLowHexesNear(40, 40, 40, 40, 7, 30, 1));
    EXPECT_EQ(Cell(b.col, b.row).Height(), 30);
    EXPECT_EQ(Cell(a.col, a.row).Height(), 29);
    // Equal deficits: the one nearer the origin.
    const HexPos near = map.GetSpiralHex(70, 70, 0, 1);
    const HexPos far = map.GetSpiralHex(70, 70, 0, 4);
    Cell(near.col, near.row).SetHeight(27);
    Cell(far.col, far.row).SetHeight(27);
    // The origin is the near hex itself, so both units go there and the far hex with the same
    // deficit gets none.
    EXPECT_TRUE(map.FillLowHexesNear(70, 70, near.col, near.row, 2, 30, 1));
    EXPECT_EQ(Cell(near.col, near.row).Height(), 29);
    EXPECT_EQ(Cell(far.col, far.row).Height(), 27);
}

TEST_F(GroundTest, LevellingWorksTowardTheTarget)
{
    EXPECT_FALSE(map.LevelGroundNear(40, 40, 10, 30, 2)) << "already level";
    // One hex (radius 0): the first pass and then the second pass visit it.
    Cell(40, 40).SetHeight(40);
    // A hex 10 above the target drops by 3 in each pass: 40, 37, 34. The call does not go on until
    // the ground is level.
    EXPECT_TRUE(map.LevelGroundNear(40, 40, 10, 30, 0));
    EXPECT_EQ(Cell(40, 40).Height(), 34) << "two steps of 3 from 10 above";
    // The count ends the first pass: one step only.
    Cell(60, 60).SetHeight(40);
    EXPECT_TRUE(map.LevelGroundNear(60, 60, 1, 30, 0));
    EXPECT_EQ(Cell(60, 60).Height(), 37);
    Cell(80, 80).SetHeight(28);
    EXPECT_TRUE(map.LevelGroundNear(80, 80, 10, 31, 0));
    EXPECT_EQ(Cell(80, 80).Height(), 31) << "up 2 (3 below), then 1";
}

TEST_F(GroundTest, HeightExtremes)
{
    // On a map that is 0 throughout no hex counts as a maximum, hence index -1, while the minimum
    // is the first hex.
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(0);
    EXPECT_EQ(map.GetMaxHeightIndex(), -1);
    EXPECT_EQ(map.GetMinHeightIndex(), 0);
    Cell(7, 3).SetHeight(90);
    Cell(9, 3).SetHeight(90);
    Cell(2, 1).SetHeight(50);
    EXPECT_EQ(map.GetMaxHeight(), 90);
    // Columns 7 and 9 of row 3 share the height 90, and the lower index wins. An index is the
    // column plus the row shifted left by columnShift.
    EXPECT_EQ(map.GetMaxHeightIndex(), 7 + (3 << map.columnShift));
    for (int i = 0; i < map.GetHexCount(); ++i) map.GetCells()[i].SetHeight(10);
    Cell(5, 6).SetHeight(3);
    EXPECT_EQ(map.GetMinHeight(), 3);
    EXPECT_EQ(map.GetMinHeightIndex(), 5 + (6 << map.columnShift));
}

}  // namespace

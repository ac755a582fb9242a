/*
 * Checks how terrain data files become tables and texture slots in a TerrainRenderer, and what is
 * left when a file is missing, damaged or excluded by the climate. Most tests write a sample set
 * into a temporary folder, alter it, run the renderer's Init through TerrainFolder::Load, and then
 * query the tables and the log. A missing file is silent, while a refused one logs its name and
 * the failed check. Slots are numbered through a type table, so a lookup has to use the table that
 * was current during the load.
 */
#include "render/terrain_files.h"

#include "core/log.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/terrain_type_table.h"
#include "terrain_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Matches a substring, so a test can give just the part of a message it cares about.
bool AnyLineHas(const Log& log, const std::string& text)
{
    for (const std::string& line : log.Lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Slots follow one another in type order, one per texture variant, so a type's first slot is the
// sum of the counts before it. With counts 2, 3 and 4, type 2 would start at slot 5. Type 0 skips
// the loop and gets 0.
int FirstSlot(const TerrainTypeTable& types, int type)
{
    int first = 0;
    for (int t = 0; t < type; ++t) first += types.Ground(t).textureCount;
    return first;
}

class TerrainFiles : public ::testing::Test {
protected:
    // The sample set with grass and sand, built once per format.
    void WriteSet(int bitsPerPixel = 16)
    {
        // Static because the test framework makes a new fixture for each test, while the sample
        // files can be reused. Index 0 holds the 8-bit set and index 1 the 5-6-5 set. The texture
        // counts come from the fixture that fills the entry first, so the reuse relies on equal
        // counts in every TerrainTypeTable built with false.
        static std::vector<SampleTerrainFile> sets[2];
        std::vector<SampleTerrainFile>& set = sets[bitsPerPixel == 8 ? 0 : 1];
        if (set.empty())
            set = BuildSampleTerrainSet({{"GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount},
                                         {"SAND", types.Ground(ToUnderlying(GroundType::Sand)).textureCount}},
                                        bitsPerPixel == 8 ? SAMPLE_8 : SAMPLE_565);
        folder.Write(set);
    }
    // Probes a single tile in the type's first slot; further variants are not looked at.
    bool Loaded(int type) const { return renderer.Slot(FirstSlot(types, type)).GetTile(0, 0, 0, 0) != nullptr; }

    // Declared first, so it is constructed before the table, folder and renderer and destroyed
    // after them.
    Log log;
    TerrainTypeTable types{false};
    TerrainFolder folder;
    TerrainRenderer renderer;
};

TEST_F(TerrainFiles, AMissingFolderLoadsNothingAndSaysNothing)
{
    EXPECT_TRUE(renderer.Init(0, 0, 16, kRedMask565));  // the folder is the current directory
    renderer.ReleaseTables();
    folder.Load(renderer, 16);
    // The cache does not depend on data files, unlike the tables checked below.
    EXPECT_TRUE(renderer.HasCache());
    EXPECT_EQ(renderer.ConversionTable(0), nullptr);
    EXPECT_TRUE(renderer.LightTable().empty());
    EXPECT_TRUE(renderer.Mask(0, 0, 0).empty());
    EXPECT_FALSE(renderer.OutlineValid(0, 0));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TerrainFiles, TheSampleSetLoadsCompletelyInEachFormat)
{
    // Both depths go through the same renderer, so the second pass also shows that a released
    // renderer can be loaded again in another format.
    for (int depth : {8, 16}) {
        WriteSet(depth);
        folder.Load(renderer, depth);
        for (int level = 0; level < 3; ++level)
            for (int o = 0; o < 2; ++o) {
                EXPECT_TRUE(renderer.OutlineValid(level, o));
                // A quarter of the tile size, rounded up: a tile size of 5 would give (5 + 3) / 4
                // = 2 bytes.
                EXPECT_EQ(renderer.Mask(level, o, 127).size(), (SampleTileSize(level) + 3) / 4);
            }
        EXPECT_EQ(renderer.LightTable().size(), kLightTableSize);
        for (int kind = 0; kind < kLiquidTypeCount; ++kind) {
            ASSERT_NE(renderer.ConversionTable(kind), nullptr) << kind;
            EXPECT_EQ(renderer.ConversionTable(kind)->Entries(), ConversionTableEntries(kind));
            // The narrow entries are filled at depth 8 and stay empty at depth 16.
            EXPECT_EQ(renderer.ConversionTable(kind)->narrow.empty(), depth == 16);
        }
        EXPECT_TRUE(Loaded(ToUnderlying(GroundType::Grass)));
        EXPECT_TRUE(Loaded(ToUnderlying(GroundType::Sand)));
        EXPECT_FALSE(Loaded(ToUnderlying(GroundType::Stone)));  // no file
        // Two slots past the first is the third grass variant, so the load is checked beyond the
        // slot that Loaded probes.
        const TerrainTextureSlot& grass = renderer.Slot(FirstSlot(types, ToUnderlying(GroundType::Grass)) + 2);
        EXPECT_EQ(grass.columns, 4);
        // A column or row beyond the grid reads column or row 0.
        EXPECT_EQ(grass.GetTile(1, 1, 4, 2), grass.GetTile(1, 1, 0, 2));
        // Column 9 tells a reset to 0 from wrapping round: 9 modulo the 4 columns would be 1.
        // Column 4 above gives 0 either way.
        EXPECT_EQ(grass.GetTile(1, 1, 9, 9), grass.GetTile(1, 1, 0, 0));
        renderer.ReleaseTables();
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TerrainFiles, OnlyTheFormatsOwnConversionTablesAreRead)
{
    WriteSet(16);
    folder.Load(renderer, 16, 0x7C00);  // 5-5-5: the set holds only 5-6-5 tables
    EXPECT_EQ(renderer.ConversionTable(0), nullptr);
    // Masks do not depend on the pixel format, so they load even where no conversion table fits.
    EXPECT_NE(renderer.Mask(0, 0, 0).size(), 0u);
    // An empty texture list still yields the tables. Tar is then removed, which shows that one
    // missing conversion table does not affect the others.
    folder.Write(BuildSampleTerrainSet({}, SAMPLE_555));
    folder.Remove("555TARconvert.table");
    folder.Load(renderer, 16, 0x7C00);
    EXPECT_NE(renderer.ConversionTable(0), nullptr);
    EXPECT_EQ(renderer.ConversionTable(IdIndex(LiquidType::Tar)), nullptr);
}

// Each refused file leaves its own table (or slot) absent, whole; the other
// files still load; one log line names the file and the check.
TEST_F(TerrainFiles, RefusedFilesLeaveTheirTablesAbsent)
{
    using Bytes = std::vector<uint8_t>;
    // `spoil` edits the bytes of an intact file, `check` is the text expected after "refused: ",
    // and `absent` tells whether the table that the file feeds is missing.
    struct Case {
        const char* file;
        std::function<void(Bytes&)> spoil;
        const char* check;
        std::function<bool(const TerrainRenderer&)> absent;
    };
    // Looks at a mask of the first level and one of the last, so a file taken over in part would
    // be noticed.
    auto noMasks = [](const TerrainRenderer& r) { return r.Mask(0, 0, 0).empty() && r.Mask(2, 1, 127).empty(); };
    auto noOutline = [](const TerrainRenderer& r) { return !r.OutlineValid(0, 0); };
    auto noLight = [](const TerrainRenderer& r) { return r.LightTable().empty(); };
    auto noPlain = [](const TerrainRenderer& r) { return r.ConversionTable(0) == nullptr; };
    auto noLava = [](const TerrainRenderer& r) { return r.ConversionTable(IdIndex(LiquidType::Lava)) == nullptr; };
    // The edits show the layout: magic at byte 0, group tag at 8, version at 12 and the first
    // chunk from 20, so b[20 + 8] is eight bytes into that chunk. Cutting to 30 bytes ends the
    // file inside the chunk header, while dropping the last byte leaves the headers whole and
    // shortens the data. Texel counts 0 and 64 are both refused, one at each end of the range.
    const Case cases[] = {
        {"masks.table", [](Bytes& b) { b[0] = 'X'; }, "file magic", noMasks},
        {"masks.table", [](Bytes& b) { b[12] = 2; }, "version", noMasks},
        {"masks.table", [](Bytes& b) { std::copy_n("TLIT", 4, b.begin() + 8); }, "group tag", noMasks},
        {"masks.table", [](Bytes& b) { std::copy_n("TOFF", 4, b.begin() + 20); }, "chunk tag", noMasks},
        {"masks.table", [](Bytes& b) { b.resize(b.size() - 1); }, "short file", noMasks},
        {"masks.table", [](Bytes& b) { b.resize(30); }, "short chunk header", noMasks},
        {"masks.table", [](Bytes& b) { b[20 + 24] = 0; b[20 + 25] = 0; }, "mask size", noMasks},
        {"offsets.table", [](Bytes& b) { b[20 + 8] = 43; }, "block size", noOutline},
        {"heights.table", [](Bytes& b) { b[20 + 8] = 22; }, "block size", noOutline},
        {"heights.table", [](Bytes& b) { b.resize(b.size() - 3); }, "short file", noOutline},
        {"heights.table", [](Bytes& b) { b[56] = 0; }, "texel count", noOutline},
        {"heights.table", [](Bytes& b) { b[56] = 64; }, "texel count", noOutline},
        {"light.table", [](Bytes& b) { b.resize(b.size() - 1); }, "short file", noLight},
        {"light.table", [](Bytes& b) { b.resize(10); }, "short header", noLight},
        {"565convert.table", [](Bytes& b) { b.resize(b.size() - 2); }, "short file", noPlain},
        {"565LAVAconvert.table", [](Bytes& b) { std::copy_n("TEXT", 4, b.begin() + 8); }, "group tag", noLava},
    };
    for (const Case& c : cases) {
        // Rewrites the complete set, which undoes the damage of the previous case.
        WriteSet();
        TerrainFolder& f = folder;
        const std::filesystem::path path = f.dir.Path() / "art" / "textures" / c.file;
        Bytes bytes;
        {
            // Read returns text, so the characters are copied into unsigned bytes before a case
            // edits them.
            const std::string text = TempDir::Read(path);
            bytes.assign(text.begin(), text.end());
        }
        c.spoil(bytes);
        f.Write(c.file, bytes);
        f.Load(renderer, 16);
        EXPECT_TRUE(c.absent(renderer)) << c.file << ": " << c.check;
        EXPECT_TRUE(AnyLineHas(log, std::string(c.file) + " refused: " + c.check)) << c.file << ": " << c.check;
        // Everything else loaded.
        EXPECT_TRUE(std::string(c.file) == "light.table" || !renderer.LightTable().empty()) << c.file;
        // A case is excused from this check when it spoiled the lava table itself, as the line
        // above does for the light table.
        EXPECT_TRUE(std::string(c.file) == "565LAVAconvert.table" || renderer.ConversionTable(IdIndex(LiquidType::Lava))) << c.file;
        // Empties the renderer, so tables found in the next round come from that round's load.
        renderer.ReleaseTables();
    }
}

TEST_F(TerrainFiles, ABadTextureStopsTheTextureLoadButNotTheTables)
{
    WriteSet();
    // GRASS (type 3) with one variant fewer than the table announces.
    folder.Write("GRASS.texture", BuildSampleTexture("GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount - 1));
    folder.Load(renderer, 16);
    EXPECT_FALSE(Loaded(ToUnderlying(GroundType::Grass)));
    // Textures load in type order and end at the first refused file, so an intact SAND file is not
    // reached.
    EXPECT_FALSE(Loaded(ToUnderlying(GroundType::Sand)));  // type 4 comes after the bad file
    EXPECT_TRUE(AnyLineHas(log, "GRASS.texture refused: short file"));
    EXPECT_FALSE(renderer.LightTable().empty());
    EXPECT_NE(renderer.ConversionTable(0), nullptr);
    renderer.ReleaseTables();

    // Tiles smaller than the outline reaches are refused as well.
    std::vector<uint8_t> small = BuildSampleTexture("GRASS", types.Ground(ToUnderlying(GroundType::Grass)).textureCount);
    const uint32_t size = SampleTileSize(2) - 1;
    // Stores the size with its lowest byte first: 0x0123 would become 23 01 00 00. One less than
    // the sample's tile size for level 2 is already too small.
    for (int i = 0; i < 4; ++i) small[20 + 32 + size_t(i)] = uint8_t(size >> (8 * i));
    folder.Write("GRASS.texture", small);
    folder.Load(renderer, 16);
    EXPECT_FALSE(Loaded(ToUnderlying(GroundType::Grass)));
    EXPECT_TRUE(AnyLineHas(log, "GRASS.texture refused: tile size"));

    // A grid larger than the packed grid fields can address.
    std::vector<uint8_t> wide = BuildSampleTexture("GRASS", 1);
    wide[20 + 16] = 17;
    folder.Write("GRASS.texture", wide);
    folder.Load(renderer, 16);
    EXPECT_TRUE(AnyLineHas(log, "GRASS.texture refused: grid size"));
}

TEST_F(TerrainFiles, MasksMustCoverTheOutline)
{
    WriteSet();
    TerrainMaskSet masks;
    // One size per level. The first two match the sample tiles, while 10 bytes at level 2 serve a
    // tile size of at most 40.
    masks.bytes = {(SampleTileSize(0) + 3) / 4, (SampleTileSize(1) + 3) / 4, 10};
    // Three levels times two orientations make the factor 6.
    masks.masks.resize(6 * kTerrainMaskCount);
    folder.Write("masks.table", WriteMasksFile(masks));
    folder.Load(renderer, 16);
    // This refusal is not for the whole file: level 1 keeps its masks and level 2 has none.
    EXPECT_FALSE(renderer.Mask(1, 1, 5).empty());
    EXPECT_TRUE(renderer.Mask(2, 0, 5).empty());
    EXPECT_TRUE(AnyLineHas(log, "masks.table refused: mask coverage"));
}

TEST(TerrainFilesClimate, TheClimateDecidesWhichTexturesLoad)
{
    TerrainFolder folder;
    TerrainRenderer renderer;
    // Three variants must suffice for the counts in the type tables, because a short file would
    // end the texture load before later types.
    folder.Write(BuildSampleTerrainSet({{"SNOW", 3}, {"GRASS", 3}, {"TUNDRA", 3}}, SAMPLE_565));
    folder.Write("X.texture", BuildSampleTexture("X", 1));
    {
        // Without a map nothing is excluded; the untextured type never loads.
        TerrainTypeTable& table = *new TerrainTypeTable(false);
        auto Loaded = [&](int type) { return renderer.Slot(FirstSlot(table, type)).GetTile(0, 0, 0, 0) != nullptr; };
        // Gives the untextured type a name with a matching file and a count of 1, so that its
        // empty slot cannot be put down to a missing file.
        std::strcpy(table.groundTypes[IdIndex(GroundType::Untextured)].name, "X");
        table.groundTypes[IdIndex(GroundType::Untextured)].textureCount = 1;
        folder.Load(renderer, 16);
        EXPECT_TRUE(Loaded(ToUnderlying(GroundType::Snow)));
        EXPECT_TRUE(Loaded(ToUnderlying(GroundType::Grass)));
        EXPECT_TRUE(Loaded(ToUnderlying(GroundType::Tundra)));
        EXPECT_FALSE(Loaded(ToUnderlying(GroundType::Untextured)));
    }
    renderer.ReleaseTables();
    HexMap map;
    map.LoadTerrainTypes(0);
    const TerrainTypeTable& warm = *GetTerrainTypeTable();
    folder.Load(renderer, 16);
    // Slots are looked up through the table now in force, since its counts decide where a type
    // starts.
    EXPECT_FALSE(renderer.Slot(FirstSlot(warm, ToUnderlying(GroundType::Snow))).GetTile(0, 0, 0, 0));
    EXPECT_TRUE(renderer.Slot(FirstSlot(warm, ToUnderlying(GroundType::Grass))).GetTile(0, 0, 0, 0));
    EXPECT_FALSE(renderer.Slot(FirstSlot(warm, ToUnderlying(GroundType::Tundra))).GetTile(0, 0, 0, 0));
    renderer.ReleaseTables();
    map.LoadTerrainTypes(3);  // winter: record 3 is tundra, record 15 grass
    const TerrainTypeTable& winter = *GetTerrainTypeTable();
    folder.Load(renderer, 16);
    // The constants stand for positions, not names. In winter the Grass position holds the tundra
    // record and is loaded, while the Tundra position holds grass and is left out.
    EXPECT_TRUE(renderer.Slot(FirstSlot(winter, ToUnderlying(GroundType::Snow))).GetTile(0, 0, 0, 0));
    EXPECT_TRUE(renderer.Slot(FirstSlot(winter, ToUnderlying(GroundType::Grass))).GetTile(0, 0, 0, 0));
    EXPECT_FALSE(renderer.Slot(FirstSlot(winter, ToUnderlying(GroundType::Tundra))).GetTile(0, 0, 0, 0));
    renderer.ReleaseTables();
    // `winter` refers to this table and must not be used after this line.
    delete GetTerrainTypeTable();
}

TEST(TerrainFileFormat, WritersAndReadersRoundTrip)
{
    const auto heights = SampleHeightRows();
    const auto offsets = SampleOffsetRows();
    TerrainFileCheck why;
    const auto outline = ReadOutlineFile(WriteOutlineFile(true, offsets, heights), true, &why);
    ASSERT_TRUE(outline);
    // Row 3 is held as bytes: the 16-bit offset 1 fills bytes 2 and 3, low byte first.
    EXPECT_EQ(outline->rows[3][2], offsets[3][1] & 0xFF);
    const std::vector<uint8_t> texture = BuildSampleTexture("SAND", 2);
    const auto slots = ReadTextureFile(texture, 2, &why);
    ASSERT_TRUE(slots);
    EXPECT_EQ(WriteTextureFile(*slots), texture);
    // Asking for three variants from a file of two fails, and `why` receives the name of the
    // check.
    EXPECT_FALSE(ReadTextureFile(texture, 3, &why));
    EXPECT_EQ(why, "short file");
}

}  // namespace

/*
 * Builds the ground and liquid records from two constant lists and registers the newest table as
 * the current one. The constructor's order matters: records are cleared, filled, swapped for
 * winter, and only then given texture ranges, since those add up the texture counts as they
 * finally stand. TextureSlotFor afterwards turns a ground type and a variant into a slot of that
 * range.
 */
#include "map/terrain_type_table.h"

#include <cstring>
#include <utility>

bool RichTerrainTextures = false;

namespace {

TerrainTypeTable* g_terrainTypes = nullptr;

struct GroundSpec {
    int index;
    const char* name;
    int32_t digValue;
    uint8_t plainTextures; // without RichTerrainTextures
    uint8_t richTextures;  // with RichTerrainTextures
    int32_t bounce;
    uint8_t glows, slopeLit, buildable, coldOnly, warmOnly;
};

constexpr GroundSpec kGrounds[] = {
    {0, "SNOW", 0, 3, 8, 256, 0, 1, 1, 1, 0},
    {1, "STONE", 0, 3, 8, 1024, 0, 1, 1, 0, 0},
    {2, "QUARRY", 20, 2, 2, 512, 0, 1, 0, 0, 0},
    {3, "GRASS", 0, 3, 8, 512, 0, 1, 1, 0, 1},
    {4, "SAND", 0, 3, 8, 256, 0, 1, 1, 0, 0},
    {5, "DIRT", 0, 3, 8, 512, 0, 1, 1, 0, 1},
    {6, "BURNT", 0, 2, 2, 512, 0, 1, 1, 0, 0},
    {7, "LAVAHOT", 0, 3, 8, 0, 1, 1, 0, 0, 0},
    {8, "LAVAWARM", 0, 3, 8, 0, 1, 1, 0, 0, 0},
    {9, "LAVACOLD", 0, 3, 8, 256, 0, 1, 1, 0, 0},
    {10, "ROAD", 0, 2, 4, 1024, 0, 0, 1, 0, 0},
    {11, "GOLD", 1, 2, 2, 1024, 0, 1, 0, 0, 0},
    {13, "BURNTSAND", 0, 2, 2, 512, 0, 1, 1, 0, 0},
    {15, "TUNDRA", 0, 3, 8, 512, 0, 1, 1, 1, 0},
    {16, "FROZENDIRT", 0, 3, 8, 512, 0, 1, 1, 1, 0},
    {20, "INVALID", 0, 4, 4, 16, 0, 0, 0, 0, 0},
};

struct LiquidSpec {
    int index;
    const char* name;
    int8_t drawMode;
    uint8_t submerges;
    int32_t slots[5];
};

constexpr LiquidSpec kLiquids[] = {
    {0, "NONE", 0, 0, {0, 255, 255, 255, 255}},
    {1, "TAR", 3, 1, {1, 255, 255, 255, 255}},
    {2, "LAVA", 2, 0, {2, 255, 255, 255, 255}},
    {3, "SWAMP", 1, 1, {3, 4, 5, 255, 255}},
    {4, "SEA", 0, 1, {6, 7, 8, 255, 255}},
    {5, "WHITE_FOG", 2, 0, {9, 10, 11, 255, 255}},
};

// Zeroing first and copying at most 29 characters keeps the last byte zero, so a longer name is
// cut but still ends.
void CopyName(char (&dest)[30], const char* src)
{
    std::memset(dest, 0, sizeof dest);
    std::strncpy(dest, src, sizeof dest - 1);
}

} // namespace

TerrainTypeTable* GetTerrainTypeTable() { return g_terrainTypes; }

TerrainTypeTable::TerrainTypeTable(bool winter)
{
    Clear();
    SetGroundTypes(winter);
    SetLiquidTypes();
    BuildTextureRanges();
    g_terrainTypes = this;
}

TerrainTypeTable::~TerrainTypeTable()
{
    // A successor built before this table is deleted has already taken the global pointer and must
    // keep it.
    if (g_terrainTypes == this) g_terrainTypes = nullptr;
}

void TerrainTypeTable::Clear()
{
    // Records past 20 are never read (Ground() maps them to INVALID), but are
    // zeroed so the object holds no indeterminate bytes.
    std::memset(groundTypes, 0, sizeof groundTypes);
    // Numbers 12 and 14 have no row in kGrounds, so they keep this bounce and zeroes elsewhere,
    // which makes them unbuildable.
    for (int i = 0; i < kGroundTypeCount; ++i) groundTypes[i].bounce = 1024;
    std::memset(liquidTypes, 0, sizeof liquidTypes);
    for (auto& liquid : liquidTypes)
        for (auto& slot : liquid.textureSlots) slot = 255;
}

void TerrainTypeTable::SetGroundTypes(bool winter)
{
    for (const GroundSpec& g : kGrounds) {
        GroundTypeRecord& r = groundTypes[g.index];
        CopyName(r.name, g.name);
        r.digValue = g.digValue;
        r.textureCount = RichTerrainTextures ? g.richTextures : g.plainTextures;
        r.bounce = g.bounce;
        r.glows = g.glows;
        r.slopeLit = g.slopeLit;
        r.buildable = g.buildable;
        r.coldOnly = g.coldOnly;
        r.warmOnly = g.warmOnly;
    }
    // Clear left every exponent 0, a cost of 1. Hot lava gets 3, a cost of 8, and warm lava 2, a
    // cost of 4, but class 16 still crosses both at 1.
    for (int c = 0; c < kMoveClassSlots; ++c) {
        groundTypes[IdIndex(GroundType::LavaHot)].moveCostExponent[c] = c == 16 ? 0 : 3;
        groundTypes[IdIndex(GroundType::LavaWarm)].moveCostExponent[c] = c == 16 ? 0 : 2;
        groundTypes[IdIndex(GroundType::Invalid)].moveCostExponent[c] = 3;
    }
    // Whole records change places, names and texture counts included, so a cell numbered 3 then
    // reads as TUNDRA.
    if (winter) {
        std::swap(groundTypes[IdIndex(GroundType::Grass)], groundTypes[IdIndex(GroundType::Tundra)]);
        std::swap(groundTypes[IdIndex(GroundType::Dirt)], groundTypes[IdIndex(GroundType::FrozenDirt)]);
    }
}

void TerrainTypeTable::SetLiquidTypes()
{
    for (const LiquidSpec& l : kLiquids) {
        LiquidTypeRecord& r = liquidTypes[l.index];
        CopyName(r.name, l.name);
        r.drawMode = l.drawMode;
        r.submerges = l.submerges;
        for (int i = 0; i < 5; ++i) r.textureSlots[i] = l.slots[i];
    }
}

void TerrainTypeTable::BuildTextureRanges()
{
    groundTypes[0].firstTexture = 0;
    // Ranges follow one another without gaps: with plain counts 3, 3 and 2 for types 0 to 2, type
    // 3 starts at 8. A type without textures takes up no slots.
    for (int i = 1; i < kGroundTypeCount; ++i)
        groundTypes[i].firstTexture = groundTypes[i - 1].firstTexture + groundTypes[i - 1].textureCount;
}

int32_t TerrainTypeTable::TextureSlotFor(int type, uint32_t variant) const
{
    const GroundTypeRecord& invalid = groundTypes[IdIndex(GroundType::Invalid)];
    // The zero count of 12 and 14 has to be caught here, before the modulo below would divide by
    // it.
    if (type < 0 || type >= kGroundTypeCount || groundTypes[type].textureCount == 0) return invalid.firstTexture;
    const GroundTypeRecord& r = groundTypes[type];
    if (r.textureCount == 1) return r.firstTexture;
    // Plain grass, from slot 8 with 3 textures, gives variant 7 slot 9.
    return r.firstTexture + int32_t(variant % r.textureCount);
}

#include "sample_world.h"

#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/tribe.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// How far from every camp the wild animals are placed.
constexpr int32_t kWildDistance = 36;
// The rings of quarry round the middle of each camp's quarry, and how far
// from its hex a tree's picture reaches.
constexpr int32_t kCampQuarryRadius = 2;
constexpr int32_t kTreeReach = 6;

// A repeatable sequence for the scattering (the same world every run).
struct Scatter {
    uint32_t state;
    int32_t Next(int32_t n)
    {
        state = state * 1103515245u + 12345u;
        return int32_t((state >> 8) % uint32_t(n));
    }
};

// Water along the river's line, as the lake has it, but where the ford
// crosses: there the bank's ground goes on, sand at the water's edge.
void CarveRiver(HexMap& map, const SampleRiver& river)
{
    const int32_t dc = river.toCol - river.fromCol, dr = river.toRow - river.fromRow;
    const int32_t steps = std::max({std::abs(dc), std::abs(dr), 1});
    const int32_t half = std::max(river.width / 2, 0);
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t col = river.fromCol + dc * i / steps, row = river.fromRow + dr * i / steps;
        for (int32_t k = 0; k < HexesWithinRadius(half); ++k) {
            const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, k);
            HexCell* cell = map.GetCell(at.col, at.row);
            if (!cell) continue;
            const int32_t toFord = HexDistance(at.col, at.row, river.fordCol, river.fordRow);
            if (toFord < river.fordRadius) {
                if (toFord >= river.fordRadius - 1) cell->SetGround(ToUnderlying(GroundType::Sand));
                continue;
            }
            cell->SetHeight(32);
            cell->SetGround(ToUnderlying(GroundType::Sand));
            cell->SetLiquid(LiquidType::Sea);
            cell->SetLiquidLevel(44);
        }
    }
}

void ShapeTerrain(HexMap& map, const SampleWorld& s)
{
    for (int32_t r = 0; r < map.height; ++r)
        for (int32_t c = 0; c < map.width; ++c) {
            HexCell& cell = *map.GetCell(c, r);
            int32_t height = 40;
            for (const SampleHill& h : s.hills) {
                const int32_t d = HexDistance(c, r, h.col, h.row);
                if (d < h.radius) height += h.height * (h.radius - d) / h.radius;
            }
            cell.SetHeight(height);
            cell.SetGround(height > 110 ? 1 : height > 75 ? 5 : 3);
            if (s.lake.radius > 0 && HexDistance(c, r, s.lake.col, s.lake.row) < s.lake.radius) {
                cell.SetHeight(32);
                cell.SetGround(ToUnderlying(GroundType::Sand));
                cell.SetLiquid(LiquidType::Sea);
                cell.SetLiquidLevel(44);
            }
        }
    for (const SampleRiver& river : s.rivers) CarveRiver(map, river);
    for (int32_t c = 0; c < map.width; ++c) map.UpdateColumnTop(c, 0, 1024, -24);
}

bool IsFreeGround(const HexMap& map, int32_t c, int32_t r)
{
    const HexCell* cell = map.GetCell(c, r);
    return cell && cell->Liquid() == LiquidType::None && cell->Item() == HexItemId::None && c > 2 && r > 2 && c < map.width - 3 &&
           r < map.height - 3;
}

// Adds a hex to one of the map's resource position lists, as the hex update
// records what it finds; a full list keeps its first entries.
void Record(HexPos* list, int32_t& next, int32_t col, int32_t row, int32_t level)
{
    if (next >= kRingBufferSize) return;
    list[next++] = HexPos(col, row, level);
}

// One tree on free ground, listed among the map's wood positions.
void PlantTree(HexMap& map, int32_t col, int32_t row, int32_t tree)
{
    HexCell& cell = *map.GetCell(col, row);
    // Full grown (a larger amount would ask for growth stages the tree's art
    // does not have), marked in the item bitmap that the display walks to
    // find what to draw, on a forest floor of dirt that the minimap shows
    // apart from the grass.
    cell.SetItemBits(tree);
    cell.SetItemAmount(HexMap::ItemRecord(tree).FullAmount);
    cell.SetGround(ToUnderlying(GroundType::Dirt));
    map.SetColumnMark(col, row, true);
    Record(map.woodHexes, map.woodNext, col, row, cell.Height());
}

// The middle of the quarry a short walk from a camp.
HexCoord CampQuarry(const SampleCamp& camp)
{
    return {camp.col + 11, camp.row + 4};
}

// Whether a tree on the hex would stand on a camp's quarry or be drawn over
// it: a tree's picture reaches a few rows above its hex and a column to each
// side, and a click there picks the tree, so that gatherers sent to the
// quarry would fell it instead of digging.
bool ShadesACampQuarry(const SampleWorld& s, int32_t col, int32_t row)
{
    for (const SampleCamp& camp : s.camps) {
        const HexCoord q = CampQuarry(camp);
        if (HexDistance(col, row, q.col, q.row) <= kCampQuarryRadius + kTreeReach) return true;
    }
    return false;
}

void PlantForests(HexMap& map, const SampleWorld& s, Scatter& rng)
{
    static constexpr int32_t kTrees[] = {35, 46, 41, 39};
    for (int32_t f = 0; f < s.forests; ++f) {
        const int32_t cc = 8 + rng.Next(map.width - 16), cr = 8 + rng.Next(map.height - 16);
        const int32_t tree = kTrees[f % 4];
        for (int32_t i = 0; i < 40; ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(cc, cr, 0, i * 2);
            if (!IsFreeGround(map, at.col, at.row) || ShadesACampQuarry(s, at.col, at.row)) continue;
            PlantTree(map, at.col, at.row, tree);
        }
    }
    // A quarry beside each group of hills to take stone from.
    for (const SampleHill& h : s.hills)
        for (int32_t i = 0; i < 7; ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(h.col + h.radius / 2, h.row, 0, i);
            if (HexCell* cell = map.GetCell(at.col, at.row); cell && cell->Liquid() == LiquidType::None) {
                cell->SetItemBits(0);
                cell->SetGround(ToUnderlying(GroundType::Quarry));
                Record(map.quarryHexes, map.quarryNext, at.col, at.row, cell->Height());
            }
        }
}

// A grove and a quarry within a short walk of each camp, so that its members
// find wood and stone on the ground they see from the first tick.
void PlantCampResources(HexMap& map, const SampleCamp& camp)
{
    static constexpr HexItemId kGroveTrees[] = {HexItemId::DouglasFir, HexItemId::PalmTree, HexItemId::Lucombeana,
                                                HexItemId::SwampTree};
    const int32_t tree = ToUnderlying(kGroveTrees[camp.slot % 4]);
    const int32_t groveCol = camp.col - 3, groveRow = camp.row - 11;
    for (int32_t i = 0; i < HexesWithinRadius(3); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(groveCol, groveRow, 0, i);
        if (IsFreeGround(map, at.col, at.row)) PlantTree(map, at.col, at.row, tree);
    }
    const HexCoord quarry = CampQuarry(camp);
    for (int32_t i = 0; i < HexesWithinRadius(kCampQuarryRadius); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(quarry.col, quarry.row, 0, i);
        if (!IsFreeGround(map, at.col, at.row)) continue;
        HexCell& cell = *map.GetCell(at.col, at.row);
        cell.SetGround(ToUnderlying(GroundType::Quarry));
        Record(map.quarryHexes, map.quarryNext, at.col, at.row, cell.Height());
    }
}

// Whether a hex lies out in the wild: far enough from every camp that a
// beast placed there does not find the camp in its first minutes.
bool InTheWild(const SampleWorld& s, int32_t col, int32_t row)
{
    for (const SampleCamp& camp : s.camps)
        if (HexDistance(col, row, camp.col, camp.row) < kWildDistance) return false;
    if (s.clearWay > 0 && s.camps.size() >= 2) {
        // Every shortest way between the two camps (on hexes there are many,
        // side by side) and a margin round them: the hexes whose detour over
        // them is short.
        const SampleCamp& a = s.camps[0];
        const SampleCamp& b = s.camps[1];
        const int32_t detour = HexDistance(col, row, a.col, a.row) + HexDistance(col, row, b.col, b.row) -
                               HexDistance(a.col, a.row, b.col, b.row);
        if (detour < 2 * s.clearWay) return false;
    }
    return true;
}

// Whether the body of an object of `type` standing on the hex keeps clear of
// every tree's footprint. Planting only marks a tree's hex; the game gives
// the tree its footprint when it loads the map, and then refuses to create a
// beast whose body it overlaps.
bool ClearOfTrees(const HexMap& map, int32_t col, int32_t row, int32_t type)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int32_t body = table ? std::max<int32_t>(table->Type(type).FootprintRadius, 1) : 1;
    constexpr int32_t kWidestItem = 4;
    for (int32_t i = 0; i < HexesWithinRadius(body + kWidestItem); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
        const HexCell* cell = map.GetCell(at.col, at.row);
        if (!cell || cell->Item() == HexItemId::None) continue;
        const int32_t reach = std::max<int32_t>(HexMap::ItemRecord(cell->Item()).ItemRadius, 1);
        if (HexDistance(col, row, at.col, at.row) <= body + reach - 2) return false;
    }
    return true;
}

// Places an object on free ground at or near the hex; a beast (`clearOfTrees`)
// also keeps its body clear of the trees.
BaseObject* Place(Gamestate& gs, HexMap& map, int32_t type, int32_t owner, int32_t col, int32_t row,
                  bool clearOfTrees = false)
{
    // Tries the hexes around the wanted one, eight rings out, until the
    // object stands (a building keeps clear of quarries and steep ground).
    for (int32_t i = 0; i < HexesWithinRadius(8); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
        if (!IsFreeGround(map, at.col, at.row)) continue;
        if (clearOfTrees && !ClearOfTrees(map, at.col, at.row, type)) continue;
        const HexPos ground(at.col, at.row, map.GetCell(at.col, at.row)->Height());
        const WorldPos w = HexToWorld(ground);
        if (BaseObject* o = gs.NewObject(type, owner, w.x, w.y, w.z, false, true)) return o;
    }
    return nullptr;
}

bool PlaceCamp(Gamestate& gs, HexMap& map, const SampleCamp& camp)
{
    // Member, shaman, hut, carver and armory types of each race, and its religion's totem pole and altar.
    struct Kit {
        int32_t male, female, shaman, hut, carver, armory, totem, altar;
    };
    static constexpr Kit kKits[4] = {
        {}, {0, 1, 2, 40, 43, 46, 61, 65}, {3, 4, 5, 41, 44, 47, 63, 67}, {10, 10, 11, 42, 45, 48, 62, 66}};
    const Kit& k = kKits[camp.race];
    bool ok = Place(gs, map, 50, camp.slot, camp.col, camp.row) != nullptr;
    ok = Place(gs, map, k.hut, camp.slot, camp.col + 6, camp.row) && ok;
    ok = Place(gs, map, k.carver, camp.slot, camp.col - 6, camp.row + 2) && ok;
    ok = Place(gs, map, k.armory, camp.slot, camp.col, camp.row + 7) && ok;
    ok = Place(gs, map, k.totem, camp.slot, camp.col + 4, camp.row - 6) && ok;
    // A grown camp's further huts stand round the campfire beyond the first
    // buildings, its altar behind the carver.
    static constexpr int32_t kMoreHutsAt[][2] = {{8, 7}, {-8, 8}, {-9, -5}, {11, -6}};
    for (int32_t i = 0; i < std::min<int32_t>(camp.moreHuts, int32_t(std::size(kMoreHutsAt))); ++i)
        ok = Place(gs, map, k.hut, camp.slot, camp.col + kMoreHutsAt[i][0], camp.row + kMoreHutsAt[i][1]) && ok;
    if (camp.altar) ok = Place(gs, map, k.altar, camp.slot, camp.col - 11, camp.row + 1) && ok;
    // The members start with no job: they wait at the camp for their
    // player's orders instead of going out to hunt whatever they meet. The
    // camp's guards hold their places, armed.
    int32_t guards = camp.guards;
    auto member = [&](int32_t type, int32_t col) {
        BaseObject* o = Place(gs, map, type, camp.slot, col, camp.row - 2);
        if (!o) return false;
        o->SetJob(ToUnderlying(JobId::None));
        if (guards > 0) {
            --guards;
            o->SetItem(ToUnderlying(ArmoryWeaponFor(type)));
            o->SetJob(ToUnderlying(JobId::Guard));
            o->SetPostPosition(o->HexPosition.col, o->HexPosition.row, o->HexPosition.level);
        }
        return true;
    };
    for (int32_t i = 0; i < camp.members; ++i) {
        ok = member(k.male, camp.col + 2 + i) && ok;
        ok = member(k.female, camp.col - 2 - i) && ok;
    }
    return Place(gs, map, k.shaman, camp.slot, camp.col, camp.row + 3) && ok;
}

void SetUpTribes(Gamestate& gs, const SampleWorld& s)
{
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) tribe->SetActive(false);
    for (const SampleCamp& camp : s.camps) {
        Tribe* tribe = gs.GetTribe(camp.slot);
        if (!tribe) continue;
        tribe->SetRace(camp.race);
        tribe->SetReligion(SampleReligionOf(camp.race));
        tribe->AddWood(camp.wood);
        tribe->AddStone(camp.stone);
    }
}

}  // namespace

int32_t SampleReligionOf(int32_t race)
{
    return ToUnderlying(race == RaceId::Neanderthal ? ReligionId::Earth
                        : race == RaceId::Cromagnon ? ReligionId::Sky
                                                    : ReligionId::Death);
}

bool BuildSampleWorld(Gamestate& gs, HexMap& map, const SampleWorld& world)
{
    map.LoadTerrainTypes(0);
    ShapeTerrain(map, world);
    Scatter rng{uint32_t(world.sizeCode) * 7919u};
    PlantForests(map, world, rng);
    for (const SampleCamp& camp : world.camps) PlantCampResources(map, camp);
    bool ok = true;
    for (const SampleCamp& camp : world.camps) ok = PlaceCamp(gs, map, camp) && ok;
    static constexpr int32_t kAnimals[] = {15, 17, 16, 15};
    for (int32_t i = 0; i < world.animals; ++i) {
        // The row is drawn first: the sample worlds were made that way. A
        // draw too near a camp is drawn again, a few times at most; a beast
        // that finds no place in the wild is left out.
        for (int32_t tries = 0; tries < 16; ++tries) {
            const int32_t row = 6 + rng.Next(map.height - 12);
            const int32_t col = 6 + rng.Next(map.width - 12);
            if (!InTheWild(world, col, row)) continue;
            // A beast keeps to its ground: it stands sentry where it was
            // placed and goes for what comes near, instead of wandering
            // into a camp.
            if (BaseObject* beast = Place(gs, map, kAnimals[i % 4], 0, col, row, true)) {
                beast->SetJob(ToUnderlying(JobId::Sentry));
                beast->SetPostPosition(beast->HexPosition.col, beast->HexPosition.row, beast->HexPosition.level);
            }
            break;
        }
    }
    SetUpTribes(gs, world);
    return ok;
}

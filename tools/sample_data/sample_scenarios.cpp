#include "sample_scenarios.h"

#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/tribe.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

namespace fs = std::filesystem;

struct Hill {
    int32_t col, row, radius, height;
};

struct Camp {
    int32_t slot;
    int32_t race;  // 1 Neanderthal, 2 Cromagnon, 3 Saurian
    int32_t col, row;
    int32_t members;  // pairs of male and female
};

struct Sample {
    const char* fileName;
    const char* title;
    int sizeCode;
    std::vector<Hill> hills;
    Hill lake;  // radius 0: none
    std::vector<Camp> camps;
    int32_t forests;
    int32_t animals;
};

std::vector<Sample> Samples()
{
    return {
        {"small_valley.scn", "Small Valley", 2,
         {{40, 40, 18, 60}, {90, 30, 14, 90}, {100, 100, 20, 40}},
         {64, 80, 9, 0},
         {{1, 2, 30, 96, 3}, {2, 1, 96, 60, 2}, {3, 3, 50, 20, 2}},
         6, 8},
        {"great_plains.scn", "Great Plains", 3,
         {{60, 60, 30, 120}, {200, 50, 24, 80}, {180, 200, 40, 150}, {40, 210, 20, 60}},
         {128, 128, 16, 0},
         {{1, 2, 40, 180, 4}, {2, 1, 200, 120, 3}, {3, 3, 120, 40, 3}, {4, 2, 220, 220, 2}},
         14, 24},
    };
}

// A repeatable sequence for the scattering (the same files every run).
struct Scatter {
    uint32_t state;
    int32_t Next(int32_t n)
    {
        state = state * 1103515245u + 12345u;
        return int32_t((state >> 8) % uint32_t(n));
    }
};

void ShapeTerrain(HexMap& map, const Sample& s)
{
    for (int32_t r = 0; r < map.height; ++r)
        for (int32_t c = 0; c < map.width; ++c) {
            HexCell& cell = *map.GetCell(c, r);
            int32_t height = 40;
            for (const Hill& h : s.hills) {
                const int32_t d = HexDistance(c, r, h.col, h.row);
                if (d < h.radius) height += h.height * (h.radius - d) / h.radius;
            }
            cell.SetHeight(height);
            cell.SetGround(height > 110 ? 1 : height > 75 ? 5 : 3);
            if (s.lake.radius > 0 && HexDistance(c, r, s.lake.col, s.lake.row) < s.lake.radius) {
                cell.SetHeight(32);
                cell.SetGround(4);
                cell.SetLiquid(4);
                cell.SetLiquidLevel(44);
            }
        }
    for (int32_t c = 0; c < map.width; ++c) map.UpdateColumnTop(c, 0, 1024, -24);
}

bool IsFreeGround(const HexMap& map, int32_t c, int32_t r)
{
    const HexCell* cell = map.GetCell(c, r);
    return cell && cell->Liquid() == 0 && cell->Item() == 0 && c > 2 && r > 2 && c < map.width - 3 &&
           r < map.height - 3;
}

void PlantForests(HexMap& map, const Sample& s, Scatter& rng)
{
    static constexpr int32_t kTrees[] = {35, 46, 41, 39};
    for (int32_t f = 0; f < s.forests; ++f) {
        const int32_t cc = 8 + rng.Next(map.width - 16), cr = 8 + rng.Next(map.height - 16);
        const int32_t tree = kTrees[f % 4];
        for (int32_t i = 0; i < 40; ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(cc, cr, 0, i * 2);
            if (!IsFreeGround(map, at.col, at.row)) continue;
            HexCell& cell = *map.GetCell(at.col, at.row);
            cell.SetItemBits(tree);
            cell.SetItemAmount(12);
        }
    }
    // A quarry beside each group of hills to take stone from.
    for (const Hill& h : s.hills)
        for (int32_t i = 0; i < 7; ++i) {
            const HexPos at = HexMap::ComputeSpiralHex(h.col + h.radius / 2, h.row, 0, i);
            if (HexCell* cell = map.GetCell(at.col, at.row); cell && cell->Liquid() == 0) {
                cell->SetItemBits(0);
                cell->SetGround(2);
            }
        }
}

BaseObject* Place(Gamestate& gs, HexMap& map, int32_t type, int32_t owner, int32_t col, int32_t row)
{
    // Tries the hexes around the wanted one until the object stands.
    for (int32_t i = 0; i < 60; ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
        if (!IsFreeGround(map, at.col, at.row)) continue;
        const HexPos ground(at.col, at.row, map.GetCell(at.col, at.row)->Height());
        const WorldPos w = HexToWorld(ground);
        if (BaseObject* o = gs.NewObject(type, owner, w.x, w.y, w.z, false, true)) return o;
    }
    return nullptr;
}

bool PlaceCamp(Gamestate& gs, HexMap& map, const Camp& camp)
{
    // Member, shaman, hut, carver and armory types of each race, and its religion's temple.
    struct Kit {
        int32_t male, female, shaman, hut, carver, armory, totem;
    };
    static constexpr Kit kKits[4] = {{}, {0, 1, 2, 40, 43, 46, 61}, {3, 4, 5, 41, 44, 47, 63}, {10, 10, 11, 42, 45, 48, 62}};
    const Kit& k = kKits[camp.race];
    bool ok = Place(gs, map, 50, camp.slot, camp.col, camp.row) != nullptr;
    ok = Place(gs, map, k.hut, camp.slot, camp.col + 6, camp.row) && ok;
    ok = Place(gs, map, k.carver, camp.slot, camp.col - 6, camp.row + 2) && ok;
    ok = Place(gs, map, k.armory, camp.slot, camp.col, camp.row + 7) && ok;
    ok = Place(gs, map, k.totem, camp.slot, camp.col + 4, camp.row - 6) && ok;
    for (int32_t i = 0; i < camp.members; ++i) {
        ok = Place(gs, map, k.male, camp.slot, camp.col + 2 + i, camp.row - 2) && ok;
        ok = Place(gs, map, k.female, camp.slot, camp.col - 2 - i, camp.row - 2) && ok;
    }
    return Place(gs, map, k.shaman, camp.slot, camp.col, camp.row + 3) && ok;
}

void SetUpTribes(Gamestate& gs, const Sample& s)
{
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot)
        if (Tribe* tribe = gs.GetTribe(slot)) tribe->SetActive(false);
    for (const Camp& camp : s.camps) {
        Tribe* tribe = gs.GetTribe(camp.slot);
        if (!tribe) continue;
        tribe->SetRace(camp.race);
        tribe->SetReligion(camp.race == 1 ? 0 : camp.race == 2 ? 2 : 1);
        tribe->AddWood(80);
        tribe->AddStone(60);
    }
}

bool BuildAndWrite(const Sample& s, const fs::path& folder)
{
    auto* map = new HexMap();
    std::unique_ptr<HexMap> owner(map);
    Gamestate* gs = map->Create(s.sizeCode) ? GetGamestate() : nullptr;
    if (!gs) return false;
    map->LoadTerrainTypes(0);
    ShapeTerrain(*map, s);
    Scatter rng{uint32_t(s.sizeCode) * 7919u};
    PlantForests(*map, s, rng);
    bool ok = true;
    for (const Camp& camp : s.camps) ok = PlaceCamp(*gs, *map, camp) && ok;
    static constexpr int32_t kAnimals[] = {15, 17, 16, 15};
    for (int32_t i = 0; i < s.animals; ++i)
        Place(*gs, *map, kAnimals[i % 4], 0, 6 + rng.Next(map->width - 12), 6 + rng.Next(map->height - 12));
    SetUpTribes(*gs, s);
    ScenarioRules& rules = GetScenarioRules();
    rules.Reset();
    rules.victory = VictoryRule{};
    ok = ok && WriteScenario(folder / s.fileName, s.title);
    if (!ok) std::fprintf(stderr, "sample_data: could not build %s\n", s.fileName);
    return ok;
}

}  // namespace

std::vector<std::string> SampleScenarioNames()
{
    std::vector<std::string> names;
    for (const Sample& s : Samples()) names.push_back(s.fileName);
    return names;
}

bool WriteSampleScenarios(const fs::path& scenarioFolder)
{
    std::error_code ec;
    fs::create_directories(scenarioFolder, ec);
    std::unique_ptr<ObjectTypeTable> ownTable;
    if (!GetObjectTypeTable()) {
        ObjectTypeServices services;
        // Only the built-in types; the definitions file a new game state
        // writes goes to the data folder, where the game keeps it too.
        services.IsNetworkGame = [] { return true; };
        const std::string dataFolder = scenarioFolder.parent_path().string();
        services.DefinitionsDir = [dataFolder] { return dataFolder; };
        ownTable = std::make_unique<ObjectTypeTable>(std::move(services));
        ownTable->Reset();
        SetObjectTypeTable(ownTable.get());
    }
    InstallGamestateMapHooks();
    bool ok = true;
    for (const Sample& s : Samples()) ok = BuildAndWrite(s, scenarioFolder) && ok;
    if (ownTable) SetObjectTypeTable(nullptr);
    return ok;
}

// Values a scenario hands on to the world it loads, and through it to every
// game that play saves: each one either loads into a world whose saved game
// loads again, or refuses the file with a line that says why. Every case is
// the writer's own scenario with one field changed.
#include "files_fixture.h"

#include "core/byte_io.h"
#include "files/file_format.h"
#include "files/game_info.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "map/hex_geometry.h"
#include "map/liquid_type.h"
#include "objects/item_kind.h"
#include "objects/static_object.h"
#include "objects/object_type_id.h"
#include "world/object_list.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr size_t kRulesAt = 4 + kMapHeaderBytes + kGameInfoBytes;
constexpr size_t kCellsAt = kRulesAt + kScenarioRulesBytes;
constexpr size_t kRaceAt = kRulesAt, kReligionAt = kRulesAt + 36;
constexpr int32_t kSide = 128;
// The hex whose sea the liquid cases change, and the slot whose tribe has
// no members (race 0), whose religion the rules give as it stands.
constexpr int32_t kSeaCol = 30, kSeaRow = 40;
constexpr int kMemberless = 4;

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (size_t b = 0; b < 4; ++b) bytes.at(at + b) = uint8_t(uint32_t(value) >> (8 * b));
}

class ScenarioValuesTest : public FilesTest {
protected:
    // Level land with one small sea, a tribe of each race in slots 1..3, a
    // tribe without members in slot 4 and a land bridge due at tick 900.
    std::vector<uint8_t> WrittenScenario()
    {
        auto* map = new HexMap();
        EXPECT_TRUE(map->Create(2));
        map->LoadTerrainTypes(0);
        for (int32_t i = 0; i < map->hexCount; ++i) map->cells[i].SetHeight(100);
        HexCell& sea = *map->GetCell(kSeaCol, kSeaRow);
        sea.SetHeight(80);
        sea.SetLiquid(LiquidType::Sea);
        sea.SetLiquidLevel(90);
        Gamestate& gs = *GetGamestate();
        const int32_t members[][2] = {{IdIndex(ObjectTypeId::CromagnonMale), 1},
                                      {IdIndex(ObjectTypeId::NeanderthalMale), 2},
                                      {IdIndex(ObjectTypeId::Saurian), 3}};
        int32_t col = 60;
        for (const auto& m : members) {
            const WorldPos at = HexToWorld(HexPos(col, 60, 100));
            EXPECT_NE(gs.NewObject(m[0], m[1], at.x, at.y, at.z, false, true), nullptr);
            col += 8;
        }
        gs.GetTribe(kMemberless)->race = 0;
        EXPECT_NE(gs.NewTimedEvent(kEventLandBridge, 0, HexPos(40, 52), HexPos(48, 44), 900), nullptr);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(BuildScenarioBytes("Values", bytes));
        DiscardLoadedWorld();
        ResetObjectIds();
        return bytes;
    }

    static bool Read(const std::vector<uint8_t>& bytes)
    {
        GameFileState state;
        return ReadScenarioBytes(bytes.data(), bytes.size(), "values.scn", ScenarioReadOptions{}, state);
    }

    // The lines logged after the newest line equal to `mark`.
    std::vector<std::string> LinesAfter(const std::string& mark) const
    {
        const std::vector<std::string> lines = log.Lines();
        const auto at = std::find(lines.rbegin(), lines.rend(), mark);
        EXPECT_NE(at, lines.rend()) << mark;
        return std::vector<std::string>(at.base(), lines.end());
    }

    // Saves the loaded world as the game does and loads that save.
    static bool SaveLoads()
    {
        std::vector<uint8_t> saved;
        GameFileState state;
        state.startScenario = "values.scn";
        if (!BuildSavedGameBytes(state, GlobalsBlock{}, saved)) return false;
        DiscardLoadedWorld();
        ResetObjectIds();
        GlobalsBlock globals;
        return ReadSavedGameBytes(saved.data(), saved.size(), false, false, state, globals);
    }
};

// Where the sea hex's second word lies, and its liquid set to `liquid`.
void SetSeaLiquid(std::vector<uint8_t>& bytes, int32_t liquid)
{
    const size_t at = kCellsAt + size_t(kSeaRow * kSide + kSeaCol) * 16;
    ByteReader in(bytes.data() + at, 16);
    HexCell cell{in.U32(), in.U32(), in.U32(), in.U32()};
    cell.SetLiquid(LiquidType(liquid));
    PutI32(bytes, at + 4, int32_t(cell.w1));
}

// The first ritual record's field at `offset` (4 the first hex's column, 20
// the second hex's row).
void SetRitualField(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    ByteReader in(bytes.data() + 4 + 16, 4);
    const uint32_t objects = in.U32();
    const size_t record = kCellsAt + size_t(kSide * kSide) * 16 + objects * kObjectRecordBytes + kRitualHeaderBytes;
    PutI32(bytes, record + offset, value);
}

}  // namespace

TEST_F(ScenarioValuesTest, EachValueLoadsIntoAGameThatSavesAndLoadsOrRefusesTheFile)
{
    const std::vector<uint8_t> written = WrittenScenario();
    using Change = std::function<void(std::vector<uint8_t>&)>;
    const auto religion = [](uint8_t v) { return Change([v](std::vector<uint8_t>& b) { b.at(kReligionAt + kMemberless) = v; }); };
    const auto race = [](int32_t v) { return Change([v](std::vector<uint8_t>& b) { PutI32(b, kRaceAt + 4 * kMemberless, v); }); };
    const auto liquid = [](int32_t v) { return Change([v](std::vector<uint8_t>& b) { SetSeaLiquid(b, v); }); };
    const auto ritual = [](size_t offset, int32_t v) {
        return Change([offset, v](std::vector<uint8_t>& b) { SetRitualField(b, offset, v); });
    };
    const struct {
        const char* what;
        Change change;
        const char* refusal;  // the line of a refused file; none when it loads
        int32_t events;       // timed events of the loaded world
    } cases[] = {
        {"as written", [](std::vector<uint8_t>&) {}, nullptr, 1},
        {"white fog, the last liquid", liquid(5), nullptr, 1},
        {"liquid one past the last", liquid(6), "Scenario refused: hex 30,40 holds liquid type 6.", 0},
        {"liquid 15", liquid(15), "Scenario refused: hex 30,40 holds liquid type 15.", 0},
        {"religion 2", religion(2), nullptr, 1},
        {"religion 254, not given", religion(254), nullptr, 1},
        {"religion 255, no tribe", religion(255), nullptr, 1},
        {"religion 3", religion(3), "Scenario refused: player 4 has religion 3.", 0},
        {"religion 110", religion(110), "Scenario refused: player 4 has religion 110.", 0},
        {"religion 253", religion(253), "Scenario refused: player 4 has religion 253.", 0},
        {"race -2, not given", race(-2), nullptr, 1},
        {"race 3", race(3), nullptr, 1},
        {"race 4", race(4), "Scenario refused: player 4 has race 4.", 0},
        {"race -3", race(-3), "Scenario refused: player 4 has race -3.", 0},
        // An old file takes no religion from its rules.
        {"religion 110 in 1.33", [&](std::vector<uint8_t>& b) { religion(110)(b), b.at(10) = 33; }, nullptr, 1},
        {"event hex at the farthest column", ritual(4, 4096), nullptr, 1},
        {"event hex one column farther", ritual(4, 4097), nullptr, 0},
        {"event hex a million columns off", ritual(4, 1000000), nullptr, 0},
        {"second event hex one row farther up", ritual(20, -4097), nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = written;
        c.change(bytes);
        const std::string mark = std::string("Case: ") + c.what;
        DebugPrintf("%s\n", mark.c_str());
        const bool loaded = Read(bytes);
        const std::vector<std::string> lines = LinesAfter(mark);
        const auto logged = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_EQ(loaded, c.refusal == nullptr);
        if (!loaded) {
            EXPECT_EQ(GetHexMap(), nullptr);
            if (c.refusal) {
                EXPECT_TRUE(logged(c.refusal));
            }
            continue;
        }
        EXPECT_EQ(GetGamestate()->timedEvents->Count(), uint32_t(c.events));
        // A dropped event says so.
        EXPECT_EQ(logged("Ritual 0 discarded: it cannot start."), c.events == 0);
        // Whatever loads, the game play saves of it loads too.
        EXPECT_TRUE(SaveLoads());
        DiscardLoadedWorld();
        ResetObjectIds();
    }
}

// The race and religion of every player slot the rules give are checked,
// not only those of the slot the cases above change: a race or religion no
// reader knows in any one slot refuses the file, with the line that names
// that slot.
TEST_F(ScenarioValuesTest, EverySlotsRaceAndReligionAreChecked)
{
    const std::vector<uint8_t> written = WrittenScenario();
    for (int slot = 1; slot < kRulesSlots; ++slot) {
        const struct {
            const char* what;
            size_t at;
            bool word;  // the race is a word, the religion a byte
            int32_t value;
        } cases[] = {{"race", kRaceAt + 4 * size_t(slot), true, 4},
                     {"religion", kReligionAt + size_t(slot), false, 3}};
        for (const auto& c : cases) {
            const std::string what = "player " + std::to_string(slot) + " has " + c.what + " " +
                                     std::to_string(c.value);
            SCOPED_TRACE(what);
            std::vector<uint8_t> bytes = written;
            if (c.word) PutI32(bytes, c.at, c.value);
            else bytes.at(c.at) = uint8_t(c.value);
            const std::string mark = "Case: " + what;
            DebugPrintf("%s\n", mark.c_str());
            EXPECT_FALSE(Read(bytes));
            EXPECT_EQ(GetHexMap(), nullptr);
            const std::vector<std::string> lines = LinesAfter(mark);
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Scenario refused: " + what + "."), lines.end());
            DiscardLoadedWorld();
            ResetObjectIds();
        }
    }
}

// Whoever makes a timed event, one naming a hex farther off the map than a
// saved game's events may is not made and uses no id.
TEST_F(ScenarioValuesTest, NoEventIsMadeOnAHexFarOffTheMap)
{
    auto* map = new HexMap();
    ASSERT_TRUE(map->Create(2));
    Gamestate& gs = *GetGamestate();
    const uint32_t next = GetNextTimedEventId();
    const struct {
        HexPos first, second;
        bool made;
    } cases[] = {
        {HexPos(4096, 10), HexPos::None(), true},   {HexPos(-4096, 10), HexPos::None(), true},
        {HexPos(4097, 10), HexPos::None(), false},  {HexPos(10, -4097), HexPos::None(), false},
        {HexPos(10, 10), HexPos(10, 4097), false},  {HexPos(10, 10), HexPos(-4097, 10), false},
    };
    uint32_t made = 0;
    for (const auto& c : cases) {
        TimedEvent* e = gs.NewTimedEvent(kEventVolcanoHole, 0, c.first, c.second, 5000);
        EXPECT_EQ(e != nullptr, c.made) << c.first.col << "," << c.first.row << " " << c.second.col << ","
                                        << c.second.row;
        made += e ? 1 : 0;
    }
    EXPECT_EQ(GetNextTimedEventId(), next + made);
}

// A computer player's warrior takes its calling again at load, and a
// member's dormant mark travels with the scenario as a building's does.
TEST_F(ScenarioValuesTest, AComputerPlayersWarriorAndADormantMemberLoadAsWritten)
{
    auto* map = new HexMap();
    ASSERT_TRUE(map->Create(2));
    map->LoadTerrainTypes(0);
    for (int32_t i = 0; i < map->hexCount; ++i) map->cells[i].SetHeight(100);
    Gamestate& gs = *GetGamestate();
    const WorldPos warriorAt = HexToWorld(HexPos(60, 60, 100)), dormantAt = HexToWorld(HexPos(80, 60, 100));
    BaseObject* warrior = gs.NewObject(IdIndex(ObjectTypeId::CromagnonMale), 2, warriorAt.x, warriorAt.y, warriorAt.z,
                                       false, true);
    BaseObject* dormant = gs.NewObject(IdIndex(ObjectTypeId::CromagnonMale), 3, dormantAt.x, dormantAt.y, dormantAt.z,
                                       false, true);
    ASSERT_TRUE(warrior && dormant && warrior->IsAnimateObject() && dormant->IsAnimateObject());
    ASSERT_TRUE(warrior->IsComputerControlled());
    warrior->SetItem(ToUnderlying(ItemKind::SpearAndShield));
    static_cast<StaticObject*>(dormant)->SetStatusFlag(kStLost, true);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildScenarioBytes("Warriors", bytes));
    DiscardLoadedWorld();
    ResetObjectIds();

    ASSERT_TRUE(Read(bytes));
    BaseObject* loadedWarrior = nullptr;
    BaseObject* loadedDormant = nullptr;
    ObjectList& objects = *GetGamestate()->objectList;
    for (BaseObject* o = objects.Next(nullptr); o; o = objects.Next(o)) {
        if (o->HexPosition.col == 60 && o->HexPosition.row == 60) loadedWarrior = o;
        if (o->HexPosition.col == 80 && o->HexPosition.row == 60) loadedDormant = o;
    }
    ASSERT_TRUE(loadedWarrior && loadedDormant);
    EXPECT_EQ(loadedWarrior->GetItem(), ToUnderlying(ItemKind::SpearAndShield));
    EXPECT_TRUE(static_cast<StaticObject*>(loadedDormant)->HasStatusFlag(kStLost));
    // A dormant object waits for its finder, owned by no one.
    EXPECT_EQ(loadedDormant->GetOwner(), 0);
    EXPECT_EQ(loadedDormant->GetLastOwner(), 3);
    EXPECT_TRUE(SaveLoads());
}

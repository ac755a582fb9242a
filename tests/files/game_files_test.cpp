// Scenario and saved-game files end to end: every sample scenario loads,
// plays 200 ticks and survives a save and load byte for byte; refused files
// leave no world behind and say why.
#include "files_fixture.h"

#include "ai/ai_player.h"
#include "core/byte_io.h"
#include "files/file_check.h"
#include "files/file_format.h"
#include "files/game_info.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"
#include "platform/file_io.h"
#include "sample_scenarios.h"
#include "world/object_list.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <cstring>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::string data;
    EXPECT_TRUE(platform::ReadWholeFile(path, data));
    return std::vector<uint8_t>(data.begin(), data.end());
}

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Where two files part, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return "first difference at byte " + std::to_string(i);
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

class GameFilesTest : public FilesTest {
protected:
    static void ForgetRunTimeMarks()
    {
        HexMap* map = GetHexMap();
        for (int32_t i = 0; map && i < map->hexCount; ++i) {
            HexCell& cell = map->cells[i];
            cell.SetExploredMask(0);
            cell.SetLocalFog(0);
            cell.SetTerrainDirty(false);
            cell.SetNeedsRedraw(false);
        }
    }

    // The small sample scenario, written by the sample data builder.
    std::vector<uint8_t> SmallScenario()
    {
        EXPECT_TRUE(WriteSampleScenarios(folder / "scenario"));
        return FileBytes(folder / "scenario" / SampleScenarioNames().front());
    }

    bool ReadScenarioData(const std::vector<uint8_t>& bytes, const char* name = "test.scn")
    {
        GameFileState state;
        return ReadScenarioBytes(bytes.data(), bytes.size(), name, ScenarioReadOptions{}, state);
    }

    std::vector<uint8_t> SaveGame()
    {
        std::vector<uint8_t> bytes;
        GameFileState state;
        state.startScenario = "small_valley.scn";
        EXPECT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, bytes));
        return bytes;
    }
};

TEST_F(GameFilesTest, EverySampleScenarioPlaysAndSavesByteForByte)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    for (const std::string& name : SampleScenarioNames()) {
        SCOPED_TRACE(name);
        GameFileState state;
        ASSERT_TRUE(ReadScenario(folder / "scenario" / name, ScenarioReadOptions{}, state));
        Gamestate* gs = GetGamestate();
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(state.startScenario, name);
        EXPECT_FALSE(state.title.empty());
        EXPECT_EQ(gs->GetMode(), kModeLoaded);
        EXPECT_GT(gs->objectList->Count(), 40);
        // The three races keep their slots.
        EXPECT_EQ(gs->GetTribe(1)->GetRace(), 2);
        EXPECT_EQ(gs->GetTribe(2)->GetRace(), 1);
        EXPECT_EQ(gs->GetTribe(3)->GetRace(), 3);
        EXPECT_GT(gs->GetTribe(3)->CountMembers(), 0);

        // A scenario written from the loaded world reads back to the same map
        // and the same number of objects (their order follows the update
        // groups drawn anew for every load).
        // Exploration and the display's redraw marks are run-time state: the
        // reader clears them, and the objects explore anew as they are
        // created, each with its own sight.
        std::vector<uint8_t> scenarioA, scenarioB;
        ForgetRunTimeMarks();
        ASSERT_TRUE(BuildScenarioBytes(state.title, scenarioA));
        DiscardLoadedWorld();
        ResetObjectIds();
        ASSERT_TRUE(ReadScenarioData(scenarioA, name.c_str()));
        ForgetRunTimeMarks();
        ASSERT_TRUE(BuildScenarioBytes(state.title, scenarioB));
        ASSERT_EQ(scenarioA.size(), scenarioB.size());
        const size_t recordsAt = scenarioA.size() - 20 - 64 * GetGamestate()->objectList->Count();
        EXPECT_TRUE(std::equal(scenarioA.begin(), scenarioA.begin() + long(recordsAt), scenarioB.begin()))
            << FirstDifference(scenarioA, scenarioB);

        RunTicks(200);
        EXPECT_EQ(GetGamestate()->tick, 200u);
        const std::vector<uint8_t> first = SaveGame();
        DiscardLoadedWorld();
        GameFileState loaded;
        GlobalsBlock globals;
        ASSERT_TRUE(ReadSavedGameBytes(first.data(), first.size(), false, false, loaded, globals));
        EXPECT_EQ(GetGamestate()->tick, 200u);
        EXPECT_EQ(loaded.startScenario, "small_valley.scn");
        EXPECT_TRUE(Logged("Completed Restore - no known problems!"));
        const std::vector<uint8_t> second = SaveGame();
        EXPECT_EQ(first.size(), second.size());
        EXPECT_TRUE(first == second) << FirstDifference(first, second);
        DiscardLoadedWorld();
        ResetObjectIds();
    }
}

// A world that began as a network game says so in its saved game, so that
// the game loaded on one machine offers no restart; the file's layout stays
// as it was (one reserved byte of the world block holds it), and a save
// written before, with that byte 0, loads as a game of one machine.
TEST_F(GameFilesTest, ASavedNetworkGameSaysSoAndOlderSavesLoadAsTheyWere)
{
    ASSERT_TRUE(ReadScenarioData(SmallScenario()));
    ASSERT_FALSE(GetGamestate()->BeganAsNetworkGame());
    const std::vector<uint8_t> alone = SaveGame();
    GetGamestate()->MarkBeganAsNetworkGame();
    const std::vector<uint8_t> network = SaveGame();
    ASSERT_EQ(alone.size(), network.size());
    size_t differing = 0, at = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        if (alone[i] != network[i]) ++differing, at = i;
    EXPECT_EQ(differing, 1u);
    EXPECT_EQ(alone[at], 0);
    EXPECT_EQ(network[at], 1);
    DiscardLoadedWorld();

    const struct {
        const char* what;
        const std::vector<uint8_t>& bytes;
        bool fromNetwork;
    } cases[] = {{"a network game's save", network, true}, {"a save of one machine, or an older one", alone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFileState state;
        GlobalsBlock globals;
        ASSERT_TRUE(ReadSavedGameBytes(c.bytes.data(), c.bytes.size(), false, false, state, globals));
        EXPECT_EQ(GetGamestate()->BeganAsNetworkGame(), c.fromNetwork);
        EXPECT_EQ(GetGamestate()->startedAsNetworkGame, 0) << "played on this machine alone";
        // Saved again, it still says where it began.
        EXPECT_TRUE(SaveGame() == c.bytes) << FirstDifference(SaveGame(), c.bytes);
        DiscardLoadedWorld();
    }
}

// Writing a game, and so taking the world checksum, leaves the world as it
// was: the tribes keep the statistics of the last tick, which the next
// victory check and the next tick read, though the file holds them counted
// afresh; the scenario rules the game runs by are left alone too.
TEST_F(GameFilesTest, WritingAGameOrTheChecksumLeavesTheWorldAsItWas)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    GameFileState state;
    ASSERT_TRUE(ReadScenario(folder / "scenario" / SampleScenarioNames().front(), ScenarioReadOptions{}, state));
    RunTicks(40);
    Gamestate* gs = GetGamestate();
    // Between the world update and the victory check a member of slot 1 is
    // made: the tribe counts it in the next tick, a count made now at once.
    BaseObject* member = nullptr;
    for (BaseObject* o = gs->objectList->Next(nullptr); o && !member; o = gs->objectList->Next(o))
        if (o->GetOwner() == 1 && o->Type == ObjectTypeId::CromagnonMale) member = o;
    ASSERT_NE(member, nullptr);
    BaseObject* born = nullptr;
    for (int32_t d = 1; d < 12 && !born; ++d) {
        const HexPos at{member->HexPosition.col + d, member->HexPosition.row, 0};
        born = gs->CreateObject(member->Type, 1, HexToWorld(at), false);
    }
    ASSERT_NE(born, nullptr);

    auto tribes = [gs] {
        ByteWriter out;
        for (int slot = 0; slot < kPlayerSlots; ++slot) {
            const Tribe* t = gs->GetTribe(slot);
            t->Write(out);
            out.Bytes(t->lastShownItemCounts, sizeof t->lastShownItemCounts);
            out.Bytes(t->shownItemCounts, sizeof t->shownItemCounts);
        }
        return out.Take();
    };
    auto rules = [] {
        ByteWriter out;
        GetScenarioRules().Write(out);
        return out.Take();
    };
    const std::vector<uint8_t> tribesBefore = tribes(), rulesBefore = rules();
    const int32_t membersBefore = gs->GetTribe(1)->CountMembers();
    struct Writer {
        const char* name;
        bool (*write)(std::vector<uint8_t>&);
    };
    const Writer writers[] = {
        {"a saved game", [](std::vector<uint8_t>& b) { return BuildSavedGameBytes(GameFileState{}, GlobalsBlock{}, b); }},
        {"the world checksum", [](std::vector<uint8_t>& b) { return BuildWorldChecksumBytes(b); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(w.write(bytes));
        EXPECT_TRUE(tribes() == tribesBefore) << FirstDifference(tribes(), tribesBefore);
        EXPECT_TRUE(rules() == rulesBefore) << FirstDifference(rules(), rulesBefore);
        EXPECT_EQ(gs->GetTribe(1)->CountMembers(), membersBefore);
    }

    // The file holds the tribes as a load counts them: read and written
    // again, it is the same.
    const std::vector<uint8_t> first = SaveGame();
    DiscardLoadedWorld();
    GameFileState loaded;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(first.data(), first.size(), false, false, loaded, globals));
    EXPECT_EQ(GetGamestate()->GetTribe(1)->CountMembers(), membersBefore + 1);
    const std::vector<uint8_t> second = SaveGame();
    EXPECT_TRUE(first == second) << FirstDifference(first, second);
}

TEST_F(GameFilesTest, RefusedScenariosSayWhyAndLeaveNoWorld)
{
    const std::vector<uint8_t> good = SmallScenario();
    const size_t cellsEnd = 4 + kMapHeaderBytes + 33292 + kScenarioRulesBytes + 128 * 128 * 16;
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto version = [&](uint16_t major, uint16_t minor) {
        std::vector<uint8_t> b = good;
        PutU16(b, 8, major);
        PutU16(b, 10, minor);
        return b;
    };
    std::vector<uint8_t> badOwner = good;
    badOwner[cellsEnd] = 9;
    std::vector<uint8_t> badSize = good;
    badSize[12] = 6;
    std::vector<uint8_t> hugeCount = good;
    hugeCount[20] = hugeCount[21] = hugeCount[22] = hugeCount[23] = 0xff;
    std::vector<uint8_t> badTag = good;
    badTag[0] = 'X';

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"no tag", badTag, {"Error reading file."}},
        {"short header", cut(14), {"Read Failed - unable to get MAP header!"}},
        {"1.23", version(1, 23), {"Wrong Version: 1.23", "Current Version: 1.34"}},
        {"2.0", version(2, 0), {"SCENARIO NEWER THAN GAME! Wrong Version: 2.0(test.scn)", "Game Scenario Version: 1.34"}},
        {"1.35", version(1, 35), {"SCENARIO NEWER THAN GAME! Wrong Version: 1.35(test.scn)"}},
        {"short info", cut(1000), {"Fail reading in Game Info header!", "Unable to read in Game info!"}},
        {"short cells", cut(cellsEnd - 1), {"Read Failed - unable to read MAP-HEX data!"}},
        {"short objects", cut(cellsEnd + 64 * 3 + 10), {}},
        {"huge count", hugeCount, {}},
        {"owner 9", badOwner, {"Scenario refused: object record 0 holds a field out of range."}},
        {"size code 6", badSize, {"Scenario refused: map size code 6."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadScenarioData(c.bytes));
        EXPECT_EQ(GetHexMap(), nullptr);
        EXPECT_EQ(GetGamestate(), nullptr);
        for (const std::string& line : c.lines) EXPECT_TRUE(Logged(line)) << line;
    }
    const uint32_t count = uint32_t(good[20] | (good[21] << 8) | (good[22] << 16) | (good[23] << 24));
    EXPECT_TRUE(Logged("Ran out of objects too soon! 3 of " + std::to_string(count)));
}

// The first object record's checked fields at the ends of their ranges load;
// one past either end refuses the file.
TEST_F(GameFilesTest, ObjectRecordFieldsLoadAtTheirEndsAndAreRefusedOnePast)
{
    const std::vector<uint8_t> good = SmallScenario();
    const size_t record = 4 + kMapHeaderBytes + 33292 + kScenarioRulesBytes + 128 * 128 * 16;
    auto putI32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    };
    struct Case {
        const char* field;
        size_t offset;  // in the record; 0 is the owner's byte, 38 the item's
        int32_t value;
        bool loads;
    };
    const Case cases[] = {
        {"owner", 0, -1, true},   {"owner", 0, 8, true},      {"owner", 0, -2, false},
        {"owner", 0, 9, false},   {"item", 38, 30, true},     {"item", 38, 31, false},
        {"column", 40, 0, true},  {"column", 40, 127, true},  {"column", 40, -1, false},
        {"column", 40, 128, false}, {"row", 44, 127, true},   {"row", 44, 128, false},
        {"row", 44, -1, false},   {"level", 48, 0, true},     {"level", 48, 1022, true},
        {"level", 48, 1023, false}, {"level", 48, -1, false}, {"job", 56, 0, true},
        {"job", 56, 255, true},   {"job", 56, 256, false},    {"job", 56, -1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.offset == 0 || c.offset == 38)
            b[record + c.offset] = uint8_t(c.value);
        else
            putI32(b, record + c.offset, c.value);
        EXPECT_EQ(ReadScenarioData(b), c.loads) << c.field << " " << c.value;
        if (!c.loads) {
            EXPECT_EQ(GetGamestate(), nullptr) << c.field << " " << c.value;
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_EQ(log.Lines().back(), c.field == std::string("item")
                                              ? "Scenario refused: object record 0 carries item 31."
                                              : "Scenario refused: object record 0 holds a field out of range.")
                << c.field << " " << c.value;
        }
        DiscardLoadedWorld();
        ResetObjectIds();
    }
    // The map size codes around the smallest.
    std::vector<uint8_t> small = good;
    small[12] = 1;
    EXPECT_FALSE(ReadScenarioData(small));
    EXPECT_EQ(log.Lines().back(), "Scenario refused: map size code 1.");
}

TEST_F(GameFilesTest, RefusedSavedGamesSayWhyAndLeaveNoWorld)
{
    ASSERT_TRUE(ReadScenarioData(SmallScenario()));
    const std::vector<uint8_t> good = SaveGame();
    DiscardLoadedWorld();
    const size_t rulesAt = good.size() - kScenarioRulesBytes;
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    std::vector<uint8_t> oldVersion = good;
    PutU16(oldVersion, 6, 32);
    std::vector<uint8_t> badGlobals = good;
    badGlobals[268 + 33292 + 4 + 648] = 7;  // speed index 7
    std::vector<uint8_t> badRules = good;
    badRules[rulesAt + 896] = 8;  // victory condition 8

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    } cases[] = {
        {"2.32", oldVersion, "Incorrect saved game version: 2.32"},
        {"short version", cut(6), "Error reading in version in formation."},
        {"no terminator", cut(rulesAt - 4), "Fail reading in file terminator!"},
        {"short rules", cut(good.size() - 1), "Fail to read in Scenario Rules!"},
        {"speed index", badGlobals, "Globals block refused: speed index out of range."},
        {"victory rule", badRules, "Scenario rules refused: a victory rule lies out of range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFileState state;
        GlobalsBlock globals;
        EXPECT_FALSE(ReadSavedGameBytes(c.bytes.data(), c.bytes.size(), false, false, state, globals));
        EXPECT_EQ(GetHexMap(), nullptr);
        EXPECT_EQ(GetGamestate(), nullptr);
        EXPECT_TRUE(Logged(c.line)) << c.line;
    }
    EXPECT_FALSE(Logged("Completed Restore - no known problems!"));
    // With the version check skipped an older file is read.
    GameFileState state;
    GlobalsBlock globals;
    EXPECT_TRUE(ReadSavedGameBytes(oldVersion.data(), oldVersion.size(), true, false, state, globals));
}

// The counts a saved game stores are taken at their limits: the objects and
// the timed events as saved load, none loads, and a count one past what the
// file holds is refused with its reason, leaving no world; the two texts of
// the file's head end inside their fields.
TEST_F(GameFilesTest, SavedGameCountsLoadAtTheirLimitsAndAreRefusedOnePast)
{
    ASSERT_TRUE(ReadScenarioData(SmallScenario()));
    Gamestate* gs = GetGamestate();
    ASSERT_NE(gs->NewTimedEvent(kEventVolcano, 1, HexPos(40, 40), HexPos::None(), 5000), nullptr);
    ASSERT_NE(gs->NewTimedEvent(kEventVolcano, 2, HexPos(90, 90), HexPos::None(), 7000), nullptr);
    const uint32_t objects = gs->drawList->Count();
    ASSERT_GE(objects, 3u);
    const std::vector<uint8_t> good = SaveGame();
    DiscardLoadedWorld();
    ResetObjectIds();

    auto u32At = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
    };
    auto putU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // Where the blocks lie: the events end at the terminator before the
    // rules; the nine computer players come before them; the object count
    // follows the "UNIT" tag.
    const size_t rulesAt = good.size() - kScenarioRulesBytes;
    const size_t eventsAt = rulesAt - 4 - 8 - 2 * kTimedEventSavedBytes;
    const size_t playersAt = eventsAt - size_t(kPlayerSlots) * size_t(kAiBlockBytes);
    ASSERT_EQ(u32At(good, eventsAt), 2u);
    size_t countAt = 0;
    for (size_t i = 34252; i + 8 <= playersAt; ++i)
        if (std::memcmp(&good[i], "UNIT", 4) == 0 && u32At(good, i + 4) == objects) countAt = i + 4;
    ASSERT_NE(countAt, 0u);
    // The most records the bytes after the count could hold.
    const uint32_t room = uint32_t((good.size() - countAt - 4) / kBaseRecordBytes);

    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        putU32(b, at, v);
        return b;
    };
    auto without = [&](size_t from, size_t to, size_t countAtFrom) {
        std::vector<uint8_t> b(good.begin(), good.begin() + std::ptrdiff_t(from));
        b.insert(b.end(), good.begin() + std::ptrdiff_t(to), good.end());
        putU32(b, countAtFrom, 0);
        return b;
    };
    const std::string name259(259, 's');
    std::vector<uint8_t> fullName = good, longName = good;
    std::memset(&fullName[8], 's', kScenarioNameBytes - 1);
    fullName[8 + kScenarioNameBytes - 1] = 0;
    std::memset(&longName[8], 's', kScenarioNameBytes);  // no zero in the field

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        uint32_t objects, events;  // when it loads
        std::string line;          // when it is refused, if it says why
    } cases[] = {
        {"as saved", good, true, objects, 2, ""},
        {"no objects", without(countAt + 4, playersAt, countAt), true, 0, 2, ""},
        {"no timed events", without(eventsAt + 8, rulesAt - 4, eventsAt), true, objects, 0, ""},
        // The count passes; a record read from the computer players' bytes
        // is refused.
        {"one object more than saved", with(countAt, objects + 1), false, 0, 0, "Object record "},
        {"as many objects as the bytes could hold", with(countAt, room), false, 0, 0, "Object record "},
        {"one object more than the bytes hold", with(countAt, room + 1), false, 0, 0,
         "Object block refused: " + std::to_string(room + 1) + " objects cannot fit in it."},
        {"a negative object count", with(countAt, 0xFFFFFFFFu), false, 0, 0,
         "Object block refused: -1 objects cannot fit in it."},
        {"one timed event more than saved", with(eventsAt, 3), false, 0, 0,
         "Timed-event block refused: 3 events do not fit the 9068 bytes left."},
        {"all 250 entries of an event", with(eventsAt + 8 + 4036, 250), true, objects, 2, ""},
        {"251 entries", with(eventsAt + 8 + 4036, 251), false, 0, 0, "has 251 entries."},
        {"a 259-character scenario name", fullName, true, objects, 2, ""},
        {"a 260-character scenario name", longName, true, objects, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture said;
        GameFileState state;
        GlobalsBlock globals;
        ASSERT_EQ(ReadSavedGameBytes(c.bytes.data(), c.bytes.size(), false, false, state, globals), c.loads);
        if (c.loads) {
            ASSERT_NE(GetGamestate(), nullptr);
            EXPECT_EQ(GetGamestate()->drawList->Count(), c.objects);
            EXPECT_EQ(GetGamestate()->timedEvents->Count(), c.events);
            EXPECT_EQ(state.startScenario, std::memcmp(&c.bytes[8], "ss", 2) == 0 ? name259 : "small_valley.scn");
        } else {
            EXPECT_EQ(GetHexMap(), nullptr);
            EXPECT_EQ(GetGamestate(), nullptr);
            EXPECT_NE(said.Text().find(c.line), std::string::npos) << said.Text();
            EXPECT_NE(said.Text().find("Fail in OBJECTS restore!"), std::string::npos) << said.Text();
        }
        // Only a count past what the bytes could hold is refused for itself.
        if (c.line.find("cannot fit") == std::string::npos) {
            EXPECT_EQ(said.Text().find("cannot fit"), std::string::npos) << said.Text();
        }
        DiscardLoadedWorld();
        ResetObjectIds();
    }
}

// A game's own save loads back to the same world and saves to the same
// bytes, and after play it saves a file that loads, when its computer
// players' traits, its flights and where they come down sit at the edges of
// what play, the console, a research file and the files give; a value beyond
// them is refused at load.
TEST_F(GameFilesTest, AWorldAtTheEdgesSavesAsItLoadedAndPlaysOnIntoAFileThatLoads)
{
    const std::vector<uint8_t> scenario = SmallScenario();
    // A member of tribe 1 in the air above the middle of the map.
    auto flier = [](Gamestate& gs) -> AnimateObject& {
        BaseObject* o = gs.CreateObject(0, 1, WorldPos{HexToWorld(HexPos(60, 61, 0)).x, HexToWorld(HexPos(60, 61, 0)).y, 40 * 1024}, false);
        EXPECT_NE(o, nullptr);
        auto& a = static_cast<AnimateObject&>(*o);
        a.FlightFlags = kFlInFlight;
        a.VelocityX = a.VelocityY = a.VelocityZ = 0;
        return a;
    };
    // A homing flight about to end: it comes down on its destination's
    // centre at the next tick.
    auto homing = [flier](Gamestate& gs, int32_t col, int32_t row, int32_t level) {
        AnimateObject& a = flier(gs);
        a.FlightFlags = kFlInFlight | kFlHoming | kFlCourseSet | kFlLandingPending;
        a.Destination = HexPos(col, row, level);
        a.TimeToImpact = 0;
    };
    // A flight whose landing is due: its deadline fired ticks ago, or its
    // estimate came to 16 or less.
    auto landing = [flier](Gamestate& gs, bool deadline, int32_t timeToImpact, int32_t vx, int32_t vy, int32_t vz) {
        AnimateObject& a = flier(gs);
        if (deadline) a.FlightDeadline = int32_t(gs.tick) - 3;
        else a.FlightFlags |= kFlLandingPending;
        a.TimeToImpact = timeToImpact;
        a.VelocityX = vx;
        a.VelocityY = vy;
        a.VelocityZ = vz;
    };
    auto traits = [](int slot, int32_t i, int32_t m, int32_t a, int32_t c) {
        return [=](Gamestate& gs) { gs.aiPlayers[slot]->SetPersonality(i, m, a, c); };
    };
    const int32_t top = 1 << 24;  // the fastest loadable velocity
    const struct {
        const char* what;
        std::function<void(Gamestate&)> change;
        bool loads;
    } cases[] = {
        // Traits: a research file sets any byte, the console 0..99.
        {"every trait 255", traits(2, 255, 255, 255, 255), true},
        {"traits just past a scenario's", traits(3, 101, 100, 0, 200), true},
        {"every trait 0", traits(2, 0, 0, 0, 0), true},
        {"the console's 99", traits(3, 99, 99, 99, 99), true},
        // A research file gives a ritual level to a tribe that is not in the game.
        {"an absent tribe's ritual level",
         [](Gamestate& gs) {
             for (int i = 1; i < kPlayerSlots; ++i)
                 if (!gs.GetTribe(i)->IsActive()) gs.GetTribe(i)->SetRitualsKnown(254);
         },
         true},
        // Flights that land at the next tick.
        {"a fired deadline with no impact in sight, at top speed",
         [&](Gamestate& gs) { landing(gs, true, 1000, top, -top, top); }, true},
        {"a fired deadline before any estimate, at top speed",
         [&](Gamestate& gs) { landing(gs, true, -1, -top, top, -top); }, true},
        {"a landing 16 sixteenths away, at top speed", [&](Gamestate& gs) { landing(gs, false, 16, top, top, 0); },
         true},
        {"a fired deadline with the longest loadable estimate",
         [&](Gamestate& gs) { landing(gs, true, 1 << 30, 2, -2, 0); }, true},
        {"a fired deadline with an estimate past the longest",
         [&](Gamestate& gs) { landing(gs, true, (1 << 30) + 1, 2, 0, 0); }, false},
        // Where a homing flight comes down: as far off the map as play sends
        // an object (64 hexes past its edge), and one further; the farthest
        // hexes whose centres lie at loadable coordinates, far off the map
        // and far from the flier; the highest loadable level.
        {"the farthest row past the map play goes to, in an odd column",
         [&](Gamestate& gs) { homing(gs, 101, GetHexMap()->height - 1 + kHexReach, 0); }, true},
        {"the farthest row before the map play goes to", [&](Gamestate& gs) { homing(gs, 100, -kHexReach, 0); },
         true},
        {"the farthest column past the map play goes to",
         [&](Gamestate& gs) { homing(gs, GetHexMap()->width - 1 + kHexReach, 40, 0); }, true},
        {"one row further", [&](Gamestate& gs) { homing(gs, 100, GetHexMap()->height + kHexReach, 0); }, false},
        {"the farthest loadable row", [&](Gamestate& gs) { homing(gs, 101, 10922, 0); }, false},
        {"the farthest loadable column", [&](Gamestate& gs) { homing(gs, 10922, 40, 0); }, false},
        {"the highest loadable level", [&](Gamestate& gs) { homing(gs, 60, 60, 1 << 16); }, true},
        {"a column whose centre lies past the loadable coordinates",
         [&](Gamestate& gs) { homing(gs, 12484, 40, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ReadScenarioData(scenario));
        RunTicks(10);
        c.change(*GetGamestate());
        const std::vector<uint8_t> first = SaveGame();
        DiscardLoadedWorld();
        ResetObjectIds();
        GameFileState state;
        GlobalsBlock globals;
        const bool loaded = ReadSavedGameBytes(first.data(), first.size(), false, false, state, globals);
        EXPECT_EQ(loaded, c.loads);
        if (!loaded) {
            EXPECT_TRUE(Logged("Fail in OBJECTS restore!"));
            ResetObjectIds();
            continue;
        }
        const std::vector<uint8_t> second = SaveGame();
        EXPECT_TRUE(first == second) << FirstDifference(first, second);
        // The flights come down; what the world then saves loads and saves
        // again as it was.
        RunTicks(3);
        const std::vector<uint8_t> played = SaveGame();
        DiscardLoadedWorld();
        ResetObjectIds();
        if (!ReadSavedGameBytes(played.data(), played.size(), false, false, state, globals)) {
            ADD_FAILURE() << "what the world saved after play was refused";
            ResetObjectIds();
            continue;
        }
        const std::vector<uint8_t> again = SaveGame();
        EXPECT_TRUE(played == again) << FirstDifference(played, again);
        DiscardLoadedWorld();
        ResetObjectIds();
    }
}

TEST_F(GameFilesTest, WritersReplaceFilesWholeAndTheCheckTellsWhatMayBeUsed)
{
    ASSERT_TRUE(ReadScenarioData(SmallScenario()));
    const fs::path target = folder / "Games" / "save1";
    fs::create_directories(target.parent_path());
    GameFileState state;
    ASSERT_TRUE(WriteSavedGame(target, state, GlobalsBlock{}));
    EXPECT_TRUE(Logged("Save complete!"));
    EXPECT_TRUE(CheckFileUsable(target, false));
    // A folder in the target's place is refused before anything is written.
    EXPECT_FALSE(WriteSavedGame(folder / "Games", state, GlobalsBlock{}));
    EXPECT_TRUE(fs::is_directory(folder / "Games"));
    // Only the finished file is left in the folder: no temporary beside it.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "Games")) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);

    const fs::path shortFile = folder / "short";
    std::ofstream(shortFile, std::ios::binary) << "\xA9KV";
    const fs::path otherTag = folder / "other";
    std::ofstream(otherTag, std::ios::binary) << "RIFF....";
    const struct {
        fs::path path;
        bool forWriting;
        bool usable;
    } checks[] = {
        {folder / "missing", true, true},   {folder, true, false},       {target, true, true},
        {folder / "missing", false, false}, {shortFile, false, false},   {otherTag, false, false},
        {target, false, true},
    };
    for (const auto& c : checks) EXPECT_EQ(CheckFileUsable(c.path, c.forWriting), c.usable) << c.path;
}

TEST_F(GameFilesTest, QuickReadersTakeTitlesPicturesAndNamesFromTheFileStart)
{
    std::vector<uint8_t> scenario = SmallScenario();
    const fs::path scenarioPath = folder / "scenario" / SampleScenarioNames().front();
    std::string text = "old";
    ReadScenarioTitle(scenarioPath, text, 260);
    EXPECT_EQ(text, "Small Valley");
    ReadScenarioTitle(scenarioPath, text, 6);  // cut to the buffer
    EXPECT_EQ(text, "Small");
    auto picture = std::make_unique<Thumbnail>();
    EXPECT_TRUE(ReadScenarioThumbnail(scenarioPath, *picture));

    // An older version still gives its title, after saying which version.
    PutU16(scenario, 10, 30);
    const fs::path older = folder / "older.scn";
    ASSERT_TRUE(platform::WriteFileAtomic(older, scenario.data(), scenario.size()));
    ReadScenarioTitle(older, text, 260);
    EXPECT_EQ(text, "Small Valley");
    EXPECT_TRUE(Logged("Game Scenario Version: 1.34(" + older.string() + ")"));
    PutU16(scenario, 10, 23);
    ASSERT_TRUE(platform::WriteFileAtomic(older, scenario.data(), scenario.size()));
    ReadScenarioTitle(older, text, 260);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(Logged("Wrong Version: 1.23(" + older.string() + ")"));

    ASSERT_TRUE(ReadScenarioData(FileBytes(scenarioPath)));
    GameFileState state;
    state.title = "Saved Valley";
    state.startScenario = std::string(300, 's');  // longer than its field
    const fs::path saved = folder / "saved";
    ASSERT_TRUE(WriteSavedGame(saved, state, GlobalsBlock{}));
    ReadSavedGameTitle(saved, text, 260);
    EXPECT_EQ(text, "Saved Valley");
    ReadSavedGameScenarioName(saved, text, 260);
    EXPECT_EQ(text, std::string(259, 's'));
    std::string name;
    EXPECT_TRUE(ReadSavedGameThumbnail(saved, *picture, &name));
    EXPECT_EQ(name, std::string(259, 's'));
    // A scenario is no saved game, and the other way round.
    EXPECT_FALSE(ReadSavedGameThumbnail(scenarioPath, *picture, nullptr));
    EXPECT_FALSE(ReadScenarioThumbnail(saved, *picture));
    ReadSavedGameTitle(scenarioPath, text, 260);
    EXPECT_EQ(text, "");
}

TEST(FileNames, OnlyBareNamesComeFromOutside)
{
    const struct {
        const char* name;
        bool bare;
    } cases[] = {
        {"mplay4_01.scn", true}, {"valley", true},          {"", false},        {"..", false},
        {"../x.scn", false},     {"..\\x.scn", false},      {"a/b.scn", false}, {"c:x.scn", false},
        {"/etc/passwd", false},  {"x..scn", false},         {".", false},       {"sub\\x.scn", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsBareFileName(c.name), c.bare) << c.name;
}

}  // namespace

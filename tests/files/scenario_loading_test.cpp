// What a scenario brings along besides its cells and objects: the timed map
// events, warriors re-armed, and a map rebuilt after reading (heights
// smoothed, ground types fitted to the climate, shading worked out).
#include "files_fixture.h"

#include "core/byte_io.h"
#include "files/file_format.h"
#include "map/hex_geometry.h"
#include "map/terrain_type_table.h"
#include "objects/item_kind.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "platform/file_io.h"
#include "sample_scenarios.h"
#include "world/timed_event.h"

namespace {

namespace fs = std::filesystem;

class ScenarioLoading : public FilesTest {
protected:
    // Loads the small sample scenario, the world every test starts from.
    void SetUp() override
    {
        FilesTest::SetUp();
        ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
        std::string data;
        ASSERT_TRUE(platform::ReadWholeFile(folder / "scenario" / SampleScenarioNames().front(), data));
        ASSERT_TRUE(Read(std::vector<uint8_t>(data.begin(), data.end())));
    }

    bool Read(const std::vector<uint8_t>& bytes, int32_t rowShift = 0)
    {
        DiscardLoadedWorld();
        ResetObjectIds();
        GameFileState state;
        ScenarioReadOptions options;
        options.rowShift = rowShift;
        return ReadScenarioBytes(bytes.data(), bytes.size(), "test.scn", options, state);
    }

    static std::vector<uint8_t> Written()
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(BuildScenarioBytes("Test", bytes));
        return bytes;
    }

    static std::vector<TimedEvent*> Events()
    {
        std::vector<TimedEvent*> events;
        TimedEventList& list = *GetGamestate()->timedEvents;
        for (TimedEvent* e = list.Next(nullptr); e; e = list.Next(e)) events.push_back(e);
        return events;
    }
};

}  // namespace

TEST_F(ScenarioLoading, TimedEventsTravelWithTheScenario)
{
    Gamestate* gs = GetGamestate();
    // A land bridge due at tick 900 and a volcano that never cools, on hexes
    // whose column and row differ, so a swap of the two shows.
    ASSERT_NE(gs->NewTimedEvent(kEventLandBridge, 2, HexPos(40, 52), HexPos(48, 44), 900), nullptr);
    ASSERT_NE(gs->NewTimedEvent(kEventVolcano, 1, HexPos(90, 71), HexPos::None(), -700), nullptr);
    const std::vector<uint8_t> bytes = Written();

    // The block at the file's end: the header and one 40-byte record each.
    const size_t at = bytes.size() - kRitualHeaderBytes - 2 * kRitualRecordBytes;
    ByteReader in(bytes.data() + at, bytes.size() - at);
    in.Skip(4);
    EXPECT_EQ(in.U32(), 2u);
    in.Skip(12);
    const struct {
        uint32_t kind;
        int32_t col, row, secondCol, secondRow, trigger;
        uint32_t flags;
    } want[] = {{kEventLandBridge, 40, 52, 48, 44, 900, 0}, {kEventVolcano, 90, 71, -1, -1, 700, 1}};
    for (const auto& w : want) {
        EXPECT_EQ(in.U32(), w.kind);
        EXPECT_EQ(in.I32(), w.col);
        EXPECT_EQ(in.I32(), w.row);
        in.Skip(4);
        EXPECT_EQ(in.I32(), w.secondCol);
        EXPECT_EQ(in.I32(), w.secondRow);
        in.Skip(4);
        EXPECT_EQ(in.I32(), w.trigger);
        EXPECT_EQ(in.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(in.U32(), w.flags);
    }

    // Read back, then again with the map moved down by 5 rows.
    for (int32_t shift : {0, 5}) {
        SCOPED_TRACE(shift);
        ASSERT_TRUE(Read(bytes, shift));
        const std::vector<TimedEvent*> events = Events();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0]->kind, uint32_t(kEventLandBridge));
        EXPECT_EQ(events[0]->target.col, 40);
        EXPECT_EQ(events[0]->target.row, 52 + shift);
        EXPECT_EQ(events[0]->secondTarget.col, 48);
        EXPECT_EQ(events[0]->secondTarget.row, 44 + shift);
        EXPECT_EQ(events[0]->triggerTick, 900u);
        EXPECT_FALSE(events[0]->IsPerpetual());
        EXPECT_EQ(events[0]->Owner(), 0);  // a scenario's events belong to no one
        EXPECT_EQ(events[1]->kind, uint32_t(kEventVolcano));
        EXPECT_EQ(events[1]->target.col, 90);
        EXPECT_EQ(events[1]->target.row, 71 + shift);
        EXPECT_EQ(events[1]->triggerTick, 700u);
        EXPECT_TRUE(events[1]->IsPerpetual());
    }
}

TEST_F(ScenarioLoading, ACutRitualBlockKeepsTheEventsBeforeTheCut)
{
    Gamestate* gs = GetGamestate();
    ASSERT_NE(gs->NewTimedEvent(kEventEarthquake, 0, HexPos(30, 30), HexPos::None(), 500), nullptr);
    ASSERT_NE(gs->NewTimedEvent(kEventEarthquake, 0, HexPos(90, 30), HexPos::None(), 600), nullptr);
    std::vector<uint8_t> bytes = Written();
    const size_t blockAt = bytes.size() - kRitualHeaderBytes - 2 * kRitualRecordBytes;
    bytes.resize(bytes.size() - 1);
    ASSERT_TRUE(Read(bytes));
    EXPECT_TRUE(Logged("Unable to load Ritual: 1!"));
    const std::vector<TimedEvent*> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->triggerTick, 500u);

    // Without its header the scenario loads with no events.
    bytes.resize(blockAt + kRitualHeaderBytes - 1);
    ASSERT_TRUE(Read(bytes));
    EXPECT_TRUE(Logged("Unable to load Ritual Header!"));
    EXPECT_EQ(GetGamestate()->timedEvents->Count(), 0u);
}

TEST_F(ScenarioLoading, WarriorsTakeTheirCallingAgain)
{
    Gamestate* gs = GetGamestate();
    // Two Cromagnon males of slot 1 (a religious tribe), one a warrior.
    BaseObject* warrior = gs->CreateObject(IdIndex(ObjectTypeId::CromagnonMale), 1, HexToWorld(HexPos(60, 60, 0)), false);
    BaseObject* plain = gs->CreateObject(IdIndex(ObjectTypeId::CromagnonMale), 1, HexToWorld(HexPos(64, 60, 0)), false);
    ASSERT_TRUE(warrior && plain);
    warrior->SetItem(ToUnderlying(ItemKind::SpearAndShield));
    ASSERT_TRUE(Read(Written()));

    BaseObject* loadedWarrior = nullptr;
    BaseObject* loadedPlain = nullptr;
    for (BaseObject* o = GetGamestate()->objectList->Next(nullptr); o; o = GetGamestate()->objectList->Next(o)) {
        if (o->Type != ObjectTypeId::CromagnonMale) continue;
        if (o->HexPosition.col == 60 && o->HexPosition.row == 60) loadedWarrior = o;
        if (o->HexPosition.col == 64 && o->HexPosition.row == 60) loadedPlain = o;
    }
    ASSERT_TRUE(loadedWarrior && loadedPlain);
    EXPECT_EQ(loadedWarrior->GetItem(), 6);
    // Becoming a warrior again gives the shield's armour.
    EXPECT_EQ(loadedWarrior->GetArmour(true), loadedPlain->GetArmour(true) + 2);
    EXPECT_NE(loadedPlain->GetItem(), 6);
}

TEST_F(ScenarioLoading, TheMapIsRebuiltAfterReading)
{
    HexMap* map = GetHexMap();
    ASSERT_NE(map->GetClimate(), 3);  // the sample plays in the warm climate
    // A spike far above its neighbours, a border hex raised high and snow
    // ground the warm climate does not keep.
    map->GetCell(50, 50)->SetHeight(600);
    map->GetCell(0, 70)->SetHeight(400);
    map->GetCell(70, 70)->SetGround(ToUnderlying(GroundType::Snow));
    int32_t lowest = 1023;
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = NeighbourOf(50, 50, dir);
        lowest = std::min(lowest, map->GetCell(n.col, n.row)->Height());
    }
    ASSERT_LT(lowest + 50, 600);
    ASSERT_TRUE(Read(Written()));
    map = GetHexMap();
    EXPECT_EQ(map->GetCell(50, 50)->Height(), lowest + 50);
    EXPECT_LE(map->GetCell(0, 70)->Height(), 50);  // beyond the edge counts 0
    EXPECT_EQ(map->GetCell(70, 70)->Ground(), int(ToUnderlying(GroundType::Dirt)));
    // The smoothed spike still stands well above the hex behind it: its
    // edge is worked out anew.
    ASSERT_GT(map->GetCell(50, 50)->Height() - map->GetCell(50, 49)->Height(), 12);
    EXPECT_TRUE(map->GetCell(50, 50)->EdgeTop());
}

TEST_F(ScenarioLoading, HexHeightsAboveTheLimitAreLoweredToIt)
{
    // The whole map at one height, so that smoothing lowers only the slope
    // up from the map's border and the middle keeps what the reader left.
    const struct {
        int32_t saved, loaded;
    } cases[] = {{999, 999}, {1000, 1000}, {1001, 1000}, {1023, 1000}};
    for (const auto& c : cases) {
        HexMap* map = GetHexMap();
        for (int32_t i = 0; i < map->hexCount; ++i) map->cells[i].SetHeight(c.saved);
        ASSERT_TRUE(Read(Written())) << c.saved;
        EXPECT_EQ(GetHexMap()->GetCell(50, 50)->Height(), c.loaded) << c.saved;
    }
}

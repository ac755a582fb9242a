// The records of scenario files and saved games, byte for byte, and what the
// rules record and the conversions do to a loaded game.
#include "files_fixture.h"

#include "core/byte_io.h"
#include "files/game_info.h"
#include "files/globals_block.h"
#include "files/scenario_conversions.h"
#include "map/hex_geometry.h"
#include "objects/base_object.h"
#include "objects/object_type_id.h"
#include "world/religion_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <cstring>

namespace {

// Does no bounds check of its own: the offset must leave four bytes before the end of the vector.
int32_t I32At(const std::vector<uint8_t>& b, size_t at)
{
    ByteReader r(b.data() + at, 4);
    return r.I32();
}
// Stops at the first zero or after n bytes, whichever comes first. A padded field therefore
// compares without its padding, and a tag with no zero, such as GMHD, reads as its four letters.
std::string TextAt(const std::vector<uint8_t>& b, size_t at, size_t n)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at), strnlen(reinterpret_cast<const char*>(b.data() + at), n));
}

TEST(ScenarioRulesRecord, FieldsLieAtTheirOffsets)
{
    ScenarioRules r;
    r.Reset();
    // The values are set at scattered indexes and mostly differ from one another, so a field
    // written at its neighbour's place or a list with the wrong stride gives a wrong number below.
    r.Race[1] = 3;
    r.Religion[2] = 1;
    r.MagicStopLevel[1] = 5;
    r.StartWood[1] = 77;
    r.StartStone[1] = 66;
    r.StartMana[1] = 55;
    r.TechOwned[1][5] = 1;
    r.TechForbidden[2][7] = 1;
    r.AIIntelligence[1] = 11;
    r.AIMilitarism[1] = 12;
    r.AIAggressiveness[1] = 13;
    r.AICreativity[1] = 14;
    r.victory.condition = 6;
    r.victory.types[0] = 15;
    r.victory.types[4] = 17;
    r.victory.counts[0] = 3;
    r.victory.counts[4] = 4;
    r.victory.flags = 5;
    ByteWriter out;
    r.Write(out);
    const std::vector<uint8_t>& b = out.Data();
    ASSERT_EQ(b.size(), kScenarioRulesBytes);
    // Lists of integers take four bytes an entry, so StartWood[1] at 88 puts the list's start at
    // 84. Offsets 8 and 92 are the entries for index 2 that the test left alone; their -2 and 50
    // come from Reset.
    const struct {
        size_t offset;
        int32_t value;
    } ints[] = {{4, 3}, {0, 0}, {52, 5}, {88, 77}, {124, 66}, {160, 55}, {756, 11}, {792, 12}, {828, 13}, {864, 14},
                {896, 6}, {900, 15}, {916, 17}, {920, 3}, {936, 4}, {940, 5}, {8, -2}, {92, 50}};
    for (const auto& f : ints) EXPECT_EQ(I32At(b, f.offset), f.value) << "offset " << f.offset;
    // Religion takes one byte an entry starting at 36, so index 2 is at 38, and index 1, which was
    // not set, still holds the value for none given.
    EXPECT_EQ(b[38], 1);
    EXPECT_EQ(b[37], kReligionNotGiven);
    EXPECT_EQ(b[192 + 29 + 0], 1);  // technology 0 is always owned
    // TechOwned starts at 192 with 29 bytes a player, so technology 5 of player 1 is at 192 + 29 +
    // 5 = 226.
    EXPECT_EQ(b[192 + 29 + 5], 1);
    // TechForbidden follows nine rows of TechOwned: 192 + 9 * 29 = 453. Player 2's row starts 58
    // bytes further on.
    EXPECT_EQ(b[453 + 58 + 7], 1);

    ByteReader in(b);
    ScenarioRules back;
    ASSERT_TRUE(ScenarioRules::Read(in, back));
    EXPECT_TRUE(back == r);

    // Values the victory test would index with are refused.
    for (const auto& [offset, value] : {std::pair{896, 8}, {896, -1}, {900, 180}, {916, -3}}) {
        std::vector<uint8_t> bad = b;
        // Writes the value as four bytes, low byte first, with the upper three filled by its sign.
        // 180 stays 180 because they are 0, and -3 becomes fd ff ff ff.
        bad[size_t(offset)] = uint8_t(value), bad[size_t(offset) + 1] = bad[size_t(offset) + 2] =
                                                  bad[size_t(offset) + 3] = value < 0 ? 0xff : 0;
        ByteReader badIn(bad);
        // Starts as a copy of r, so the comparison after the refused read shows that nothing was
        // written to the output.
        ScenarioRules untouched = r;
        EXPECT_FALSE(ScenarioRules::Read(badIn, untouched)) << offset;
        EXPECT_TRUE(untouched == r);
    }
}

TEST(GameInfoBlock, TagTitleAndPictureLieAtTheirOffsets)
{
    auto picture = std::make_unique<Thumbnail>();
    // The picture follows the tag and the title at 4 + 520 = 524. Its second 16-bit word is two
    // bytes in and stored low byte first, as 34 12.
    picture->words[1] = 0x1234;
    ByteWriter out;
    WriteGameInfo(out, "Valley", picture.get());
    const std::vector<uint8_t>& b = out.Data();
    ASSERT_EQ(b.size(), kGameInfoBytes);
    EXPECT_EQ(TextAt(b, 0, 4), "GMHD");
    EXPECT_EQ(TextAt(b, 4, 520), "Valley");
    // The last byte of the title field, 4 + 519 = 523, which has to be zero for the longest title
    // to end inside the field.
    EXPECT_EQ(b[523], 0);
    EXPECT_EQ(b[524 + 2], 0x34);
    EXPECT_EQ(b[524 + 3], 0x12);

    // A title field without a zero reads as its first 519 characters.
    std::vector<uint8_t> full = b;
    std::memset(full.data() + 4, 'a', 520);
    ByteReader in(full);
    std::string title;
    ASSERT_TRUE(ReadGameInfo(in, title));
    EXPECT_EQ(title, std::string(519, 'a'));

    Log log;
    std::vector<uint8_t> wrongTag = b;
    wrongTag[0] = 'X';
    ByteReader wrong(wrongTag);
    // Given a value first, to show that a wrong tag leaves the caller's title as it was.
    title = "kept";
    EXPECT_FALSE(ReadGameInfo(wrong, title));
    EXPECT_EQ(title, "kept");
    EXPECT_EQ(log.Lines().back(), "Fail reading in Game Info header!");
}

TEST(GlobalsChunk, FieldsLieAtTheirOffsetsAndBadOnesAreRefused)
{
    GlobalsBlock g;
    g.gameSpeed = 150;
    g.colorDepth = 0;
    g.campaignRace = 3;
    g.campaignProgress[2][9] = 1;
    g.firstView = 1;
    g.scenarioModified = 1;
    g.title = "Saved Valley";
    g.mission = 7;
    g.maxMessages = 33;
    g.showType[3] = 2;
    g.gameSpeeds[2] = 60;
    g.speedIndex = 2;
    g.effectsLevel = 3;
    g.popupState = 0;
    g.localPlayerOut = 1;
    g.view[0] = 1234;
    g.view[3] = -5;
    ByteWriter out;
    g.Write(out);
    const std::vector<uint8_t>& b = out.Data();
    ASSERT_EQ(b.size(), kGlobalsBlockBytes);
    EXPECT_EQ(TextAt(b, 0, 4), "GLOB");
    // Offset 8 is not set above; its 900 is what a new GlobalsBlock holds there. The lists again
    // take four bytes an entry: gameSpeeds starts at 640, so entry 2 is at 648.
    const struct {
        size_t offset;
        int32_t value;
    } ints[] = {{4, 150},  {8, 900},  {40, 0},  {60, 3},   {616, 7},  {620, 33}, {636, 2},
                {648, 60}, {652, 2},  {660, 3}, {668, 0},  {676, 1234}, {688, -5}};
    for (const auto& f : ints) EXPECT_EQ(I32At(b, f.offset), f.value) << "offset " << f.offset;
    // campaignProgress starts at 64 with ten bytes a row, so [2][9] lies 2 * 10 + 9 = 29 bytes in,
    // just before firstView at 94.
    EXPECT_EQ(b[64 + 29], 1);
    EXPECT_EQ(b[94], 1);
    EXPECT_EQ(b[95], 1);
    EXPECT_EQ(TextAt(b, 96, 520), "Saved Valley");
    EXPECT_EQ(b[672 + 2], 1);

    ByteReader in(b);
    GlobalsBlock back;
    ASSERT_TRUE(GlobalsBlock::Read(in, back));
    EXPECT_TRUE(back == g);

    Log log;
    // Each row spoils one field of a good block, and the log line has to name that field. The
    // value 20 at 640, for example, puts the first game speed below its lowest value of 50.
    const struct {
        size_t offset;
        int32_t value;
        const char* field;
    } bad[] = {{652, 3, "speed index"},  {640, 20, "game speeds"}, {620, 500, "message limit"},
               {624, 3, "show type"},    {664, 5, "icon state"},   {40, 7, "colour depth"},
               {4, 10, "game speed"},    {60, 4, "campaign race"}, {660, 0, "effects level"}};
    for (const auto& c : bad) {
        // Copied afresh for each row, so the field under test is the only bad one and the refusal
        // can be laid to it.
        std::vector<uint8_t> bytes = b;
        ByteWriter v;
        v.I32(c.value);
        std::memcpy(bytes.data() + c.offset, v.Data().data(), 4);
        ByteReader badIn(bytes);
        GlobalsBlock untouched = g;
        EXPECT_FALSE(GlobalsBlock::Read(badIn, untouched)) << c.field;
        EXPECT_TRUE(untouched == g);
        EXPECT_EQ(log.Lines().back(), std::string("Globals block refused: ") + c.field + " out of range.");
    }
    // A title of 519 characters and its zero fills the field; without the
    // zero the block is refused.
    std::vector<uint8_t> longest = b;
    // The title runs from 96 to 614, its zero is at 615 and the mission starts at 616, so this is
    // the longest title that fits.
    std::memset(longest.data() + 96, 'x', 519);
    longest[96 + 519] = 0;
    ByteReader longestIn(longest);
    ASSERT_TRUE(GlobalsBlock::Read(longestIn, back));
    EXPECT_EQ(back.title, std::string(519, 'x'));
    EXPECT_EQ(back.mission, g.mission);  // the next field is not part of the title
    std::vector<uint8_t> unterminated = longest;
    // Only the ending zero changes, so it alone causes the refusal. The game info block treats the
    // same case differently: it cuts the title to 519 characters and goes on.
    unterminated[96 + 519] = 'x';
    ByteReader titleIn(unterminated);
    EXPECT_FALSE(GlobalsBlock::Read(titleIn, back));
    EXPECT_EQ(log.Lines().back(), "Globals block refused: title out of range.");
}

// Every checked field of the globals at the ends of its range is taken and
// one past either end refused, so a bound written with the wrong comparison
// shows at its own edge.
TEST(GlobalsChunk, EveryRangeIsTakenAtItsEndsAndRefusedOnePast)
{
    struct Field {
        const char* name;
        int32_t GlobalsBlock::*field;
        // Both ends belong to the range.
        int32_t low, high;
    };
    // Some names appear twice because two fields share one log message, as both scrolling values
    // and both volumes do.
    const Field fields[] = {
        {"game speed", &GlobalsBlock::gameSpeed, 50, 200},
        {"scrolling", &GlobalsBlock::scrollSpeed, 250, 1000},
        {"scrolling", &GlobalsBlock::pixelsPerScroll, 2, 50},
        {"volume", &GlobalsBlock::gameVolume, 0, 100},
        {"volume", &GlobalsBlock::cdVolume, 0, 100},
        {"colour depth", &GlobalsBlock::colorDepth, 0, 1},
        {"campaign race", &GlobalsBlock::campaignRace, 0, 3},
        {"campaign mission", &GlobalsBlock::mission, -1, 11},
        {"message limit", &GlobalsBlock::maxMessages, 0, 100},
        {"speed index", &GlobalsBlock::speedIndex, 0, 2},
        {"effects level", &GlobalsBlock::effectsLevel, 1, 3},
        {"icon state", &GlobalsBlock::unitIconState, 0, 2},
        {"icon state", &GlobalsBlock::popupState, 0, 2},
    };
    Log log;
    // Relies on Write putting out-of-range values down as they stand, so that Read alone decides.
    auto readBack = [](const GlobalsBlock& g, GlobalsBlock& back) {
        ByteWriter out;
        g.Write(out);
        ByteReader in(out.Data());
        return GlobalsBlock::Read(in, back);
    };
    for (const Field& f : fields) {
        // For the game speed this tries 50 and 200, which are taken, and then 49 and 201, which
        // are refused.
        for (int32_t v : {f.low, f.high, f.low - 1, f.high + 1}) {
            // A new block each time: its other fields hold starting values that Read accepts, so
            // the result depends on the tried field alone.
            GlobalsBlock g;
            g.*f.field = v;
            GlobalsBlock back;
            const bool inside = v >= f.low && v <= f.high;
            EXPECT_EQ(readBack(g, back), inside) << f.name << " " << v;
            if (inside)
                EXPECT_EQ(back.*f.field, v) << f.name;
            else
                EXPECT_EQ(log.Lines().back(), std::string("Globals block refused: ") + f.name + " out of range.");
        }
    }
    // The lists: each entry at its ends and one past.
    struct Entry {
        int index;
        int32_t value;
        bool taken;
    };
    // Entries run from 0 to 2. Trying the first, a middle and the last index shows that the check
    // covers more than the first entry.
    for (const Entry& e : {Entry{0, 0, true}, Entry{3, 2, true}, Entry{3, 3, false}, Entry{1, -1, false}}) {
        GlobalsBlock g, back;
        g.showType[e.index] = e.value;
        EXPECT_EQ(readBack(g, back), e.taken) << "show type " << e.index << " at " << e.value;
    }
    // Each entry has the same range as the single game speed, 50 to 200, whatever its position in
    // the list.
    for (const Entry& e : {Entry{0, 50, true}, Entry{2, 200, true}, Entry{2, 201, false}, Entry{1, 49, false}}) {
        GlobalsBlock g, back;
        g.gameSpeeds[e.index] = e.value;
        EXPECT_EQ(readBack(g, back), e.taken) << "game speed " << e.index << " at " << e.value;
    }
}

class ScenarioLayoutTest : public FilesTest {};

TEST_F(ScenarioLayoutTest, MapHeaderAndObjectRecordsLieAtTheirOffsets)
{
    auto* map = new HexMap();
    ASSERT_TRUE(map->Create(2));
    map->LoadTerrainTypes(0);
    Gamestate& gs = *GetGamestate();
    // Campfires (strength 8: 80 hit points) with the four kinds of health.
    const int32_t damages[] = {0, 10, 79, 80};
    for (int i = 0; i < 4; ++i) {
        // The column carries the index, 10, 16, 22 and 28, so a record can be matched to its
        // damage without knowing the order the fires are written in.
        const WorldPos at = HexToWorld(HexPos(10 + 6 * i, 20, 30));
        BaseObject* fire = gs.NewObject(IdIndex(ObjectTypeId::Campfire), 2, at.x, at.y, at.z, false, true);
        ASSERT_NE(fire, nullptr);
        fire->SetDamage(damages[i]);
    }
    // Created after the fires, so its place at the front of the file cannot come from the order of
    // creation.
    const WorldPos towerAt = HexToWorld(HexPos(40, 40, 30));
    ASSERT_NE(gs.NewObject(IdIndex(ObjectTypeId::Tower), 1, towerAt.x, towerAt.y, towerAt.z, false, true), nullptr);
    std::vector<uint8_t> b;
    ASSERT_TRUE(BuildScenarioBytes("Layout", b));

    EXPECT_EQ(b[0], 0xA9);
    EXPECT_EQ(TextAt(b, 1, 3), "KVX");
    EXPECT_EQ(TextAt(b, 4, 4), "BRSC");
    EXPECT_EQ(b[8] | (b[9] << 8), 1);
    EXPECT_EQ(b[10] | (b[11] << 8), 34);
    EXPECT_EQ(b[12], 2);
    EXPECT_EQ(I32At(b, 20), 5);
    EXPECT_EQ(TextAt(b, 24, 4), "GMHD");
    // The title lies four bytes past the GMHD tag at 24, as it does within the game info block.
    EXPECT_EQ(TextAt(b, 28, 520), "Layout");
    // The object records start at 34260 + 262144 = 296404. Five records of 64 bytes and a 20-byte
    // tail bring the file to 296744 bytes.
    const size_t records = 34260 + 128 * 128 * 16;
    ASSERT_EQ(b.size(), records + 5 * 64 + 20);

    // The tower comes first, whatever the list order.
    EXPECT_EQ(int8_t(b[records]), 1);
    EXPECT_EQ(I32At(b, records + 4), 33);
    EXPECT_EQ(TextAt(b, records + 8, 30), "Tower");
    EXPECT_EQ(I32At(b, records + 40), 40);
    EXPECT_EQ(I32At(b, records + 44), 40);
    EXPECT_EQ(I32At(b, records + 48), 30);
    for (int i = 1; i < 5; ++i) {
        const size_t at = records + size_t(i) * 64;
        EXPECT_EQ(int8_t(b[at]), 2);
        EXPECT_EQ(TextAt(b, at + 8, 30), "Campfire");
        const int32_t column = I32At(b, at + 40);
        // Keeps bits 8 to 10 and ignores the rest of the word, which this test makes no claim
        // about.
        const uint32_t health = uint32_t(I32At(b, at + 60)) & 0x700u;
        const uint32_t expected[] = {0u, 1u << 8, 1u << 9, 1u << 10};
        // Turns the column back into the index of the damage: column 22 gives 2, the fire with 79
        // damage, which must have bit 9 alone.
        EXPECT_EQ(health, expected[(column - 10) / 6]) << "column " << column;
    }
    const size_t ritual = records + 5 * 64;
    EXPECT_EQ(TextAt(b, ritual, 4), "NULL");
    EXPECT_EQ(I32At(b, ritual + 4), 0);
}

// What ApplyScenarioRules takes from the record and the old layouts, by
// scenario version.
TEST_F(ScenarioLayoutTest, EachVersionAppliesItsOwnPartsOfTheRules)
{
    auto* map = new HexMap();
    ASSERT_TRUE(map->Create(2));
    Gamestate& gs = *GetGamestate();
    Tribe& tribe = *gs.GetTribe(1);
    TechnologyTable& tech = *gs.technology;
    // Copies byte by byte, so the offset into the raw block need not be aligned.
    auto put = [](uint8_t* block, size_t at, int32_t v) {
        ByteWriter w;
        w.I32(v);
        std::memcpy(block + at, w.Data().data(), 4);
    };
    // The old layouts and the record get different stocks of wood, 222 in a, 333 in b and 111 in
    // the record, so the number that comes out tells which source a version used.
    LegacyRules legacy;
    put(legacy.a.data(), 604 + 4, 222);  // StartWood[1]
    legacy.a[29 + 4] = 1;                // TechOwned[1][4]
    legacy.a[261 + 29 + 6] = 1;          // TechForbidden[1][6]
    put(legacy.b.data(), 604 + 4, 333);
    legacy.b[29 + 4] = 1;
    legacy.b[261 + 29 + 6] = 1;
    // The religions in this layout follow two technology tables of 261 bytes each, so they start
    // at 522. This value is what leaves the tribe inactive from version 28 on.
    legacy.b[522 + 1] = kReligionNoTribe;
    put(legacy.b.data(), 568 + 4, 4);
    // Becomes the victory condition of versions 28 to 31; from 33 on the record's own 2 stands.
    put(legacy.b.data(), 892, 3);
    put(legacy.b.data(), 980, 4);

    // Read down a column to find the version where a part starts to count. Owned technologies
    // apply from 26, forbidden ones from 27, the religion and victory condition from 28 and the
    // climate from 31, while the record's race replaces the tribe's 2 only at 34.
    const struct {
        uint32_t version;
        int32_t race;
        int32_t wood;
        bool owns4;
        bool allows6;
        bool active;
        int32_t condition;
        int climate;
    } cases[] = {
        {25, 2, 222, false, true, true, 0, 0},   {26, 2, 222, true, true, true, 0, 0},
        {27, 2, 222, true, false, true, 0, 0},   {28, 2, 333, true, false, false, 3, 0},
        {30, 2, 333, true, false, false, 3, 0},  {31, 2, 333, true, false, false, 3, 3},
        {33, 2, 111, true, false, false, 2, 3},  {34, 3, 111, true, false, false, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The tribe, technologies and map are shared by all rows, so they are put back first.
        // Otherwise a result left by one version could pass for the work of the next.
        tribe.race = 2;
        tribe.SetReligion(ToUnderlying(ReligionId::Sky));
        tech.SetDefaults();
        map->LoadTerrainTypes(0);
        // Built anew for each row because ApplyScenarioRules writes into it: at version 25 its
        // wood changes from 111 to 222.
        ScenarioRules r;
        r.Reset();
        r.Race[1] = 3;
        r.StartWood[1] = 111;
        r.TechOwned[1][4] = 1;
        r.TechForbidden[1][6] = 1;
        r.Religion[1] = kReligionNoTribe;
        r.victory.condition = 2;
        r.victory.flags = kRulesSnowClimate;
        ApplyScenarioRules(r, legacy, c.version, false, gs, map);
        EXPECT_EQ(tribe.GetRace(), c.race);
        // Looks at the record, where the wood from an old layout has replaced the original number;
        // the tribe's own stock is checked after the second pass.
        EXPECT_EQ(r.StartWood[1], c.wood);
        EXPECT_EQ(tech.IsOwned(1, 4), c.owns4);
        EXPECT_EQ(tech.IsAllowed(1, 6), c.allows6);
        EXPECT_EQ(tribe.IsActive(), c.active);
        EXPECT_EQ(r.victory.condition, c.condition);
        EXPECT_EQ(int(map->GetClimate()), c.climate);
        // The resources-only pass sets the stocks and nothing else.
        ApplyScenarioRules(r, legacy, c.version, true, gs, map);
        EXPECT_EQ(tribe.GetWood(), c.wood);
        EXPECT_EQ(tribe.GetRace(), c.race);
    }

    // Personality values out of range become 50 in the record and the player.
    ScenarioRules r;
    r.Reset();
    // One past either end. Both become 50 rather than the nearest limit, while 70 is in range and
    // stays.
    r.AIIntelligence[2] = 101;
    r.AICreativity[2] = -1;
    r.AIMilitarism[2] = 70;
    ApplyScenarioRules(r, legacy, 34, false, gs, map);
    EXPECT_EQ(r.AIIntelligence[2], 50);
    EXPECT_EQ(r.AICreativity[2], 50);
    EXPECT_EQ(r.AIMilitarism[2], 70);
}

TEST(ScenarioConversions, OldNumbersRacesAndReligions)
{
    // Carries the choice between male and female from one call to the next, so it is declared once
    // and shared by the calls below.
    int32_t toggle = 0;
    // The same old type depends on the race: 5 becomes 2 for race 1 and 11 for race 3. A result of
    // -1 means there is no type to use. Race -1 gives that for types 3 and 41 but leaves 15 alone,
    // and races 0 and -2 return the types tried here unchanged.
    const struct {
        int32_t race, type, category, result;
    } races[] = {
        {1, 3, 2, 0},   {1, 5, 2, 2},   {1, 44, 12, 43}, {1, 31, 9, -1}, {2, 0, 1, 3},   {2, 42, 14, 41},
        {2, 80, 18, -1}, {3, 4, 2, 10}, {3, 5, 2, 11},   {3, 41, 11, 42}, {3, 33, 22, -1}, {3, 82, 9, -1},
        {-1, 3, 2, -1}, {-1, 41, 11, -1}, {-1, 15, 6, 15}, {0, 3, 2, 3},  {-2, 10, 3, 10},
    };
    for (const auto& c : races)
        EXPECT_EQ(ConvertTypeForRace(c.race, c.type, c.category, toggle), c.result) << c.race << " " << c.type;
    // Saurians become a male, then a female, for the whole load.
    EXPECT_EQ(ConvertTypeForRace(1, 10, 3, toggle), 0);
    // The same arguments as the call before give 1 instead of 0, since that call changed toggle;
    // the order of these lines matters.
    EXPECT_EQ(ConvertTypeForRace(1, 10, 3, toggle), 1);
    EXPECT_EQ(ConvertTypeForRace(2, 10, 3, toggle), 3);

    // Religion -1 turns type 69 into -1, while -2 leaves 70 as it is. Type 50 comes back unchanged
    // even with a religion given.
    const struct {
        int32_t religion, type, result;
    } religions[] = {{0, 62, 61}, {1, 61, 62}, {2, 65, 67}, {2, 70, 71}, {-1, 69, -1}, {-2, 70, 70}, {1, 50, 50}};
    for (const auto& c : religions) EXPECT_EQ(ConvertTypeForReligion(c.religion, c.type), c.result);

    // Old numbers 17 and 18 both become 13, so the conversion cannot be undone. The shift grows
    // along the list, from 19 to 17 up to 34 to 30, while 12 and 35 keep their numbers.
    const std::pair<int32_t, int32_t> items[] = {{17, 13}, {18, 13}, {19, 17}, {25, 22}, {33, 29}, {34, 30}, {12, 12}, {35, 35}};
    for (const auto& [old, now] : items) EXPECT_EQ(ConvertOldHexItem(old), now) << old;
    // Several old liquids share a new one: 1 and 3 become 4, and 5 and 10 become 2.
    const std::pair<int32_t, int32_t> liquids[] = {{0, 0}, {1, 4}, {3, 4}, {4, 1}, {5, 2}, {6, 3}, {8, 5}, {10, 2}, {12, 0}};
    for (const auto& [old, now] : liquids) EXPECT_EQ(IdIndex(ConvertOldLiquid(old)), now) << old;
    // Type 0 has weapon 5 changed to 8 and type 3 has 8 changed to 5. Weapon 6 for type 3 and
    // weapon 5 for type 15 stay as they are.
    EXPECT_EQ(WeaponForType(0, 5), 8);
    EXPECT_EQ(WeaponForType(3, 8), 5);
    EXPECT_EQ(WeaponForType(3, 6), 6);
    EXPECT_EQ(WeaponForType(15, 5), 5);

    // Only the outdated words are replaced and the rest of the name is kept; a name without them
    // is returned as it is.
    EXPECT_EQ(ModernTypeName("Manosaur Shaman"), "Saurian Shaman");
    EXPECT_EQ(ModernTypeName("Neanderthal Armoury Hut"), "Neanderthal Armory");
    EXPECT_EQ(ModernTypeName("Raptor"), "Raptor");

    // The mission is the number in the file name, with or without a leading zero, but only if the
    // name belongs to the given race. So cromag03.scn is mission 3 for race 2 and -1 for race 1.
    const struct {
        const char* name;
        int32_t race, mission;
    } missions[] = {{"neander05.scn", 1, 5}, {"neander5.scn", 1, 5}, {"saurian10.scn", 3, 10},
                    {"cromag03.scn", 2, 3},  {"cromag03.scn", 1, -1}, {"valley.scn", 2, -1}};
    for (const auto& m : missions) EXPECT_EQ(CampaignMissionFromName(m.name, m.race), m.mission) << m.name;
}

}  // namespace

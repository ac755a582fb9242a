#include "net/session_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A table with a host in slot 1 and a guest in slot 2, on a four-position map.
SessionSlotTable TwoPlayers()
{
    SessionSlotTable t;
    t.scenario = "mplay4abcd";
    t.maxClients = 8;
    t.slots[1].playerId = 0x100, t.slots[1].host = 1, t.slots[1].startPosition = 1;
    t.slots[2].playerId = 0x101, t.slots[2].startPosition = 2;
    return t;
}

std::function<uint32_t()> Counter()
{
    auto n = std::make_shared<uint32_t>(0);
    return [n] { return (*n)++; };
}

}  // namespace

TEST(SessionRecords, RecordsRoundTripAtTheirSizesAndRefuseOthers)
{
    SessionSlotTable t = TwoPlayers();
    t.slots[1].name = "Ugg";
    t.slots[1].text = "hi";
    t.gameName = "Cave";
    t.options = 0xBF;
    t.effectsLevel = 2;
    const std::vector<uint8_t> bytes = t.Write();
    ASSERT_EQ(bytes.size(), kSlotTableSize);
    // Field offsets the peers rely on.
    EXPECT_EQ(bytes[424 + 0], 0x00);  // slot 1's player id, low byte
    EXPECT_EQ(bytes[424 + 1], 0x01);
    EXPECT_EQ(bytes[424 + 221], 1);   // slot 1's host byte
    EXPECT_EQ(bytes[3816], 'C');      // game name
    EXPECT_EQ(bytes[4192], 0xBF);     // options
    EXPECT_EQ(bytes[4201], 2);        // effects level
    SessionSlotTable back;
    ASSERT_TRUE(back.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.Write(), bytes);
    EXPECT_FALSE(back.Read(bytes.data(), bytes.size() - 1));

    SlotRequest q;
    q.change[3] = 1;
    q.race[3] = 2;
    q.text = "go";
    const std::vector<uint8_t> qb = q.Write();
    ASSERT_EQ(qb.size(), kSlotRequestSize);
    EXPECT_EQ(qb[3], 1);
    EXPECT_EQ(qb[12 + 3 * 4], 2);
    EXPECT_EQ(qb[84], 'g');
    SlotRequest qback;
    ASSERT_TRUE(qback.Read(qb.data(), qb.size()));
    EXPECT_EQ(qback.text, "go");
    EXPECT_FALSE(qback.Read(qb.data(), 283));

    SessionPlayerData pd{1, 2, 7, 1};
    const std::vector<uint8_t> pb = pd.Write();
    ASSERT_EQ(pb.size(), kPlayerDataSize);
    SessionPlayerData pback;
    ASSERT_TRUE(pback.Read(pb.data(), pb.size()));
    EXPECT_EQ(pback.colour, 7);
    EXPECT_FALSE(pback.Read(pb.data(), 15));
}

TEST(SessionRecords, PeerTextsWithoutAZeroAreCutInsideTheirField)
{
    std::vector<uint8_t> bytes = SessionSlotTable{}.Write();
    std::fill(bytes.begin() + 424 + 4, bytes.begin() + 424 + 204, 'n');     // slot 1's name
    std::fill(bytes.begin() + 3920, bytes.begin() + 3920 + 260, 's');       // scenario
    SessionSlotTable t;
    ASSERT_TRUE(t.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(t.slots[1].name.size(), 199u);
    EXPECT_EQ(t.scenario.size(), 259u);

    SlotRequest q;
    std::vector<uint8_t> qb = q.Write();
    std::fill(qb.begin() + 84, qb.end(), 't');
    ASSERT_TRUE(q.Read(qb.data(), qb.size()));
    EXPECT_EQ(q.text.size(), 199u);
}

TEST(SessionRecords, StartPositionsAreDrawnAmongTheFreeOnesOnly)
{
    struct Case {
        const char* scenario;
        int32_t expected;  // with the draw sequence 0, 1, 2...
    } cases[] = {
        {"mplay4abcd", 3},  // 1 and 2 are taken: the first free is 3
        {"mplay0abcd", 0},  // no positions: refused, never divided by zero
        {"mplayxabcd", 0},
        {"mp", 0},
        {"mplay2abcd", 0},  // every position taken: no endless search
        {"mplay12abc", 3},
    };
    for (const Case& c : cases) {
        SessionSlotTable t = TwoPlayers();
        t.scenario = c.scenario;
        EXPECT_EQ(ChooseStartPosition(t, 5, Counter()), c.expected) << c.scenario;
    }
    SessionSlotTable t = TwoPlayers();
    for (int i = 3; i <= 4; ++i) t.slots[size_t(i)].startPosition = ChooseStartPosition(t, i, [] { return 7u; });
    EXPECT_NE(t.slots[3].startPosition, t.slots[4].startPosition);
    EXPECT_GE(t.slots[3].startPosition, 3);
    EXPECT_GE(t.slots[4].startPosition, 3);
}

TEST(SessionRecords, SlotRequestsChangeOtherSlotsOnlyForTheHost)
{
    struct Case {
        const char* what;
        uint32_t from;
        int slot;
        int32_t race;
        uint8_t computerBefore;
        uint8_t computerAfter;
    } cases[] = {
        {"host adds a computer player", 0x100, 5, 3, 0, 1},
        {"host clears one with race 255", 0x100, 5, 255, 1, 0},
        {"host clears one with race -1", 0x100, 5, -1, 1, 0},
        {"a race of 5 is no computer race", 0x100, 5, 5, 0, 0},
        {"a human's slot only loses its computer flag", 0x100, 2, 3, 1, 0},
        {"a guest may not add a computer player", 0x101, 5, 3, 0, 0},
        {"nor remove one", 0x101, 5, 255, 1, 1},
        {"an unknown player changes nothing", 0x999, 5, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SessionSlotTable t = TwoPlayers();
        t.slots[size_t(c.slot)].computer = c.computerBefore;
        SlotRequest q;
        q.change[size_t(c.slot)] = 1;
        q.race[size_t(c.slot)] = c.race;
        q.religion[size_t(c.slot)] = 1;
        ApplySlotRequestToTable(t, c.from, q, "Computer", Counter());
        const PlayerSlot& s = t.slots[size_t(c.slot)];
        EXPECT_EQ(s.computer, c.computerAfter) << c.what;
        if (c.computerAfter && !c.computerBefore) {
            EXPECT_EQ(s.name, "Computer") << c.what;
            EXPECT_EQ(s.race, c.race) << c.what;
            EXPECT_EQ(s.religion, 1) << c.what;
            EXPECT_EQ(s.slotNumber, 1) << c.what;
            EXPECT_EQ(s.startPosition, 3) << c.what;
        }
    }
    // A guest's own text is taken, and only into its own slot.
    SessionSlotTable t = TwoPlayers();
    SlotRequest q;
    q.text = "hello";
    EXPECT_TRUE(ApplySlotRequestToTable(t, 0x101, q, "Computer", Counter()));
    EXPECT_EQ(t.slots[2].text, "hello");
    EXPECT_EQ(t.slots[1].text, "");
}

TEST(SessionRecords, NewPlayersTakeTheFirstFreeSlotFromTheirPreferredOne)
{
    SessionSlotTable t;
    t.scenario = "mplay8abcd";
    t.maxClients = 8;
    SessionPlayerData pd{0, 1, 7, 0};  // colour 7: slot 8 first
    EXPECT_EQ(PlaceNewPlayer(t, 0x100, "A", pd.Write(), Counter()), 8);
    EXPECT_EQ(PlaceNewPlayer(t, 0x101, "B", pd.Write(), Counter()), 1);
    t.slots[2].computer = 1;
    EXPECT_EQ(PlaceNewPlayer(t, 0x102, "C", pd.Write(), Counter()), 3);
    EXPECT_EQ(t.slots[3].slotNumber, 3);
    EXPECT_EQ(t.slots[3].race, 0);
    // Without 16 bytes of data (or with nonsense in them): race and religion
    // 2, slot 1 first.
    pd.colour = 0x7FFFFFFF;
    pd.race = 99;
    EXPECT_EQ(PlaceNewPlayer(t, 0x103, "D", pd.Write(), Counter()), 4);
    EXPECT_EQ(t.slots[4].race, 2);
    EXPECT_EQ(PlaceNewPlayer(t, 0x104, "", {1, 2}, Counter()), 5);
    EXPECT_EQ(t.slots[5].religion, 2);
    for (uint32_t id = 0x105; id < 0x107; ++id) EXPECT_GT(PlaceNewPlayer(t, id, "x", {}, Counter()), 0);
    EXPECT_EQ(PlaceNewPlayer(t, 0x200, "ninth", {}, Counter()), -1);
    std::vector<int32_t> positions;
    for (int i = 1; i <= 8; ++i)
        if (t.slots[size_t(i)].HasPlayer()) positions.push_back(t.slots[size_t(i)].startPosition);
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(std::unique(positions.begin(), positions.end()), positions.end());
    EXPECT_EQ(t.OpenSlotMask(), 0u);
}

// A slot freed by a player who left keeps that player's name, text and host
// flag on the server: whoever takes it next shows none of them as its own,
// also when it brings no name.
TEST(SessionRecords, ANewPlayerInAFreedSlotTakesNothingOfTheOneWhoLeft)
{
    SessionSlotTable t;
    t.scenario = "mplay4abcd";
    t.maxClients = 4;
    SessionPlayerData hostData{2, 0, 1, 1};  // slot 2, hosting
    ASSERT_EQ(PlaceNewPlayer(t, 0x100, "Hostess", hostData.Write(), Counter()), 2);
    t.slots[2].text = "ready";
    t.slots[2].playerId = kNoPlayer;  // left: the server frees only the id

    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Guest", "Guest"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSlotTable table = t;
        SessionPlayerData pd{1, 2, 1, 0};  // slot 2, not hosting
        ASSERT_EQ(PlaceNewPlayer(table, 0x101, c.name, pd.Write(), Counter()), 2);
        const PlayerSlot& s = table.slots[2];
        EXPECT_EQ(s.playerId, 0x101u);
        EXPECT_EQ(s.name, c.shown);
        EXPECT_EQ(s.text, "");
        EXPECT_EQ(s.host, 0);
        EXPECT_EQ(s.race, 1);
        EXPECT_EQ(s.religion, 2);
        EXPECT_EQ(s.slotNumber, 2);
        EXPECT_EQ(s.computer, 0);
        EXPECT_GE(s.startPosition, 1);
    }
}

// Every field of every slot and of the table at a value of its own, none 0
// or the default, so a field read into its neighbour's place or at a shifted
// offset fails the round trip.
TEST(SessionRecords, EveryFieldAtAValueOfItsOwnRoundTrips)
{
    SessionSlotTable t;
    for (int i = 0; i < kSessionSlots; ++i) {
        PlayerSlot& s = t.slots[size_t(i)];
        s.playerId = 0x01020300u + uint32_t(i);
        s.name = "name" + std::to_string(i);
        s.race = 10 + i;
        s.religion = 20 + i;
        s.startPosition = 30 + i;
        s.slotNumber = 40 + i;
        s.computer = uint8_t(50 + i);
        s.host = uint8_t(60 + i);
        s.text = "text" + std::to_string(i);
    }
    t.gameName = "game";
    t.secondName = "second";
    t.scenario = "mplay4scen";
    t.clients = 71;
    t.maxClients = 72;
    t.startRequest = 73;
    t.options = 74;
    t.openMask = 75;
    t.updated = 76;
    t.effectsLevel = 77;
    t.reserved = 78;
    const std::vector<uint8_t> bytes = t.Write();
    ASSERT_EQ(bytes.size(), kSlotTableSize);
    // The last slot and the fields after the slots, where a slot size off
    // by one would shift them.
    EXPECT_EQ(bytes[8 * 424 + 204], 18);   // slot 8's race
    EXPECT_EQ(bytes[8 * 424 + 208], 28);   // religion
    EXPECT_EQ(bytes[8 * 424 + 212], 38);   // start position
    EXPECT_EQ(bytes[8 * 424 + 216], 48);   // slot number
    EXPECT_EQ(bytes[8 * 424 + 220], 58);   // computer
    EXPECT_EQ(bytes[8 * 424 + 222], 't');  // text
    EXPECT_EQ(bytes[3868], 's');           // second name
    EXPECT_EQ(bytes[3920], 'm');           // scenario
    EXPECT_EQ(bytes[4180], 71);            // clients
    EXPECT_EQ(bytes[4184], 72);            // most clients
    EXPECT_EQ(bytes[4188], 73);            // start request
    EXPECT_EQ(bytes[4196], 75);            // open mask
    EXPECT_EQ(bytes[4200], 76);            // updated
    EXPECT_EQ(bytes[4204], 78);            // reserved
    SessionSlotTable back;
    ASSERT_TRUE(back.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(back.Read(bytes.data(), bytes.size() + 1));  // one past the size

    SlotRequest q;
    for (int i = 0; i < kSessionSlots; ++i) {
        q.change[size_t(i)] = uint8_t(1 + i);
        q.race[size_t(i)] = 100 + i;
        q.religion[size_t(i)] = 200 + i;
    }
    q.text = "words";
    std::vector<uint8_t> qb = q.Write();
    ASSERT_EQ(qb.size(), kSlotRequestSize);
    EXPECT_EQ(qb[44], 108);  // the last race
    EXPECT_EQ(qb[48], 200);  // the first religion
    SlotRequest qback;
    ASSERT_TRUE(qback.Read(qb.data(), qb.size()));
    EXPECT_EQ(qback.change, q.change);
    EXPECT_EQ(qback.race, q.race);
    EXPECT_EQ(qback.religion, q.religion);
    EXPECT_EQ(qback.text, "words");
    qb.push_back(0);
    EXPECT_FALSE(qback.Read(qb.data(), qb.size()));

    const SessionPlayerData pd{3, 1, 6, 5};
    std::vector<uint8_t> pb = pd.Write();
    SessionPlayerData pback;
    ASSERT_TRUE(pback.Read(pb.data(), pb.size()));
    EXPECT_EQ(pback.race, 3);
    EXPECT_EQ(pback.religion, 1);
    EXPECT_EQ(pback.colour, 6);
    EXPECT_EQ(pback.host, 5u);
    pb.push_back(0);
    EXPECT_FALSE(pback.Read(pb.data(), pb.size()));
}

TEST(SessionRecords, OpenSlotsAreCountedUpToTheMostClients)
{
    struct Case {
        int32_t maxClients;
        uint32_t mask;
    };
    // Slot 2 holds a player and slot 4 a computer player.
    const Case cases[] = {{0, 0x00}, {1, 0x01}, {2, 0x01}, {3, 0x05}, {7, 0x75}, {8, 0xF5}, {9, 0xF5}, {-1, 0x00}};
    for (const Case& c : cases) {
        SessionSlotTable t;
        t.slots[2].playerId = 7;
        t.slots[4].computer = 1;
        t.maxClients = c.maxClients;
        EXPECT_EQ(t.OpenSlotMask(), c.mask) << "most clients " << c.maxClients;
    }
}

TEST(SessionRecords, NewPlayersDataIsTakenAtItsEdgesAndReplacedPastThem)
{
    struct Case {
        int32_t race, religion, colour;
        int slot;  // in an empty table
        int32_t keptRace, keptReligion;
    };
    const Case cases[] = {
        {-1, -1, -1, 1, -1, -1}, {0, 0, 0, 1, 0, 0},  {4, 2, 7, 8, 4, 2},
        {5, 3, 8, 1, 2, 2},      {-2, -2, 6, 7, 2, 2}, {1, 1, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SessionSlotTable t;
        t.scenario = "mplay8abcd";
        t.maxClients = 8;
        const SessionPlayerData pd{c.race, c.religion, c.colour, 0};
        const int slot = PlaceNewPlayer(t, 0x300, "P", pd.Write(), Counter());
        EXPECT_EQ(slot, c.slot) << "colour " << c.colour;
        if (slot < 1) continue;
        EXPECT_EQ(t.slots[size_t(slot)].race, c.keptRace) << "race " << c.race;
        EXPECT_EQ(t.slots[size_t(slot)].religion, c.keptReligion) << "religion " << c.religion;
    }

    // A computer player's race 0 to 4 adds it; its religion past 2 is replaced.
    struct Computer {
        int32_t race, religion;
        uint8_t added;
        int32_t keptReligion;
    };
    for (const Computer& c : {Computer{0, 0, 1, 0}, Computer{4, 2, 1, 2}, Computer{4, 3, 1, 2}, Computer{5, 1, 0, 0}}) {
        SessionSlotTable t = TwoPlayers();
        SlotRequest q;
        q.change[6] = 1;
        q.race[6] = c.race;
        q.religion[6] = c.religion;
        ApplySlotRequestToTable(t, 0x100, q, "Computer", Counter());
        EXPECT_EQ(t.slots[6].computer, c.added) << "race " << c.race;
        if (c.added) {
            EXPECT_EQ(t.slots[6].race, c.race);
            EXPECT_EQ(t.slots[6].religion, c.keptReligion) << "religion " << c.religion;
        }
    }
}

TEST(SessionRecords, AStartPositionIsTheDrawModuloTheFreeOnes)
{
    // Slots 1 and 2 hold positions 1 and 2 of six: 3, 4, 5 and 6 are free.
    struct Case {
        uint32_t draw;
        int32_t position;
    };
    const Case cases[] = {{0, 3}, {1, 4}, {3, 6}, {4, 3}, {7, 6}, {0xFFFFFFFFu, 6}};
    for (const Case& c : cases) {
        SessionSlotTable t = TwoPlayers();
        t.scenario = "mplay6abcd";
        EXPECT_EQ(ChooseStartPosition(t, 5, [&] { return c.draw; }), c.position) << "draw " << c.draw;
    }
    // A slot's own position counts as free for it.
    SessionSlotTable t = TwoPlayers();
    t.scenario = "mplay6abcd";
    EXPECT_EQ(ChooseStartPosition(t, 2, [] { return 1u; }), 3);
}

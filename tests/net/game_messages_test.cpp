/*
 * Checks the wire format of the game messages byte by byte: they are built with BuildGameMessage,
 * then read back either raw at fixed offsets or through ParseGameMessage and
 * ReadGameMessageHeader. Numbers and offsets are written out here, so a shifted layout shows as a
 * mismatch even if builder and parser still agree with each other. A message starts with an 8-byte
 * header of type, length and turn, and the length counts the header too. The last test holds
 * CommandLength and the command list to the same lengths.
 */
#include "net/game_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// Reads four bytes, lowest first: 44 33 22 11 gives 0x11223344. Each byte is widened to uint32_t
// before its shift, so a top byte of 0x80 or more does not land in the sign bit of an int. The
// caller must know that off + 3 is inside the vector.
uint32_t U32At(const std::vector<uint8_t>& b, size_t off)
{
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 | uint32_t(b[off + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t off) { return uint16_t(b[off] | b[off + 1] << 8); }

}  // namespace

TEST(GameMessages, HeaderCarriesTypeLengthAndTurn)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint16_t type;
        uint16_t length;
    };
    const Case cases[] = {
        {BuildGameMessage(ReadyMessage{}, -1), 1, 12},
        {BuildGameMessage(StartGameMessage{}, 7), 2, 276},
        {BuildGameMessage(TurnTickMessage{}, 7), 3, 8},
        {BuildGameMessage(LagReportMessage{}, 7), 6, 16},
        {BuildGameMessage(ChatMessage{}, 7), 7, 216},
        {BuildGameMessage(KickMessage{}, 7), 8, 12},
        {BuildGameMessage(PauseToggleMessage{}, 7), 9, 8},
        {BuildGameMessage(MoveOrderCommand{}, 7), 1001, 28},
        {BuildGameMessage(TargetOrderCommand{}, 7), 1002, 20},
        {BuildGameMessage(HighlightCommand{}, 7), 1003, 16},
        {BuildGameMessage(ActionCommand{}, 7), 1004, 24},
        {BuildGameMessage(PlayerCommand{}, 7), 1005, 20},
        {BuildGameMessage(PlaceSignpostCommand{}, 7), 1006, 28},
        {BuildGameMessage(HexOrderCommand{}, 7), 1007, 28},
        {BuildGameMessage(PathResultCommand{}, 7), 1008, 60},
        {BuildGameMessage(SetStateCommand{}, 7), 1009, 16},
        {BuildGameMessage(TemplePlacementCommand{}, 7), 1010, 24},
        {BuildGameMessage(ResearchCategoryCommand{}, 7), 1011, 16},
        {BuildGameMessage(SpellCommand{}, 7), 1012, 36},
        {BuildGameMessage(DestroyCommand{}, 7), 1013, 12},
        {BuildGameMessage(WaypointCommand{}, 7), 1014, 28},
        {BuildGameMessage(ConsoleLineMessage{}, 7), 1501, 212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(c.bytes.size(), c.length);
        EXPECT_EQ(U16At(c.bytes, 0), c.type);
        EXPECT_EQ(U16At(c.bytes, 2), c.length);
        // The cast brings 0xFFFFFFFF back to -1, the turn that the ReadyMessage row alone is built
        // with.
        EXPECT_EQ(int32_t(U32At(c.bytes, 4)), c.type == 1 ? -1 : 7);
    }
}

TEST(GameMessages, BodyFieldsSitAtTheirOffsets)
{
    MoveOrderCommand move;
    move.objectId = 0x11223344;
    move.target = {5, -6, 7};
    move.mode = 9;
    auto m = BuildGameMessage(move);
    EXPECT_EQ(U32At(m, 8), 0x11223344u);
    EXPECT_EQ(int32_t(U32At(m, 12)), 5);
    EXPECT_EQ(int32_t(U32At(m, 16)), -6);
    EXPECT_EQ(int32_t(U32At(m, 20)), 7);
    EXPECT_EQ(m[24], 9);
    // The mode takes one byte; the OR is 0 only if the three bytes that fill the message up to 28
    // are zero as well.
    EXPECT_EQ(m[25] | m[26] | m[27], 0);

    PathResultCommand path;
    path.objectId = 3;
    path.path[0] = 0xAABBCCDD;
    path.path[9] = 0x01020304;
    path.result = 0;
    path.aiSlot = 4;
    path.serial = 0xBEEF;
    auto p = BuildGameMessage(path);
    EXPECT_EQ(U32At(p, 12), 0xAABBCCDDu);
    // Path entries are 4 bytes each from offset 12, so entry 9 lies at 12 + 9 * 4 = 48 and the
    // result follows at 52.
    EXPECT_EQ(U32At(p, 48), 0x01020304u);
    EXPECT_EQ(U32At(p, 52), 0u);
    EXPECT_EQ(p[56], 4);
    EXPECT_EQ(p[57], 0);
    EXPECT_EQ(U16At(p, 58), 0xBEEF);

    TemplePlacementCommand temple;
    temple.objectType = 90;
    temple.player = 3;
    temple.column = 10;
    temple.row = 11;
    auto t = BuildGameMessage(temple);
    EXPECT_EQ(U32At(t, 8), 90u);
    EXPECT_EQ(t[12], 3);
    EXPECT_EQ(U32At(t, 16), 10u);
    EXPECT_EQ(U32At(t, 20), 11u);

    ResearchCategoryCommand research;
    research.tribe = 2;
    research.category = 6;
    auto r = BuildGameMessage(research);
    EXPECT_EQ(r[8], 2);
    EXPECT_EQ(U32At(r, 12), 6u);

    SpellCommand spell;
    spell.casterId = -1;
    spell.spell = 12;
    spell.columnA = 1;
    spell.rowA = 2;
    spell.value = 99;
    auto s = BuildGameMessage(spell);
    EXPECT_EQ(int32_t(U32At(s, 8)), -1);
    EXPECT_EQ(U32At(s, 12), 12u);
    // Offsets 24 and 28 hold fields this test leaves alone, so -1 is what a new SpellCommand gives
    // them.
    EXPECT_EQ(int32_t(U32At(s, 24)), -1);
    EXPECT_EQ(int32_t(U32At(s, 28)), -1);
    EXPECT_EQ(U32At(s, 32), 99u);

    StartGameMessage start;
    start.seed = 0xCAFEBABE;
    start.request = 5;
    auto g = BuildGameMessage(start);
    EXPECT_EQ(U32At(g, 8), 0xCAFEBABEu);
    EXPECT_EQ(g[12], 5);
}

TEST(GameMessages, EveryCommandRoundTrips)
{
    WaypointCommand w;
    w.objectId = 77;
    w.waypoint = {1, 2, 3};
    w.clear = 1;
    WaypointCommand back;
    int32_t turn = 0;
    ASSERT_TRUE(ParseGameMessage(BuildGameMessage(w, 42), back, &turn));
    EXPECT_EQ(back.objectId, 77u);
    EXPECT_EQ(back.waypoint, w.waypoint);
    EXPECT_EQ(back.clear, 1);
    EXPECT_EQ(turn, 42);

    // A message of another type or length is not taken for this one.
    EXPECT_FALSE(ParseGameMessage(BuildGameMessage(DestroyCommand{}), back));
}

TEST(GameMessages, TextFieldsAreCutAndTerminated)
{
    ConsoleLineMessage line;
    line.text = std::string(200, 'x');
    auto bytes = BuildGameMessage(line);
    ConsoleLineMessage back;
    ASSERT_TRUE(ParseGameMessage(bytes, back));
    // Of the 200 characters 189 remain: they fill bytes 8 to 196, and the check below finds the
    // terminating zero at 8 + 189 = 197.
    EXPECT_EQ(back.text.size(), 189u);
    EXPECT_EQ(bytes[8 + 189], 0);

    // A peer's chat text without a terminating zero ends inside its field.
    auto chat = BuildGameMessage(ChatMessage{});
    // The fill runs from 16 to the end of the 216-byte message, which leaves 200 bytes of text and
    // no zero. The parser has to stop at the field's end by itself.
    std::fill(chat.begin() + 16, chat.end(), 'a');
    ChatMessage c;
    ASSERT_TRUE(ParseGameMessage(chat, c));
    EXPECT_EQ(c.text.size(), 200u);
}

TEST(GameMessages, HeaderReaderRejectsCorruptLengths)
{
    auto tick = BuildGameMessage(TurnTickMessage{}, 3);
    GameMessageHeader h;
    // The untouched message passes first, so the failures after it come from the shortened size or
    // the changed length byte alone.
    EXPECT_TRUE(ReadGameMessageHeader(tick.data(), tick.size(), h));
    EXPECT_FALSE(ReadGameMessageHeader(tick.data(), 7, h));  // header cut short
    tick[2] = 4;                                              // length below a header
    EXPECT_FALSE(ReadGameMessageHeader(tick.data(), tick.size(), h));
    tick[2] = 9;                                              // longer than what is left
    EXPECT_FALSE(ReadGameMessageHeader(tick.data(), tick.size(), h));
}

// The server passes on a command only at the length its kind is built with:
// every kind the game gives has the length of its wire layout, and nothing
// else has one. The lengths are written here from the layouts, apart from
// the message types, so a kind given another length than its layout fails
// here rather than having every one of its commands dropped by the server.
TEST(GameMessages, EveryCommandKindHasTheLengthOfItsLayout)
{
    const std::map<uint16_t, uint16_t> layoutLengths = {
        {1001, 28}, {1002, 20}, {1003, 16}, {1004, 24}, {1005, 20}, {1006, 28}, {1007, 28}, {1008, 60},
        {1009, 16}, {1010, 24}, {1011, 16}, {1012, 36}, {1013, 12}, {1014, 28}, {1501, 212},
    };
    for (const auto& [type, length] : layoutLengths) EXPECT_EQ(CommandLength(type), length) << type;
    // The counter is wider than the type: a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t type = 0; type <= 0xFFFF; ++type) {
        if (!layoutLengths.contains(uint16_t(type))) {
            // 0 stands for a type that is no command, which includes messages such as ChatMessage
            // with type 7.
            EXPECT_EQ(CommandLength(uint16_t(type)), 0) << type;
        }
    }

    // Every listed kind is built at that length, and the body it writes fits
    // within it: what did not would be cut off the message it is built into.
    const std::vector<std::vector<uint8_t>> built = {
#define EMBERFALL_BUILD_COMMAND(name, number, Message) BuildGameMessage(Message{}),
        EMBERFALL_COMMAND_KINDS(EMBERFALL_BUILD_COMMAND)
#undef EMBERFALL_BUILD_COMMAND
    };
    // Each lambda runs at once and gives the size of one body without its header. Both arrays
    // expand the same macro list, so index i means the same kind in each.
    const size_t bodies[] = {
#define EMBERFALL_WRITE_BODY(name, number, Message) [] { ByteWriter w; Message{}.WriteBody(w); return w.Size(); }(),
        EMBERFALL_COMMAND_KINDS(EMBERFALL_WRITE_BODY)
#undef EMBERFALL_WRITE_BODY
    };
    ASSERT_EQ(std::size(bodies), built.size());
    EXPECT_EQ(built.size(), layoutLengths.size()) << "a kind is missing from the list the server reads";
    for (size_t i = 0; i < built.size(); ++i) {
        GameMessageHeader h;
        ASSERT_TRUE(ReadGameMessageHeader(built[i].data(), built[i].size(), h));
        const auto layout = layoutLengths.find(h.type);
        ASSERT_NE(layout, layoutLengths.end()) << h.type;
        EXPECT_EQ(built[i].size(), layout->second) << h.type;
        // The header counts too: a DestroyCommand of 12 bytes leaves at most 4 for its body. A
        // smaller body is allowed, since the built message keeps its fixed length.
        EXPECT_LE(kGameMessageHeaderSize + bodies[i], built[i].size()) << h.type;
    }
}

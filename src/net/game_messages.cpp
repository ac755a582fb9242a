/*
 * Converts game messages between structs and their wire bytes. WriteBody and ReadBody of a message
 * must handle the same fields in the same order and widths, because nothing in the bytes names a
 * field. They cover the body alone: BuildGameMessage puts the header in front and pads the end,
 * and ParseGameMessage checks the header before it calls ReadBody.
 */
#include "net/game_messages.h"

bool ReadGameMessageHeader(const uint8_t* data, size_t remaining, GameMessageHeader& out)
{
    if (!data || remaining < kGameMessageHeaderSize) return false;
    ByteReader r(data, kGameMessageHeaderSize);
    out.type = r.U16();
    out.length = r.U16();
    out.turn = r.I32();
    // Bytes may follow the message, so a length of 28 passes with 40 remaining but fails with 20.
    // On that failure out is already filled in.
    return out.length >= kGameMessageHeaderSize && out.length <= remaining;
}

uint16_t CommandLength(uint16_t type)
{
    switch (type) {
// Expands to one case per listed kind; 1007, for example, returns the 28 that HexOrderCommand
// inherits.
#define EMBERFALL_COMMAND_LENGTH(name, number, Message) \
    case name: return Message::kLength;
        EMBERFALL_COMMAND_KINDS(EMBERFALL_COMMAND_LENGTH)
#undef EMBERFALL_COMMAND_LENGTH
    default: return 0;
    }
}

void StampGameMessage(uint8_t* data, int32_t turn)
{
    const uint32_t t = uint32_t(turn);
    // The turn sits at offset 4, after two 16-bit fields, low byte first: turn 300 is written as
    // 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) data[4 + i] = uint8_t(t >> (8 * i));
}

static void WriteHexPos(ByteWriter& w, const HexPosField& p)
{
    w.I32(p.column);
    w.I32(p.row);
    w.I32(p.level);
}

static HexPosField ReadHexPos(ByteReader& r)
{
    HexPosField p;
    p.column = r.I32();
    p.row = r.I32();
    p.level = r.I32();
    return p;
}

void MoveOrderCommand::WriteBody(ByteWriter& w) const
{
    w.U32(objectId);
    WriteHexPos(w, target);
    // The body ends after 4 + 12 + 1 = 17 bytes; BuildGameMessage adds three zeros to reach the
    // length of 28.
    w.U8(mode);
}

void MoveOrderCommand::ReadBody(ByteReader& r)
{
    objectId = r.U32();
    target = ReadHexPos(r);
    mode = r.U8();
}

void PlaceSignpostCommand::WriteBody(ByteWriter& w) const
{
    w.I32(objectType);
    w.I32(column);
    w.I32(row);
    w.I32(owner);
    w.U8(placed);
}

void PlaceSignpostCommand::ReadBody(ByteReader& r)
{
    objectType = r.I32();
    column = r.I32();
    row = r.I32();
    owner = r.I32();
    placed = r.U8();
}

void PathResultCommand::WriteBody(ByteWriter& w) const
{
    w.U32(objectId);
    for (uint32_t word : path) w.U32(word);
    w.I32(result);
    w.U8(aiSlot);
    // This filler byte puts serial at body offset 50 and must match the Skip(1) in ReadBody.
    w.U8(0);
    w.U16(serial);
}

void PathResultCommand::ReadBody(ByteReader& r)
{
    objectId = r.U32();
    for (uint32_t& word : path) word = r.U32();
    result = r.I32();
    aiSlot = r.U8();
    r.Skip(1);
    serial = r.U16();
}

void TemplePlacementCommand::WriteBody(ByteWriter& w) const
{
    w.I32(objectType);
    w.U8(player);
    // Three zeros after the one-byte player keep column at body offset 8, where ReadBody looks
    // after its Skip(3).
    w.Zeros(3);
    w.I32(column);
    w.I32(row);
}

void TemplePlacementCommand::ReadBody(ByteReader& r)
{
    objectType = r.I32();
    player = r.U8();
    r.Skip(3);
    column = r.I32();
    row = r.I32();
}

void SpellCommand::WriteBody(ByteWriter& w) const
{
    w.I32(casterId);
    w.I32(spell);
    w.I32(columnA);
    w.I32(rowA);
    w.I32(columnB);
    w.I32(rowB);
    w.I32(value);
}

void SpellCommand::ReadBody(ByteReader& r)
{
    casterId = r.I32();
    spell = r.I32();
    columnA = r.I32();
    rowA = r.I32();
    columnB = r.I32();
    rowB = r.I32();
    value = r.I32();
}

void WaypointCommand::WriteBody(ByteWriter& w) const
{
    w.U32(objectId);
    WriteHexPos(w, waypoint);
    w.U8(clear);
}

void WaypointCommand::ReadBody(ByteReader& r)
{
    objectId = r.U32();
    waypoint = ReadHexPos(r);
    clear = r.U8();
}

void ConsoleLineMessage::WriteBody(ByteWriter& w) const
{
    // At most 189 characters travel; the rest of the field is zero.
    w.FixedString(text.substr(0, kMaxChars), kTextField);
}

void ConsoleLineMessage::ReadBody(ByteReader& r)
{
    text = r.FixedString(kTextField);
    // The field has room for more than 189 characters, so the limit is applied again on reading
    // instead of relying on the sender.
    if (text.size() > kMaxChars) text.resize(kMaxChars);
}

std::vector<uint8_t> BuildRawGameMessage(uint16_t type, int32_t turn, const uint8_t* body, size_t bodySize)
{
    ByteWriter w;
    w.U16(type);
    w.U16(uint16_t(kGameMessageHeaderSize + bodySize));
    w.I32(turn);
    // With a bodySize of 0 body is not touched and may be null.
    if (bodySize) w.Bytes(body, bodySize);
    return w.Take();
}

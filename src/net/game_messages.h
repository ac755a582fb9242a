// Wire format of every game message: an 8-byte header (type, whole length,
// turn stamp) followed by a body at fixed offsets, all little-endian.
// Control messages run the session; player commands are the only way the world
// is changed from outside the simulation. Each message kind is a plain struct
// that knows its type, its length and how to write and read its body; the
// session, the interface, the computer players and the console only build them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_io.h"

constexpr size_t kGameMessageHeaderSize = 8;

// Message types.
enum : uint16_t {
    kMsgReady = 1,
    kMsgStartGame = 2,
    kMsgTurnTick = 3,
    kMsgBundle = 4,
    kMsgReserved5 = 5,
    kMsgLagReport = 6,
    kMsgChat = 7,
    kMsgKick = 8,
    kMsgPauseToggle = 9,

    kMsgReserved1500 = 1500,
};

// Every command kind the game sends: its type's name, its number and the
// message that carries it. The types exist only through this list, and both
// the server's length check (CommandLength) and its test read it, so a kind
// cannot be given a type and be left out of either: the server would drop
// every command of a kind it had no length for.
#define EMBERFALL_COMMAND_KINDS(X)                            \
    X(kCmdMoveOrder, 1001, MoveOrderCommand)                  \
    X(kCmdTargetOrder, 1002, TargetOrderCommand)              \
    X(kCmdHighlight, 1003, HighlightCommand)                  \
    X(kCmdAction, 1004, ActionCommand)                        \
    X(kCmdPlayer, 1005, PlayerCommand)                        \
    X(kCmdPlaceSignpost, 1006, PlaceSignpostCommand)          \
    X(kCmdHexOrder, 1007, HexOrderCommand)                    \
    X(kCmdPathResult, 1008, PathResultCommand)                \
    X(kCmdSetState, 1009, SetStateCommand)                    \
    X(kCmdTemplePlacement, 1010, TemplePlacementCommand)      \
    X(kCmdResearchCategory, 1011, ResearchCategoryCommand)    \
    X(kCmdSpell, 1012, SpellCommand)                          \
    X(kCmdDestroy, 1013, DestroyCommand)                      \
    X(kCmdWaypoint, 1014, WaypointCommand)                    \
    X(kMsgConsoleLine, 1501, ConsoleLineMessage)

// Command types.
enum : uint16_t {
#define EMBERFALL_COMMAND_TYPE(name, number, Message) name = number,
    EMBERFALL_COMMAND_KINDS(EMBERFALL_COMMAND_TYPE)
#undef EMBERFALL_COMMAND_TYPE
};

// Every type from this one up is a command: the server stamps and forwards it
// unchanged.
constexpr uint16_t kFirstCommandType = 1000;

// The whole length (header included) of a command of `type` as the game
// builds it; 0 for a type at or above kFirstCommandType that no machine
// sends, and for the control messages.
uint16_t CommandLength(uint16_t type);

struct GameMessageHeader {
    uint16_t type = 0;
    uint16_t length = 0;  // the whole message, header included
    int32_t turn = 0;     // 0 as built, the stamped turn, -1 for none
};

// Reads the header at `data`. False when fewer than 8 bytes remain, or when the
// length is below 8 or beyond `remaining`: such a stream is corrupt.
bool ReadGameMessageHeader(const uint8_t* data, size_t remaining, GameMessageHeader& out);

// Overwrites the turn stamp of the message at `data` (at least 8 bytes).
void StampGameMessage(uint8_t* data, int32_t turn);

struct HexPosField {
    int32_t column = 0;
    int32_t row = 0;
    int32_t level = 0;
    bool operator==(const HexPosField&) const = default;
};

// ---- control messages ----

struct ReadyMessage {
    static constexpr uint16_t kType = kMsgReady;
    static constexpr uint16_t kLength = 12;
    int32_t playerId = -1;
    void WriteBody(ByteWriter& w) const { w.I32(playerId); }
    void ReadBody(ByteReader& r) { playerId = r.I32(); }
};

struct StartGameMessage {
    static constexpr uint16_t kType = kMsgStartGame;
    static constexpr uint16_t kLength = 276;
    uint32_t seed = 0;
    uint8_t request = 0;
    void WriteBody(ByteWriter& w) const { w.U32(seed); w.U8(request); }
    void ReadBody(ByteReader& r) { seed = r.U32(); request = r.U8(); }
};

struct TurnTickMessage {
    static constexpr uint16_t kType = kMsgTurnTick;
    static constexpr uint16_t kLength = 8;
    void WriteBody(ByteWriter&) const {}
    void ReadBody(ByteReader&) {}
};

struct LagReportMessage {
    static constexpr uint16_t kType = kMsgLagReport;
    static constexpr uint16_t kLength = 16;
    int32_t player = 0;
    int32_t lag = 0;
    void WriteBody(ByteWriter& w) const { w.I32(player); w.I32(lag); }
    void ReadBody(ByteReader& r) { player = r.I32(); lag = r.I32(); }
};

struct ChatMessage {
    static constexpr uint16_t kType = kMsgChat;
    static constexpr uint16_t kLength = 216;
    static constexpr size_t kTextField = 200;
    int32_t sender = 0;
    int32_t recipient = 0;  // 0: everyone
    std::string text;       // always ends inside its field when read
    void WriteBody(ByteWriter& w) const { w.I32(sender); w.I32(recipient); w.FixedString(text, kTextField); }
    void ReadBody(ByteReader& r) { sender = r.I32(); recipient = r.I32(); text = r.FixedString(kTextField); }
};

struct KickMessage {
    static constexpr uint16_t kType = kMsgKick;
    static constexpr uint16_t kLength = 12;
    int32_t playerId = 0;
    void WriteBody(ByteWriter& w) const { w.I32(playerId); }
    void ReadBody(ByteReader& r) { playerId = r.I32(); }
};

struct PauseToggleMessage {
    static constexpr uint16_t kType = kMsgPauseToggle;
    static constexpr uint16_t kLength = 8;
    void WriteBody(ByteWriter&) const {}
    void ReadBody(ByteReader&) {}
};

// ---- player commands ----

struct MoveOrderCommand {
    static constexpr uint16_t kType = kCmdMoveOrder;
    static constexpr uint16_t kLength = 28;
    uint32_t objectId = 0;
    HexPosField target;
    uint8_t mode = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

// Same layout as a move order; executed as the alternative move.
struct HexOrderCommand : MoveOrderCommand {
    static constexpr uint16_t kType = kCmdHexOrder;
};

struct TargetOrderCommand {
    static constexpr uint16_t kType = kCmdTargetOrder;
    static constexpr uint16_t kLength = 20;
    uint32_t objectId = 0;
    uint32_t targetId = 0;
    uint8_t mode = 0;
    void WriteBody(ByteWriter& w) const { w.U32(objectId); w.U32(targetId); w.U8(mode); }
    void ReadBody(ByteReader& r) { objectId = r.U32(); targetId = r.U32(); mode = r.U8(); }
};

struct HighlightCommand {
    static constexpr uint16_t kType = kCmdHighlight;
    static constexpr uint16_t kLength = 16;
    uint32_t objectId = 0;
    uint8_t value = 0;
    void WriteBody(ByteWriter& w) const { w.U32(objectId); w.U8(value); }
    void ReadBody(ByteReader& r) { objectId = r.U32(); value = r.U8(); }
};

struct ActionCommand {
    static constexpr uint16_t kType = kCmdAction;
    static constexpr uint16_t kLength = 24;
    uint32_t objectId = 0;
    int32_t action = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    void WriteBody(ByteWriter& w) const { w.U32(objectId); w.I32(action); w.I32(value1); w.I32(value2); }
    void ReadBody(ByteReader& r) { objectId = r.U32(); action = r.I32(); value1 = r.I32(); value2 = r.I32(); }
};

// Sub-commands of the player command.
enum : int32_t {
    kPlayerAllianceOn = 1,
    kPlayerAllianceOff = 2,
    kPlayerFormationMode = 3,
    kPlayerNothing = 4,
    kPlayerSyncValue = 5,
    // A player left the network game: its slot (value1) becomes absent on
    // every machine at the same tick. Only the server issues it.
    kPlayerDeparted = 6,
};

struct PlayerCommand {
    static constexpr uint16_t kType = kCmdPlayer;
    static constexpr uint16_t kLength = 20;
    int32_t subCommand = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    void WriteBody(ByteWriter& w) const { w.I32(subCommand); w.I32(value1); w.I32(value2); }
    void ReadBody(ByteReader& r) { subCommand = r.I32(); value1 = r.I32(); value2 = r.I32(); }
};

struct PlaceSignpostCommand {
    static constexpr uint16_t kType = kCmdPlaceSignpost;
    static constexpr uint16_t kLength = 28;
    int32_t objectType = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t owner = 0;
    uint8_t placed = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

struct PathResultCommand {
    static constexpr uint16_t kType = kCmdPathResult;
    static constexpr uint16_t kLength = 60;
    uint32_t objectId = 0;
    std::array<uint32_t, 10> path{};  // the packed route; all zero when the search failed
    int32_t result = -100;            // -100 no result yet, 0 found
    uint8_t aiSlot = 0;               // 1..8 a computer player asked, 0 the object itself
    uint16_t serial = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

struct SetStateCommand {
    static constexpr uint16_t kType = kCmdSetState;
    static constexpr uint16_t kLength = 16;
    uint32_t objectId = 0;
    int32_t job = 0;
    void WriteBody(ByteWriter& w) const { w.U32(objectId); w.I32(job); }
    void ReadBody(ByteReader& r) { objectId = r.U32(); job = r.I32(); }
};

struct TemplePlacementCommand {
    static constexpr uint16_t kType = kCmdTemplePlacement;
    static constexpr uint16_t kLength = 24;
    int32_t objectType = 0;
    uint8_t player = 0;
    int32_t column = 0;
    int32_t row = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

struct ResearchCategoryCommand {
    static constexpr uint16_t kType = kCmdResearchCategory;
    static constexpr uint16_t kLength = 16;
    uint8_t tribe = 0;
    int32_t category = 0;
    void WriteBody(ByteWriter& w) const { w.U8(tribe); w.Zeros(3); w.I32(category); }
    void ReadBody(ByteReader& r) { tribe = r.U8(); r.Skip(3); category = r.I32(); }
};

struct SpellCommand {
    static constexpr uint16_t kType = kCmdSpell;
    static constexpr uint16_t kLength = 36;
    int32_t casterId = -1;  // -1: no caster
    int32_t spell = 0;
    int32_t columnA = 0;
    int32_t rowA = 0;
    int32_t columnB = -1;
    int32_t rowB = -1;
    int32_t value = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

struct DestroyCommand {
    static constexpr uint16_t kType = kCmdDestroy;
    static constexpr uint16_t kLength = 12;
    uint32_t objectId = 0;
    void WriteBody(ByteWriter& w) const { w.U32(objectId); }
    void ReadBody(ByteReader& r) { objectId = r.U32(); }
};

struct WaypointCommand {
    static constexpr uint16_t kType = kCmdWaypoint;
    static constexpr uint16_t kLength = 28;
    uint32_t objectId = 0;
    HexPosField waypoint;
    uint8_t clear = 0;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

struct ConsoleLineMessage {
    static constexpr uint16_t kType = kMsgConsoleLine;
    static constexpr uint16_t kLength = 212;
    static constexpr size_t kTextField = 204;
    static constexpr size_t kMaxChars = 189;  // the line ends within its first 190 bytes
    std::string text;
    void WriteBody(ByteWriter& w) const;
    void ReadBody(ByteReader& r);
};

// Each listed message carries the type it is listed with, and is a command.
#define EMBERFALL_COMMAND_CARRIES_ITS_TYPE(name, number, Message)                  \
    static_assert(Message::kType == name && name >= kFirstCommandType &&         \
                  Message::kLength >= kGameMessageHeaderSize, #Message " is listed with another type");
EMBERFALL_COMMAND_KINDS(EMBERFALL_COMMAND_CARRIES_ITS_TYPE)
#undef EMBERFALL_COMMAND_CARRIES_ITS_TYPE

// Builds the whole message: header (type, length, turn) and body, with every
// byte the body does not name written as zero.
template <class M>
std::vector<uint8_t> BuildGameMessage(const M& message, int32_t turn = 0)
{
    ByteWriter w;
    w.U16(M::kType);
    w.U16(M::kLength);
    w.I32(turn);
    message.WriteBody(w);
    if (w.Size() < M::kLength) w.Zeros(M::kLength - w.Size());
    auto bytes = w.Take();
    bytes.resize(M::kLength);
    return bytes;
}

// Reads a whole message of kind M. False when the header is not M's type or
// length, or the bytes are too few.
template <class M>
bool ParseGameMessage(const uint8_t* data, size_t size, M& out, int32_t* turn = nullptr)
{
    GameMessageHeader h;
    if (!ReadGameMessageHeader(data, size, h) || h.type != M::kType || h.length != M::kLength) return false;
    ByteReader r(data + kGameMessageHeaderSize, h.length - kGameMessageHeaderSize);
    out.ReadBody(r);
    if (turn) *turn = h.turn;
    return r.Ok();
}

template <class M>
bool ParseGameMessage(const std::vector<uint8_t>& bytes, M& out, int32_t* turn = nullptr)
{
    return ParseGameMessage(bytes.data(), bytes.size(), out, turn);
}

// Builds the bare header of a message of `type` whose body is `body`.
std::vector<uint8_t> BuildRawGameMessage(uint16_t type, int32_t turn, const uint8_t* body, size_t bodySize);

// The records a network session shares: the server's slot table (nine player
// slots with the game's name, scenario, counts and options), the 16-byte data
// of a client's player and the 284-byte slot request a client sends to change
// slots. Each is read and written field by field at its fixed offsets; a
// reader refuses any size but the record's own and cuts every text to end
// inside its field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/session_link.h"

constexpr int kSessionSlots = 9;
constexpr size_t kPlayerSlotSize = 424;
constexpr size_t kSlotTableSize = 4208;
constexpr size_t kPlayerDataSize = 16;
constexpr size_t kSlotRequestSize = 284;
constexpr size_t kSlotNameField = 200;
constexpr size_t kSlotTextField = 200;
constexpr size_t kGameNameField = 52;
constexpr size_t kScenarioField = 260;
constexpr uint32_t kNoPlayer = 0xFFFFFFFFu;
constexpr uint32_t kServerPlayer = 1;
// The version every machine of a game must run (user value 4 of a session).
constexpr uint32_t kSessionVersion = 0x02030200;
constexpr const char* kDefaultGameName = "Brisko Unnamed";
constexpr const char* kServerPlayerName = "Emberfall Server";

struct PlayerSlot {
    uint32_t playerId = kNoPlayer;
    std::string name;
    int32_t race = -1;
    int32_t religion = -1;
    int32_t startPosition = 0;
    int32_t slotNumber = -1;
    uint8_t computer = 0;
    uint8_t host = 0;
    std::string text;

    void Clear() { *this = PlayerSlot{}; }
    bool HasPlayer() const { return playerId != kNoPlayer; }
    bool operator==(const PlayerSlot&) const = default;
};

struct SessionSlotTable {
    std::array<PlayerSlot, kSessionSlots> slots;
    std::string gameName = kDefaultGameName;
    std::string secondName;
    std::string scenario;
    int32_t clients = 0;
    int32_t maxClients = 0;
    uint8_t startRequest = 0;
    int32_t options = 0;
    uint32_t openMask = 0;
    uint8_t updated = 0;
    uint8_t effectsLevel = 1;
    int32_t reserved = 0;

    std::vector<uint8_t> Write() const;
    // False (and the table unchanged) unless `size` is 4208.
    bool Read(const uint8_t* data, size_t size);
    bool operator==(const SessionSlotTable&) const = default;

    // Bit i set when slot i + 1 has neither a player nor a computer player,
    // for i below the maximum number of clients.
    uint32_t OpenSlotMask() const;
    // The number of start positions the scenario offers: the number at its
    // sixth character; 0 when there is none.
    int32_t StartPositionCount() const;
    // The slot 1..8 of `playerId`; -1 when none.
    int FindPlayerSlot(uint32_t playerId) const;
};

// The data a client gives its player when creating it.
struct SessionPlayerData {
    int32_t race = -1;
    int32_t religion = -1;
    int32_t colour = -1;  // the preferred slot minus one; -1 none
    uint32_t host = 0;    // 1 when this machine hosts the game

    std::vector<uint8_t> Write() const;
    bool Read(const uint8_t* data, size_t size);
};

struct SlotRequest {
    std::array<uint8_t, kSessionSlots> change{};
    std::array<int32_t, kSessionSlots> race;
    std::array<int32_t, kSessionSlots> religion;
    std::string text;

    SlotRequest() { race.fill(-1), religion.fill(-1); }
    std::vector<uint8_t> Write() const;
    bool Read(const uint8_t* data, size_t size);
};

// Draws a free start position 1..N for `slot` with `draw` (which returns a
// value of the runtime random generator): a draw modulo N picks among the
// positions no other slot 1..8 holds, so the search always ends. 0 when the
// scenario names no positions (N < 1) or none is free.
int32_t ChooseStartPosition(const SessionSlotTable& table, int slot, const std::function<uint32_t()>& draw);

// Applies a slot request from the player `playerId` to the table (server).
// A player may change only its own slot unless it hosts the game; a change
// of another slot from a player that does not host is refused. Returns false
// when nothing was applied (unknown player, refused request).
bool ApplySlotRequestToTable(SessionSlotTable& table, uint32_t playerId, const SlotRequest& request,
                             const std::string& computerName, const std::function<uint32_t()>& draw);

// Places a newly created player in the first free slot from its preferred
// one (player data colour + 1) up to 8 and then from 1; returns the slot, or
// -1 when every slot is taken.
int PlaceNewPlayer(SessionSlotTable& table, uint32_t playerId, const std::string& name,
                   const std::vector<uint8_t>& playerData, const std::function<uint32_t()>& draw);

// The slots as a network game's scenario load fits them onto the map: who
// takes each slot 1..8, its start position, race and religion, and the slot
// of `ownPlayer`.
void DescribePlayerSlots(const SessionSlotTable& table, uint32_t ownPlayer, SessionPlayerSlots& out);

// The address of a connection kind as the session keeps it and hands it to
// the server process: u32 kind, then the element text with its zero.
std::vector<uint8_t> MakeSessionAddress(int kind, const std::string& element);
// False unless the bytes hold a kind 0..4 and a text ending in a zero.
bool ReadSessionAddress(const std::vector<uint8_t>& address, int& kind, std::string& element);

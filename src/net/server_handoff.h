// The block the hosting game process hands its server process at launch:
// the connection address to host over, the slot table and two settings, in
// a 5000-byte shared area, little-endian:
//   u32 n, n address bytes, the 4208-byte slot table, u8 status window flag,
//   u32 map code (the session's third user value).
// Everything fits only while n is at most 783; both sides check it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/session_slots.h"

constexpr size_t kServerHandoffSize = 5000;
constexpr size_t kServerHandoffMaxAddress = kServerHandoffSize - 4 - kSlotTableSize - 1 - 4;  // 783

struct ServerHandoffBlock {
    std::vector<uint8_t> address;
    SessionSlotTable slots;
    bool statusWindow = false;
    uint32_t mapCode = 0;

    // The 5000 bytes; empty when the address is too long to fit.
    std::vector<uint8_t> Write() const;
    // False (and the block unchanged) unless `size` is 5000, the address
    // size fits and the slot table reads.
    bool Read(const uint8_t* data, size_t size);
};

// What the server process tells its game process once it hosts: the hosted
// session's instance identifier as the eleven parts the game process joins
// by, and the address the session answers on. 128 bytes, little-endian:
//   11 u32 parts, u16 n, n address characters (n at most 82), zeros.
constexpr size_t kHostedSessionNoteSize = 128;
constexpr size_t kHostedSessionMaxAddress = kHostedSessionNoteSize - 11 * 4 - 2;  // 82

struct HostedSessionNote {
    std::array<uint32_t, 11> parts{};
    std::string address;

    // The 128 bytes; empty when the address is too long to fit.
    std::vector<uint8_t> Write() const;
    // False (and the note unchanged) unless `size` is 128 and the address fits.
    bool Read(const uint8_t* data, size_t size);
};

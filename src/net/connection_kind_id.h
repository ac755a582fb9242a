// The kinds of connection a network game runs over: the session's connection
// kind, a signed 32-bit number (-1 none), which also picks the session's
// address of that kind and leads each address block. The session's field, the
// screens' calls and the address blocks stay numbers and compare with a
// ConnectionKindId by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class ConnectionKindId : int32_t {
    None = -1,
    Internet = 0,  // games found through the list servers
    TcpIp = 1,     // TCP/IP to a typed address
    Serial = 2,    // a serial link
    Modem = 3,
    Lan = 4,       // TCP/IP search of the local network
};

// Kinds 0..4: the session keeps one address per kind.
inline constexpr int kConnectionKindCount = IdIndex(ConnectionKindId::Lan) + 1;

// A stored or passed connection kind compares with a kind as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<ConnectionKindId> = true;

// A kind 0..4.
constexpr bool IsConnectionKind(int32_t kind)
{
    return kind >= ConnectionKindId::Internet && kind <= ConnectionKindId::Lan;
}

// The two kinds without a network, whose games take two players.
constexpr bool IsSerialOrModem(int32_t kind)
{
    return kind == ConnectionKindId::Serial || kind == ConnectionKindId::Modem;
}

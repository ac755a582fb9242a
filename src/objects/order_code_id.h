// The order codes of StaticObject::OrderAt: the coded actions a player, a
// computer player or the object itself gives a unit, carried in the action
// command as a 32-bit number. A code is either plain (below the lowest flag)
// or one flag plus its argument (the code less the flag). The command field,
// the order's argument and the interface's action codes stay numbers, and an
// OrderCodeId compares with them by exact value.
#pragma once

#include <cstdint>

#include "core/id_enum.h"

enum class OrderCodeId : int32_t {
    // Plain codes; any plain code without a row here does nothing.
    ActOnSelf = 3,               // the order to act on an object, with itself as the target
    ActOnSelfAlike = 4,          // as ActOnSelf
    Die = 5,                     // full damage with no attacker
    DropCarried = 6,             // put down or throw down the carried item; a hut or nest clears its tribe's default item
    LeaveBuilding = 9,           // leave the building; what the unit icon of a hut or nest issues
    GoToTempleOrTotemPole = 12,
    BecomeShaman = 13,
    BecomeHero = 14,
    GoToCarver = 15,             // what the unit icon of a siege engine issues
    Stop = 16,                   // drop the task and forget the remembered objects (the S key)
    KeyXAction = 17,             // sent by the X key; no order acts on it
    KeyCommaAction = 18,         // sent by the comma key; no order acts on it
    KeyPeriodAction = 19,        // sent by the period key; no order acts on it
    Action20 = 20,               // CommandSender::SendAction20's code; no order acts on it
    // Flags, each with its argument in the bits below it.
    GoToCampfireFlag = 0x200,    // + the task argument of the campfire visit
    BuildFlag = 0x400,           // + the type to plan at the hex (a, b)
    FetchItemFlag = 0x800,       // + the item kind to fetch; for a hut or nest, its tribe's default item
    EmptyFlag = 0x4000,          // nothing more (the only documented code with it is the flag alone)
};

// The bits below the lowest flag: a plain code, or a flag's argument.
inline constexpr int32_t kOrderArgumentMask = ToUnderlying(OrderCodeId::GoToCampfireFlag) - 1;

// A stored or passed order code compares with an order code as exact values.
template <>
inline constexpr bool kIdComparesWithNumbers<OrderCodeId> = true;

// The result byte of every order operation (OrderAt, the move orders, the
// order to act on an object and their helpers) and of the readiness check. A
// command whose order answers NotNow stays queued and is tried again at the
// next tick; any other answer consumes it. The operations answer plain bytes,
// and an OrderResultId compares with them by exact value.
enum class OrderResultId : uint8_t {
    NotNow = 0,
    Done = 1,     // also the readiness check's "ready"
    Refused = 2,  // refused for good; consumed like Done
};

template <>
inline constexpr bool kIdComparesWithNumbers<OrderResultId> = true;

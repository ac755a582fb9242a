// Session transport settings for tests on 127.0.0.1: a vanished peer is
// noticed within a few seconds, yet a busy machine that leaves a peer unpumped
// for a moment does not lose it; joins wait long enough for a slow machine
// (they end as soon as they are answered); and the "broadcast" of a
// local-network enumeration goes to the loop-back address.
#pragma once

#include "platform/session_transport.h"

inline platform::SessionTransportOptions QuickSessionOptions()
{
    platform::SessionTransportOptions o;
    o.joinTimeoutMs = 30000;
    o.createPlayerTimeoutMs = 30000;
    o.enumerateMs = 1000;
    o.peerTimeoutMinMs = 1500;
    o.peerTimeoutMaxMs = 3000;
    o.pingIntervalMs = 50;
    o.broadcastAddress = "127.0.0.1";
    return o;
}

// For tests whose machines are separate processes: a machine busy with its
// ticks is not taken for gone, a killed one is noticed within seconds, and a
// join or a new player is answered well within a role's deadline.
inline platform::SessionTransportOptions MachineSessionOptions()
{
    platform::SessionTransportOptions o = QuickSessionOptions();
    o.peerTimeoutMinMs = 2000;
    o.peerTimeoutMaxMs = 4000;
    o.joinTimeoutMs = 10000;
    o.createPlayerTimeoutMs = 10000;
    return o;
}

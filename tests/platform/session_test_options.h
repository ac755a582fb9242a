// Session transport settings for tests on 127.0.0.1: short waits, so a
// vanished peer is noticed within a second, and the "broadcast" of a
// local-network enumeration sent to the loop-back address.
#pragma once

#include "platform/session_transport.h"

inline platform::SessionTransportOptions QuickSessionOptions()
{
    platform::SessionTransportOptions o;
    o.joinTimeoutMs = 3000;
    o.createPlayerTimeoutMs = 3000;
    o.enumerateMs = 400;
    o.peerTimeoutMinMs = 500;
    o.peerTimeoutMaxMs = 1000;
    o.pingIntervalMs = 50;
    o.broadcastAddress = "127.0.0.1";
    return o;
}

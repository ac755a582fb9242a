// What the simulation reads of the network session beyond the commands it
// executes. The base class answers for a single machine with no network; the
// shell installs the session's own, tests install fakes.
#pragma once

#include <cstdint>

// One player slot of the session, as a scenario load fits it onto the map.
struct SessionPlayerSlot {
    bool human = false;         // a player's machine takes the slot
    bool computer = false;      // a computer player takes it
    int32_t startPosition = 0;  // the scenario's player slot it takes, 1..8
    int32_t race = -1;          // 1..3
    int32_t religion = -1;      // 0..2, -1 none
};

// The session's nine player slots (slot 0, the server, is never a player).
struct SessionPlayerSlots {
    SessionPlayerSlot slots[9];
    int32_t localSlot = -1;  // the slot of this machine's player, -1 none
};

class SessionLink {
public:
    virtual ~SessionLink() = default;

    // A network game (not the single-machine loop-back) is open.
    virtual bool NetworkGameOpen() { return false; }
    // The single-machine turn timer runs, so no other machine takes part.
    virtual bool SingleMachine() { return true; }
    // This machine hosts the network game.
    virtual bool IsHost() { return false; }
    // The world stands where its network game ended on this machine: only
    // the end of the game (a forced resume) runs it again.
    virtual bool WorldHeld() { return false; }
    // Copies the session's player names into the tribes.
    virtual void CopyPlayerNamesToTribes() {}
    // The session's player slots for a network game's scenario; false when
    // there are none to fit (a single machine fits its players itself).
    virtual bool GetPlayerSlots(SessionPlayerSlots& slots) { return (void)slots, false; }
};

SessionLink& GetSessionLink();
// Sets the link; null returns to the default one.
void SetSessionLink(SessionLink* link);

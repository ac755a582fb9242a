// What the simulation reads of the network session beyond the commands it
// executes. The base class answers for a single machine with no network; the
// shell installs the session's own, tests install fakes.
#pragma once

class SessionLink {
public:
    virtual ~SessionLink() = default;

    // A network game (not the single-machine loop-back) is open.
    virtual bool NetworkGameOpen() { return false; }
    // The single-machine turn timer runs, so no other machine takes part.
    virtual bool SingleMachine() { return true; }
    // This machine hosts the network game.
    virtual bool IsHost() { return false; }
    // Copies the session's player names into the tribes.
    virtual void CopyPlayerNamesToTribes() {}
};

SessionLink& GetSessionLink();
// Sets the link; null returns to the default one.
void SetSessionLink(SessionLink* link);

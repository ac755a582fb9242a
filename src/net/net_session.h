// The one network session of a process: the turn state, the execute queue of
// the lockstep turns, the synchronisation test and, in single-machine play, the
// loop-back buffer and the local turn timer. The transport of a network game is
// not built yet: sends in network mode fail until it exists.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "net/game_messages.h"
#include "net/sync_test.h"

// What the session needs of the rest of the game. The answers given here are
// those of a machine with no world, no window and no timer; the game
// supplies the real ones, and a test overrides only what it looks at.
class NetSessionHost {
public:
    virtual ~NetSessionHost() = default;

    virtual bool WorldExists() const { return false; }
    virtual uint32_t WorldTick() const { return 0; }
    // The world is paused or re-rendering: the local timer grants no turn.
    virtual bool WorldHoldsTurns() const { return false; }
    virtual bool TerrainEditMode() const { return false; }
    // The game speed: milliseconds per turn, 50..200.
    virtual uint32_t GameSpeedMs() const { return 100; }
    // Machines present in the game, for the synchronisation test.
    virtual int PresentMachines() const { return 1; }

    // Executes one player command or console line; false when the object
    // refused it, so that it is tried again at the next tick.
    virtual bool ExecuteCommand(const uint8_t* message, const GameMessageHeader& header)
    {
        (void)message, (void)header;
        return true;
    }

    // A turn has been granted: the game thread may run ticks up to it.
    virtual void SetTickReady() {}
    virtual void ResetTickReady() {}
    // Play starts or resumes at the granted turn (Ready -1 through the loop-back).
    virtual void ResumePlay(int32_t turn) { (void)turn; }
    // The lag of a client, stored in the world.
    virtual void StoreLag(int32_t lag) { (void)lag; }

    // A periodic timer on the thread that runs the session's messages; calls
    // NetSession::OnLocalTurnTimer. Returns a non-zero handle.
    virtual uint32_t StartTurnTimer(uint32_t periodMs)
    {
        (void)periodMs;
        return 1;
    }
    virtual void KillTurnTimer(uint32_t handle) { (void)handle; }

    // Reports of the synchronisation test.
    virtual void OnSyncLost(uint32_t id, uint32_t stored, uint32_t value) { (void)id, (void)stored, (void)value; }
    // Leaves the network game (on the window thread) and continues alone.
    virtual void LeaveNetworkGame() {}
};

class NetSession {
public:
    explicit NetSession(NetSessionHost* host = nullptr);
    ~NetSession();

    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    void SetHost(NetSessionHost* host) { host_ = host; }

    // Returns the session to idle: turn -1, not open, no queues, no timer.
    void Reset(bool keepSlots);

    // ---- turns ----
    // Executes, in arrival order, every queued message due at the current
    // tick; keeps refused commands and those not yet due. Always true.
    bool ExecuteTurnCommands();

    // ---- single machine ----
    // Opens single-machine play with the local turn timer and sends Ready.
    bool StartLocalPlay();
    void OnLocalTurnTimer();
    void RestartLocalTurnTimer();

    // ---- sending and receiving ----
    bool SendGameMessage(const uint8_t* message, size_t size);
    bool SendGameMessage(const std::vector<uint8_t>& message) { return SendGameMessage(message.data(), message.size()); }
    bool TransmitGameMessage(const uint8_t* message, size_t size);
    void ReceiveMessages();
    // Handles the control messages a client (or the single machine) receives.
    void HandleClientMessage(const uint8_t* buffer, size_t size);
    // Sends a console line (at most 189 characters travel); returns the send's result.
    bool SendConsoleLine(const char* text);

    // The window thread's answer to the game thread's request for a
    // synchronisation value at `tick`: sends command 1005 sub-command 5.
    bool SendSyncValue(uint32_t tick, int32_t randomValue);

    // ---- state ----
    int32_t turn() const { return turn_; }
    // A loaded saved game goes on from its own tick.
    void SetTurn(int32_t turn) { turn_ = turn; }
    bool open() const { return open_; }
    bool singleMachine() const { return localTimer_ != 0; }
    bool syncLost() const { return syncLost_; }
    bool server() const { return server_; }
    const std::vector<uint8_t>& executeQueue() const { return executeQueue_; }
    size_t loopbackBytes() const;
    SyncTestSlots& syncSlots() { return syncSlots_; }

    // Appends bytes to the execute queue (a client's received bundle payload).
    void AppendToExecuteQueue(const uint8_t* data, size_t size);
    // Runs the synchronisation test on a received value.
    void RunSyncTest(uint32_t value);

private:
    NetSessionHost* host_;
    bool open_ = false;
    bool server_ = false;
    bool started_ = false;
    int32_t turn_ = -1;
    int32_t bundleLimit_ = 0;
    uint32_t localTimer_ = 0;

    std::vector<uint8_t> executeQueue_;
    std::vector<uint8_t> carryOver_;

    mutable std::mutex loopbackLock_;
    std::vector<uint8_t> loopback_;

    bool syncLost_ = false;
    SyncTestSlots syncSlots_;
};

// The process's session; null until start-up creates it.
NetSession* TheNetSession();
void SetTheNetSession(NetSession* session);

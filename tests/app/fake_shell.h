// A stand-in world and network session for driving the shell's loop and
// flow in tests, recording what the shell asks of them.
#pragma once

#include "app/shell_services.h"
#include "core/world_lock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Answers the shell's questions about world and session mostly from fields a test sets, and
// records its commands in counters and lists for the test to check. It is installed as the shell's
// services from construction to destruction. Optional hooks run inside some commands, so a test
// can act in the middle of one. Most state is atomic, so a test can set and read it while the
// shell runs on another thread.
class FakeShell : public ShellServices {
public:
    struct Update {
        uint32_t tick;
        bool catchUp;
    };

    FakeShell() { SetShellServices(this); }
    // Clears the services instead of restoring earlier ones, so after a nested fake ends an outer
    // one is no longer installed.
    ~FakeShell() override { SetShellServices(nullptr); }

    bool GamestateExists() override { return worldExists; }
    int32_t GamestateMode() override { return worldExists ? mode.load() : -1; }
    void GamestateSetMode(int32_t m, bool) override { mode = m; }
    uint32_t GamestateTick() override { return tick; }
    void SetGamestateTick(uint32_t t) override { tick = t; }
    bool EndHandled() override { return endHandled; }
    void SetEndHandled() override { endHandled = true; }
    // Records the tick as it stood before the hook and doesn't advance it: with the starting tick
    // of 1, updates record 1 until SetGamestateTick is called.
    void UpdateAll(bool catchUp) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            updates.push_back({tick, catchUp});
        }
        // Outside the record's lock: the hook may wait on the window thread.
        if (onUpdate) onUpdate();
    }
    int32_t CheckVictory() override
    {
        ++victoryChecks;
        // Overwritten by each check, so it tells only about the latest one.
        victoryUnderWorldLock = WorldLock.HeldByThisThread();
        return victoryResult;
    }
    std::atomic<bool> victoryUnderWorldLock{false};
    void DestroyWorld() override
    {
        ++worldDestroyed;
        // The hook still sees the world existing; the flag drops only once it returns.
        if (onDestroyWorld) onDestroyWorld();
        worldExists = false;
    }

    // Receiving doesn't clear this, so messages keep waiting until a test sets it false.
    bool messagesWaiting = true;
    bool SessionExists() override { return true; }
    int32_t GrantedTurn() override { return grantedTurn; }
    bool SingleMachine() override { return singleMachine; }
    bool SessionStarted() override { return started; }
    void ExecuteTurnCommands() override { ++turnCommandRuns; }
    bool MessagesWaiting() override { return messagesWaiting; }
    void ReceiveMessages() override
    {
        receiveThread = std::this_thread::get_id();
        ++receives;
        if (onReceive) onReceive();
    }
    void SelectStartCampfire() override { ++startCampfireSelections; }
    std::atomic<int> startCampfireSelections{0};
    bool StartLocalPlay() override
    {
        ++localPlayStarts;
        return true;
    }
    void DisconnectSession() override
    {
        ++disconnects;
        sessionCalls.push_back("disconnect");
    }
    void ResetSession() override { sessionCalls.push_back("reset"); }
    // One list for both calls, so their order can be checked.
    std::vector<std::string> sessionCalls;
    bool SendSyncValue(uint32_t, int32_t) override
    {
        ++syncSends;
        return true;
    }
    bool StartSinglePlayerGame(const std::string& scenario) override
    {
        // Recorded before the hook, which can therefore already find the name; worldExists is left
        // as it was.
        startedScenarios.push_back(scenario);
        if (onStartGame) onStartGame();
        return true;
    }
    std::function<void()> onStartGame;

    // Guards updates only.
    std::mutex mutex;
    std::atomic<bool> worldExists{false};
    std::atomic<int32_t> mode{3};
    std::atomic<uint32_t> tick{1};
    std::atomic<int32_t> grantedTurn{-1};
    std::atomic<bool> singleMachine{true};
    std::atomic<bool> started{false};
    std::atomic<bool> endHandled{false};
    std::atomic<int32_t> victoryResult{0};
    std::atomic<int> victoryChecks{0}, worldDestroyed{0}, turnCommandRuns{0}, receives{0}, localPlayStarts{0},
        disconnects{0}, syncSends{0};
    std::thread::id receiveThread;
    std::vector<Update> updates;
    std::vector<std::string> startedScenarios;
    std::function<void()> onUpdate;
    std::function<void()> onDestroyWorld;
    std::function<void()> onReceive;
};

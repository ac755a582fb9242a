// A player's machine of a network game run as a test process without a
// window: the world it loads and ticks, its turn timer, and the simulation's
// neighbours (links, object types, random table, path worker, command
// sender) wired to its session.
#pragma once

#include "ai/ai_player.h"
#include "core/game_random.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "net/command_execution.h"
#include "net/command_sender.h"
#include "net/net_session.h"
#include "net/world_slots.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "platform/clock.h"
#include "support/fake_links.h"
#include "support/world_neighbours.h"
#include "world/gamestate.h"
#include "world/path_worker.h"
#include "world/tribe.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class WorldMachine : public NetSessionHost {
public:
    explicit WorldMachine(std::filesystem::path scenarioFolder) : scenarioFolder_(std::move(scenarioFolder)) {}

    NetSession* session = nullptr;
    bool tickReady = false;
    uint32_t timerPeriod = 0;
    uint32_t nextTimer = 0;
    int syncLost = 0;

    // Runs the local turn timer when it is due.
    void RunTimer()
    {
        if (timerPeriod == 0 || int32_t(platform::TimeMs() - nextTimer) < 0) return;
        nextTimer += timerPeriod;
        session->OnLocalTurnTimer();
    }

    bool WorldExists() const override { return GetGamestate() != nullptr; }
    uint32_t WorldTick() const override { return GetGamestate() ? GetGamestate()->tick : 0; }
    bool WorldHoldsTurns() const override { return WorldMode() == kModePaused; }
    int PresentMachines() const override { return PresentWorldMachines(); }
    int32_t LocalPlayer() const override { return GetGamestate() ? GetGamestate()->localPlayer : 0; }
    bool ExecuteCommand(const uint8_t* m, const GameMessageHeader& h) override
    {
        return ExecuteGameCommand(m, h) != CommandOutcome::Refused;
    }
    void SetTickReady() override { tickReady = true; }
    void ResetTickReady() override { tickReady = false; }
    void ResumePlay(int32_t) override { GetGamestate()->SetMode(kModeRunning, false); }
    uint32_t StartTurnTimer(uint32_t period) override
    {
        timerPeriod = period;
        nextTimer = platform::TimeMs() + period;
        return 1;
    }
    void KillTurnTimer(uint32_t) override { timerPeriod = 0; }
    void OnSyncLost(uint32_t, uint32_t, uint32_t) override { ++syncLost; }
    void LeaveNetworkGame() override { session->LeaveGame(); }
    bool LoadScenario(const std::string& name, bool network) override
    {
        GameFileState state;
        ScenarioReadOptions options;
        options.keepMode = true;
        options.network = network;
        return ReadScenario(scenarioFolder_ / name, options, state);
    }
    void PrepareWorld(bool network) override
    {
        GetGamestate()->SetMode(1, false);
        GetGamestate()->startedAsNetworkGame = network ? 1 : 0;
        if (network) GetGamestate()->MarkBeganAsNetworkGame();
    }
    void SetSlotPlayer(int slot, bool present, const std::string& name) override
    {
        SetWorldSlotPlayer(slot, present, name);
    }
    void SetLocalPlayerSlot(int slot) override { GetGamestate()->localPlayer = slot; }
    int32_t WorldMode() const override { return GetGamestate() ? GetGamestate()->GetMode() : -1; }
    void TakeOverComputerPlayers() override
    {
        if (Gamestate* gs = GetGamestate())
            for (auto& ai : gs->aiPlayers)
                if (ai) ai->ResolveIds(*gs);
    }
    bool SlotPlayedByPerson(int slot) const override
    {
        const Gamestate* gs = GetGamestate();
        return gs && slot >= 1 && slot < kPlayerSlots && gs->humanPlayer[slot] != 0;
    }
    // As the game does: the world stops where it stood, as this machine's own.
    void HoldWorldAfterNetworkGame(const std::string& notice) override
    {
        heldNotice = notice;
        if (Gamestate* gs = GetGamestate()) {
            gs->startedAsNetworkGame = 0;
            gs->SetMode(kModePaused, true);
        }
    }
    void ShowNetworkNotice(const std::string& text, bool) override { shownNotices.push_back(text); }
    // The game controller's reveal request, as the session sets it at the
    // start; the world takes it (TakeReveal) at its first tick, as the
    // game's world does through its shell link.
    void SetRevealMapRequest(bool on) override { revealMap = on; }
    bool TakeReveal() { return std::exchange(revealMap, false); }
    bool revealMap = false;
    std::string heldNotice;
    std::vector<std::string> shownNotices;

private:
    std::filesystem::path scenarioFolder_;
};

// The simulation's neighbours of a game process, for as long as it lives:
// fake links answering from `session`, the object types (definitions in
// `folder`), the random table, a path worker on request and a command sender.
class NetworkProcessWorld {
public:
    NetworkProcessWorld(const std::filesystem::path& folder, NetSession& session) : types_(BuiltInTypeServices(folder))
    {
        types_.Reset();
        SetObjectTypeTable(&types_);
        InstallGamestateMapHooks();
        GetScenarioRules().Reset();
        BuildGameRandomTable();
        ResetObjectIds();
        links.session.networkGameOpen = [&session] { return session.open() && !session.singleMachine(); };
        links.session.singleMachine = [&session] { return session.singleMachine(); };
        links.session.isHost = [&session] { return session.hosting(); };
        links.session.worldHeld = [&session] { return session.worldHeld(); };
        links.session.copyPlayerNamesToTribes = [&session] { session.CopyPlayerNamesToTribes(); };
        links.session.playerSlots = [&session](SessionPlayerSlots& slots) {
            if (session.singleMachine()) return false;
            DescribePlayerSlots(session.slotTable(), session.ownPlayer(), slots);
            return true;
        };
        InstallPathWorkerLinks(links.shell);
        SetCommandSender(&sender);
    }
    // The world, the path worker and the neighbours go.
    ~NetworkProcessWorld()
    {
        delete GetHexMap();
        if (PathWorker* worker = GetPathWorker()) {
            SetPathWorker(nullptr);
            delete worker;
        }
        SetCommandSender(nullptr);
        SetObjectTypeTable(nullptr);
    }
    NetworkProcessWorld(const NetworkProcessWorld&) = delete;
    NetworkProcessWorld& operator=(const NetworkProcessWorld&) = delete;

    FakeLinks links;
    CommandSender sender;

private:
    ObjectTypeTable types_;
};

// The server process of a test: hosts the handed-over session with
// `options` and runs its turn clock every `passMs`, by a clock `speedUp`
// times faster than the wall clock, until `quit` answers true.
inline int RunTestServerProcess(const platform::SessionTransportOptions& options, uint32_t speedUp, uint32_t passMs,
                                const std::function<bool()>& quit)
{
    NetSessionHost noWorld;
    NetSession session(&noWorld);
    session.SetTransportOptions(options);
    uint32_t now = platform::TimeMs();
    return NetSession::RunServerProcess(session, quit, [&] { return now += passMs * speedUp; }, passMs);
}

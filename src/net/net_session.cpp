#include "net/net_session.h"

#include <algorithm>

#include "core/log.h"
#include "net/turn_clock.h"
#include "platform/child_process.h"

namespace {
NetSession* g_netSession = nullptr;

constexpr int32_t kLocalBundleLimit = 500;
constexpr size_t kQueueReserve = 5000;
}  // namespace

NetSession* TheNetSession() { return g_netSession; }
void SetTheNetSession(NetSession* session) { g_netSession = session; }

NetSession::NetSession(NetSessionHost* host) : host_(host) { Reset(false); }

NetSession::~NetSession()
{
    Disconnect(false);
    Reset(false);
}

bool NetSessionHost::TransmitOnWindowThread(NetSession& session, const uint8_t* message, size_t size)
{
    return session.TransmitGameMessage(message, size);
}

void NetSession::ListHost::RegistrationTimedOut()
{
    // The network message box with the time-out belongs to the network
    // screens, which are not built yet.
    DebugPrint("List server: the game registration got no answer.\n");
}

void NetSession::Reset(bool keepSlots)
{
    // The server process lives only as long as its game process's session.
    if (serverProcess_ >= 0) {
        platform::EndChild(serverProcess_);
        serverProcess_ = -1;
    }
    listServer_.Stop();
    mapCode_ = 0;
    lobbied_ = false;
    for (std::string& line : statusLines_) line.clear();
    statusWindow_ = false;
    syncLost_ = false;
    syncSlots_.Reset();
    if (host_) host_->ResetTickReady();
    server_ = false;
    if (localTimer_ != 0 && host_) host_->KillTurnTimer(localTimer_);
    localTimer_ = 0;
    executeQueue_.clear();
    executeQueue_.shrink_to_fit();
    carryOver_.clear();
    carryOver_.shrink_to_fit();
    open_ = false;
    turn_ = -1;
    started_ = false;
    {
        std::lock_guard<std::mutex> lock(loopbackLock_);
        loopback_.clear();
        loopback_.shrink_to_fit();
    }
    bundleLimit_ = 0;
    readyCount_ = 0;
    readyPlayers_.clear();
    // A reset from inside the turn clock's own pass (a lost session found
    // while it receives) must not free the clock under it.
    retiredClock_ = std::move(clock_);
    hosting_ = false;
    ResetSessionData(keepSlots);
    if (host_) host_->ResetTickReady();
}

size_t NetSession::loopbackBytes() const
{
    std::lock_guard<std::mutex> lock(loopbackLock_);
    return loopback_.size();
}

void NetSession::AppendToExecuteQueue(const uint8_t* data, size_t size)
{
    executeQueue_.insert(executeQueue_.end(), data, data + size);
}

bool NetSession::ExecuteTurnCommands()
{
    if (executeQueue_.empty() || !host_) return true;
    carryOver_.clear();

    const uint32_t tick = host_->WorldTick();
    const uint8_t* data = executeQueue_.data();
    size_t pos = 0;
    size_t remaining = executeQueue_.size();
    bool corrupt = false;
    while (remaining > 0) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(data + pos, remaining, h)) {
            // A length below a header, or beyond what is left, can only be a
            // damaged stream: keeping it would stall every later command.
            DebugPrintf("Corrupt command stream: %u bytes discarded.\n", unsigned(remaining));
            remaining = 0;
            corrupt = true;
            break;
        }
        if (h.turn != -1 && !singleMachine() && uint32_t(h.turn) > tick) break;

        bool refused = false;
        if (h.type == kCmdPlayer) {
            PlayerCommand pc;
            if (ParseGameMessage(data + pos, remaining, pc) && pc.subCommand == kPlayerSyncValue)
                RunSyncTest(uint32_t(pc.value1));
            else
                refused = !host_->ExecuteCommand(data + pos, h);
        } else if (h.type >= kFirstCommandType) {
            refused = !host_->ExecuteCommand(data + pos, h);
        }
        if (refused) carryOver_.insert(carryOver_.end(), data + pos, data + pos + h.length);
        pos += h.length;
        remaining -= h.length;
    }
    carryOver_.insert(carryOver_.end(), data + pos, data + pos + remaining);

    if (!carryOver_.empty()) {
        executeQueue_.swap(carryOver_);
    } else {
        executeQueue_.clear();
    }
    carryOver_.clear();

    if (syncLost_ || (corrupt && !singleMachine() && open_)) host_->LeaveNetworkGame();
    return true;
}

void NetSession::RunSyncTest(uint32_t w)
{
    if (!host_ || !host_->WorldExists() || syncLost_) return;
    const uint32_t id = w >> 16;
    const uint32_t val = w & 0xFFFF;
    const uint32_t stored = syncSlots_.StoredValue(id);
    switch (syncSlots_.Submit(id, val, host_->PresentMachines(), host_->WorldTick())) {
    case SyncTestSlots::Result::Lost:
        DebugPrintf("Sync LOST:[%i]{%i}\n", int(id), int(val));
        syncLost_ = true;
        host_->OnSyncLost(id, stored, val);
        break;
    case SyncTestSlots::Result::OutOfSlots:
        DebugPrintf("Ran out of free Sync Test slots[%i]\n", int(id));
        break;
    default:
        break;
    }
}

bool NetSession::StartLocalPlay()
{
    if (!host_) return false;
    if (host_->TerrainEditMode()) host_->ClearCursorBusy();
    if (turn_ == -1) turn_ = 0;
    open_ = true;
    bundleLimit_ = kLocalBundleLimit;
    executeQueue_.clear();
    executeQueue_.reserve(kQueueReserve);
    carryOver_.clear();
    carryOver_.reserve(kQueueReserve);
    if (localTimer_ != 0) host_->KillTurnTimer(localTimer_);
    localTimer_ = host_->StartTurnTimer(host_->GameSpeedMs());
    if (localTimer_ == 0) localTimer_ = 1;  // a handle of 0 would mean "network mode"
    ReadyMessage ready;
    ready.playerId = -1;
    return SendGameMessage(BuildGameMessage(ready, turn_));
}

void NetSession::OnLocalTurnTimer()
{
    if (!open_ || !host_) return;
    if (host_->WorldExists() && host_->WorldHoldsTurns()) return;
    // While the terrain is edited the same turn is granted again, so the world
    // does not advance.
    const int32_t t = host_->TerrainEditMode() ? std::max(turn_, 1) : turn_ + 1;
    SendGameMessage(BuildGameMessage(TurnTickMessage{}, t));
}

void NetSession::RestartLocalTurnTimer()
{
    if (!singleMachine() || !host_) return;
    host_->KillTurnTimer(localTimer_);
    localTimer_ = host_->StartTurnTimer(host_->GameSpeedMs());
    if (localTimer_ == 0) localTimer_ = 1;
}

bool NetSession::SendGameMessage(const uint8_t* message, size_t size)
{
    // Network sends run on the thread that owns the transport.
    if (singleMachine() || server_ || !host_) return TransmitGameMessage(message, size);
    return host_->TransmitOnWindowThread(*this, message, size);
}

bool NetSession::TransmitGameMessage(const uint8_t* message, size_t size)
{
    GameMessageHeader h;
    if (!ReadGameMessageHeader(message, size, h)) return false;
    if (!singleMachine()) return TransmitNetworkMessage(message, h.length);
    std::vector<uint8_t> wrapped;
    const uint8_t* bytes = message;
    size_t n = h.length;
    if (h.type > 1000) {
        // Each command travels alone in a bundle stamped with the granted turn.
        wrapped = BuildRawGameMessage(kMsgBundle, turn_, message, h.length);
        bytes = wrapped.data();
        n = wrapped.size();
    }
    std::lock_guard<std::mutex> lock(loopbackLock_);
    loopback_.insert(loopback_.end(), bytes, bytes + n);
    return true;
}

void NetSession::ReceiveMessages()
{
    if (!open_) return;
    if (!singleMachine()) return ReceiveNetworkMessages();
    std::vector<uint8_t> batch;
    {
        std::lock_guard<std::mutex> lock(loopbackLock_);
        batch.swap(loopback_);
    }
    // Handled outside the lock: handling may send (and so append) again; such
    // messages wait for the next receive.
    if (!batch.empty()) HandleClientMessage(batch.data(), batch.size());
}

void NetSession::HandleClientMessage(const uint8_t* buffer, size_t size)
{
    if (!host_) return;
    size_t pos = 0;
    while (pos < size) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(buffer + pos, size - pos, h)) {
            DebugPrintf("Corrupt message stream: %u bytes discarded.\n", unsigned(size - pos));
            if (!singleMachine() && open_) host_->LeaveNetworkGame();
            return;
        }
        const uint8_t* m = buffer + pos;
        switch (h.type) {
        case kMsgReady: {
            ReadyMessage ready;
            if (ParseGameMessage(m, h.length, ready) && ready.playerId == -1) {
                turn_ = h.turn;
                started_ = true;
                host_->ResumePlay(turn_);
            }
            break;
        }
        case kMsgTurnTick:
            if (turn_ != -1 && uint32_t(turn_) > uint32_t(h.turn) && !host_->TerrainEditMode()) {
                // A grant older than one already taken means the streams have
                // parted; leave the network game rather than end the program.
                DebugPrintf("Stale turn %i after turn %i.\n", int(h.turn), int(turn_));
                host_->LeaveNetworkGame();
                return;
            }
            turn_ = h.turn;
            if (host_->WorldExists()) {
                host_->StoreLag(int32_t(uint32_t(turn_) - host_->WorldTick()));
                const std::vector<uint8_t> report = LagReportFor(turn_, host_->WorldTick());
                if (!singleMachine() && !report.empty()) SendGameMessage(report);
            }
            host_->SetTickReady();
            break;
        case kMsgBundle:
            AppendToExecuteQueue(m + kGameMessageHeaderSize, h.length - kGameMessageHeaderSize);
            break;
        default:
            // StartGame, Chat, Kick and PauseToggle belong to the network
            // screens and session, which are not built yet.
            break;
        }
        pos += h.length;
    }
}

std::vector<uint8_t> NetSession::LagReportFor(int32_t grantedTurn, uint32_t worldTick) const
{
    const int32_t lag = int32_t(uint32_t(grantedTurn) - worldTick);
    if (lag <= 2 || grantedTurn % 4 == 0) return {};
    LagReportMessage report;
    report.player = host_ ? host_->LocalPlayer() : 0;
    report.lag = lag;
    return BuildGameMessage(report);
}

bool NetSession::SendConsoleLine(const char* text)
{
    if (!text) return true;
    ConsoleLineMessage line;
    line.text = text;
    return SendGameMessage(BuildGameMessage(line));
}

bool NetSession::SendSyncValue(uint32_t tick, int32_t randomValue)
{
    PlayerCommand pc;
    pc.subCommand = kPlayerSyncValue;
    pc.value1 = int32_t(((tick & 0xFFFF) << 16) | (uint32_t(randomValue) & 0xFFFF));
    pc.value2 = 0;
    return SendGameMessage(BuildGameMessage(pc));
}

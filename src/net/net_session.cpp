#include "net/net_session.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>

#include "core/game_random.h"
#include "core/log.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "files/file_check.h"
#include "net/connection_kind_id.h"
#include "net/turn_clock.h"
#include "platform/child_process.h"
#include "platform/thread.h"

namespace {
// Chat names players 0 (everybody) to 8.
constexpr int32_t kChatSlots = 9;
NetSession* g_netSession = nullptr;

constexpr int32_t kLocalBundleLimit = 500;
constexpr size_t kQueueReserve = 5000;
constexpr size_t kTribeNameLimit = 29;
// A player's name as a tribe takes it: names longer than a tribe's name
// field leave the tribe's name as it is (empty).
std::string TribeName(const std::string& name) { return name.size() <= kTribeNameLimit ? name : std::string(); }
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
    DebugPrint("List server: the game registration got no answer.\n");
    if (session_.host_) session_.host_->ListServerRegistrationTimedOut();
}

void NetSession::Reset(bool keepSlots)
{
    // The turn timer ticks on the window thread and reads the session: it
    // stops before anything it reads is reset.
    if (localTimer_ != 0 && host_) host_->KillTurnTimer(localTimer_);
    localTimer_ = 0;
    // The game option ends with the session that set it up: the host's
    // reveal choice must not reach this machine's next game, whichever way
    // it left the network game. A session never opened (a host's server
    // that could not start) leaves the set-up screens' choice as it stands.
    if (host_ && (open_ || serverProcess_ >= 0)) host_->SetRevealMapRequest(false);
    // The server process lives only as long as its game process's session.
    if (serverProcess_ >= 0) {
        platform::EndChild(serverProcess_);
        serverProcess_ = -1;
    }
    listServer_.Stop();
    startPending_ = false;
    startAccepted_ = false;
    lastPlayerLeft_ = false;
    lastFreedSlots_ = 0;
    syncChecksPassed_ = 0;
    turnClockNow_ = 0;
    frozenEffectsLevel_ = -1;
    if (host_) host_->RestoreOwnEffectsLevel();
    {
        std::lock_guard<std::mutex> lock(outboxLock_);
        outbox_.clear();
    }
    mapCode_ = 0;
    lobbied_ = false;
    for (std::string& line : statusLines_) line.clear();
    statusWindow_ = false;
    syncLost_ = false;
    worldHeld_ = false;
    leaveAfterTestOf_ = -1;
    leaveDue_ = false;
    endHeld_ = false;
    endHeldSince_ = 0;
    syncSlots_.Reset();
    if (host_) host_->ResetTickReady();
    server_ = false;
    ResetGrantSchedule();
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
    strayStartReported_ = strayGrantReported_ = strayBundleReported_ = false;
    // A reset from inside the turn clock's own pass (a lost session found
    // while it receives) must not free the clock under it.
    retiredClock_ = std::move(clock_);
    hosting_ = false;
    handedHost_ = false;
    serverSlot_ = -1;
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
                RunSyncTest(uint32_t(pc.value1), pc.value2);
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

    if (syncLost_ || (corrupt && !singleMachine() && open_)) {
        host_->LeaveNetworkGame();
    } else if (leaveDue_) {
        leaveDue_ = false;
        leaveAfterTestOf_ = -1;
        host_->LeaveNetworkGame();
    }
    return true;
}

void NetSession::LeaveGameAfterEndTest()
{
    if (!host_ || singleMachine() || !started_) {
        LeaveGame();
        return;
    }
    if (leaveAfterTestOf_ < 0) leaveAfterTestOf_ = host_->WorldTick();
}

bool NetSession::HoldsEndOfGame(uint32_t nowMs)
{
    if (leaveAfterTestOf_ < 0 || !started_) return false;
    if (!endHeld_) {
        endHeld_ = true;
        endHeldSince_ = nowMs;
    }
    return nowMs - endHeldSince_ < kEndLeaveHoldMs;
}

void NetSession::RunSyncTest(uint32_t w, int32_t reporter)
{
    if (!host_ || !host_->WorldExists() || syncLost_) return;
    const uint32_t id = w >> 16;
    const uint32_t val = w & 0xFFFF;
    const uint32_t stored = syncSlots_.StoredValue(id);
    switch (syncSlots_.Submit(id, val, reporter, host_->PresentMachines(), host_->WorldTick())) {
    case SyncTestSlots::Result::Lost:
        ReportSyncLoss({id, stored, val});
        break;
    case SyncTestSlots::Result::Passed: {
        ++syncChecksPassed_;
        // The tick the test was taken at: the latest one at or before this
        // tick whose low bits are its id.
        const uint32_t now = host_->WorldTick();
        const uint32_t testTick = now - ((now - id) & 0xFFFF);
        if (leaveAfterTestOf_ >= 0 && testTick >= uint64_t(leaveAfterTestOf_)) leaveDue_ = true;
        host_->OnSyncPassed(id);
        break;
    }
    case SyncTestSlots::Result::OutOfSlots:
        DebugPrintf("Ran out of free Sync Test slots[%i]\n", int(id));
        break;
    case SyncTestSlots::Result::Repeated:
        DebugPrintf("Sync value [%i] of player %i counted already: ignored.\n", int(id), int(reporter));
        break;
    case SyncTestSlots::Result::NoSuchTest:
        DebugPrintf("Sync value [%i] of player %i names no recent test: ignored.\n", int(id), int(reporter));
        break;
    default:
        break;
    }
}

void NetSession::ReportSyncLoss(const SyncLoss& loss)
{
    DebugPrintf("Sync LOST:[%i]{%i}\n", int(loss.id), int(loss.value));
    syncLost_ = true;
    if (!host_) return;
    host_->OnSyncLost(loss.id, loss.stored, loss.value);
    // The numbers go to the message log; the dialog that says the game is
    // over for this machine comes as it leaves.
    const char* lost = GetText(ToUnderlying(TextId::SyncLostNumbers));
    host_->ShowNetworkNotice(std::string(lost) + " " + std::to_string(loss.id) + ", " + std::to_string(loss.stored) +
                                 ", " + std::to_string(loss.value),
                             false);
}

bool NetSession::FindQueuedSyncLoss(SyncLoss& loss) const
{
    if (!host_ || !host_->WorldExists() || syncLost_ || singleMachine()) return false;
    SyncTestSlots slots = syncSlots_;
    int machines = host_->PresentMachines();
    std::array<bool, kSessionSlots> departed{};
    const uint32_t tick = host_->WorldTick();
    GameMessageHeader h;
    for (size_t pos = 0; pos < executeQueue_.size() &&
                         ReadGameMessageHeader(executeQueue_.data() + pos, executeQueue_.size() - pos, h);
         pos += h.length) {
        PlayerCommand pc;
        if (h.type != kCmdPlayer || !ParseGameMessage(executeQueue_.data() + pos, h.length, pc)) continue;
        // A departure executed before a value lowers the count of machines
        // its test waits for, as it does in the world.
        if (pc.subCommand == kPlayerDeparted && pc.value1 >= 1 && pc.value1 < kSessionSlots &&
            !departed[size_t(pc.value1)] && host_->SlotPlayedByPerson(pc.value1)) {
            departed[size_t(pc.value1)] = true;
            machines = std::max(1, machines - 1);
            continue;
        }
        if (pc.subCommand != kPlayerSyncValue) continue;
        // A value executes at its stamped turn, or at once when that has passed.
        const uint32_t at = h.turn == -1 ? tick : std::max(tick, uint32_t(h.turn));
        const uint32_t id = uint32_t(pc.value1) >> 16;
        const uint32_t stored = slots.StoredValue(id);
        if (slots.Submit(id, uint32_t(pc.value1) & 0xFFFF, pc.value2, machines, at) == SyncTestSlots::Result::Lost) {
            loss = {id, stored, uint32_t(pc.value1) & 0xFFFF};
            return true;
        }
    }
    return false;
}

bool NetSession::StartLocalPlay()
{
    if (!host_) return false;
    if (host_->TerrainEditMode()) host_->ClearCursorBusy();
    if (turn_ == -1) turn_ = 0;
    open_ = true;
    worldHeld_ = false;
    bundleLimit_ = kLocalBundleLimit;
    executeQueue_.clear();
    executeQueue_.reserve(kQueueReserve);
    carryOver_.clear();
    carryOver_.reserve(kQueueReserve);
    if (localTimer_ != 0) host_->KillTurnTimer(localTimer_);
    ResetGrantSchedule();
    timerPeriodMs_ = std::max<uint32_t>(host_->GameSpeedMs(), 1);
    turnPeriodMs_ = timerPeriodMs_;
    const uint32_t timer = host_->StartTurnTimer(timerPeriodMs_);
    localTimer_ = timer != 0 ? timer : 1;  // a handle of 0 would mean "network mode"
    ReadyMessage ready;
    ready.playerId = -1;
    return SendGameMessage(BuildGameMessage(ready, turn_));
}

void NetSession::PublishWorld()
{
    if (!host_) return;
    const bool exists = host_->WorldExists();
    worldTick_ = exists ? host_->WorldTick() : 0;
    worldHoldsTurns_ = exists && host_->WorldHoldsTurns();
    worldExists_ = exists;
}

void NetSession::OnLocalTurnTimer()
{
    if (!open_ || !host_ || worldHeld_) return;
    if (worldExists_ && worldHoldsTurns_) return;
    // While the terrain is edited the same turn is granted again, so the world
    // does not advance. Otherwise the turn after the last one granted, which
    // may still wait in the loop-back.
    const int32_t t = host_->TerrainEditMode() ? std::max(turn_, 1) : NextTurnToGrant();
    if (!SendGameMessage(BuildGameMessage(TurnTickMessage{}, t))) return;
    grantsInFlight_ += 1;
    lastGrantSent_ = t;
}

void NetSession::GrantDueTurns(uint32_t now)
{
    // The schedule has one thread: the first pass after it was set up names it.
    const uint32_t self = platform::CurrentThreadId();
    if (scheduleThread_ == 0) scheduleThread_ = self;
    assert(scheduleThread_ == self && "the turn schedule runs on one thread");
    if (restartSchedule_.exchange(false)) {
        // The speed changed: the schedule starts afresh at the new period,
        // and the timer looks as often as that period needs.
        grantScheduled_ = false;
        const uint32_t period = std::max<uint32_t>(turnPeriodMs_, 1);
        if (host_ && localTimer_ != 0 && period != timerPeriodMs_) {
            timerPeriodMs_ = period;
            host_->KillTurnTimer(localTimer_);
            const uint32_t timer = host_->StartTurnTimer(period);
            localTimer_ = timer != 0 ? timer : 1;
        }
    }
    if (!open_ || !host_ || worldHeld_ || (worldExists_ && worldHoldsTurns_)) {
        // Play resumes on a schedule of its own, not owing the pause.
        grantScheduled_ = false;
        return;
    }
    const uint32_t period = std::max<uint32_t>(turnPeriodMs_, 1);
    if (!grantScheduled_) {
        grantScheduled_ = true;
        nextGrantMs_ = now;
    }
    bool granted = false;
    while (int32_t(now - nextGrantMs_) >= 0) {
        const int32_t next = NextTurnToGrant();
        if (!host_->TerrainEditMode() && worldExists_ && int32_t(uint32_t(next) - worldTick_) > kMaxTurnLead) {
            // The world cannot keep up: the turns it could not take are
            // dropped, and the schedule goes on from now.
            nextGrantMs_ = now + period;
            break;
        }
        const int32_t before = grantsInFlight_;
        OnLocalTurnTimer();
        if (grantsInFlight_ == before) break;
        granted = true;
        nextGrantMs_ += period;
    }
    if (granted) host_->TurnGrantWaiting();
}

void NetSession::ResetGrantSchedule()
{
    grantScheduled_ = false;
    nextGrantMs_ = 0;
    grantsInFlight_ = 0;
    lastGrantSent_ = -1;
    scheduleThread_ = 0;
    restartSchedule_ = false;
}

void NetSession::RestartLocalTurnTimer()
{
    if (!singleMachine() || !host_) return;
    // Read here, on the thread that changed the speed; the timer's own
    // thread does the rest at its next pass.
    turnPeriodMs_ = std::max<uint32_t>(host_->GameSpeedMs(), 1);
    restartSchedule_ = true;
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
    if (h.type > kFirstCommandType) {
        // Each command travels alone in a bundle stamped with the granted turn.
        wrapped = BuildRawGameMessage(kMsgBundle, turn_, message, h.length);
        bytes = wrapped.data();
        n = wrapped.size();
    }
    std::lock_guard<std::mutex> lock(loopbackLock_);
    loopback_.insert(loopback_.end(), bytes, bytes + n);
    return true;
}

bool NetSession::PostGameMessage(const std::vector<uint8_t>& message)
{
    if (singleMachine() || server_ || !open_) return SendGameMessage(message);
    std::lock_guard<std::mutex> lock(outboxLock_);
    outbox_.insert(outbox_.end(), message.begin(), message.end());
    return true;
}

void NetSession::FlushOutbox()
{
    std::vector<uint8_t> pending;
    {
        std::lock_guard<std::mutex> lock(outboxLock_);
        pending.swap(outbox_);
    }
    GameMessageHeader h;
    for (size_t pos = 0; pos < pending.size() && ReadGameMessageHeader(pending.data() + pos, pending.size() - pos, h);
         pos += h.length)
        TransmitGameMessage(pending.data() + pos, h.length);
}

void NetSession::ReceiveMessages()
{
    if (!open_) {
        // The hosting game process joins once its server tells it the
        // session it hosts.
        if (serverProcess_ >= 0 && guidParts_ < 11) TakeHostedSession();
        return;
    }
    if (!singleMachine()) {
        FlushOutbox();
        return ReceiveNetworkMessages();
    }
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
            if (!ParseGameMessage(m, h.length, ready) || ready.playerId != -1) break;
            int32_t turn = h.turn;
            if (!singleMachine()) {
                // The server opens a network game's play once, at the start
                // turn every world of it begins at; the turn a Ready names is
                // not taken on trust.
                if (started_) {
                    if (!strayStartReported_) DebugPrintf("A second start of play (turn %d) dropped.\n", int(h.turn));
                    strayStartReported_ = true;
                    break;
                }
                if (turn != kStartTurn)
                    DebugPrintf("Play opens at turn %d, not at turn %d as the server's Ready says.\n", int(kStartTurn),
                                int(turn));
                turn = kStartTurn;
            }
            host_->CloseLobby();
            ResumeFromServer(turn);
            break;
        }
        case kMsgStartGame: {
            StartGameMessage start;
            if (!ParseGameMessage(m, h.length, start)) break;
            host_->SetCursorBusy();
            startPending_ = true;
            host_->CloseLobby();
            StartNetGame(start, true);
            break;
        }
        case kMsgChat: {
            // A peer's chat is checked before use: its length, and player
            // numbers within the nine slots; the text always ends in its field.
            ChatMessage chat;
            if (!ParseGameMessage(m, h.length, chat) || chat.sender < 0 || chat.sender >= kChatSlots ||
                chat.recipient < 0 || chat.recipient >= kChatSlots) {
                static std::atomic<bool> reported{false};
                if (!reported.exchange(true))
                    DebugPrintf("A chat message of %u bytes from player %d to %d was dropped.\n", unsigned(h.length),
                                int(chat.sender), int(chat.recipient));
                break;
            }
            if (chat.recipient != 0 && chat.recipient != host_->LocalPlayer()) break;
            host_->ShowChat(chat.sender, chat.text);
            break;
        }
        case kMsgKick: {
            KickMessage kick;
            if (!ParseGameMessage(m, h.length, kick) || server_ || ownPlayer_ == kNoPlayer ||
                uint32_t(kick.playerId) != ownPlayer_)
                break;
            // Kicked: out of the session, back at the multiplayer menu; the
            // rest of this batch is no longer ours.
            if (transport_) transport_->DestroyPlayer(ownPlayer_);
            ownPlayer_ = kNoPlayer;
            Reset(false);
            connectionKind_ = ToUnderlying(ConnectionKindId::None);
            host_->CloseLobby();
            host_->ReturnToMultiplayerMenu();
            // Told in a box over the menu and in the log: without it the
            // player would find itself back at the menu with no word why.
            host_->ShowNetworkNotice(
                TextOr(ToUnderlying(TextId::RemovedByHost), "The host has removed you from the network game."), true);
            return;
        }
        case kMsgPauseToggle:
            if (!host_->WorldExists()) break;
            if (host_->WorldMode() == 3) host_->PauseWithDialog();
            else if (host_->WorldMode() == 5) host_->ClosePauseDialog();
            break;
        case kMsgTurnTick:
            // Turns are granted to a network game once its play has opened.
            if (!singleMachine() && !started_) {
                if (!strayGrantReported_) DebugPrintf("Turn %d granted before play opened: dropped.\n", int(h.turn));
                strayGrantReported_ = true;
                break;
            }
            if (turn_ != -1 && uint32_t(turn_) > uint32_t(h.turn) && !host_->TerrainEditMode()) {
                // A grant older than one already taken means the streams have
                // parted; leave the network game rather than end the program.
                DebugPrintf("Stale turn %i after turn %i.\n", int(h.turn), int(turn_));
                host_->LeaveNetworkGame();
                return;
            }
            // The server grants the start turn and then every turn after the
            // one before. A grant of any other turn has parted from this
            // world too: -1 would have it tick for good, and a turn far
            // ahead would have it catch up on as many ticks.
            if (!singleMachine() && h.turn != turn_ && (turn_ == INT32_MAX || h.turn != turn_ + 1)) {
                DebugPrintf("Turn %i granted after turn %i: the server's turns have parted from this machine's.\n",
                            int(h.turn), int(turn_));
                host_->LeaveNetworkGame();
                return;
            }
            turn_ = h.turn;
            if (grantsInFlight_ > 0) grantsInFlight_ -= 1;
            if (host_->WorldExists()) {
                host_->StoreLag(int32_t(uint32_t(turn_) - host_->WorldTick()));
                const std::vector<uint8_t> report = LagReportFor(turn_, host_->WorldTick());
                if (!singleMachine() && !report.empty()) SendGameMessage(report);
            }
            host_->SetTickReady();
            break;
        case kMsgBundle:
            // A network game's commands come with its turns.
            if (!singleMachine() && !started_) {
                if (!strayBundleReported_) DebugPrintf("Commands for turn %d before play opened: dropped.\n", int(h.turn));
                strayBundleReported_ = true;
                break;
            }
            AppendToExecuteQueue(m + kGameMessageHeaderSize, h.length - kGameMessageHeaderSize);
            break;
        default:
            // Reserved5, LagReport and the rest mean nothing to a client.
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
    // Whose value it is: the server passes it on only from that player.
    pc.value2 = host_ ? host_->LocalPlayer() : 0;
    return SendGameMessage(BuildGameMessage(pc));
}

bool NetSession::SendStartRequest(uint8_t request)
{
    if (turn_ == -1) turn_ = 0;
    if (localTimer_ != 0 && host_) host_->KillTurnTimer(localTimer_);
    localTimer_ = 0;
    StartGameMessage start;
    start.request = request;
    return SendGameMessage(BuildGameMessage(start));
}

bool NetSession::StartNetGame(const StartGameMessage& start, bool network)
{
    SeedLocalRandom(start.seed);
    if (!host_) return false;
    if (network) {
        if (lobbied_ && !hosting_) SendLobbyStart();
        host_->ShowLoadingProgress(0.01f);
        UpdateSessionData();
        // Every machine creates its objects at the level the session set,
        // whatever is chosen here during the game.
        frozenEffectsLevel_ = slotTable_.effectsLevel;
    }
    const std::string& scenario = slotTable_.scenario;
    // The name comes from another machine: it may only name a file inside
    // the scenario folder.
    const bool bare = !network || IsBareFileName(scenario);
    if (!bare) DebugPrintf("Scenario name refused: %s is not a bare file name.\n", scenario.c_str());
    if (!bare || !host_->LoadScenario(scenario, network)) {
        frozenEffectsLevel_ = -1;
        host_->EndGameToMenus();
        if (network && !bare) LeaveGame();
        return false;
    }
    listServer_.Stop();
    if (network) {
        // Every machine plays by the game flags of the table it just read,
        // the host's own included: the map revealed or not from the first
        // tick on, the same everywhere. Set no earlier: a machine that joins
        // and leaves before the start keeps none of it for its next game.
        TakeAllowedChoices(uint32_t(slotTable_.options));
        host_->SetRevealMapRequest((slotTable_.options & 0x80) != 0);
    }
    ReadyWorldForPlay(network);
    if (network) {
        ReadyMessage ready;
        ready.playerId = int32_t(ownPlayer_);
        SendGameMessage(BuildGameMessage(ready));
        host_->ShowLoadingProgress(100.0f);
    }
    return true;
}

void NetSession::BeginLocalGame(const StartGameMessage& start)
{
    SeedLocalRandom(start.seed);
    listServer_.Stop();
}

bool NetSession::LoadLocalGame(const std::string& scenario)
{
    if (!host_) return false;
    // One player, nothing waiting to start.
    slotTable_.scenario = scenario;
    slotTable_.clients = 1;
    slotTable_.maxClients = 0;
    if (!host_->LoadScenario(slotTable_.scenario, false)) {
        host_->EndGameToMenus();
        return false;
    }
    ReadyWorldForPlay(false);
    return true;
}

void NetSession::ReadyWorldForPlay(bool network)
{
    host_->PrepareWorld(network);
    NamePlayers(network);
    host_->FinishWorldForPlay();
}

void NetSession::NamePlayers(bool network)
{
    if (!host_) return;
    const char* computer = GetText(ToUnderlying(TextId::DefaultTribeName));
    const std::string absentName = TribeName(computer ? computer : "");
    for (int slot = 0; slot < kSessionSlots; ++slot) host_->SetSlotPlayer(slot, false, absentName);
    if (!network) {
        host_->SetSlotPlayer(1, true, TribeName(slotTable_.slots[1].name));
        host_->SetLocalPlayerSlot(1);
        return;
    }
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        const PlayerSlot& s = slotTable_.slots[size_t(slot)];
        if (!s.HasPlayer()) continue;
        host_->SetSlotPlayer(slot, true, TribeName(s.name));
        if (s.playerId == ownPlayer_) host_->SetLocalPlayerSlot(slot);
    }
}

void NetSession::CopyPlayerNamesToTribes() { NamePlayers(true); }

void NetSession::ResumeFromServer(int32_t turn)
{
    if (!host_) return;
    if (!host_->WorldExists()) {
        host_->EndGameToMenus();
        return;
    }
    startPending_ = false;
    if (host_->TerrainEditMode()) host_->ClearCursorBusy();
    host_->OpenGamePanels();
    turn_ = turn;
    started_ = true;
    serverSlot_ = -1;
    for (int slot = 1; slot < kSessionSlots && serverSlot_ < 0; ++slot) {
        const PlayerSlot& s = slotTable_.slots[size_t(slot)];
        if (s.host && s.HasPlayer()) serverSlot_ = slot;
    }
    host_->ResumePlay(turn_);
    if (turn_ > 2) host_->ClearCursorBusy();
    listServer_.Stop();
}

// No lobby program can launch the game on this system, so the lobby state
// never becomes set and every lobby step answers as a normal start does.
bool NetSession::DetectLobbyLaunch()
{
    lobbied_ = false;
    return false;
}

bool NetSession::JoinFromLobby() { return false; }

bool NetSession::SendLobbyStageStart() { return false; }

bool NetSession::SendLobbyStart() { return false; }

bool NetSession::SendLobbyEnd() { return false; }

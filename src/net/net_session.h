// The one network session of a process: the turn state, the execute queue of
// the lockstep turns, the synchronisation test and, in single-machine play, the
// loop-back buffer and the local turn timer; in a network game the session
// transport, the players and the slot table the server publishes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "net/connection_kind_id.h"
#include "net/game_messages.h"
#include "net/net_game_settings.h"
#include "net/list_server_client.h"
#include "net/session_slots.h"
#include "net/sync_test.h"
#include "platform/session_transport.h"

class NetSession;
class TurnClock;

// What the session needs of the rest of the game. The answers given here are
// those of a machine with no world, no window and no timer; the game
// supplies the real ones, and a test overrides only what it looks at.
class NetSessionHost {
public:
    virtual ~NetSessionHost() = default;

    // The world's state, read on the world's own thread; the turn timer
    // sees it only as NetSession::PublishWorld hands it over.
    virtual bool WorldExists() const { return false; }
    virtual uint32_t WorldTick() const { return 0; }
    // The world is paused or re-rendering: the local timer grants no turn.
    virtual bool WorldHoldsTurns() const { return false; }
    virtual bool TerrainEditMode() const { return false; }
    // The game speed: milliseconds per turn, 50..200.
    virtual uint32_t GameSpeedMs() const { return 100; }
    // Machines present in the game, for the synchronisation test.
    virtual int PresentMachines() const { return 1; }
    // The local player's index, which a client's lag report names.
    virtual int32_t LocalPlayer() const { return 0; }
    // Clears the mouse cursor's busy flag.
    virtual void ClearCursorBusy() {}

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

    // A timer for turns of `periodMs` on the thread that runs the session's
    // messages; it calls NetSession::GrantDueTurns at least once a period.
    // Returns a non-zero handle.
    virtual uint32_t StartTurnTimer(uint32_t periodMs)
    {
        (void)periodMs;
        return 1;
    }
    virtual void KillTurnTimer(uint32_t handle) { (void)handle; }
    // The local timer has put a turn into the loop-back: whoever receives
    // for the world should look now rather than at its next pass.
    virtual void TurnGrantWaiting() {}

    // Reports of the synchronisation test.
    virtual void OnSyncLost(uint32_t id, uint32_t stored, uint32_t value) { (void)id, (void)stored, (void)value; }
    // Every present machine's value for test `id` arrived and matched.
    virtual void OnSyncPassed(uint32_t id) { (void)id; }
    // Leaves the network game (on the window thread) and continues alone.
    virtual void LeaveNetworkGame() {}

    // ---- network session ----
    // Runs the transmit of a network message on the thread that owns the
    // transport and returns its result; the default transmits on the calling
    // thread (no window thread).
    virtual bool TransmitOnWindowThread(NetSession& session, const uint8_t* message, size_t size);
    // The slot table's effects level, adopted for the network game.
    virtual void AdoptEffectsLevel(uint8_t level) { (void)level; }
    // The session is over: the player's own effects level comes back.
    virtual void RestoreOwnEffectsLevel() {}
    // The request to reveal the whole map at the first tick (bit 7 of the
    // session's game flags), handed to every machine as its network game
    // starts.
    virtual void SetRevealMapRequest(bool on) { (void)on; }
    // The world came from a saved game.
    virtual bool WorldIsSavedGame() const { return false; }
    // A player slot of the world becomes present or absent, its tribe named
    // `tribeName` (empty: the name stays).
    virtual void SetSlotPlayer(int slot, bool present, const std::string& tribeName)
    {
        (void)slot, (void)present, (void)tribeName;
    }
    virtual void SetLocalPlayerSlot(int slot) { (void)slot; }
    virtual int LocalPlayerSlot() const { return 1; }
    // A system line in the message log and, with `dialog`, a message dialog.
    virtual void ShowNetworkNotice(const std::string& text, bool dialog) { (void)text, (void)dialog; }
    // Back to the main menu's multiplayer page, the lobby closed.
    virtual void ReturnToMultiplayerMenu() {}
    // The lobby opens once the host's own player has joined.
    virtual void OpenLobby() {}
    // The host's game registration with the list server went unanswered.
    virtual void ListServerRegistrationTimedOut() {}
    virtual void CloseConnectScreen() {}
    // The server process's message loop ends.
    virtual void QuitServerProcess() {}

    // ---- the start of a network game (client) ----
    virtual void SetCursorBusy() {}
    // The lobby screen closes.
    virtual void CloseLobby() {}
    // The loading screen opens when needed and shows `progress` (0..100).
    virtual void ShowLoadingProgress(float progress) { (void)progress; }
    // Loads the scenario `name` (a bare file name inside the scenario
    // folder) as the game to play; false when it cannot be loaded.
    virtual bool LoadScenario(const std::string& name, bool network) { return (void)name, (void)network, false; }
    // A game that could not start: every panel closes and the game ends
    // back to the menus.
    virtual void EndGameToMenus() {}
    // The loaded world waits for play (mode 1) and knows whether it is a
    // network game.
    virtual void PrepareWorld(bool network) { (void)network; }
    // The local fog from the local player's exploration and the display
    // depth of the art set, once the players are named.
    virtual void FinishWorldForPlay() {}
    // Play opens: the loading screen closes, the in-game panels open and
    // the window comes to the front.
    virtual void OpenGamePanels() {}
    // The world's mode: 3 running, 5 paused, -1 no world.
    virtual int32_t WorldMode() const { return -1; }
    // The server paused the game: the pause dialog opens and the world pauses.
    virtual void PauseWithDialog() {}
    // The server resumed: the pause dialog closes, which runs the world again.
    virtual void ClosePauseDialog() {}
    // The host's role has come to this machine during play: its computer
    // players start from the records they hold, which no machine but the
    // old host kept up; references to objects gone since are dropped.
    virtual void TakeOverComputerPlayers() {}
    // A person plays player slot `slot` (1..8) in the world.
    virtual bool SlotPlayedByPerson(int slot) const { return (void)slot, false; }
    // The network game has ended on this machine with its world in play (the
    // host's machine is gone): the world stops where it stood and stays so
    // until the game ends, it counts as this machine's own game from now
    // on (it may be saved), and `notice` says what happened in the message
    // log and a dialog.
    virtual void HoldWorldAfterNetworkGame(const std::string& notice) { (void)notice; }
    // A chat line from the player in `senderSlot`, shown in the message log.
    virtual void ShowChat(int32_t senderSlot, const std::string& text) { (void)senderSlot, (void)text; }
};

class NetSession {
public:
    explicit NetSession(NetSessionHost* host = nullptr);
    ~NetSession();

    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    void SetHost(NetSessionHost* host) { host_ = host; }

    // Returns the session to idle: turn -1, not open, no queues, no timer;
    // without keepSlots the transport is closed and the slot table cleared.
    void Reset(bool keepSlots);
    // Destroys the own player and resets.
    void Disconnect(bool keepSlots);

    // ---- connections and discovery ----
    // Frees the addresses and sets the TCP/IP provider's own address; checks
    // kinds 0, 1 and 4. Called when the multiplayer screens open.
    bool Initialize();
    bool CreateTransport();
    // Destroys the own player (and on the server the players group) and
    // closes the transport.
    void Close();
    bool InitializeConnection(int kind);
    bool SetTcpIpAddress(const char* text);
    bool SetLanAddress();
    bool SetSerialAddress(int32_t port, int32_t baud, int32_t stopBits, int32_t parity, int32_t flow);
    bool SetModemAddress(const char* text);
    // Builds the address of `kind` from its one element (host text for the
    // network kinds); true at once while a session is open.
    bool BuildAddress(int kind, const std::string& element);
    // Sets the address of `kind` as it stands (the server process's
    // handed-over address of kind 0); it is checked again on first use.
    void SetConnectionAddress(int kind, const std::vector<uint8_t>& address);
    bool EnumerateSessions(int kind, bool connectOnly);
    bool FindAndJoinSession(int kind);
    bool JoinListedSession(const platform::SessionDesc* session);
    bool JoinSession(const platform::SessionDesc* session);
    bool HostSession(const platform::SessionDesc* session);
    // The server process's set-up: queues, then connect over the address of
    // kind 0 and host the session.
    bool StartNetworkThread(bool server);
    // The hosting game process starts its server process (this program
    // with the word "server") and hands it the address of `kind`, the slot
    // table, the status window flag and the map code. False for a kind
    // outside 0..4, an address too long for the block, or a server process
    // that cannot be started or ends before it has read the block. While
    // the server it launched runs, it starts no other and answers true.
    bool LaunchServerProcess(int kind);
    // The server process takes what its game process handed over: the
    // address (as kind 0), the slot table and the two settings. False when
    // no block is there or it does not read.
    bool ReadServerHandoff();
    // The process id of the launched server process; -1 when none.
    int32_t serverProcess() const { return serverProcess_; }
    // How long the launch waits for the server process to take its block.
    void SetServerLaunchTimeout(uint32_t ms) { serverLaunchTimeout_ = ms; }
    // The name of hand-over block `index` (0..2) of the game process `pid`.
    static std::string ServerHandoffName(int index, int32_t pid);
    // The name of the block in which the server answers the game process `pid`.
    static std::string HostedSessionName(int32_t pid);
    // The server process tells its game process the hosted session: the
    // eleven identifier parts and the address it answers on, in the block
    // named after the game process. False when it cannot be written.
    bool PublishHostedSession();
    // The hosting game process takes what its server published and joins
    // (ReceiveSessionGuidPart); false while nothing is published.
    bool TakeHostedSession();
    // The server process's main routine: reads the hand-over, hosts the
    // session and runs the turn clock every `passMs` (20) by the clock
    // `now` (the millisecond clock when empty) until `quit` answers true,
    // the game process that started it is gone (unless a game goes on
    // among two machines or more) or the session has shut down; then shuts the server down. 0, or 1 when the hand-over is
    // missing or bad.
    static int32_t RunServerProcess(NetSession& session, const std::function<bool()>& quit,
                                    const std::function<uint32_t()>& now = {}, uint32_t passMs = 20);
    // Takes one part (1..11) of the hosted session's instance identifier;
    // the eleventh counted part joins that session.
    void ReceiveSessionGuidPart(uint32_t value, int part);
    // Part 1..11 of an instance identifier as the server posts it: 1 the
    // first four bytes, 2 and 3 two bytes each, 4..11 one byte each.
    static uint32_t SessionGuidPart(const platform::SessionGuid& guid, int part);
    // Identifies the game's sessions; every build shares it.
    static const platform::SessionGuid& ApplicationGuid();

    // ---- players and slot table ----
    // Creates this machine's player in the joined session; false without a
    // name or a transport. True with nothing created when it has one.
    bool CreateLocalPlayer(const std::string& name, int32_t race, int32_t religion, int32_t colour);
    bool StartServerSession();
    void ResetSessionData(bool keepSlots);
    void UpdateSessionData();
    void ApplySlotRequest(uint32_t playerId, const uint8_t* data, size_t size);
    void RequestSlot(int slot, int32_t race, int32_t religion);
    void SendSlotText(const char* text);
    void RemoveSlotPlayer(int slot);
    bool LoadNetworkSettings(bool serialOnly);
    bool SaveNetworkSettings(bool serialOnly);
    // Leaves the network game (the lobby, a failed synchronisation test,
    // the player's own choice): text 497 is shown, and with a world in play
    // the game goes on on this machine alone.
    void LeaveGame();
    // The end test at the world's current tick has ended the game for this
    // machine (its end-of-game screen opens): it leaves the network game,
    // through the game's LeaveNetworkGame, once a synchronisation test of
    // that tick or a later one has passed here. Every machine still in the
    // game sends its value for a test just before its own end test at that
    // tick, so by then each has run it: none loses the session, and with it
    // its own result, before its world has come as far. A session that
    // ends first ends it as ever. Outside play in a network game it leaves
    // at once. The world's own thread.
    void LeaveGameAfterEndTest();
    // Whether the player's end of this game (Quit or End Game, or anything
    // that resets this session and so ends this host's server) must wait at
    // millisecond time `nowMs`: while the leave LeaveGameAfterEndTest holds
    // is pending, a machine behind still needs this one's server and turns
    // to come as far as its own end test. The world goes on meanwhile. The
    // wait lasts at most kEndLeaveHoldMs from the first ask, so that a
    // machine gone silent cannot keep this one in the game. The world's
    // own thread.
    bool HoldsEndOfGame(uint32_t nowMs);
    // As long as a machine may stay silent before the session counts it as
    // gone.
    static constexpr uint32_t kEndLeaveHoldMs = 15000;
    // The network game ended on this machine, its world held where it stood
    // (a guest whose host's machine was lost): nothing may run it again
    // until the game ends.
    bool worldHeld() const { return worldHeld_; }
    // Copies the slot table's players into the world's tribes: every slot
    // absent and named as a computer player, then each slot with a player
    // present under the player's name; the own slot becomes the local player.
    void CopyPlayerNamesToTribes();

    // ---- game start ----
    // Asks the server to start the game (the lobby's start action): leaves
    // single-machine mode and sends StartGame with seed 0 and `request`.
    bool SendStartRequest(uint8_t request);
    // Seeds, loads the scenario of the slot table and names the players;
    // in a network game it then reports Ready. False when the scenario does
    // not load (the game has then ended back to the menus).
    bool StartNetGame(const StartGameMessage& start, bool network);
    // A game on this machine alone started in two halves, for the two
    // threads it touches. BeginLocalGame (the thread that asks, the window
    // thread): seeds this thread's numbers from `start` and stops the
    // list-server client. LoadLocalGame (the thread that owns the world,
    // after the game before has ended and the session been reset): takes
    // `scenario` into the slot table of a game alone, loads it and names the
    // players; false when the scenario does not load (the game has then
    // ended back to the menus). Together they do what StartNetGame does for
    // a game alone.
    void BeginLocalGame(const StartGameMessage& start);
    bool LoadLocalGame(const std::string& scenario);
    // Play opens at `turn` (the server's Ready -1).
    void ResumeFromServer(int32_t turn);
    // The turn a network game's play opens at: every machine's world of it
    // starts from tick 0, and the server's first grant is this turn.
    static constexpr int32_t kStartTurn = 0;
    // The effects level the network game runs with, fixed at its start so
    // that a local change cannot make the machines create different
    // objects; -1 when none is fixed.
    int32_t frozenEffectsLevel() const { return frozenEffectsLevel_; }
    bool startPending() const { return startPending_; }
    bool started() const { return started_; }
    // The server process goes on serving after its game process has gone
    // while a game is in play with at least two machines in it (the host's
    // role passes to one of them), and until the last machine left has
    // had time to learn who left.
    bool PlaysOnWithoutItsGameProcess() const;
    // Synchronisation tests this machine saw every present machine pass.
    uint32_t syncChecksPassed() const { return syncChecksPassed_; }

    // ---- lobby launch ----
    // No lobby service exists on this system: detection finds no lobby,
    // joining from one fails and no lobby notice can be sent.
    bool DetectLobbyLaunch();
    bool JoinFromLobby();
    bool SendLobbyStageStart();
    bool SendLobbyStart();
    bool SendLobbyEnd();
    void ShutDownServer();
    // The server's handling of what a client sends (`sender` is the
    // transport's player id of the sender). What it refuses is logged with
    // the sender.
    void HandleHostMessage(uint32_t sender, const uint8_t* buffer, size_t size);
    // The server's turn clock pass (every 20 ms or so).
    void RunTurnClock(uint32_t now);
    void SetStatusLine(int line, const char* text);

    // ---- turns ----
    // Executes, in arrival order, every queued message due at the current
    // tick; keeps refused commands and those not yet due. Always true.
    bool ExecuteTurnCommands();

    // ---- single machine ----
    // The local turn schedule is the turn timer's: GrantDueTurns runs only on
    // the thread that runs the timer (the program's window thread, which also
    // receives the turns), and StartLocalPlay and Reset set it up while no
    // pass runs. The timer reads the world only as PublishWorld left it, and
    // learns of a speed change only through RestartLocalTurnTimer, whichever
    // thread the world and the speed change on.
    // Opens single-machine play with the local turn timer and sends Ready.
    bool StartLocalPlay();
    // Grants the next turn now (a turn that is not granted while the world
    // is paused, or the same turn again while the terrain is edited).
    void OnLocalTurnTimer();
    // The local timer's pass at millisecond time `now`: grants every turn
    // whose time has come since play started or resumed, one game-speed
    // period apart, so that a pass that comes late costs no turn. A world
    // more than kMaxTurnLead turns behind is granted no more: it slows down.
    void GrantDueTurns(uint32_t now);
    // The game speed has changed (any thread): the timer's next pass takes
    // the new period and starts the schedule afresh from then.
    void RestartLocalTurnTimer();
    // The world's own thread tells the turn timer where the world stands:
    // whether one exists, its tick and whether it holds its turns. That
    // thread calls it after every tick and at every pass of its loop.
    void PublishWorld();
    // The last turn granted, whether received or still in the loop-back
    // (the timer's thread).
    int32_t lastTurnGranted() const { return NextTurnToGrant() - 1; }
    static constexpr int32_t kMaxTurnLead = 4;

    // ---- sending and receiving ----
    bool SendGameMessage(const uint8_t* message, size_t size);
    bool SendGameMessage(const std::vector<uint8_t>& message) { return SendGameMessage(message.data(), message.size()); }
    // A send from a thread that must not wait (the path worker): in a
    // network game the message waits in an outbox until the thread that
    // owns the transport receives next; otherwise it is sent at once.
    bool PostGameMessage(const std::vector<uint8_t>& message);
    bool TransmitGameMessage(const uint8_t* message, size_t size);
    void ReceiveMessages();
    // Handles the control messages a client (or the single machine) receives.
    void HandleClientMessage(const uint8_t* buffer, size_t size);
    // The LagReport a client owes the server on taking turn `grantedTurn`
    // at world tick `worldTick`: lag = turn - tick, reported when above 2 on
    // a turn that is not a multiple of 4; empty when none is due.
    std::vector<uint8_t> LagReportFor(int32_t grantedTurn, uint32_t worldTick) const;
    // Sends a console line (at most 189 characters travel); returns the send's result.
    bool SendConsoleLine(const char* text);

    // The window thread's answer to the game thread's request for a
    // synchronisation value at `tick`: sends the player command
    // kPlayerSyncValue, its second value the local player's slot.
    bool SendSyncValue(uint32_t tick, int32_t randomValue);

    // ---- state ----
    int32_t turn() const { return turn_; }
    // A loaded saved game goes on from its own tick.
    void SetTurn(int32_t turn) { turn_ = turn; }
    bool open() const { return open_; }
    bool singleMachine() const { return localTimer_.load() != 0; }
    bool syncLost() const { return syncLost_; }
    bool server() const { return server_; }
    bool hosting() const { return hosting_; }
    int32_t connectionKind() const { return connectionKind_; }
    int32_t lastNetworkError() const { return lastNetworkError_; }
    uint32_t ownPlayer() const { return ownPlayer_; }
    uint32_t playersGroup() const { return playersGroup_; }
    uint32_t mapCode() const { return mapCode_; }
    void SetMapCode(uint32_t code) { mapCode_ = code; }
    void SetHosting(bool on) { hosting_ = on; }
    void SetConnectionKind(int32_t kind) { connectionKind_ = kind; }
    void SetStatusWindow(bool on) { statusWindow_ = on; }
    const std::string& statusLine(int line) const { return statusLines_.at(size_t(line)); }
    SessionSlotTable& slotTable() { return slotTable_; }
    // The client of the metaserver and the list servers (window thread).
    listserver::ListServerClient& listServer() { return listServer_; }
    NetGameSettings& settings() { return settings_; }
    const std::vector<platform::SessionDesc>& sessionList() const { return sessionList_; }
    const platform::SessionDesc& currentDesc() const { return desc_; }
    platform::SessionTransport* transport() { return transport_.get(); }
    TurnClock* turnClock() { return clock_.get(); }
    int32_t readyCount() const { return readyCount_; }
    // What the transports this session creates use (time-outs, broadcast
    // address); tests shorten them.
    void SetTransportOptions(const platform::SessionTransportOptions& options) { transportOptions_ = options; }
    const std::vector<uint8_t>& executeQueue() const { return executeQueue_; }
    size_t loopbackBytes() const;
    SyncTestSlots& syncSlots() { return syncSlots_; }

    // Appends bytes to the execute queue (a client's received bundle payload).
    void AppendToExecuteQueue(const uint8_t* data, size_t size);
    // Runs the synchronisation test on a received value, sent by the machine
    // of player slot `reporter`.
    void RunSyncTest(uint32_t value, int32_t reporter);

private:
    void ReceiveNetworkMessages();
    void HandleSystemMessage(const platform::SessionMessage& m);
    bool TransmitNetworkMessage(const uint8_t* message, size_t size);
    void SendSlotRequest(const SlotRequest& request);
    void TakeOverSessionDesc(const platform::SessionDesc& desc);
    // The tribes and religions a player of the session may choose, from the
    // session's game flags.
    void TakeAllowedChoices(uint32_t options);
    void SendToAll(const std::vector<uint8_t>& message);
    void PublishSlotTable();
    void QueueDeparture(int slot);
    // The host's player in `goneSlot` has left a game in play: the player of
    // the lowest slot still held takes the host's role (and its phases).
    void HandHostToNextPlayer(int goneSlot);
    // The server opens play at the start turn once every player still in
    // the game has reported Ready.
    void StartPlayWhenAllReady();
    // Shuts the server down after a failed send, or once the last player
    // left has had time to learn who went.
    void ShutDownWhenDue();
    // UpdateSessionData; a client reads the slot table from `published`
    // (the server player's data as its change brought it) when given.
    void UpdateSessionData(const std::vector<uint8_t>* published);
    // Leaves the network game; `serverLost` when the server is gone (the
    // session lost, the server player destroyed, a send failed). The
    // players that left are named, and a guest that lost its host's
    // machine during play keeps its world where it stood. After a lost
    // synchronisation test (found here, or in the values still queued when
    // the server went) the lost-step text says why the game is over.
    void Leave(bool serverLost);
    // The names of the players whose machines have gone: slots the server
    // freed that the world still counts as played; when the server's last
    // table left this machine alone, the players who left last; otherwise,
    // on a guest (`hostsServer` false: not the machine whose server serves
    // the game), the player of the machine that runs the server.
    std::vector<std::string> PlayersGone(bool hostsServer) const;
    // A failed synchronisation test: its id, the value stored first and the
    // value that differed.
    struct SyncLoss {
        uint32_t id = 0, stored = 0, value = 0;
    };
    // Marks the step lost and reports it: the debug line, the host's
    // report and the message log's line with the three numbers.
    void ReportSyncLoss(const SyncLoss& loss);
    // The first synchronisation test that the values still waiting in the
    // execute queue would fail where they execute, tested on a copy of the
    // slots; false when none would.
    bool FindQueuedSyncLoss(SyncLoss& loss) const;
    // Tells the list server how the listed game of this hosting machine
    // stands: its player count and open slots, or 0x80 when it is closed.
    void QueueListedGameStatus(uint8_t count, uint8_t openMask);
    uint32_t DrawRuntimeRandom();
    // Whether the server queues a command from `senderSlot` (the host's
    // when `senderHosts`): commands naming another player's tribe, a
    // synchronisation value for any slot but the sender's own or for no
    // recent test, and those only the host may give, are refused.
    bool SenderMayGive(int senderSlot, bool senderHosts, const uint8_t* message, const GameMessageHeader& h) const;
    void FlushOutbox();
    // No local grant is scheduled or waits in the loop-back.
    void ResetGrantSchedule();
    int32_t NextTurnToGrant() const { return (grantsInFlight_ > 0 ? lastGrantSent_ : turn_) + 1; }
    // Names the world's tribes after the slot table's players (`network`)
    // or after slot 1 alone, and finds the local player.
    void NamePlayers(bool network);
    // The loaded world waits for play, its players named, its fog and the
    // display made ready. Needs host_.
    void ReadyWorldForPlay(bool network);

    // What the list-server client reads of this session.
    class ListHost final : public listserver::ListServerHost {
    public:
        explicit ListHost(NetSession& session) : session_(session) {}
        bool Hosting() override { return session_.hosting_; }
        uint8_t PlayerCount() override { return uint8_t(session_.slotTable_.clients); }
        uint8_t OpenSlotMask() override { return uint8_t(session_.slotTable_.OpenSlotMask()); }
        void RegistrationTimedOut() override;

    private:
        NetSession& session_;
    };

    NetSessionHost* host_;
    bool hosting_ = false;
    int32_t connectionKind_ = ToUnderlying(ConnectionKindId::None);
    int32_t lastNetworkError_ = -1;
    uint32_t ownPlayer_ = kNoPlayer;
    uint32_t playersGroup_ = kNoPlayer;
    uint32_t mapCode_ = 0;
    bool lobbied_ = false;
    bool statusWindow_ = false;
    std::array<std::string, 10> statusLines_;
    int32_t guidParts_ = 0;
    int32_t serverProcess_ = -1;
    uint32_t serverLaunchTimeout_ = 30000;
    int32_t readyCount_ = 0;
    bool serverSendFailed_ = false;
    // The player slots (bit i: slot i) that the latest slot table to free
    // any during play freed: the players who left last.
    uint32_t lastFreedSlots_ = 0;
    // The last but one player left a game in play, at `lastPlayerLeftAt_`
    // (millisecond clock): the server shuts down kLastPlayerNoticeMs later.
    bool lastPlayerLeft_ = false;
    uint32_t lastPlayerLeftAt_ = 0;
    static constexpr uint32_t kLastPlayerNoticeMs = 500;
    std::vector<uint32_t> readyPlayers_;
    // A network client has logged a start of play, a turn grant or commands
    // that came out of turn and were dropped (each is logged once a session).
    bool strayStartReported_ = false;
    bool strayGrantReported_ = false;
    bool strayBundleReported_ = false;
    SessionSlotTable slotTable_;
    ListHost listHost_{*this};
    listserver::ListServerClient listServer_{&listHost_};
    NetGameSettings settings_;
    platform::SessionTransportOptions transportOptions_;
    std::unique_ptr<platform::SessionTransport> transport_;
    std::array<std::vector<uint8_t>, kConnectionKindCount> addresses_;
    std::string activeAddress_;
    std::array<bool, kConnectionKindCount> checked_{};
    std::vector<platform::SessionDesc> sessionList_;
    platform::SessionDesc desc_;
    std::unique_ptr<TurnClock> clock_;
    std::unique_ptr<TurnClock> retiredClock_;
    // The time of the turn clock's latest pass (0 before the first): lag
    // reports are timed by the clock that paces the turns.
    uint32_t turnClockNow_ = 0;
    std::minstd_rand runtimeRandom_;
    bool open_ = false;
    bool server_ = false;
    bool started_ = false;
    int32_t turn_ = -1;
    int32_t bundleLimit_ = 0;
    // Read on every thread (singleMachine), set where play opens and ends.
    std::atomic<uint32_t> localTimer_{0};
    // The local grants' schedule (the timer's thread): whether it runs, and
    // when the next turn is due; the turns granted into the loop-back and
    // not yet received, and the last of them; the period the timer was
    // started with, and the thread its passes run on (0: none yet).
    bool grantScheduled_ = false;
    uint32_t nextGrantMs_ = 0;
    int32_t grantsInFlight_ = 0;
    int32_t lastGrantSent_ = -1;
    uint32_t timerPeriodMs_ = 0;
    uint32_t scheduleThread_ = 0;
    // What other threads hand the timer: the turn period and a restart asked
    // for with it, and the world as its own thread last published it.
    std::atomic<uint32_t> turnPeriodMs_{100};
    std::atomic<bool> restartSchedule_{false};
    std::atomic<bool> worldExists_{false};
    std::atomic<bool> worldHoldsTurns_{false};
    std::atomic<uint32_t> worldTick_{0};

    std::vector<uint8_t> executeQueue_;
    std::vector<uint8_t> carryOver_;

    mutable std::mutex loopbackLock_;
    std::vector<uint8_t> loopback_;

    bool syncLost_ = false;
    SyncTestSlots syncSlots_;
    bool worldHeld_ = false;
    // LeaveGameAfterEndTest: the tick of the end test that ended the game
    // here (-1: none waits), and whether a test from then on has passed.
    int64_t leaveAfterTestOf_ = -1;
    bool leaveDue_ = false;
    // HoldsEndOfGame: whether an end of the game has been held, since when.
    bool endHeld_ = false;
    uint32_t endHeldSince_ = 0;
    // The host's role came to this machine when the host's player left.
    bool handedHost_ = false;
    // The slot of the player whose machine runs the server: the host's when
    // play began. A hand-over of the host's role leaves the server where it
    // was, so the machine lost with the server is still this slot's.
    int serverSlot_ = -1;

    bool startPending_ = false;
    bool startAccepted_ = false;
    uint32_t syncChecksPassed_ = 0;
    int32_t frozenEffectsLevel_ = -1;
    bool lobbyStageStartSent_ = false;
    bool lobbyStartSent_ = false;
    std::mutex outboxLock_;
    std::vector<uint8_t> outbox_;
};

// The process's session; null until start-up creates it.
NetSession* TheNetSession();
void SetTheNetSession(NetSession* session);

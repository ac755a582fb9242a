// What the shell (start-up, main loop, main window, game flow, controller)
// asks of the world and of the network session. The shell reaches them only
// through this interface, so that its loop and flow can be driven by a test.
// The base class answers as if no game and no session existed; the program's
// own services forward to the real subsystems where they are built.
#pragma once

#include <cstdint>
#include <string>

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // ---- the world (game thread) ----
    virtual bool GamestateExists() { return false; }
    // Gamestate mode: 0, 1 (editor), 2 loaded, 3 running, 5 paused; -1 none.
    virtual int32_t GamestateMode() { return -1; }
    virtual void GamestateSetMode(int32_t mode, bool forced) { (void)mode, (void)forced; }
    virtual uint32_t GamestateTick() { return 0; }
    virtual void SetGamestateTick(uint32_t tick) { (void)tick; }
    virtual bool EndHandled() { return false; }
    virtual void SetEndHandled() {}
    // Runs one world update (ObjectList::UpdateAll).
    virtual void UpdateAll(bool catchUp) { (void)catchUp; }
    // 0 none, 1 won, 2 lost.
    virtual int32_t CheckVictory() { return 0; }
    // Destroys the Gamestate and then the HexMap.
    virtual void DestroyWorld() {}
    // The Gamestate's re-render counter and scrolling-frame flag.
    virtual int32_t RerenderCount() { return 0; }
    virtual void SetRerenderCount(int32_t count) { (void)count; }
    virtual void SetScrollingFrame(bool flag) { (void)flag; }
    // Selects the local player's campfire (at most one), centring the view.
    virtual void SelectStartCampfire() {}

    // ---- the network session ----
    virtual bool SessionExists() { return false; }
    // The last tick all machines may run; -1 before play.
    virtual int32_t GrantedTurn() { return -1; }
    // Single-machine play runs (the local turn timer exists).
    virtual bool SingleMachine() { return false; }
    // The session has started the game.
    virtual bool SessionStarted() { return false; }
    virtual bool IsHost() { return false; }
    virtual void ExecuteTurnCommands() {}
    virtual void ReceiveMessages() {}
    // Whether a receive could find anything: always in a network game, and
    // in single-machine play while the loop-back holds messages.
    virtual bool MessagesWaiting() { return false; }
    virtual bool StartLocalPlay() { return false; }
    virtual void RestartLocalTurnTimer() {}
    // Leaves the network session, then resets it keeping nothing.
    virtual void DisconnectSession() {}
    virtual void ResetSession() {}
    virtual bool SendSyncValue(uint32_t tick, int32_t value) { return (void)tick, (void)value, false; }
    // Sends the host's pause request (game message 9).
    virtual bool SendPauseRequest() { return false; }
    // Transmits a game message whose header gives its length (window thread).
    virtual bool TransmitGameMessage(const uint8_t* message) { return (void)message, false; }
    // Starts a single-machine game of `scenario` (start message type 2).
    virtual bool StartSinglePlayerGame(const std::string& scenario) { return (void)scenario, false; }
    // Whether a lobby started this run, and joining its session.
    virtual bool DetectLobbyLaunch() { return false; }
    virtual bool JoinFromLobby() { return false; }
    // The server process's entry.
    virtual int32_t RunServerProcess();
};

// Sets the loaded world running (mode 3): the session's start of play and a
// start-play request on a started session both come here. The reader leaves
// a new world's view at the map's corner; a world that has not reached
// kStartViewTick (outside the terrain editor, which stays at tick 0) has its
// view put on the local campfire here, the one place a new game's view is
// put there, so that the first frame of play shows the camp. Window thread.
void OpenPlay();

class NetSessionHost;

// What the network session asks of the game (world tick, tick-ready event,
// turn timer), answered through the shell.
NetSessionHost* ShellSessionHost();

// The session's local turn timer, a timer of the window thread.
constexpr uint32_t kShellTurnTimerId = 222;
// How often a turn period the turn timer asks the session for the turns due.
constexpr uint32_t kTurnTimerPassesPerTurn = 5;
// Starts (or restarts with the new turn period) the turn timer on the calling
// thread. The window thread's handler of MSG_TURN_TIMER.
void RunTurnTimerHere(uint32_t periodMs);
// Stops the turn timer of the calling thread. The window thread's handler of
// MSG_STOP_TURN_TIMER.
void StopTurnTimerHere();

// Adopts the network session's effects level `level` (1..3) for the game,
// or with 0 brings the player's own level back. The window thread's handler
// of MSG_SESSION_EFFECTS.
void ApplySessionEffectsLevel(uint32_t level);

// Installs the links through which the simulation reaches the shell, the
// display, the panels, the sound and the session. Start-up, before the
// threads run.
void InstallShellLinks();
// Installs the display's link alone (the rest left as they are): objects
// take their place on screen and their sprite boxes from the display.
void InstallShellDisplayLink();
// Installs the developer console as the debug window's command handler.
void InstallConsole();

// The services in use: the default ones unless a test has set its own.
ShellServices& Shell();
// Sets the services (null returns to the default ones). Not thread-safe: set
// before the threads start.
void SetShellServices(ShellServices* services);

// What the front-end screens ask of the rest of the program: the game
// controller's campaign and end-of-game fields, the main window's game flow
// and splash result, quitting, the network session when a network game is
// left, the logo picture, the sound, the pointer and a millisecond clock.
// The base class reaches what lies at or below the views itself (texts,
// sound, pointer, the session, the display) and answers as if there were no
// game controller and no main window; the shell installs a subclass that
// adds them, and tests install recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class DisplaySurface;

class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // ---- texts, sound, pointer, clock ----
    // The localised text `id` ("" when missing).
    virtual std::string Text(int32_t id);
    // Plays `sound` once when a sound manager exists (silent otherwise).
    virtual void PlaySound(int32_t sound);
    // Starts the menu music when a sound manager exists and no music plays.
    virtual void KeepMusicGoing();
    // Clears the mouse pointer's hidden flag.
    virtual void ShowPointer();
    // The multimedia clock in milliseconds (wraps).
    virtual uint32_t NowMs();

    // ---- the logo picture the display holds ----
    virtual bool LogoLoaded();
    // Loads logo `which` (0 the publisher's, 1 the maker's, other values the
    // project's); false when it cannot be loaded.
    virtual bool LoadLogo(int32_t which);
    // Copies the logo over the whole 640 x 480 surface; nothing without one.
    virtual void DrawLogo(DisplaySurface* surface);
    virtual void FreeLogo();

    // ---- the objectives file ----
    // The value of `key` in `section` of "objectives.ini" in the program
    // folder, each backslash-n turned into a blank and a line break; nothing
    // when the file, the section or the key is missing or the value empty.
    virtual std::optional<std::string> ObjectivesValue(const char* section, const char* key);

    // ---- the game ----
    // Whether a game (a Gamestate) exists.
    virtual bool GameRunning();
    // The running game's result: 1 won, anything else not won.
    virtual int32_t GameResult();

    // ---- the game controller and the main window (the shell) ----
    virtual void SetCampaignMission(int32_t mission) { (void)mission; }
    // Clears the front-end flag, sets the campaign tribe and asks the flow
    // for the campaign's start (the intro movie, then the first mission).
    virtual void StartCampaign(int32_t tribe) { (void)tribe; }
    // The splash screens' report: 1 the publisher's logo is done, 2 the maker's.
    virtual void SetSplashResult(uint8_t result) { (void)result; }
    // Whether the running game was started from a scenario it can restart.
    virtual bool HasStartingScenario() { return false; }
    // Ends the running game with `pendingAction` (argument byte 1): the main
    // loop tears it down and carries the action out.
    virtual void EndGame(int32_t pendingAction) { (void)pendingAction; }
    virtual void ClearRevealMap() { revealMap_ = false; }
    // The reveal-map option the host chooses for a network game.
    virtual bool RevealMapFlag() { return revealMap_; }
    virtual void SetRevealMapFlag(bool on) { revealMap_ = on; }
    // Ends the program (the window thread's quit message).
    virtual void QuitProgram() {}
    // Whether a lobby program started this one (never on this system).
    virtual bool LobbyLaunched() { return false; }

    // ---- the network session ----
    // Whether the network cannot be used at all.
    virtual bool NetworkUnavailable();
    virtual void SetHosting(bool hosting);
    // "DisableMetaserver" of [BootSettings] in ".\ListServer.INI" as an
    // integer (missing: 0), read at each call.
    virtual int32_t DisableMetaserver();
    // Whether this machine hosts a game listed on a running list-server
    // client; `key` then receives the key of the first listed game.
    virtual bool ListedHostGame(uint32_t& key);
    // Queues the list server's notice that the game `key` ended (players 128).
    virtual void QueueGameEnded(uint32_t key);
    // Sends the waiting game notices and drops every other waiting datagram
    // (up to ten passes, 50 ms apart, while any is left).
    virtual void FlushListServer();
    // Stops the client's network thread; none runs on this system (the
    // window thread handles the session's messages).
    virtual void StopNetworkThread() {}
    // Resets the session (slots not kept), no connection, not hosting.
    virtual void ResetSession();

    // ---- files, music and the pointer for the choosers and end screens ----
    // The program folder the game's data paths start from, ending in a
    // separator ("" for the current folder).
    virtual std::string ProgramFolder() { return std::string(); }
    virtual void HidePointer();
    // Stops the music at once (silent without a sound manager).
    virtual void StopMusic();
    // The music track playing or last started (-1 without a sound manager).
    virtual int32_t MusicTrack();
    virtual bool MusicPlaying();
    virtual void StartMusic(int32_t track);
    // The campaign mission's name from "objectives.ini" ("" for tribe or
    // mission 0 and when none is listed).
    virtual std::string CampaignMissionName(int32_t tribe, int32_t mission);
    // Sets the game title the next save is written under.
    virtual void SetGameTitle(const std::string& title) { (void)title; }
    virtual void UpdateGameTitle() {}
    // Writes the running game to `path` at once (holding WorldLock); false
    // when it cannot be written.
    virtual bool WriteSavedGame(const std::string& path) { return (void)path, false; }
    // Asks the main loop to end any running game and load the saved game at
    // `path`; false when the file cannot be used.
    virtual bool LoadSavedGame(const std::string& path) { return (void)path, false; }
    // Why the last saved game could not be loaded (naming the file), taken
    // once; empty when no load failed since.
    virtual std::string TakeLoadFailure() { return std::string(); }
    // Starts a single-machine game on scenario `name` (a bare name without
    // ".scn") through the session's game start; false when it did not load.
    virtual bool StartScenarioGame(const std::string& name) { return (void)name, false; }
    // Asks the game flow for state `state` (99: play the game just loaded).
    virtual void SetFlowState(int32_t state) { (void)state; }

    // ---- the end of a game ----
    // The local player's figures the end screen counts up.
    struct EndStatistics {
        int32_t members = 0;
        int32_t totals[4] = {};  // own creatures, own structures lost; creatures, structures destroyed
        uint32_t wood = 0, stone = 0, mana = 0;
    };
    // Reads them from the running game; false without one.
    virtual bool ReadEndStatistics(EndStatistics& out);
    // Whether the session runs its single-machine turn timer.
    virtual bool SingleMachineSession();
    // Whether the running game is played as a network game now (a world
    // held where its network game ended no longer is).
    virtual bool StartedAsNetworkGame();
    // Whether the running world began as a network game, though it may be
    // played on this machine alone now (held, or a save of one loaded).
    virtual bool BeganAsNetworkGame();
    // Whether this machine serves the network game in play (its own server
    // process), so that ending its game ends the game on every machine.
    virtual bool ServesNetworkGame();
    virtual void SendLobbyEnd();
    // The game has ended for this machine at the world's current tick: it
    // leaves the network game once every machine still in it has come as
    // far (NetSession::LeaveGameAfterEndTest).
    virtual void LeaveNetworkGameAfterEndTest();
    // Sets the running game's load-game request: its next update opens the
    // saved-game chooser.
    virtual void RequestLoadChooser();

    // ---- the in-game pop-up menu's commands ----
    // Sets the game speed 0..2 (announced).
    virtual void SetGameSpeed(int32_t index) { (void)index; }
    virtual int32_t GameSpeedIndex() { return 1; }
    // The local player's race, the campaign mission and the game title for
    // the objectives dialog; false without a game controller and a game.
    virtual bool ObjectivesMission(int32_t& race, int32_t& mission, std::string& title)
    {
        return (void)race, (void)mission, (void)title, false;
    }

    // ---- the user settings the options screen edits ----
    struct UserOptions {
        int32_t colorDepth = 1, effectsLevel = 2, unitIconState = 1, popupState = 1;
        int32_t showType[4] = {1, 1, 1, 1};
        int32_t cdVolume = 90, gameVolume = 90, normalSpeed = 100, pixelsPerScroll = 35, scrollSpeed = 900;
        bool operator==(const UserOptions&) const = default;
    };
    // The settings now; false without a game controller.
    virtual bool ReadOptions(UserOptions& out) { return (void)out, false; }
    // Stores one setting (effects level, icon, popup and show states, normal
    // speed, scroll speed and step) in the game controller as it is.
    enum class Option { EffectsLevel, UnitIconState, PopupState, ShowType, CdVolume, GameVolume, NormalSpeed,
                        ScrollSpeed, PixelsPerScroll };
    virtual void StoreOption(Option option, int32_t value, int32_t index = 0)
    {
        (void)option, (void)value, (void)index;
    }
    // Re-creates the display at depth 0 (8-bit) or 1 (16-bit); false when it failed.
    virtual bool SetColorDepth(int32_t depth) { return (void)depth, false; }
    // The art set the sprites are loaded from: 8 or 16.
    virtual int32_t ArtSetDepth() { return 16; }
    virtual void SetArtSetDepth(int32_t bits) { (void)bits; }
    // Which art sets were found at start-up.
    virtual bool HasArtSet(int32_t bits) { return bits == 16; }
    virtual bool DisplayFullScreen() { return false; }
    // Writes every user setting to the settings store.
    virtual void WriteUserSettings() {}

    // ---- the display format the preview converts for ----
    // 8 or 16; 16 without a display.
    virtual int32_t DisplayDepth();
    // Whether a 16-bit display is 5-6-5 (else 5-5-5).
    virtual bool Display565();
    // The 256 colours of the 8-bit palette; false while the colour tables are
    // not in their 8-bit palettised mode.
    struct Rgb {
        uint8_t red = 0, green = 0, blue = 0;
    };
    virtual bool Palette(std::array<Rgb, 256>& out);

private:
    bool revealMap_ = false;
};

// The services in use: the base ones unless the shell or a test set others.
ScreenServices& GetScreenServices();
// Sets the services (null returns to the base ones). Set before the panels
// are used.
void SetScreenServices(ScreenServices* services);

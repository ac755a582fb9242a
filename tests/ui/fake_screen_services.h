// Screen services that record what the screens ask of the shell, the session
// and the display, with texts "T<id>", a clock the test sets and a logo that
// loads unless told otherwise.
#pragma once

#include "core/settings_access.h"
#include "ui/screens/screen_services.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Plays the shell, session and display for the screens under test, registering itself on
// construction and setting the registration to null on destruction. Requests whose order matters
// go into one log through Note, a few others only raise counters, and queries answer from public
// fields the test can change between draws. Some requests also change what later queries report,
// as with the logo, the music and the two volumes. Optional pointers and the leaving hook pass a
// request on to objects outside this class.
class FakeScreenServices : public ScreenServices {
public:
    FakeScreenServices() { SetScreenServices(this); }
    ~FakeScreenServices() override { SetScreenServices(nullptr); }

    std::string Text(int32_t id) override
    {
        const auto given = texts.find(id);
        // Id 109 gives "T109" unless the test has put its own text under that id.
        return given != texts.end() ? given->second : "T" + std::to_string(id);
    }
    void PlaySound(int32_t sound) override { Note("sound " + std::to_string(sound)); }
    // Does not restart anything: musicPlaying and musicTrack stay as they are.
    void KeepMusicGoing() override { ++musicChecks; }
    void ShowPointer() override { ++pointerShown; }
    uint32_t NowMs() override { return now; }

    // Needs both the flag and a logo of -1 or more. The starting value is -2, so a test that sets
    // only logoLoaded still gets false.
    bool LogoLoaded() override { return logo >= -1 && logoLoaded; }
    bool LoadLogo(int32_t which) override
    {
        Note("load logo " + std::to_string(which));
        // A failed load is logged but keeps the logo state from before the call.
        if (!logoLoads) return false;
        logoLoaded = true;
        logo = which;
        return true;
    }
    void DrawLogo(DisplaySurface*) override
    {
        if (logoLoaded) Note("draw logo");
    }
    void FreeLogo() override
    {
        // Logged only while a logo is loaded, so freeing twice in a row leaves one line.
        if (logoLoaded) Note("free logo");
        logoLoaded = false;
    }

    std::optional<std::string> ObjectivesValue(const char* section, const char* key) override
    {
        // No file set means no value for any key, without touching the disk.
        if (objectivesFile.empty()) return std::nullopt;
        return IniReadStringAt(objectivesFile, section, key);
    }
    bool GameRunning() override { return gameRunning; }
    int32_t GameResult() override { return gameResult; }

    void SetCampaignMission(int32_t mission) override { campaignMission = mission; }
    void StartCampaign(int32_t tribe) override { Note("campaign " + std::to_string(tribe)); }
    void SetSplashResult(uint8_t result) override
    {
        splashResult = result;
        // The target is optional, and must stay alive as long as this pointer is set.
        if (splashTarget) *splashTarget = result;
    }
    bool HasStartingScenario() override { return startingScenario; }
    void EndGame(int32_t pendingAction) override { Note("end game " + std::to_string(pendingAction)); }
    void ClearRevealMap() override
    {
        Note("clear reveal");
        // The base class's own version runs as well, so its effect is kept and the log line is
        // extra.
        ScreenServices::ClearRevealMap();
    }
    void QuitProgram() override { Note("quit"); }
    bool LobbyLaunched() override { return lobby; }

    bool NetworkUnavailable() override { return noNetwork; }
    void SetHosting(bool hosting) override
    {
        Note(hosting ? "hosting" : "joining");
        if (hostingTarget) *hostingTarget = hosting;
    }
    int32_t DisableMetaserver() override { return metaserverDisabled; }
    bool ListedHostGame(uint32_t& key) override
    {
        // The caller's key is left untouched when no game is listed.
        if (!listedGame) return false;
        key = listedKey;
        return true;
    }
    void QueueGameEnded(uint32_t key) override { Note("queue ended " + std::to_string(key)); }
    void FlushListServer() override { Note("flush"); }
    void StopNetworkThread() override { Note("stop thread"); }
    void ResetSession() override { Note("reset session"); }

    int32_t DisplayDepth() override { return depth; }
    bool Display565() override { return is565; }
    bool Palette(std::array<Rgb, 256>& out) override
    {
        // On false the caller's array is not written, so it must not be read as a palette.
        if (!palettised) return false;
        out = palette;
        return true;
    }

    // ---- files, music, the end of a game, the pop-up menu, the options ----
    std::string ProgramFolder() override { return programFolder; }
    void HidePointer() override { ++pointerHidden; }
    // Keeps musicTrack, so MusicTrack still names the last track after a stop; only MusicPlaying
    // tells that it is silent.
    void StopMusic() override { Note("stop music"); musicPlaying = false; }
    int32_t MusicTrack() override { return musicTrack; }
    bool MusicPlaying() override { return musicPlaying; }
    void StartMusic(int32_t track) override
    {
        Note("music " + std::to_string(track));
        musicTrack = track;
        // Together with the track this lets a screen that checks on each draw see its music
        // running, and ask again only once the test clears the flag.
        musicPlaying = true;
    }
    std::string CampaignMissionName(int32_t tribe, int32_t mission) override
    {
        // The empty first entry lets tribes 1 to 3 index the array directly.
        const char* sections[] = {"", "NEANDERTHAL", "CROMAGNON", "SAURIAN"};
        // The range check guards the array index below. Tribe 1 with mission 4 reads "Name4" from
        // the first named section, and a missing key gives an empty string.
        if (objectivesFile.empty() || tribe < 1 || tribe > 3 || mission == 0) return std::string();
        const std::string key = "Name" + std::to_string(mission);
        return IniReadStringAt(objectivesFile, sections[tribe], key.c_str()).value_or(std::string());
    }
    void SetGameTitle(const std::string& title) override { Note("title " + title); }
    void UpdateGameTitle() override { ++titleUpdates; }
    bool WriteSavedGame(const std::string& path) override
    {
        Note("save " + path);
        return saveWorks;
    }
    bool LoadSavedGame(const std::string& path) override
    {
        Note("load " + path);
        return loadWorks;
    }
    // Hands the text over once: the exchange empties it, so a second call returns an empty string.
    std::string TakeLoadFailure() override { return std::exchange(loadFailure, std::string()); }
    bool StartScenarioGame(const std::string& name) override
    {
        Note("start " + name);
        return startWorks;
    }
    void SetFlowState(int32_t state) override { Note("flow " + std::to_string(state)); }
    bool ReadEndStatistics(EndStatistics& out) override
    {
        // Without a running game the caller's statistics are left as they were.
        if (!gameRunning) return false;
        out = statistics;
        return true;
    }
    // This answer and the two after it come from independent flags, so a test can combine them,
    // such as a network game that still counts as a single machine.
    bool SingleMachineSession() override { return singleMachine; }
    bool StartedAsNetworkGame() override { return networkGame; }
    bool BeganAsNetworkGame() override { return beganAsNetworkGame; }
    bool ServesNetworkGame() override { return servesNetworkGame; }
    void SendLobbyEnd() override { Note("lobby end"); }
    void LeaveNetworkGameAfterEndTest() override
    {
        Note("leave game after its end test");
        // Runs after the log line, so anything the hook logs comes later. The check is needed
        // because calling an empty std::function throws.
        if (leaving) leaving();
    }
    void RequestLoadChooser() override { Note("load request"); }
    void SetGameSpeed(int32_t index) override { Note("speed " + std::to_string(index)); }
    int32_t objectivesMission = 3;  // 0: the running game is no campaign mission
    bool ObjectivesMission(int32_t& race, int32_t& mission, std::string& title) override
    {
        if (!gameRunning) return false;
        // The race and title are fixed; only the mission can be set by the test.
        race = 2;
        mission = objectivesMission;
        title = "Game title";
        return true;
    }
    bool ReadOptions(UserOptions& out) override
    {
        if (!controllerExists) return false;
        out = options;
        return true;
    }
    void StoreOption(Option option, int32_t value, int32_t index) override
    {
        // Indexed by the option's number, so the names must stay in the order of the Option
        // enumerators, and a new option needs its name at the same place.
        static const char* const kNames[] = {"effects", "icons", "popup", "show", "cd", "volume",
                                             "speed", "scroll", "step"};
        std::string name = kNames[int(option)];
        // The index follows the name directly and the value comes after a space, so index 2 with
        // value 1 ends the line in "2 1".
        if (option == Option::ShowType) name += std::to_string(index);
        Note(name + " " + std::to_string(value));
        // Only the two volumes are written back, so ReadOptions returns the new value for them and
        // the old one for the other options.
        switch (option) {
        case Option::CdVolume: options.cdVolume = value; break;
        case Option::GameVolume: options.gameVolume = value; break;
        default: break;
        }
    }
    bool SetColorDepth(int32_t depth) override
    {
        // Logs the art depth as it stands at this moment, which shows the order of the two
        // changes: going from 16 to 8 gives "depth 8 art 16" if the display is switched first,
        // "depth 8 art 8" if the art is. The depth field itself is not changed.
        Note("depth " + std::to_string(depth) + " art " + std::to_string(artDepth));
        return depthWorks;
    }
    int32_t ArtSetDepth() override { return artDepth; }
    void SetArtSetDepth(int32_t bits) override { artDepth = bits; }
    // Any depth other than 8 is answered by the 16-bit flag.
    bool HasArtSet(int32_t bits) override { return bits == 8 ? hasArt8 : hasArt16; }
    bool DisplayFullScreen() override { return fullScreen; }
    void WriteUserSettings() override { Note("write settings"); }

    // The calls in order, joined by ", ".
    std::string TakeCalls()
    {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : ", ") + c;
        // Later calls start from an empty log, so each check sees only the requests made since the
        // last one.
        calls.clear();
        return out;
    }

    // Never advances by itself; a test moves time by assigning it, then draws again.
    uint32_t now = 0;
    bool logoLoads = true;
    bool logoLoaded = false;
    int32_t logo = -2;
    std::filesystem::path objectivesFile;
    bool gameRunning = false;
    int32_t gameResult = 0;
    int32_t campaignMission = 0;
    int32_t splashResult = 0;
    uint8_t* splashTarget = nullptr;
    bool* hostingTarget = nullptr;  // also receives the hosting flag (a session's)  // also receives the splash result (the main window's)
    bool startingScenario = false;
    bool lobby = false;
    bool noNetwork = false;
    int32_t metaserverDisabled = 0;
    bool listedGame = false;
    uint32_t listedKey = 0;
    int32_t depth = 16;
    bool is565 = true;
    bool palettised = true;
    std::array<Rgb, 256> palette{};
    int musicChecks = 0;
    int pointerShown = 0;
    std::string programFolder;
    std::map<int32_t, std::string> texts;  // texts other than "T<id>"
    int pointerHidden = 0;
    int titleUpdates = 0;
    bool startWorks = true;
    int32_t musicTrack = -1;
    bool musicPlaying = false;
    bool saveWorks = true;
    bool loadWorks = true;
    std::string loadFailure;
    EndStatistics statistics;
    // The defaults describe a game on one machine; a test of a network game has to change this
    // flag as well as networkGame.
    bool singleMachine = true;
    // What leaving the network game does besides being noted.
    std::function<void()> leaving;
    bool networkGame = false;
    bool beganAsNetworkGame = false;  // the world began as a network game
    bool servesNetworkGame = false;
    bool controllerExists = true;
    UserOptions options;
    bool depthWorks = true;
    int32_t artDepth = 16;
    bool hasArt8 = true, hasArt16 = true;
    bool fullScreen = true;
    std::vector<std::string> calls;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

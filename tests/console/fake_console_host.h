// A console host that records what the interpreter asks of the program.
#pragma once

#include "console/console_interpreter.h"

#include <functional>
#include <string>
#include <vector>

// Answers the interpreter's questions from plain fields that a test sets beforehand, and notes its
// requests in lists and counters that the test reads afterwards. Loads, saves, window changes and
// the like share the calls list, so their order can be checked, while printed, sent, queued and
// network lines have lists of their own. Nothing is really carried out: only StartPlay,
// SetScenarioTitle and the onLoad hook change later answers, so a test that needs a map after a
// load has to set it in onLoad.
struct FakeConsoleHost : ConsoleHost {
    bool ready = true;
    bool map = false;
    bool gamestate = false;
    bool network = false;
    int32_t tick = 0;
    std::vector<std::string> printed;
    std::vector<std::string> sent;
    std::vector<std::string> netCommands;
    int alerts = 0;
    // What a successful scenario load does besides (makes the map, say).
    std::function<void()> onLoad;
    int placementCleared = 0;
    int redrawCleared = 0;

    bool Ready() override { return ready; }
    void Print(const std::string& text) override { printed.push_back(text); }
    void ErrorAlert() override { ++alerts; }
    void ClearPlacementMode() override { ++placementCleared; }
    bool HasMap() override { return map; }
    bool HasGamestate() override { return gamestate; }
    int32_t CurrentTick() override { return tick; }
    bool NetworkGame() override { return network; }
    // True by default while network is false, so a test that only sets network plays as the host;
    // the client's side needs this set to false.
    bool hosts = true;
    bool HostsNetworkGame() override { return hosts; }
    bool SendConsoleLine(const std::string& line) override
    {
        sent.push_back(line);
        return true;
    }
    void RunNetCommand(const std::string& line) override { netCommands.push_back(line); }
    void ClearRedrawAll() override { ++redrawCleared; }

    // The turn clock, the game controller and the windows, as recorded.
    bool clock = false;
    std::vector<std::string> queued;
    std::string title;
    std::string fileName;
    std::string folder;
    // One switch for both loads and both saves. The attempt goes into calls before the switch is
    // read, so failed ones are recorded too.
    bool filesSucceed = true;
    bool started = false;
    std::vector<std::string> calls;  // what the commands asked of the program, in order

    bool TurnClockRunning() override { return clock; }
    bool QueueConsoleLine(const std::string& line) override
    {
        queued.push_back(line);
        return true;
    }
    std::string ScenarioTitle() override { return title; }
    // Keeps at most the first 520 characters: a title of 600 is cut to 520, a shorter or empty one
    // is stored whole.
    void SetScenarioTitle(const std::string& text) override { title = text.substr(0, 520); }
    std::string ScenarioFileName() override { return fileName; }
    void MarkScenarioModified() override { calls.push_back("modified"); }
    void AllowRituals() override { calls.push_back("rituals"); }
    bool LoadScenario(const std::string& name, uint8_t flags, int32_t rowShift) override
    {
        // to_string promotes the uint8_t to int, so flags appear as a number: name "a", flags 3
        // and shift -2 give "sload a 3 -2".
        calls.push_back("sload " + name + " " + std::to_string(flags) + " " + std::to_string(rowShift));
        // The hook is tested first because calling an empty std::function throws.
        if (filesSucceed && onLoad) onLoad();
        return filesSucceed;
    }
    bool LoadSavedGame(const std::string& name) override
    {
        calls.push_back("load " + name);
        return filesSucceed;
    }
    bool SaveScenario(const std::string& name) override
    {
        calls.push_back("ssave " + name);
        return filesSucceed;
    }
    bool SaveGame(const std::string& name) override
    {
        calls.push_back("save " + name);
        return filesSucceed;
    }
    std::string ProgramFolder() override { return folder; }
    void PrepareNewMap() override { calls.push_back("prepare"); }
    void CloseFrontEnd() override { calls.push_back("front end closed"); }
    void ShowMainWindow() override { calls.push_back("shown"); }
    void NewMapCreated() override { calls.push_back("created"); }
    void RebuildTerrainRenderer() override { calls.push_back("renderer"); }
    void ClimateChanged() override { calls.push_back("climate"); }
    void EnterTerrainEditor() override { calls.push_back("editor"); }
    bool PlayStarted() override { return started; }
    void StartPlay() override
    {
        // Recorded on every call, also when play has already started, so a repeated start shows
        // up.
        calls.push_back("play");
        started = true;
    }
    void Quit() override { calls.push_back("quit"); }

    // Everything printed after the log line.
    std::vector<std::string> Replies() const
    {
        // The size test keeps begin() + 1 from stepping past the end when nothing was printed; a
        // lone log line gives an empty result.
        return printed.size() > 1 ? std::vector<std::string>(printed.begin() + 1, printed.end())
                                  : std::vector<std::string>();
    }
};

// A console host that records what the interpreter asks of the program.
#pragma once

#include "console/console_interpreter.h"

#include <string>
#include <vector>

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
    bool SendConsoleLine(const std::string& line) override
    {
        sent.push_back(line);
        return true;
    }
    void RunNetCommand(const std::string& line) override { netCommands.push_back(line); }
    void ClearRedrawAll() override { ++redrawCleared; }

    // Everything printed after the log line.
    std::vector<std::string> Replies() const
    {
        return printed.size() > 1 ? std::vector<std::string>(printed.begin() + 1, printed.end())
                                  : std::vector<std::string>();
    }
};

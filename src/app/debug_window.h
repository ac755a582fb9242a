// The debug window: it owns the program's log (core/log.h) and takes the
// developer-console lines typed on standard input, handing them to the
// console on the window thread.
#pragma once

#include "core/log.h"
#include "platform/event.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class LineReader;
}

class DebugWindow {
public:
    // Longest console line; longer ones are cut.
    static constexpr size_t kMaxCommandLength = 2000;
    // Command id that runs the waiting input lines through the console.
    static constexpr int32_t kRunInputCommand = 1027;
    // Input lines waiting for the window thread at most; later ones are dropped.
    static constexpr size_t kMaxPendingInput = 100;

    // The console interpreter: runs one line and answers whether it was
    // accepted. Installed by the console at start-up.
    // inPlace: the line runs here and now, neither travelling nor waiting
    // for a turn (a typed line whose turn has come).
    using CommandHandler = bool (*)(DebugWindow& window, const std::string& line, bool fromNetwork, bool inPlace);

    // The first DebugWindow alive becomes the program's debug window
    // (GetDebugWindow); its log becomes the program's log when no other Log
    // is alive.
    DebugWindow();
    // Stops the input reader and stops being the log.
    ~DebugWindow();
    DebugWindow(const DebugWindow&) = delete;
    DebugWindow& operator=(const DebugWindow&) = delete;

    // 1 once the game thread has created its objects (the main loop only
    // starts play while it is 1; the console refuses lines before).
    std::atomic<uint8_t> ready{0};

    // The log needs no window here; answers true, as the log exists.
    bool Create(void* instance);

    // The log's Print, Lines and quit test (core/log.h).
    void Print(const char* text) { m_log.Print(text); }
    std::vector<std::string> Lines() const { return m_log.Lines(); }
    void SetQuitTest(bool (*quitSignalled)()) { m_log.SetQuitTest(quitSignalled); }

    // The warning for a rejected console command: a log line, then (when the
    // sound manager exists) a short tone and sound 0. Never waits.
    void Alert();
    // The console's name for the same warning.
    void ErrorAlert() { Alert(); }

    // kRunInputCommand runs every waiting input line through the console in
    // the order typed (each cut to kMaxCommandLength characters, line breaks
    // made blanks) and returns 0; other ids are returned unchanged.
    // Window thread, like every other console line.
    int32_t OnCommand(int32_t commandId, intptr_t unused1 = 0, intptr_t unused2 = 0);

    // Whether input lines are waiting for OnCommand(kRunInputCommand). Any thread.
    bool HasPendingInput() const;
    // Set while input lines wait, so that the window thread can sleep on it.
    const platform::Event& InputWaiting() const { return m_inputWaiting; }

    // Queues one typed line for the window thread. Any thread.
    void SubmitInputLine(std::string line);
    // The command line's text: the typed line waiting to run, or nothing.
    // Not the log. Any thread.
    std::string InputText() const;

    // Starts reading standard input on a thread of its own when it is a
    // terminal, queueing every line typed; false (nothing started) otherwise.
    // Called by start-up; never at static initialisation.
    bool StartInputReader();
    // Stops that thread; nothing when it does not run. Called at shutdown.
    void StopInputReader();

    // Installs the console interpreter for every debug window; null removes it.
    static void SetCommandHandler(CommandHandler handler);

    // Runs one console line through the installed interpreter. Until a
    // console exists every line is an invalid command: logged, alerted, false.
    bool ExecuteCommand(const std::string& line, bool fromNetwork, bool inPlace = false);

private:
    Log m_log;

    mutable std::mutex m_inputMutex;
    std::deque<std::string> m_pendingInput;
    std::atomic<bool> m_hasPendingInput{false};
    platform::Event m_inputWaiting;
    std::unique_ptr<platform::LineReader> m_reader;
};

// The program's debug window, or null when none exists.
DebugWindow* GetDebugWindow();

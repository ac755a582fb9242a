// The program's log. Every subsystem reports progress and failures by printing
// whole lines (ending in "\n") through DebugPrint; the log keeps the newest
// lines in memory and also writes them to standard error. The debug window
// also takes developer-console lines typed on standard input and holds the
// sink of the synchronisation trace.
#pragma once

#include "app/game_random.h"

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

// Appends `text` to the log (the debug window's Print when one exists, else
// standard error alone). Callable from any thread; never waits on another
// thread's progress, so it is safe while holding any lock.
void DebugPrint(const char* text);

// printf-style form of DebugPrint.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

class DebugWindow {
public:
    // Lines kept in memory.
    static constexpr size_t kMaxLines = 100;
    // Longest console line; longer ones are cut.
    static constexpr size_t kMaxCommandLength = 2000;
    // Command id that runs the waiting input lines through the console.
    static constexpr int32_t kRunInputCommand = 1027;
    // Input lines waiting for the window thread at most; later ones are dropped.
    static constexpr size_t kMaxPendingInput = 100;

    // The console interpreter: runs one line and answers whether it was
    // accepted. Installed by the console at start-up.
    using CommandHandler = bool (*)(DebugWindow& window, const std::string& line, bool fromNetwork);

    // The first DebugWindow alive becomes the program's log (GetDebugWindow).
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

    // Appends `text` (callers end lines with "\n") to the kept lines and to
    // standard error. Returns at once, doing nothing, once the quit test
    // answers true. Any thread; never waits on another thread's progress.
    void Print(const char* text);

    // The newest complete lines (at most kMaxLines), oldest first, without
    // their line ends.
    std::vector<std::string> Lines() const;

    // The test of the process's quit event; null means never quitting.
    void SetQuitTest(bool (*quitSignalled)());

    // The warning for a rejected console command: a log line stands in for
    // the system beep, then the sound manager (when it exists) plays sound 0.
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

    // Queues one typed line for the window thread. Any thread.
    void SubmitInputLine(std::string line);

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
    bool ExecuteCommand(const std::string& line, bool fromNetwork);

private:
    mutable std::mutex m_linesMutex;
    std::deque<std::string> m_lines;
    std::string m_partial;  // text after the last line end

    std::atomic<bool (*)()> m_quitSignalled{nullptr};

    mutable std::mutex m_inputMutex;
    std::deque<std::string> m_pendingInput;
    std::atomic<bool> m_hasPendingInput{false};
    std::unique_ptr<platform::LineReader> m_reader;
};

// The program's debug window, or null when none exists.
DebugWindow* GetDebugWindow();

// While set, every trace point of the simulation draws GameRandom(0, 1000)
// for its line. Set and cleared by console commands only, which every
// machine of a game executes at the same turn.
extern std::atomic<bool> SyncTraceEnabled;

// The sink of the synchronisation trace: discards the line (no trace file is
// kept).
void SyncTrace(const char* line);

// Closing the trace file: there never is one, so nothing happens.
void CloseTraceFile(bool freeBuffer);

namespace sync_trace_detail {
// Formats the line and hands it to SyncTrace.
void FormatAndSink(const char* format, ...);
}  // namespace sync_trace_detail

// A trace point: formats one line from the caller's values followed by a
// fresh GameRandom(0, 1000) draw (so the format's last conversion shows the
// draw) and hands it to SyncTrace. Does nothing, and draws nothing, while the
// trace is off. Game thread only.
template <class... Args>
void SyncTracePoint(const char* format, Args... args)
{
    if (!SyncTraceEnabled.load(std::memory_order_relaxed)) return;
    const int32_t draw = GameRandom(0, 1000);
    sync_trace_detail::FormatAndSink(format, args..., draw);
}

// The program's log. Every subsystem reports progress and failures by printing
// whole lines (ending in "\n") through DebugPrint; the log keeps the newest
// lines in memory and also writes them to standard error. The synchronisation
// trace of the simulation also lives here.
#pragma once

#include "core/game_random.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// Appends `text` to the log (the program's Log when one exists, else standard
// error alone). Callable from any thread; never waits on another thread's
// progress, so it is safe while holding any lock.
void DebugPrint(const char* text);

// printf-style form of DebugPrint.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While alive, keeps a copy of every text this thread prints through
// DebugPrint, so that a caller can tell the player what an operation it ran
// reported. Captures nest; the innermost one takes the text.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }

private:
    friend void DebugPrint(const char* text);
    LogCapture* outer_;
    std::string text_;
};

// The kept lines of the log. The first Log alive becomes the program's log
// (GetLog); the shell makes one at start-up, tests make their own to read
// what was printed.
class Log {
public:
    // Lines kept in memory.
    static constexpr size_t kMaxLines = 100;

    Log();
    // Stops being the program's log.
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends `text` (callers end lines with "\n") to the kept lines and to
    // standard error. Returns at once, doing nothing, once the quit test
    // answers true. Any thread; never waits on another thread's progress.
    void Print(const char* text);

    // The newest complete lines (at most kMaxLines), oldest first, without
    // their line ends.
    std::vector<std::string> Lines() const;

    // The test of the process's quit event; null means never quitting.
    void SetQuitTest(bool (*quitSignalled)());

private:
    mutable std::mutex m_linesMutex;
    std::deque<std::string> m_lines;
    std::string m_partial;  // text after the last line end
    std::atomic<bool (*)()> m_quitSignalled{nullptr};
};

// The program's log, or null when none exists.
Log* GetLog();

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

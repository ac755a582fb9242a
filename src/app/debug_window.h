// The program's log. Every subsystem reports progress and failures by printing
// whole lines (ending in "\n") through DebugPrint; the log keeps the newest
// lines and also writes them to standard error.
#pragma once

#include <cstdarg>

// Appends `text` to the log. Callable from any thread; never waits on another
// thread, so it is safe while holding any lock.
void DebugPrint(const char* text);

// printf-style form of DebugPrint.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

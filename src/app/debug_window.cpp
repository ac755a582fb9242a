#include "app/debug_window.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::mutex g_logMutex;
}

void DebugPrint(const char* text)
{
    if (!text) return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fputs(text, stderr);
}

void DebugPrintf(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DebugPrint(buffer);
}

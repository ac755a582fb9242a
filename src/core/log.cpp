#include "core/log.h"

#include <cstdio>

namespace {

// Guards which Log is the program's; held by DebugPrint for the length of
// one print so that the log cannot go away beneath it.
std::mutex g_instanceMutex;
Log* g_instance = nullptr;

// Text without a line end is held back at most this long.
constexpr size_t kMaxPartialLine = 65536;

void WriteToStandardError(const char* text)
{
    // One call per print, so that whole lines from different threads do not
    // mix.
    std::fputs(text, stderr);
}

}  // namespace

std::atomic<bool> SyncTraceEnabled{false};

namespace {
thread_local LogCapture* t_capture = nullptr;
}  // namespace

LogCapture::LogCapture() : outer_(t_capture) { t_capture = this; }

LogCapture::~LogCapture() { t_capture = outer_; }

void DebugPrint(const char* text)
{
    if (!text) return;
    if (t_capture) t_capture->text_ += text;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance)
        g_instance->Print(text);
    else
        WriteToStandardError(text);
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

Log* GetLog()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

Log::Log()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) g_instance = this;
}

Log::~Log()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == this) g_instance = nullptr;
}

void Log::SetQuitTest(bool (*quitSignalled)())
{
    m_quitSignalled.store(quitSignalled);
}

void Log::Print(const char* text)
{
    if (!text) return;
    bool (*quit)() = m_quitSignalled.load();
    if (quit && quit()) return;

    {
        std::lock_guard<std::mutex> lock(m_linesMutex);
        for (const char* p = text; *p; ++p) {
            if (*p == '\n') {
                if (!m_partial.empty() && m_partial.back() == '\r') m_partial.pop_back();
                m_lines.push_back(std::move(m_partial));
                m_partial.clear();
                if (m_lines.size() > kMaxLines) m_lines.pop_front();
            } else if (m_partial.size() < kMaxPartialLine) {
                m_partial.push_back(*p);
            }
        }
    }
    WriteToStandardError(text);
}

std::vector<std::string> Log::Lines() const
{
    std::lock_guard<std::mutex> lock(m_linesMutex);
    return std::vector<std::string>(m_lines.begin(), m_lines.end());
}

void SyncTrace(const char* /*line*/)
{
    // The trace is kept nowhere; only the draws that made the line count.
}

void CloseTraceFile(bool /*freeBuffer*/)
{
    // No trace file is ever open.
}

namespace sync_trace_detail {

void FormatAndSink(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    SyncTrace(line);
}

}  // namespace sync_trace_detail

#include "app/debug_window.h"

#include "audio/sound_manager.h"
#include "platform/terminal_input.h"

#include <cstdio>

namespace {

// Guards which DebugWindow is the log; held by DebugPrint for the length of
// one print so that the window cannot go away beneath it.
std::mutex g_instanceMutex;
DebugWindow* g_instance = nullptr;

std::atomic<DebugWindow::CommandHandler> g_commandHandler{nullptr};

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

void DebugPrint(const char* text)
{
    if (!text) return;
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

DebugWindow* GetDebugWindow()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

DebugWindow::DebugWindow()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) g_instance = this;
}

DebugWindow::~DebugWindow()
{
    StopInputReader();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == this) g_instance = nullptr;
    ready = 0;
}

bool DebugWindow::Create(void* /*instance*/)
{
    return true;
}

void DebugWindow::SetQuitTest(bool (*quitSignalled)())
{
    m_quitSignalled.store(quitSignalled);
}

void DebugWindow::Print(const char* text)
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

std::vector<std::string> DebugWindow::Lines() const
{
    std::lock_guard<std::mutex> lock(m_linesMutex);
    return std::vector<std::string>(m_lines.begin(), m_lines.end());
}

void DebugWindow::Alert()
{
    // A log line stands in for the system beeper's tone; the warning sound
    // follows when the sound manager exists.
    Print("Alert.\n");
    if (SoundManager* sound = SoundManager::Get()) sound->PlaySound(0, 0, 0);
}

int32_t DebugWindow::OnCommand(int32_t commandId, intptr_t /*unused1*/, intptr_t /*unused2*/)
{
    if (commandId != kRunInputCommand) return commandId;

    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        lines.swap(m_pendingInput);
        m_hasPendingInput = false;
    }
    for (std::string& line : lines) {
        if (line.size() > kMaxCommandLength) line.resize(kMaxCommandLength);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        ExecuteCommand(line, false);
    }
    return 0;
}

bool DebugWindow::HasPendingInput() const
{
    return m_hasPendingInput.load();
}

void DebugWindow::SubmitInputLine(std::string line)
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    if (m_pendingInput.size() >= kMaxPendingInput) return;
    m_pendingInput.push_back(std::move(line));
    m_hasPendingInput = true;
}

bool DebugWindow::StartInputReader()
{
    if (!m_reader) m_reader = std::make_unique<platform::LineReader>();
    return m_reader->Start(platform::kStandardInput, true,
                           [this](std::string line) { SubmitInputLine(std::move(line)); });
}

void DebugWindow::StopInputReader()
{
    if (m_reader) m_reader->Stop();
}

void DebugWindow::SetCommandHandler(CommandHandler handler)
{
    g_commandHandler.store(handler);
}

bool DebugWindow::ExecuteCommand(const std::string& line, bool fromNetwork)
{
    if (CommandHandler handler = g_commandHandler.load()) return handler(*this, line, fromNetwork);
    // No console yet: every line is an unknown command.
    char message[2400];
    std::snprintf(message, sizeof message,
                  "Invalid command:\"%s\" type '?' or 'help' to get a list of commands.\n\n", line.c_str());
    Print(message);
    ErrorAlert();
    return false;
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

/*
 * Queues console lines and runs them as commands. Lines from the terminal reader or another caller
 * enter through SubmitInputLine, which sets a flag and an event; OnCommand with kRunInputCommand
 * then empties the queue and passes each line to ExecuteCommand. That hands the line to a command
 * handler installed from outside through SetCommandHandler.
 */
#include "app/debug_window.h"

#include "audio/sound_manager.h"
#include "platform/terminal_input.h"
#include "world/sound_id.h"

#include <cstdio>

namespace {

// Guards which DebugWindow is the program's.
std::mutex g_instanceMutex;
DebugWindow* g_instance = nullptr;

std::atomic<DebugWindow::CommandHandler> g_commandHandler{nullptr};

}  // namespace

DebugWindow* GetDebugWindow()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

DebugWindow::DebugWindow()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // A second window does not replace the first, and its destructor leaves g_instance alone.
    if (!g_instance) g_instance = this;
}

DebugWindow::~DebugWindow()
{
    // The reader's callback uses this object, so the reader is stopped before anything else is
    // taken down.
    StopInputReader();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == this) g_instance = nullptr;
    ready = 0;
}

bool DebugWindow::Create(void* /*instance*/)
{
    return true;
}

void DebugWindow::Alert()
{
    // The log says so, a short tone stands for the system beeper, and the
    // warning sound follows; neither waits for the sound to end.
    Print("Alert.\n");
    if (SoundManager* sound = SoundManager::Get()) {
        sound->PlayAlertTone();
        sound->PlaySound(ToUnderlying(SoundId::CfAlert), 0, 0);
    }
}

int32_t DebugWindow::OnCommand(int32_t commandId, intptr_t /*unused1*/, intptr_t /*unused2*/)
{
    if (commandId != kRunInputCommand) return commandId;

    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        // Lines are taken out under the lock and run after its release, because a command that
        // submits a line would otherwise lock the same mutex twice. The flag and event are cleared
        // together with the queue, so a later line sets them again.
        lines.swap(m_pendingInput);
        m_hasPendingInput = false;
        m_inputWaiting.Reset();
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
    // A full queue drops the new line silently and keeps the older ones.
    if (m_pendingInput.size() >= kMaxPendingInput) return;
    m_pendingInput.push_back(std::move(line));
    m_hasPendingInput = true;
    m_inputWaiting.Set();
}

std::string DebugWindow::InputText() const
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_pendingInput.empty() ? std::string() : m_pendingInput.front();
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

bool DebugWindow::ExecuteCommand(const std::string& line, bool fromNetwork, bool inPlace)
{
    if (CommandHandler handler = g_commandHandler.load()) return handler(*this, line, fromNetwork, inPlace);
    // No console yet: every line is an unknown command.
    char message[2400];
    // A long line is cut to fit: at most 2399 characters and the closing zero.
    std::snprintf(message, sizeof message,
                  "Invalid command:\"%s\" type '?' or 'help' to get a list of commands.\n\n", line.c_str());
    Print(message);
    ErrorAlert();
    return false;
}

#include "platform/system_signals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

namespace {
std::mutex g_mutex;
std::thread g_watcher;
std::atomic<bool> g_stop{false};
sigset_t g_oldMask;

sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
}  // namespace

void StartQuitSignalWatch(std::function<void()> onQuit)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_watcher.joinable()) return;
    sigset_t set = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &set, &g_oldMask);
    g_stop = false;
    g_watcher = std::thread([set, onQuit = std::move(onQuit)] {
        // Waits in short steps so that StopQuitSignalWatch can end it.
        while (!g_stop.load()) {
            timespec wait{0, 100 * 1000 * 1000};
            if (sigtimedwait(&set, nullptr, &wait) > 0 && onQuit) onQuit();
        }
    });
}

void StopQuitSignalWatch()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_watcher.joinable()) return;
    g_stop = true;
    g_watcher.join();
    pthread_sigmask(SIG_SETMASK, &g_oldMask, nullptr);
}

}  // namespace platform

#include "platform/system_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

namespace {
// The watcher is woken for its stop by this signal, aimed at its thread only.
constexpr int kStopSignal = SIGUSR2;

std::mutex g_mutex;
std::thread g_watcher;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_withInterrupt{false};
sigset_t g_oldMask;

bool InterruptIgnored()
{
    struct sigaction current {};
    return sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}
}  // namespace

void StartQuitSignalWatch(std::function<void()> onQuit)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_watcher.joinable()) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, kStopSignal);
    g_withInterrupt = !InterruptIgnored();
    if (g_withInterrupt) sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, &g_oldMask);
    g_stop = false;
    g_watcher = std::thread([set, onQuit = std::move(onQuit)] {
        for (;;) {
            siginfo_t info{};
            const int signal = sigwaitinfo(&set, &info);
            if (g_stop.load()) return;
            if ((signal == SIGTERM || signal == SIGINT) && onQuit) onQuit();
        }
    });
}

void StopQuitSignalWatch()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_watcher.joinable()) return;
    g_stop = true;
    pthread_kill(g_watcher.native_handle(), kStopSignal);
    g_watcher.join();
    // A stop signal that arrived while no one waited is dropped before the
    // mask is restored, so it cannot end the process.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, kStopSignal);
    timespec none{0, 0};
    while (sigtimedwait(&stop, nullptr, &none) > 0) {}
    pthread_sigmask(SIG_SETMASK, &g_oldMask, nullptr);
}

bool QuitWatchIncludesInterrupt() { return g_withInterrupt.load(); }

}  // namespace platform

// The UDP socket's watcher thread: closing never waits for ever, however the
// close falls against the wake-ups the watcher is handling.
#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

platform::Ipv4Endpoint Loopback()
{
    platform::Ipv4Endpoint e = *platform::ParseIpv4("127.0.0.1");
    e.port = 0;
    return e;
}

// Sockets opened and closed one after another on a few threads, each closed
// straight after a burst of wake-ups, while its watcher is still draining
// them: a close that lands after the watcher has looked at the stop flag
// but before its drain of the wake pipe has ended must still end the
// watcher. Before that was mended one close in a few hundred waited for
// ever, so a thousand closes were enough to show it.
TEST(UdpSocketTest, ClosingWhileTheWatcherDrainsItsWakeUpsNeverHangs)
{
    constexpr int kThreads = 4;
    constexpr int kSocketsEach = 250;
    constexpr int kWakesBeforeClose = 256;
    // The closes done on all threads and the threads ended; shared, since a
    // thread left hanging outlives the test.
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        int closes = 0, finished = 0;
        std::vector<int> opened = std::vector<int>(kThreads, 0);
    };
    const auto progress = std::make_shared<Progress>();
    std::vector<std::thread> closers;
    for (int t = 0; t < kThreads; ++t) {
        closers.emplace_back([progress, t] {
            Progress& p = *progress;
            for (int i = 0; i < kSocketsEach; ++i) {
                platform::UdpSocket socket;
                if (!socket.Open(Loopback())) break;
                // Registering again wakes the watcher each time (with no
                // thread to tell, nothing is posted).
                for (int w = 0; w < kWakesBeforeClose; ++w) socket.Notify(0, 0);
                socket.Close();
                std::lock_guard<std::mutex> lock(p.mutex);
                ++p.opened[size_t(t)];
                ++p.closes;
                p.changed.notify_one();
            }
            std::lock_guard<std::mutex> lock(p.mutex);
            ++p.finished;
            p.changed.notify_one();
        });
    }
    // A close takes well under a millisecond: no close done on any thread
    // for seconds is a hang, which fails here rather than stopping the
    // whole run.
    bool hung = false;
    {
        Progress& p = *progress;
        std::unique_lock<std::mutex> lock(p.mutex);
        while (p.finished < kThreads && !hung) {
            const int before = p.closes;
            hung = !p.changed.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return p.closes != before || p.finished == kThreads; });
        }
    }
    if (hung) {
        for (std::thread& t : closers) t.detach();  // some wait in a close that will never return
        FAIL() << "a close waited for its watcher thread for ever";
    }
    for (std::thread& t : closers) t.join();
    // Every socket opened, and so was closed.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(progress->opened[size_t(t)], kSocketsEach) << "thread " << t;
}

}  // namespace

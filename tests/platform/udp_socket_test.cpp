// The UDP socket's watcher thread: closing never waits for ever, however the
// close falls against the wake-ups the watcher is handling.
#include "platform/udp_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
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
    std::vector<std::future<int>> closed;
    std::vector<std::thread> closers;
    for (int t = 0; t < kThreads; ++t) {
        std::promise<int> promise;
        closed.push_back(promise.get_future());
        closers.emplace_back([promise = std::move(promise)]() mutable {
            int count = 0;
            for (int i = 0; i < kSocketsEach; ++i) {
                platform::UdpSocket socket;
                if (!socket.Open(Loopback())) break;
                // Registering again wakes the watcher each time (with no
                // thread to tell, nothing is posted).
                for (int w = 0; w < kWakesBeforeClose; ++w) socket.Notify(0, 0);
                socket.Close();
                count += socket.IsOpen() ? 0 : 1;
            }
            promise.set_value(count);
        });
    }
    // Bounds a hang only, so that it fails here rather than stopping the
    // whole run; a pass takes a small part of this.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool hung = false;
    for (std::future<int>& f : closed) hung = hung || f.wait_until(deadline) != std::future_status::ready;
    if (hung) {
        for (std::thread& t : closers) t.detach();  // some wait in a close that will never return
        FAIL() << "a close waited for its watcher thread for ever";
    }
    for (std::thread& t : closers) t.join();
    for (std::future<int>& f : closed) EXPECT_EQ(f.get(), kSocketsEach);
}

}  // namespace

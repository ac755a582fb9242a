/*
 * Feeds the line reader through a pipe in place of a terminal. Lines arrive through a callback
 * while the test goes on, so Collected gathers them under a lock and lets the test wait for a
 * given number. The read end of the pipe is closed only after the reader has been stopped.
 */
#include "platform/terminal_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Collected {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;

    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
        changed.notify_all();
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping, so lines that came earlier count too. The
        // result is false if 60 seconds pass without enough lines.
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return lines.size() >= count; });
    }
};

}  // namespace

TEST(LineReader, DeliversWholeLinesAndTheLastUnfinishedOne)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Collected got;
    platform::LineReader reader;
    ASSERT_TRUE(reader.Start(fds[0], false, [&](std::string l) { got.Add(std::move(l)); }));
    EXPECT_FALSE(reader.Start(fds[0], false, nullptr));  // already running

    // Three lines are ended here: "help", "add hut 3 4" without its carriage return, and an empty
    // one. The rest is held back until the input ends.
    const std::string text = "help\nadd hut 3 4\r\n\nlast without end";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_TRUE(got.WaitFor(3));
    close(fds[1]);  // end of input delivers the unfinished line
    ASSERT_TRUE(got.WaitFor(4));
    reader.Stop();
    EXPECT_EQ(got.lines, (std::vector<std::string>{"help", "add hut 3 4", "", "last without end"}));
    close(fds[0]);
}

TEST(LineReader, StopsWhileWaitingAndRefusesNonTerminals)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    platform::LineReader reader;
    EXPECT_FALSE(platform::IsTerminal(fds[0]));
    // With true as the second argument the reader insists on a terminal, which a pipe is not.
    EXPECT_FALSE(reader.Start(fds[0], true, nullptr));
    reader.Stop();  // never started: nothing

    ASSERT_TRUE(reader.Start(fds[0], false, nullptr));
    reader.Stop();  // blocked with no input: must still end
    // It can start again after a stop.
    Collected got;
    ASSERT_TRUE(reader.Start(fds[0], false, [&](std::string l) { got.Add(std::move(l)); }));
    ASSERT_EQ(write(fds[1], "x\n", 2), 2);
    ASSERT_TRUE(got.WaitFor(1));
    reader.Stop();
    close(fds[0]);
    close(fds[1]);
}

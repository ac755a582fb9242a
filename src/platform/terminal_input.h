// Lines typed on a terminal, read on a thread of their own so that nothing
// else ever waits for the keyboard.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace platform {

// True when `fd` is a terminal.
bool IsTerminal(int fd);

// Standard input's descriptor.
constexpr int kStandardInput = 0;

class LineReader {
public:
    // Longest line kept; the rest of a longer line is dropped.
    static constexpr size_t kMaxLine = 65536;

    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Starts reading `fd` on a new thread. Every whole line, without its line
    // end, goes to `onLine` on that thread; at end of input an unfinished last
    // line goes too and the thread ends. False (nothing started) when already
    // running, when `requireTerminal` is set and `fd` is not a terminal, or
    // when the thread cannot be set up. The reader never closes `fd`.
    bool Start(int fd, bool requireTerminal, std::function<void(std::string)> onLine);

    // Wakes the reader and waits for its thread to end; nothing when not
    // started. Not from within `onLine`.
    void Stop();

private:
    void Run(int fd);

    std::thread thread_;
    std::function<void(std::string)> onLine_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
};

}  // namespace platform

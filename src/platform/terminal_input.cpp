/*
 * Reads a descriptor on a thread of its own and hands complete lines to a callback. Start makes a
 * pipe and the thread, Run polls the descriptor and the pipe together, and Stop writes a byte to
 * the pipe so that a reader asleep in poll wakes and can be joined.
 */
#include "platform/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool IsTerminal(int fd)
{
    return isatty(fd) == 1;
}

LineReader::~LineReader()
{
    Stop();
}

bool LineReader::Start(int fd, bool requireTerminal, std::function<void(std::string)> onLine)
{
    // A reader that ended by itself at end of input is still joinable, so Stop must come before
    // another Start.
    if (thread_.joinable()) return false;
    if (requireTerminal && !IsTerminal(fd)) return false;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    onLine_ = std::move(onLine);
    try {
        thread_ = std::thread([this, fd] { Run(fd); });
    } catch (...) {
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = -1;
        return false;
    }
    return true;
}

void LineReader::Stop()
{
    if (!thread_.joinable()) return;
    const char wake = 1;
    ssize_t written;
    do {
        written = write(wakeWrite_, &wake, 1);
    } while (written < 0 && errno == EINTR);
    thread_.join();
    close(wakeRead_);
    close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

void LineReader::Run(int fd)
{
    std::string line;
    auto deliver = [&] {
        // A carriage return before the line feed is part of the line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (onLine_) onLine_(line);
        line.clear();
    };

    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the input, so a stop wins over waiting bytes and an unfinished line is
        // dropped.
        if (fds[1].revents != 0) return;  // asked to stop
        if (fds[0].revents == 0) continue;

        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            if (!line.empty()) deliver();
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            // `line` outlives each read, so a line split over two chunks is joined; bytes past
            // kMaxLine are skipped until the next line feed.
            if (chunk[i] == '\n') {
                deliver();
            } else if (line.size() < kMaxLine) {
                line.push_back(chunk[i]);
            }
        }
    }
}

}  // namespace platform

/*
 * Finds an Xvfb program, starts it with the wanted screen size and learns its display number
 * through an inherited pipe. Start decides which display to ask for and hands each attempt to
 * StartOn, which leaves either a running server in pid_ and its name in display_, or a reason in
 * error_. Stop ends and reaps the process, both on destruction and after an unusable answer.
 */
#include "screen/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Xvfb where it is usually installed, or on the PATH.
std::string FindXvfb()
{
    for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(candidate, X_OK) == 0) return candidate;
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        size_t start = 0;
        while (start <= all.size()) {
            // The last entry has no colon, so the end is clamped to the length. "/a:/b" gives 0..2
            // and 3..5, then start becomes 6 and the loop ends. Empty entries are skipped.
            const size_t end = std::min(all.find(':', start), all.size());
            const std::string file = all.substr(start, end - start) + "/Xvfb";
            if (end > start && access(file.c_str(), X_OK) == 0) return file;
            start = end + 1;
        }
    }
    return {};
}

}  // namespace

XServer::~XServer() { Stop(); }

void XServer::Stop()
{
    // Zero or a negative id would make kill address a whole group of processes. The check also
    // makes a second Stop harmless.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Zero means the server still runs. After five seconds it is killed outright, and the blocking
    // wait then reaps it so no zombie remains.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        poll(nullptr, 0, 10);
    }
    pid_ = 0;
}

bool XServer::Installed() { return !FindXvfb().empty(); }

bool XServer::Start(int width, int height)
{
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        error_ = "Xvfb is not installed (scripts/setup installs it)";
        return false;
    }
    // EMBERFALL_SCREEN_DISPLAYS=FIRST-LAST keeps the server to those display
    // numbers (the first free one), where others on the machine own the
    // rest; otherwise the server picks any free number itself.
    int first = -1, last = -1;
    if (const char* range = std::getenv("EMBERFALL_SCREEN_DISPLAYS")) {
        // Both numbers must be read and be in order: "90-99" passes, while "90" and "9-3" are
        // refused.
        if (std::sscanf(range, "%d-%d", &first, &last) != 2 || first < 0 || last < first) {
            error_ = std::string("EMBERFALL_SCREEN_DISPLAYS is not FIRST-LAST: ") + range;
            return false;
        }
    }
    if (first < 0) return StartOn(xvfb, width, height, "");
    // A server that cannot take its display ends without reporting a number, so StartOn fails and
    // the next number is tried.
    for (int number = first; number <= last; ++number) {
        if (StartOn(xvfb, width, height, ":" + std::to_string(number))) return true;
        error_ = "no free display in " + std::to_string(first) + "-" + std::to_string(last) + " (last: " + error_ + ")";
    }
    return false;
}

bool XServer::StartOn(const std::string& xvfb, int width, int height, const std::string& display)
{
    error_.clear();
    int fds[2];
    // Close-on-exec keeps both original ends out of the server; the duplicate made below does not
    // carry that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The child's end of the pipe must survive exec: give it a fixed number.
    constexpr int kChildFd = 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {xvfb};
    if (!display.empty()) args.push_back(display);
    for (const std::string& a : {std::string("-displayfd"), std::to_string(kChildFd), std::string("-screen"),
                                 std::string("0"), std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 std::string("-nolisten"), std::string("tcp"), std::string("-noreset")})
        args.push_back(a);
    // Pointers are taken only once args is complete, since adding a string could move the others.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read below would never see end of file when the
    // server dies early.
    close(fds[1]);
    // posix_spawn returns its error number directly, so the message is built from that and not
    // from errno.
    if (spawned != 0) {
        close(fds[0]);
        pid_ = 0;
        error_ = "cannot start " + xvfb + ": " + std::strerror(spawned);
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "Xvfb did not report a display within 30 s";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which works out the
        // time left afresh.
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            error_ = "Xvfb ended without a display (no X server can run here)";
            break;
        }
        number.append(buffer, size_t(got));
        // The number may arrive in pieces, such as "9" and then "9\n", so only the newline marks
        // it complete.
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        // A reason already set by the loop is more exact and is kept.
        if (error_.empty()) error_ = "Xvfb reported no display number";
        Stop();
        return false;
    }
    display_ = ":" + number;
    return true;
}

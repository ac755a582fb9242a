/*
 * Starts a program with posix_spawn, watches it without blocking, and ends it by signal. `pid_` is
 * above zero only while there is a child still to be reaped, and `group_` only while its own group
 * may need killing. Ended looks without reaping, and Reap kills the group, collects the status and
 * clears both ids. Running and EndWith go through these two, so the group is signalled while its
 * id is still held.
 */
#include "screen/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

GameProcess::~GameProcess()
{
    if (Running()) EndWith(SIGKILL, std::chrono::seconds(10));
    EndGroup();
}

void GameProcess::EndGroup()
{
    // Without this check kill would be given 0, which signals the caller's own process group, the
    // test included.
    if (group_ <= 0) return;
    // The program is not reaped yet (Reap ends the group first), so its id
    // still names its group and no other. The group's other processes are
    // not this test's children: they are only told to go.
    kill(-group_, SIGKILL);
    // Cleared first, so that the Reap reached through Running does not signal the group again.
    group_ = 0;
    if (Running()) EndWith(SIGKILL, std::chrono::seconds(10));
}

bool GameProcess::Ended() const
{
    // waitid also returns 0 when the child is still running, so the id it fills in decides.
    // WNOWAIT leaves the child to be reaped later.
    siginfo_t info{};
    return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

// waitpid blocks here, so call this only once the program has ended or been sent SIGKILL.
void GameProcess::Reap()
{
    if (group_ > 0) kill(-group_, SIGKILL);
    group_ = 0;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) Reaped(status);
    pid_ = 0;
}

bool GameProcess::Start(const std::string& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& env, const std::vector<std::string>& args,
                        const std::filesystem::path& log)
{
    log_ = log;
    // The pointer arrays below point into these strings, which must stay unchanged until the
    // spawn.
    std::vector<std::string> envStore = env, argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> envp, argv;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The actions run in this order: a relative log path is resolved before the change of folder.
    // Standard output and error then share this one open file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup_) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own, which is why `group_` can be set
        // from `pid_` below.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number, and after a failure the id it was to store is not to be
    // relied on.
    if (spawned != 0) pid_ = 0;
    group_ = spawned == 0 && ownGroup_ ? pid_ : 0;
    return spawned == 0;
}

// The exit code is set by a normal exit only; a death by signal leaves it as it was, -1 at first.
void GameProcess::Reaped(int status)
{
    pid_ = 0;
    if (WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
        ending_ = "exit " + std::to_string(exitCode_);
    } else if (WIFSIGNALED(status)) {
        ending_ = "signal " + std::to_string(WTERMSIG(status));
    }
}

bool GameProcess::Running()
{
    if (pid_ <= 0) return false;
    if (!Ended()) return true;
    Reap();
    return false;
}

std::string GameProcess::Log() const
{
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The signal goes to the program alone; the rest of its group is killed in Reap. A program that
// has already ended gives zero and is sent nothing.
std::optional<std::chrono::milliseconds> GameProcess::EndWith(int signal, std::chrono::milliseconds limit,
                                                               const std::string& lastLine)
{
    lastLineAfter_.reset();
    if (!Running()) return std::chrono::milliseconds(0);
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    // Only what the program writes after the signal counts.
    const size_t logged = Log().size();
    auto lineSeen = [&] {
        if (lastLine.empty() || lastLineAfter_) return;
        if (Log().find(lastLine, logged) != std::string::npos) lastLineAfter_ = since();
    };
    kill(pid_, signal);
    for (;;) {
        lineSeen();
        if (Ended()) {
            // Taken before Reap, so the clean-up does not count as the program's time.
            const auto took = since();
            Reap();
            // A last look, for a line written between the check above and the program's end.
            lineSeen();
            return took;
        }
        if (since() > limit) break;
        // With no descriptors, poll is just a 5 ms pause.
        poll(nullptr, 0, 5);
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait in Reap can follow.
    kill(pid_, SIGKILL);
    Reap();
    return std::nullopt;
}

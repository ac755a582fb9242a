// Runs this test program again as a child process with a role of its own,
// its output in a log file of the test's folder, and watches or ends it;
// the files through which the roles report; the processes of one network
// game on this machine, the host's server among them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A role process ends its work when the test sends it SIGTERM.
inline volatile std::sig_atomic_t g_roleTerminateAsked = 0;
inline void EndRoleOnTerminate()
{
    std::signal(SIGTERM, [](int) { g_roleTerminateAsked = 1; });
}
inline bool RoleTerminateAsked() { return g_roleTerminateAsked != 0; }

struct Child {
    pid_t pid = -1;
    int status = 0;
    bool done = false;
};

// Starts this program with `args`, standard output and error to
// `folder`/`logName`, no input; its environment is this process's with the
// "NAME=value" entries of `environment` in place of those of the same name.
inline Child SpawnSelf(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::string& logName, const std::vector<std::string>& environment = {})
{
    Child child;
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string logPath = (folder / logName).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const size_t nameLength = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& own : environment)
            replaced = replaced || own.compare(0, nameLength, *e, nameLength) == 0;
        if (!replaced) envp.push_back(*e);
    }
    std::vector<std::string> own = environment;
    for (std::string& e : own) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Whether the child has ended (its status kept).
inline bool Poll(Child& c)
{
    if (c.done || c.pid <= 0) return c.done;
    if (waitpid(c.pid, &c.status, WNOHANG) == c.pid) c.done = true;
    return c.done;
}

// Kills the child when it still runs and waits for it.
inline void Stop(Child& c)
{
    if (c.pid <= 0 || Poll(c)) return;
    kill(c.pid, SIGKILL);
    waitpid(c.pid, &c.status, 0);
    c.done = true;
}

inline bool ExitedCleanly(const Child& c)
{
    return c.done && WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0;
}

// Writes `text` to `path` whole: to a part file first, then renamed, so a
// process watching for the file never reads half of it.
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream out(part);
        out << text;
    }
    std::filesystem::rename(part, path);
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The "key=value" lines a role wrote.
inline std::map<std::string, std::string> ReadResult(const std::filesystem::path& path)
{
    std::map<std::string, std::string> out;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The server process a hosting role started, by the id it wrote in
// `folder`/"server.pid", while that process is still this program's server
// role; 0 when there is none (never started, ended, or the id since taken
// by another program).
inline pid_t ServerProcessOf(const std::filesystem::path& folder)
{
    const std::string pid = ReadFile(folder / "server.pid");
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) return 0;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (ReadFile(std::filesystem::path("/proc") / pid / "cmdline") != self + std::string("\0server\0", 8)) return 0;
    return pid_t(std::stoi(pid));
}

// The processes of one network game on this machine, by role, and the
// one deadline every wait for them shares. Whatever still runs when the
// game is done with ends: the roles, then the host's server, which ends with
// its game process unless that was killed.
class RoleProcesses {
public:
    RoleProcesses() = default;
    RoleProcesses(const RoleProcesses&) = delete;
    RoleProcesses& operator=(const RoleProcesses&) = delete;
    ~RoleProcesses() { EndAll(); }

    // The processes play in `folder`, and every wait gives up at `deadline`.
    void Open(const std::filesystem::path& folder, std::chrono::steady_clock::time_point deadline)
    {
        folder_ = folder;
        deadline_ = deadline;
    }

    // Starts this program with `args` as `role`, its output in "ROLE.log"
    // (see SpawnSelf for `environment`); false when it could not start.
    bool Start(const std::string& role, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {})
    {
        children[role] = SpawnSelf(folder_, args, role + ".log", environment);
        return children[role].pid > 0;
    }

    // Polls every process until `done` holds; false when the deadline
    // passes first.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (;;) {
            for (auto& [role, child] : children) Poll(child);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Every process has ended.
    bool AllEnded()
    {
        for (auto& [role, child] : children)
            if (!Poll(child)) return false;
        return true;
    }

    // Ends `role`'s process at once (the program ending without a word) and
    // waits for it.
    void Kill(const std::string& role) { Stop(children[role]); }

    // Ends the host's server process at once, should it still run.
    void KillServer()
    {
        if (const pid_t server = ServerProcessOf(folder_)) kill(server, SIGKILL);
    }

    // Ends every process that still runs, and then a server left over.
    void EndAll()
    {
        for (auto& [role, child] : children) Stop(child);
        if (!folder_.empty()) KillServer();
    }

    // The output of every role, for the report of a failure.
    std::string Logs() const
    {
        std::string out;
        for (const auto& [role, child] : children)
            out += "---- " + role + ".log\n" + ReadFile(folder_ / (role + ".log")) + "\n";
        return out;
    }

    Child& operator[](const std::string& role) { return children[role]; }

    std::map<std::string, Child> children;

private:
    std::filesystem::path folder_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now();
};

// Runs this test program again as a child process with a role of its own,
// its output in a log file of the test's folder, and watches or ends it;
// the files through which the roles report.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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
// `folder`/`logName`, no input.
inline Child SpawnSelf(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::string& logName)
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
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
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

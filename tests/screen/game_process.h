// The real game program, started in a data folder with its standard error
// kept in a log file, and ended by a signal as a desktop would end it.
#pragma once

#include <chrono>
#include <optional>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

class GameProcess {
public:
    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts `program` in `folder` with `env` (the whole environment) and
    // `args`; its standard error goes to `log`. False when it cannot start.
    bool Start(const std::string& program, const std::filesystem::path& folder, const std::vector<std::string>& env,
               const std::vector<std::string>& args, const std::filesystem::path& log);
    // Before Start: the program is started in a process group of its own,
    // which the processes it starts itself (a network game's server) share,
    // so that EndGroup can end them all however the test ends.
    void KeepInOwnGroup() { ownGroup_ = true; }
    // Kills every process of the program's own group that still runs (the
    // program too); nothing without one. Also done when this object goes,
    // and when the program has ended, before it is reaped.
    void EndGroup();
    pid_t Pid() const { return pid_; }
    // True while the program runs (reaps it once it has ended).
    bool Running();
    // What the program wrote to its log so far.
    std::string Log() const;
    // Sends `signal` and waits up to `limit` for the program to end; the
    // time it took, or nothing when it still runs (it is then killed).
    // With `lastLine`, also notes when the log first holds it after the
    // signal (LastLineAfter).
    std::optional<std::chrono::milliseconds> EndWith(int signal, std::chrono::milliseconds limit,
                                                     const std::string& lastLine = "");
    // How long after the last EndWith's signal its line showed in the log;
    // nothing when it never did.
    std::optional<std::chrono::milliseconds> LastLineAfter() const { return lastLineAfter_; }
    // How it ended: "exit N" or "signal N" (empty while it runs).
    const std::string& Ending() const { return ending_; }
    int ExitCode() const { return exitCode_; }

private:
    // Whether the program has ended, leaving it unreaped: until it is
    // reaped, its id (its group's too) is no other process's.
    bool Ended() const;
    // Ends the program's group, then reaps the ended or killed program.
    void Reap();
    void Reaped(int status);

    pid_t pid_ = 0;
    bool ownGroup_ = false;
    pid_t group_ = 0;
    std::filesystem::path log_;
    std::string ending_;
    int exitCode_ = -1;
    std::optional<std::chrono::milliseconds> lastLineAfter_;
};

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace quorvel::test {

// What a child is started with.
struct ChildSpec {
    std::vector<std::string> argv;
    std::vector<std::string> environment; // NAME=VALUE, the whole environment
    std::string outputPath;               // stdout and stderr, appended; /dev/null when empty
    std::optional<uid_t> user;            // run as this user (and its own group) when set
};

// How a child ended: the wait status read both ways, the resources wait4 reports for it
// (ru_maxrss is the figure /usr/bin/time -v prints as "Maximum resident set size") and the
// moment its pidfd said it was gone.
struct ChildExit {
    bool exited = false; // false: killed by a signal
    int code = 0;        // the exit code, or the signal's number
    int status = 0;      // the raw wait status
    rusage usage{};
    std::chrono::steady_clock::time_point at;
};

// A child started with execvpe in a process group of its own; killed (SIGKILL) and reaped at
// the end unless it ended before. Its end is watched through a pidfd, so the moment it is gone
// is seen at once.
class ChildProcess final {
public:
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error when fork or pidfd_open fails.
    explicit ChildProcess(const ChildSpec& launch);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // Taken right before fork().
    Clock::time_point startedAt() const { return startedAt_; }
    // The exit, or nothing when the child still runs at `deadline`. Once it has ended, the same
    // exit every time.
    std::optional<ChildExit> WaitUntil(Clock::time_point deadline);
    bool Running();
    // Sends `signal` unless the child was reaped already.
    void Kill(int signal);
    // SIGTERM, then SIGKILL after a second; reaps the child.
    void Stop();

private:
    void Reap();

    pid_t pid_ = -1;
    int pidfd_ = -1;
    Clock::time_point startedAt_;
    std::optional<ChildExit> exit_;
};

// Runs a command to its end within `limit` and gives its stdout; nothing when it failed or
// did not end in time (it is killed then).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& environment,
                                        std::chrono::milliseconds limit);

// This process' environment less the entries whose names are listed in `removedNames` or start
// with one of `removedPrefixes`, plus `added` (each replacing an entry of the same name).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removedNames,
                                         const std::vector<std::string>& added,
                                         const std::vector<std::string>& removedPrefixes = {});

} // namespace quorvel::test

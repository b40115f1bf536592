#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace quorvel::bench {

using Clock = std::chrono::steady_clock;

// How a child ended: its wait status and the resources wait4 reports for it (ru_maxrss is the
// figure /usr/bin/time -v prints as "Maximum resident set size").
struct ChildExit {
    int status = 0;
    rusage usage{};
    Clock::time_point at;
};

// The environment of a child: this process's, minus what would point it at the desktop it was
// started from, plus the given NAME=VALUE entries.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries);

// A child process started with execvp; killed (SIGKILL) and reaped at the end unless it was
// waited for. Its end is watched through a pidfd, so the moment it is gone is seen at once.
class ChildProcess final {
public:
    // stdout and stderr go to /dev/null, or to `outputPath` when it is not empty.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& outputPath = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    Clock::time_point startedAt() const { return startedAt_; }
    // The exit, or nothing when the child still runs at `deadline`.
    std::optional<ChildExit> WaitUntil(Clock::time_point deadline);
    // SIGTERM, then SIGKILL after a second; reaps the child.
    void Stop();

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
    Clock::time_point startedAt_;
};

} // namespace quorvel::bench

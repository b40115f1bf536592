#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorvel::e2e {

using Clock = std::chrono::steady_clock;

// How a child ended.
struct ChildEnd {
    bool exited = false; // false: killed by a signal
    int code = 0;        // the exit code, or the signal's number
};

// What a child is started with.
struct ChildSpec {
    std::vector<std::string> argv;
    std::vector<std::string> environment; // NAME=VALUE, the whole environment
    std::string outputPath;               // stdout and stderr; /dev/null when empty
    std::optional<uid_t> user;            // run as this user (and its own group) when set
};

// A child started with execvp; killed (SIGKILL) and reaped at the end unless it ended before.
class ChildProcess final {
public:
    explicit ChildProcess(const ChildSpec& spec); // throws std::runtime_error when fork fails
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // The end, or nothing when the child still runs at `deadline`.
    std::optional<ChildEnd> WaitUntil(Clock::time_point deadline);
    bool Running();
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    std::optional<ChildEnd> end_;
};

// Runs a command to its end within `limit` and gives its stdout; nothing when it failed or
// did not end in time (it is killed then).
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& environment,
                                        std::chrono::milliseconds limit);

// This process' environment less the entries whose names are listed, plus `added`.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removedNames,
                                         const std::vector<std::string>& added);

} // namespace quorvel::e2e

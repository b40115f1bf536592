#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>

namespace quorvel::test {

// Whether `signal` is set in one of the signal masks that /proc/<pid>/status lists for a
// process: "SigPnd" and "ShdPnd" (pending), "SigBlk", "SigIgn", "SigCgt" (caught).
bool SignalInMask(pid_t pid, const std::string& mask, int signal);

// A pending signal, for the thread or the whole process.
inline bool SignalPending(pid_t pid, int signal) {
    return SignalInMask(pid, "SigPnd", signal) || SignalInMask(pid, "ShdPnd", signal);
}

// Ignores `signal` in this process while it lives, so that a child started meanwhile inherits
// the ignored signal, as one started through nohup does.
class ScopedIgnoredSignal final {
public:
    explicit ScopedIgnoredSignal(int signal);
    ScopedIgnoredSignal(const ScopedIgnoredSignal&) = delete;
    ScopedIgnoredSignal& operator=(const ScopedIgnoredSignal&) = delete;
    ~ScopedIgnoredSignal();

private:
    int signal_;
    struct sigaction previous_ {};
};

} // namespace quorvel::test

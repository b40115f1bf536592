/*
 * Starts a program with fork and exec, notes the moment just before the fork and learns of its end
 * through a pidfd that poll can wait on. WaitUntil and Stop share reaped_: once the child is
 * collected, the kernel may give its pid to another process, so it must not be signalled or waited
 * for again. The destructor kills and reaps a child that is still uncollected.
 */
#include "bench/process/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::bench {
namespace {

// Compares beginnings: an entry with "=" drops that one variable, while "XDG_" or "QT_" drops a
// whole family.
bool Dropped(const std::string& entry) {
    static const char* const names[] = {
        "DISPLAY=",         "WAYLAND_DISPLAY=", "XDG_",       "HOME=", "QT_",
        "SESSION_MANAGER=", "DBUS_SESSION_BUS", "XAUTHORITY="};
    for (const char* name : names) {
        if (entry.rfind(name, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The pointers borrow the strings' storage, so `texts` must stay alive and unchanged until exec;
// the closing null marks the end of the list.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!Dropped(*entry)) {
            environment.emplace_back(*entry);
        }
    }
    environment.insert(environment.end(), entries.begin(), entries.end());
    return environment;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& outputPath) {
    // Everything the child needs is built before fork(): after it only exec-safe calls run.
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    const std::string output = outputPath.empty() ? std::string("/dev/null") : outputPath;
    // Lets the child notice a parent that died before prctl took effect: getppid() then gives
    // another pid.
    const pid_t parent = ::getpid();
    startedAt_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed benchmark
        if (::getppid() != parent) {
            ::_exit(127);
        }
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) {
            ::dup2(in, STDIN_FILENO);
        }
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    // The child is not reaped yet, so its pid still names it even if it has already ended.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) {
        // The destructor does not run when a constructor throws, so the child is collected here.
        Stop();
        throw std::runtime_error("pidfd_open failed");
    }
}

ChildProcess::~ChildProcess() {
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (pidfd_ >= 0) {
        ::close(pidfd_);
    }
}

std::optional<ChildExit> ChildProcess::WaitUntil(Clock::time_point deadline) {
    if (reaped_) {
        return std::nullopt;
    }
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{pidfd_, POLLIN, 0};
        // A deadline already past becomes 0: poll looks once without blocking.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0) {
            break;
        }
        if (ready == 0) {
            return std::nullopt;
        }
        if (errno != EINTR) {
            throw std::runtime_error("poll on pidfd failed");
        }
    }
    ChildExit exit;
    // Read before wait4, so the cost of reaping is not counted as the child's run time.
    exit.at = Clock::now();
    if (::wait4(pid_, &exit.status, 0, &exit.usage) != pid_) {
        throw std::runtime_error("wait4 failed");
    }
    reaped_ = true;
    return exit;
}

void ChildProcess::Stop() {
    if (reaped_) {
        return;
    }
    ::kill(pid_, SIGTERM);
    if (!WaitUntil(Clock::now() + std::chrono::seconds(1))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
}

} // namespace quorvel::bench

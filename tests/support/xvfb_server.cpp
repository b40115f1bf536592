#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartLimit = std::chrono::seconds(15);
constexpr int Attempts = 20;

bool PathExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Reads the display number Xvfb writes to its -displayfd once it accepts connections.
std::string ReadDisplayNumber(int fd, Clock::time_point deadline) {
    std::string number;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got <= 0) {
            return {}; // the server ended before it was ready
        }
        if (c == '\n') {
            return number;
        }
        number.push_back(c);
    }
}

void Reap(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Starts Xvfb on display `number`; returns its pid once it accepts connections, or -1 when it
// ended first (the display was taken) or took too long.
pid_t StartOn(int number) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // Everything the child needs is built before fork(): after it only exec-safe calls run.
    const std::string display = ":" + std::to_string(number);
    const std::string fdText = std::to_string(ends[1]);
    // -noreset: by default the server resets whenever its last client leaves and refuses the
    // clients that connect meanwhile; a test's owners and readers come and go all the time.
    const char* const argv[] = {"Xvfb", display.c_str(), "-nolisten", "tcp",        "-screen",
                                "0",    "1280x1024x24",  "-noreset",  "-displayfd", fdText.c_str(),
                                nullptr};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::fcntl(ends[1], F_SETFD, 0);
        ::execvp("Xvfb", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        throw std::runtime_error("fork failed");
    }
    // With a display given, Xvfb takes the display's lock before it listens and writes the
    // number to -displayfd once it accepts connections.
    const auto deadline = Clock::now() + StartLimit;
    const bool ready = ReadDisplayNumber(ends[0], deadline) == std::to_string(number);
    ::close(ends[0]);
    if (!ready) {
        Reap(pid);
        return -1;
    }
    return pid;
}

} // namespace

XvfbServer::XvfbServer() {
    // Parallel tests start their servers at different numbers and step on when one is taken.
    const int first = 100 + static_cast<int>(::getpid() % 800);
    for (int attempt = 0; attempt < Attempts && pid_ < 0; ++attempt) {
        const int number = first + attempt;
        if (PathExists("/tmp/.X" + std::to_string(number) + "-lock")) {
            continue;
        }
        pid_ = StartOn(number);
        if (pid_ > 0) {
            display_ = ":" + std::to_string(number);
        }
    }
    if (pid_ < 0) {
        throw std::runtime_error("Xvfb did not come up");
    }
    if (const char* previous = std::getenv("DISPLAY")) {
        previousDisplay_ = previous;
    }
    ::setenv("DISPLAY", display_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
    if (previousDisplay_) {
        ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
    if (pid_ > 0) {
        Reap(pid_);
    }
}

void XvfbServer::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

} // namespace quorvel::test

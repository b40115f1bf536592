#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto StartLimit = std::chrono::seconds(15);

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

bool SocketAccepts(const std::string& number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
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

} // namespace

XvfbServer::XvfbServer() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // Everything the child needs is built before fork(): after it only exec-safe calls run.
    const std::string fdText = std::to_string(ends[1]);
    const char* const argv[] = {"Xvfb",    "-displayfd", fdText.c_str(), "-nolisten", "tcp",
                                "-screen", "0",          "1280x1024x24", nullptr};
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::fcntl(ends[1], F_SETFD, 0);
        ::execvp("Xvfb", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid_ < 0) {
        ::close(ends[0]);
        throw std::runtime_error("fork failed");
    }
    const auto deadline = Clock::now() + StartLimit;
    const std::string number = ReadDisplayNumber(ends[0], deadline);
    ::close(ends[0]);
    bool ready = !number.empty();
    while (ready && !SocketAccepts(number)) {
        if (Clock::now() > deadline) {
            ready = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ready) {
        Reap(pid_);
        throw std::runtime_error("Xvfb did not come up");
    }
    display_ = ":" + number;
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
    Reap(pid_);
}

} // namespace quorvel::test

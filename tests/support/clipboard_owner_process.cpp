/*
 * Starts the owner program with its stdout on a pipe and blocks until the child reports over it,
 * so a constructed object means the selection was taken. The pipe serves only this handshake and
 * is closed afterwards. From then on pid_ names a child that nothing but the destructor reaps.
 */
#include "tests/support/clipboard_owner_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

constexpr int ReadyLimitMs = 15000;

bool ReadReadyLine(int fd) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ReadyLimitMs);
    // The line only grows, so any other output before "ready" can never match and ends in failure.
    while (line != "ready\n") {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        // The remaining time is checked first because poll takes a negative timeout as no limit.
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char c = 0;
        if (::read(fd, &c, 1) != 1) {
            return false;
        }
        line.push_back(c);
    }
    return true;
}

} // namespace

ClipboardOwnerProcess::ClipboardOwnerProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{QUORVEL_CLIPBOARD_OWNER};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // Taken before fork so the child can tell whether its parent died before the death signal was
    // armed.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(ends[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid_ < 0) {
        ::close(ends[0]);
        throw std::runtime_error("fork failed");
    }
    const bool ready = ReadReadyLine(ends[0]);
    ::close(ends[0]);
    // A throwing constructor gets no destructor call, so the child is reaped here.
    if (!ready) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the clipboard owner did not take the clipboard");
    }
}

ClipboardOwnerProcess::~ClipboardOwnerProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

} // namespace quorvel::test

/*
 * Starts a child process on two pipes, feeds it input and collects its output under a time limit.
 * A thread writes the input while the caller polls and reads, so a full pipe in one direction
 * cannot block the other. The parent first drops its copies of the child's ends, because a read
 * reports end of output only once no write end is open. Then the child is reaped, the writer
 * joined and the output tested for being one length-prefixed frame, the layout FramedAs builds.
 */
#include "tests/browser/host_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {
namespace {

// A pipe's two ends, closed when it goes.
class Pipe final {
public:
    Pipe() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void CloseRead() { Close(0); }
    void CloseWrite() { Close(1); }

private:
    void Close(int end) {
        if (fds_[end] >= 0) {
            ::close(fds_[end]);
            fds_[end] = -1;
        }
    }
    int fds_[2] = {-1, -1};
};

// The pointers borrow the strings' own storage, so `texts` must outlive the result and stay
// unchanged. The null at the end is how posix_spawn finds the end of an argument or environment
// list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string FramedAs(std::uint32_t announced, const std::string& body) {
    std::string frame(sizeof announced, '\0');
    std::memcpy(frame.data(), &announced, sizeof announced);
    return frame + body;
}

std::string Framed(const std::string& body) {
    return FramedAs(static_cast<std::uint32_t>(body.size()), body);
}

HostRun RunHost(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& input, std::chrono::milliseconds limit) {
    // A host that stops reading early must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe in;
    Pipe out;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in.read(), 0);
    ::posix_spawn_file_actions_adddup2(&actions, out.write(), 1);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment;
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr,
                                      Pointers(args).data(), Pointers(env).data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    in.CloseRead();
    out.CloseWrite();

    std::thread writer([&in, &input] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(in.write(), input.data() + done, input.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        in.CloseWrite();
    });

    HostRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    bool open = true;
    // Poll waits at most 100 ms at a time, so a silent child cannot hold the loop long past the
    // deadline. A timeout leaves `open` true, and that is what marks the child for killing below.
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd watched{out.read(), POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = ::read(out.read(), buffer, sizeof buffer);
        if (n > 0) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            open = false;
        }
    }
    if (open) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    writer.join();
    run.ended = !open && WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.output.size() >= 4) {
        std::uint32_t length = 0;
        std::memcpy(&length, run.output.data(), sizeof length);
        // An output of 15 bytes whose header says 11 is one frame, since 4 + 11 = 15; a byte more
        // or less is not. The length is widened before the addition so that a huge one does not
        // wrap in 32 bits.
        if (run.output.size() == 4 + std::size_t{length}) {
            run.oneFrame = true;
            run.answer = run.output.substr(4);
        }
    }
    return run;
}

} // namespace quorvel::test

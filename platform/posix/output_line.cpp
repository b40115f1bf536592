#include "platform/posix/output_line.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace quorvel {
namespace {

// Holds SIGPIPE back on this thread while it lives, and drops one the writes raised, so a
// closed pipe is an error of the write only.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        // One already pending came from elsewhere; it is not this writer's to take.
        hadPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &before_) == 0;
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;
    ~SigpipeHeld() {
        if (!held_) {
            return;
        }
        if (!hadPending_) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t before_{};
    bool hadPending_ = false;
    bool held_ = false;
};

} // namespace

bool WriteLine(int fd, std::string_view line) {
    std::string bytes(line);
    bytes.push_back('\n');
    const SigpipeHeld held;
    std::string_view left(bytes);
    while (!left.empty()) {
        const ssize_t wrote = ::write(fd, left.data(), left.size());
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        left.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace quorvel

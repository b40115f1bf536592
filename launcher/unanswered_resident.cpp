#include "launcher/unanswered_resident.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace quorvel::launcher {
namespace {

constexpr int StrikesToEnd = 3;
constexpr long long DefaultHungMilliseconds = 5000;
// The instance's own grace for a stuck loop is 3 s; a little more before SIGKILL.
constexpr int EndGraceMilliseconds = 4500;
constexpr int KillGraceMilliseconds = 2000;

long long HungMilliseconds() {
    const char* text = std::getenv("QUORVEL_RESIDENT_HUNG_MS");
    if (text == nullptr || *text == '\0') {
        return DefaultHungMilliseconds;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end != '\0' || value < 0 ? DefaultHungMilliseconds : value;
}

// CLOCK_BOOTTIME: a suspend between two starts counts, as the user waited through it too.
long long BootMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct Record {
    long pid = 0;
    int strikes = 0;
    long long firstAt = 0;
};

Record ReadRecord(int fd) {
    char text[96] = {};
    Record record;
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0 ||
        std::sscanf(text, "%ld %d %lld", &record.pid, &record.strikes, &record.firstAt) != 3) {
        return {};
    }
    return record;
}

void WriteRecord(int fd, const Record& record) {
    char text[96];
    const int length = std::snprintf(text, sizeof text, "%ld %d %lld\n", record.pid, record.strikes,
                                     record.firstAt);
    if (length > 0 && ::ftruncate(fd, 0) == 0) {
        // The record only counts starts: a short write costs one start more, nothing else.
        [[maybe_unused]] const ssize_t wrote =
            ::pwrite(fd, text, static_cast<std::size_t>(length), 0);
    }
}

bool GoneWithin(int pidfd, int milliseconds) {
    pollfd wait{pidfd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wait, 1, milliseconds);
        if (ready != 0 || errno != EINTR) {
            return ready == 1;
        }
    }
}

bool Signal(int pidfd, int signalNumber) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signalNumber, nullptr, 0) == 0;
}

void End(int pidfd, long pid) {
    std::fprintf(stderr,
                 "quorvel: the resident instance (process %ld) has not answered for a while; "
                 "ending it\n",
                 pid);
    if (!Signal(pidfd, SIGTERM)) {
        return;
    }
    Signal(pidfd, SIGCONT);
    if (!GoneWithin(pidfd, EndGraceMilliseconds) && Signal(pidfd, SIGKILL)) {
        GoneWithin(pidfd, KillGraceMilliseconds);
    }
}

} // namespace

void NoteUnanswered(const char* socketPath, int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer || peer.uid != ::geteuid() || peer.pid <= 0) {
        return;
    }
    // Held while the connection is open: the socket's listener is still this process then.
    const auto pidfd = static_cast<int>(::syscall(SYS_pidfd_open, peer.pid, 0));
    if (pidfd < 0) {
        return;
    }
    char path[4096];
    const int length = std::snprintf(path, sizeof path, "%s.unanswered", socketPath);
    const int fd = length > 0 && static_cast<std::size_t>(length) < sizeof path
                       ? ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)
                       : -1;
    if (fd < 0) {
        ::close(pidfd);
        return;
    }
    ::flock(fd, LOCK_EX);
    Record record = ReadRecord(fd);
    const long long now = BootMilliseconds();
    if (record.pid != peer.pid || record.strikes <= 0) {
        record = {peer.pid, 0, now};
    }
    ++record.strikes;
    const bool hung = record.strikes >= StrikesToEnd && now - record.firstAt >= HungMilliseconds();
    if (hung) {
        // Other launchers do not wait on the record while this one waits for the end.
        ::unlink(path);
        ::close(fd);
        End(pidfd, record.pid);
    } else {
        WriteRecord(fd, record);
        ::close(fd);
    }
    ::close(pidfd);
}

} // namespace quorvel::launcher

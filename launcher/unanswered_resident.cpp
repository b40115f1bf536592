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
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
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

// The append journal the instance locks for the whole of each append, where the window program
// puts it ($XDG_STATE_HOME, else ~/.local/state).
bool JournalPath(char* out, std::size_t capacity) {
    const char* state = std::getenv("XDG_STATE_HOME");
    int length = 0;
    if (state != nullptr && state[0] == '/') {
        length = std::snprintf(out, capacity, "%s/Quorvel/append.journal", state);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        length = std::snprintf(out, capacity, "%s/.local/state/Quorvel/append.journal", home);
    } else {
        return false;
    }
    return length > 0 && static_cast<std::size_t>(length) < capacity;
}

// True while process `pid` holds its lock on the append journal: it is in the middle of a save
// (a large one to a slow disk keeps its loop busy for seconds), and an end now would tear the
// record. Read from /proc/locks, so the launcher never takes the lock itself, not even for a
// moment that could make the save wait.
bool SavingNow(long pid) {
    char path[4096];
    struct stat journal {};
    if (!JournalPath(path, sizeof path) || ::stat(path, &journal) != 0) {
        return false;
    }
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) {
        return false;
    }
    bool saving = false;
    char line[256];
    while (!saving && std::fgets(line, sizeof line, locks) != nullptr) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line starts "1: ->".
        char kind[16];
        long holder = 0;
        unsigned int deviceMajor = 0;
        unsigned int deviceMinor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%lu", kind, &holder, &deviceMajor,
                        &deviceMinor, &inode) == 5 &&
            std::strcmp(kind, "FLOCK") == 0 && holder == pid && inode == journal.st_ino &&
            deviceMajor == major(journal.st_dev) && deviceMinor == minor(journal.st_dev)) {
            saving = true;
        }
    }
    std::fclose(locks);
    return saving;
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
    // An instance in the middle of a save is busy, not hung: it is asked again at the next start.
    const bool hung = record.strikes >= StrikesToEnd &&
                      now - record.firstAt >= HungMilliseconds() && !SavingNow(record.pid);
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

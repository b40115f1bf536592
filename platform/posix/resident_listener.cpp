/*
 * Holds one listening Unix socket under a file lock and runs the receiving side of a launcher's
 * exchange on each connection it accepts. Open takes the lock before it touches the socket path;
 * lock and socket then stay held until the destructor. AcceptFromUser hands out a descriptor,
 * which a ResidentConnection built on it owns and closes. ReadAvailable moves a connection forward
 * through Message, AwaitingGo and Running, never back, and keeps a partial message between calls.
 */
#include "platform/posix/resident_listener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvel {
namespace {

// Reads errno as the failed call left it, so nothing that may change errno can come between that
// call and this one.
std::string Failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The folder must be this user's alone: another user who could enter it could put a socket of
// theirs where the launcher looks, and be handed every capture's source.
std::string CheckPrivateFolder(const std::string& folder) {
    // An existing folder is the normal case after the first run; what stands there is judged
    // below. Only the last path component is made, so the parent must exist.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Failure("cannot make", folder);
    }
    struct stat status {};
    // lstat sees a symlink as itself, so a link fails the folder test even when it points to a
    // private folder.
    if (::lstat(folder.c_str(), &status) != 0) {
        return Failure("cannot read", folder);
    }
    // No group or other bit may be set: 0700 leaves nothing under the mask 077, while 0750 leaves
    // 050 and is refused.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return folder + " is not a folder of this user's that only they may enter";
    }
    return {};
}

} // namespace

ResidentListener::~ResidentListener() {
    // fd_ is set only when Open succeeded, so an instance that lost the race for the lock leaves
    // the winner's socket alone.
    if (fd_ >= 0) {
        // The lock is still held, so the socket at the path is this instance's own.
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    // Goes last: once the lock drops, another instance may bind at the same path, and an unlink
    // after that would remove its socket.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

// Call it once per object. On failure the lock descriptor may stay open until the destructor
// closes it.
std::string ResidentListener::Open(const std::string& path) {
    sockaddr_un address{};
    // The terminating NUL must fit as well: with a 108-byte sun_path, 107 characters pass and 108
    // are refused.
    if (path.size() >= sizeof address.sun_path) {
        return "the socket path is too long: " + path;
    }
    // The path needs a folder before its last slash; without a slash, substr would give the whole
    // path as the folder.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (std::string failure = CheckPrivateFolder(folder); !failure.empty()) {
        return failure;
    }
    const std::string lockPath = path + ".lock";
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock held after this process died. O_NOFOLLOW makes a symlink here an error.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        return Failure("cannot open", lockPath);
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? "another resident instance serves this display"
                                    : Failure("cannot lock", lockPath);
    }
    // A socket left behind by an instance that died: the lock says nobody listens on it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        // bind fails on a path that exists, even a dead socket's, so a leftover that cannot be
        // removed ends the attempt.
        return Failure("cannot replace", path);
    }
    // Kept in a local until it listens, so the destructor never handles a half-made socket.
    // Non-blocking, so that accept4 returns when no connection waits.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return Failure("cannot make a socket for", path);
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own form
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        // The text is built first because close and unlink may overwrite errno.
        std::string failure = Failure("cannot listen at", path);
        ::close(fd);
        ::unlink(path.c_str());
        return failure;
    }
    path_ = path;
    unansweredPath_ = UnansweredPath(path);
    fd_ = fd;
    return {};
}

// Skips connections that fail the user check and goes on to the next in the queue. An accept error
// other than the two retried ones gives -1 too.
int ResidentListener::AcceptFromUser() const {
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's flags, so they are given
        // again.
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return -1;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        // The kernel recorded these credentials when the peer connected; the peer does not send
        // them itself.
        if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
            size == sizeof peer && peer.uid == ::geteuid()) {
            // Only where a launcher wrote something: one failed call when nothing is there.
            ::unlink(unansweredPath_.c_str());
            return connection;
        }
        ::close(connection);
    }
}

std::string ResidentListener::UnansweredPath(const std::string& socketPath) {
    return socketPath + ".unanswered";
}

ResidentConnection::~ResidentConnection() {
    ::close(fd_);
}

// Never waits: a full send buffer gives false, just as a closed peer does. MSG_NOSIGNAL turns the
// SIGPIPE of a closed peer into an error return.
bool ResidentConnection::Send(unsigned char byte) const {
    for (;;) {
        const ssize_t sent = ::send(fd_, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == 1) {
            return true;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

bool ResidentConnection::SendAll(const char* bytes, std::size_t length) const {
    // A launcher reads its report at once; one that takes nothing for this long is stuck, and
    // the run must not wait for it.
    constexpr int StuckMilliseconds = 1000;
    std::size_t sent = 0;
    while (sent < length) {
        // A send may take only part: if 3000 of 5000 bytes go, the next round offers the other
        // 2000.
        const ssize_t wrote = ::send(fd_, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd_, POLLOUT, 0};
            // The limit is for each stall, not for the whole report, since any progress starts a
            // new wait. A hang-up also wakes poll, and the next send then reports it.
            if (::poll(&wait, 1, StuckMilliseconds) == 1) {
                continue;
            }
        }
        return false;
    }
    return true;
}

bool ResidentConnection::SendSavedLine(std::string_view line) const {
    std::string frame(resident::SavedLineHeaderBytes + line.size(), '\0');
    const std::size_t length = resident::EncodeSavedLine(line, frame.data(), frame.size());
    // The frame has room for the whole line, so a length of 0 means the line is over the
    // protocol's limit; nothing is sent then.
    return length != 0 && SendAll(frame.data(), length);
}

bool ResidentConnection::SendStatus(unsigned char status) const {
    char frame[resident::StatusFrameBytes];
    resident::EncodeStatus(status, frame);
    return SendAll(frame, sizeof frame);
}

// Gives at most one event per call and otherwise reads until the socket is empty. Bytes still in
// the socket after an event wait for the next call.
ResidentConnection::Progress ResidentConnection::ReadAvailable() {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Progress::Waiting;
        }
        if (got <= 0) {
            return Progress::Closed;
        }
        const std::string_view arrived(chunk, static_cast<std::size_t>(got));
        switch (phase_) {
        case Phase::Message: {
            // Checked before appending, so bytes_ never grows past the message limit.
            if (bytes_.size() + arrived.size() > resident::MaxMessageBytes) {
                return Progress::Refused;
            }
            bytes_.append(arrived);
            // Parses everything gathered so far from the start, so a message may arrive cut at any
            // byte.
            const resident::ParseResult parsed = resident::ParseActivation(bytes_);
            if (parsed.state == resident::ParseState::Refused) {
                return Progress::Refused;
            }
            if (parsed.state == resident::ParseState::NeedMore) {
                continue;
            }
            const resident::Activation& activation = parsed.activation;
            // The activation's fields are views into bytes_, so they must be copied before it is
            // cleared.
            request_ = {std::string(activation.sourceText), std::string(activation.workingFolder),
                        std::string(activation.display),    std::string(activation.activationToken),
                        std::string(activation.startupId),  std::string(activation.selection)};
            bytes_.clear();
            bytes_.shrink_to_fit();
            phase_ = Phase::AwaitingGo;
            return Progress::Ready;
        }
        case Phase::AwaitingGo:
            // Go must arrive alone: a second byte in the same read refuses the connection.
            if (arrived.size() != 1 || static_cast<unsigned char>(arrived[0]) != resident::Go) {
                return Progress::Refused;
            }
            phase_ = Phase::Running;
            return Progress::Go;
        case Phase::Running:
            // An ending signal the launcher passed on; anything else means nothing here.
            if (arrived.find(static_cast<char>(resident::EndAsked)) != std::string_view::npos) {
                return Progress::EndAsked;
            }
            // Continues the outer loop: the bytes are dropped, and the next recv tells whether the
            // launcher is still there.
            continue;
        }
    }
}

} // namespace quorvel

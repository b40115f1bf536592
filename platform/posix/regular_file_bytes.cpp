/*
 * Reads a whole regular file of at most maxBytes, or tells why it refused. The type and size are
 * checked on the open descriptor, not on the path, so the file that was judged is the file that is
 * read. ReadToEnd then drives the reading through a lambda around ::read.
 */
#include "platform/regular_file_bytes.h"

#include "platform/posix/file_descriptor.h"
#include "platform/read_to_end.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
FileBytes ReadRegularFileBytes(const std::string& path, std::size_t maxBytes) {
    // A NUL inside the path would cut c_str() short and open another file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return RefusedRead(ReadRefusal::Missing, ENOENT);
    }
    // Without O_NONBLOCK, opening a pipe that has no writer would hang before fstat could turn it
    // away.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        return RefusedRead(error == ENOENT || error == ENOTDIR ? ReadRefusal::Missing
                                                               : ReadRefusal::Unreadable,
                           error);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return RefusedRead(ReadRefusal::Unreadable, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return RefusedRead(ReadRefusal::NotRegular);
    }
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxBytes) {
        return RefusedRead(ReadRefusal::TooLarge);
    }
    return ReadToEnd(static_cast<std::size_t>(info.st_size), maxBytes,
                     [&file](char* into, std::size_t room) {
                         for (;;) {
                             const ssize_t got = ::read(file.get(), into, room);
                             if (got >= 0) {
                                 return ReadPiece{static_cast<std::size_t>(got), 0};
                             }
                             // A read interrupted by a signal is tried again.
                             if (errno != EINTR) {
                                 return ReadPiece{0, errno};
                             }
                         }
                     });
}

} // namespace quorvel

/*
 * Splits paths, syncs folders and writes whole buffers for durable saves. The two system-call
 * helpers return errno as their result.
 */
#include "platform/posix/file_sync.h"

#include "platform/posix/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorvel {

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a" the cut below would give an empty string, not the root.
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

int SyncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return errno;
    }
    // The result is taken before dir's destructor closes the descriptor, which could change errno.
    return ::fsync(dir.get()) == 0 ? 0 : errno;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // If 3 of 10 bytes went in, the next round writes the other 7.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace quorvel

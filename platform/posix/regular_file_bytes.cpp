#include "platform/regular_file_bytes.h"

#include "platform/posix/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

FileBytes Refused(ReadRefusal refusal, int error = 0) {
    FileBytes result;
    result.refusal = refusal;
    result.error = error;
    return result;
}

} // namespace

FileBytes ReadRegularFileBytes(const std::string& path, std::size_t maxBytes) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return Refused(ReadRefusal::Missing, ENOENT);
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        return Refused(error == ENOENT || error == ENOTDIR ? ReadRefusal::Missing
                                                           : ReadRefusal::Unreadable,
                       error);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return Refused(ReadRefusal::Unreadable, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused(ReadRefusal::NotRegular);
    }
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxBytes) {
        return Refused(ReadRefusal::TooLarge);
    }
    FileBytes result;
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // Read to the end, not to the size fstat saw: the file may be growing. One byte past the
    // limit is enough to know it is too large.
    for (;;) {
        if (filled == result.bytes.size()) {
            if (result.bytes.size() > maxBytes) {
                return Refused(ReadRefusal::TooLarge);
            }
            result.bytes.resize(std::min(maxBytes + 1, result.bytes.size() + 4096));
        }
        const ssize_t got =
            ::read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Refused(ReadRefusal::Unreadable, errno);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    result.bytes.resize(filled);
    return result;
}

} // namespace quorvel

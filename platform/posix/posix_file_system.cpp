#include "platform/posix/posix_file_system.h"

#include "platform/posix/failure_number.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

FileStatus FromErrno(int error) {
    return {FailureFromErrno(error), error};
}

// Closes the descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now and reports the close's own error, which can carry a late write failure.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// Makes a new or renamed entry survive a power cut; failures here cannot undo the entry, so
// they are not reported.
void SyncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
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
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

} // namespace

FileStatus PosixFileSystem::AppendDurably(const std::string& path,
                                          std::span<const std::string_view> pieces) {
    // An empty path or one that names a folder cannot take a record.
    if (path.empty()) {
        return FromErrno(ENOENT);
    }
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        return FromErrno(errno);
    }
    struct stat before {};
    const bool regular = ::fstat(file.get(), &before) == 0 && S_ISREG(before.st_mode);

    int error = 0;
    for (const std::string_view piece : pieces) {
        if (error == 0) {
            error = WriteAll(file.get(), piece);
        }
    }
    if (error == 0 && ::fsync(file.get()) != 0 && errno != EINVAL && errno != EROFS) {
        // EINVAL/EROFS: the target cannot be synced (a device, a pipe); the write itself stood.
        error = errno;
    }
    if (error != 0) {
        // Take a half-written record back out so a retry appends one whole record.
        if (regular) {
            if (::ftruncate(file.get(), before.st_size) == 0) {
                ::fsync(file.get());
            }
        }
        return FromErrno(error);
    }
    if (const int closeError = file.Close(); closeError != 0) {
        return FromErrno(closeError);
    }
    if (before.st_size == 0) {
        SyncFolder(ParentOf(path)); // the file may be new
    }
    return {};
}

FileStatus PosixFileSystem::MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) {
        return FromErrno(errno);
    }
    SyncFolder(ParentOf(path));
    return {};
}

FileStatus PosixFileSystem::MoveNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolder(ParentOf(to));
        SyncFolder(ParentOf(from));
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return FromErrno(errno);
    }
#endif
    // File systems without an atomic no-replace rename: a hard link fails on an existing target.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return FromErrno(errno);
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return FromErrno(error);
    }
    SyncFolder(ParentOf(to));
    SyncFolder(ParentOf(from));
    return {};
}

} // namespace quorvel

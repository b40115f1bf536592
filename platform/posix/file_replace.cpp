#include "platform/file_replace.h"

#include "platform/posix/file_descriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// mkdir -p: the folders made as the umask allows, an existing one taken as it is.
bool MakeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (at == std::string::npos) {
            break;
        }
    }
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

std::string RandomName() {
    std::random_device source;
    unsigned long long value = (static_cast<unsigned long long>(source()) << 32) ^ source();
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value != 0);
    return digits;
}

// Closing is where a delayed write error shows: it is the last chance to see it.
bool CloseChecked(FileDescriptor& file) {
    const int error = file.Close();
    errno = error;
    return error == 0;
}

} // namespace

std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) {
        return "cannot make the folder " + folder;
    }
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    }
    // A fresh name each time, made by this call alone: whatever lies at an older name (a
    // leftover, a pipe, a link) is never opened, so it can neither block nor be written through.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = path + ".saving-" + RandomName();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    FileDescriptor file(fd);
    if (file.get() < 0) {
        return ErrorText(errno);
    }
    // O_CREAT applies the umask: set the mode outright. Synced before the rename, so a power
    // cut leaves the old file or the whole new one, never an empty one in its place.
    if (::fchmod(file.get(), mode) != 0 || !WriteAll(file.get(), bytes.data(), bytes.size()) ||
        ::fsync(file.get()) != 0 || !CloseChecked(file)) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return ErrorText(error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return ErrorText(error);
    }
    // The rename itself lasts once the folder is synced. It is done by then: a failure here is
    // only a weaker promise, not a lost write.
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return std::nullopt;
}

std::optional<std::string> MoveFileAside(const std::string& path, const std::string& stamp) {
    const std::string base = path + ".damaged-" + stamp;
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string aside = copy == 1 ? base : base + '-' + std::to_string(copy);
        // Never over an earlier one: RENAME_NOREPLACE fails with EEXIST instead.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        if (errno == EINVAL) {
            // A file system without that flag: the one instance of the program is alone here.
            struct stat taken {};
            if (::lstat(aside.c_str(), &taken) == 0) {
                continue;
            }
            return ::rename(path.c_str(), aside.c_str()) == 0 ? std::optional(aside) : std::nullopt;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string LinkedFileTarget(const std::string& path) {
    struct stat link {};
    struct stat target {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
        ::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result(resolved);
    std::free(resolved); // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation
    return result;
}

std::string FileErrorText(int error) {
    return ErrorText(error);
}

bool IsNothingThereError(int error) {
    return error == ENOENT;
}

} // namespace quorvel

#include "platform/qt/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int get() const { return fd_; }
    // Closing is where a delayed write error shows: it is the last chance to see it.
    bool Close() {
        // fd_ is cleared first, so the destructor after an explicit Close() cannot close a number
        // that another open has got since.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// One write may take fewer bytes than asked: when 4 of 10 are taken, data moves on by 4 and the
// loop asks for the other 6.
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

} // namespace

std::optional<QString> ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        return QStringLiteral("cannot make the folder ") + info.absolutePath();
    }
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    }
    // A fresh name each time, made by this call alone: whatever lies at an older name (a
    // leftover, a pipe, a link) is never opened, so it can neither block nor be written through.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary =
            target + ".saving-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    Descriptor file(fd);
    if (file.get() < 0) {
        return ErrorText(errno);
    }
    // O_CREAT applies the umask: set the mode outright. Synced before the rename, so a power
    // cut leaves the old file or the whole new one, never an empty one in its place.
    if (::fchmod(file.get(), mode) != 0 ||
        !WriteAll(file.get(), bytes.constData(), static_cast<size_t>(bytes.size())) ||
        ::fsync(file.get()) != 0 || !file.Close()) {
        const int error = errno;
        ::unlink(temporary.constData());
        return ErrorText(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return ErrorText(error);
    }
    // The rename itself lasts once the folder is synced. It is done by then: a failure here is
    // only a weaker promise, not a lost write.
    const Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
    return std::nullopt;
}

std::optional<QString> MoveAside(const QString& path, const QString& stamp) {
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    const QByteArray from = QFile::encodeName(path);
    for (int copy = 1; copy < 1000; ++copy) {
        // The names tried are base, then base-2, and so on up to base-999.
        const QString aside = copy == 1 ? base : base + QLatin1Char('-') + QString::number(copy);
        const QByteArray to = QFile::encodeName(aside);
        // Never over an earlier one: RENAME_NOREPLACE fails with EEXIST instead.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            return aside;
        }
        if (errno == EINVAL) {
            // A file system without that flag: the one instance of the program is alone here.
            struct stat taken {};
            // lstat also finds a link whose target is gone, so that name counts as taken too.
            if (::lstat(to.constData(), &taken) == 0) {
                continue;
            }
            return ::rename(from.constData(), to.constData()) == 0 ? std::optional(aside)
                                                                   : std::nullopt;
        }
        // Another number helps only when the name is taken; an error such as a missing source ends
        // the search.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace quorvel

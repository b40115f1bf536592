/*
 * Reads a whole file through one descriptor: open it, check its type with fstat, then read to the
 * end. A failed step returns at once with the kind that tells the caller why.
 */
#include "platform/qt/settings_file_read.h"

#include "platform/posix/file_descriptor.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SettingsFileRead ReadSettingsFile(const QString& path) {
    SettingsFileRead result;
    const QByteArray native = QFile::encodeName(path);
    const FileDescriptor file(
        ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        // Copied first, as later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT) {
            // The kind is still Missing, its default.
            return result;
        }
        result.kind = SettingsFileRead::Kind::Unreadable;
        result.error = ErrorText(error);
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.kind = SettingsFileRead::Kind::Unreadable;
        result.error = ErrorText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.kind = SettingsFileRead::Kind::NotRegular;
        return result;
    }
    result.kind = SettingsFileRead::Kind::Regular;
    // Only a capacity hint: if the file grows from 10 to 12 bytes after fstat, the loop still
    // reads all 12.
    result.bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            // A signal came before any byte was read, so the read is repeated.
            if (errno == EINTR) {
                continue;
            }
            result.kind = SettingsFileRead::Kind::Unreadable;
            result.error = ErrorText(errno);
            // Drops what was already read, so part of a file is not taken for the whole.
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return result;
}

} // namespace quorvel

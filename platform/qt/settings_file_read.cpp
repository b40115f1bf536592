#include "platform/qt/settings_file_read.h"

#include "platform/posix/file_descriptor.h"
#include "platform/read_to_end.h"
#include "platform/settings_file_limit.h"

#include <QFile>

#include <algorithm>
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
        const int error = errno;
        if (error == ENOENT) {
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
    if (info.st_size > static_cast<off_t>(MaxSettingsFileBytes)) {
        result.kind = SettingsFileRead::Kind::TooLarge;
        return result;
    }
    // The size seen is only where to start: the file may grow while it is read.
    const auto sizeSeen = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    FileBytes read = ReadToEnd(std::min(sizeSeen, MaxSettingsFileBytes + 1), MaxSettingsFileBytes,
                               [&file](char* into, std::size_t room) {
                                   for (;;) {
                                       const ssize_t got = ::read(file.get(), into, room);
                                       if (got >= 0) {
                                           return ReadPiece{static_cast<std::size_t>(got), 0};
                                       }
                                       if (errno != EINTR) {
                                           return ReadPiece{0, errno};
                                       }
                                   }
                               });
    switch (read.refusal) {
    case ReadRefusal::None:
        result.kind = SettingsFileRead::Kind::Regular;
        result.bytes = QByteArray(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()));
        break;
    case ReadRefusal::TooLarge:
        result.kind = SettingsFileRead::Kind::TooLarge;
        break;
    default:
        result.kind = SettingsFileRead::Kind::Unreadable;
        result.error = ErrorText(read.error);
        break;
    }
    return result;
}

} // namespace quorvel

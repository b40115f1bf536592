/*
 * Reads a settings file within a size limit and turns the outcome into a SettingsFileRead, with
 * bytes only on success and an error text only for an unreadable file.
 */
#include "platform/qt/settings_file_read.h"

#include "platform/regular_file_bytes.h"
#include "platform/settings_file_limit.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace quorvel {
namespace {

// strerror answers in the locale's encoding, hence the local 8-bit conversion.
QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SettingsFileRead ReadSettingsFile(const QString& path) {
    SettingsFileRead result;
    const FileBytes read =
        ReadRegularFileBytes(QFile::encodeName(path).toStdString(), MaxSettingsFileBytes);
    switch (read.refusal) {
    case ReadRefusal::None:
        result.kind = SettingsFileRead::Kind::Regular;
        // The size is passed along, so a zero byte inside the file does not cut the content short.
        result.bytes = QByteArray(read.bytes.data(), static_cast<qsizetype>(read.bytes.size()));
        break;
    // ENOENT leaves the result as constructed, without error text; ENOTDIR, as for
    // "file.txt/x.conf", becomes Unreadable.
    case ReadRefusal::Missing:
        // A path through a file where a folder should be is no first run: it is unreadable.
        if (read.error != ENOENT) {
            result.kind = SettingsFileRead::Kind::Unreadable;
            result.error = ErrorText(read.error);
        }
        break;
    case ReadRefusal::NotRegular:
        result.kind = SettingsFileRead::Kind::NotRegular;
        break;
    case ReadRefusal::TooLarge:
        result.kind = SettingsFileRead::Kind::TooLarge;
        break;
    case ReadRefusal::Unreadable:
        result.kind = SettingsFileRead::Kind::Unreadable;
        result.error = ErrorText(read.error);
        break;
    }
    return result;
}

} // namespace quorvel

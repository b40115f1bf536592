#include "platform/qt/qsettings_store.h"

#include "platform/posix/system_clock.h"
#include "platform/qt/log_category.h"

#include <QFile>
#include <QStandardPaths>

namespace quorvel {
namespace {

Clock& StampClock() {
    static SystemClock clock;
    return clock;
}

} // namespace

void LogSettingsWarning(const std::string& text) {
    qCWarning(settingsLog).noquote()
        << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QSettingsStore::QSettingsStore(const QString& filePath, const QString& group)
    : SettingsFileStore(QFile::encodeName(filePath).toStdString(), group.toStdString(),
                        StampClock(), &LogSettingsWarning) {}

QString QSettingsStore::DefaultFilePath() {
    // Named as a native per-user store would be (.conf), not as QSettings' INI format names it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvel/Quorvel.conf");
}

} // namespace quorvel

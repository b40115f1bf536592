#include "platform/qt/qsettings_store.h"

#include <QStandardPaths>

namespace quorvel {
namespace {

QString KeyIn(const QString& group, std::string_view key) {
    return group + QLatin1Char('/') +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

} // namespace

QSettingsStore::QSettingsStore(const QString& filePath, const QString& group)
    : group_(group), settings_(filePath, QSettings::IniFormat) {}

std::string QSettingsStore::Read(std::string_view key) {
    // A file that cannot be read or parsed reads as empty: every key takes its default.
    if (settings_.status() != QSettings::NoError) {
        return {};
    }
    const QVariant value = settings_.value(KeyIn(group_, key));
    if (value.typeId() == QMetaType::QStringList) {
        // An unquoted comma in a hand-edited file splits the text; it was one text.
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    return value.toString().toStdString();
}

void QSettingsStore::Write(std::string_view key, std::string_view value) {
    // A file the parser could not make sense of is left as it is: writing would rewrite it from
    // the nothing that was understood. The run keeps working on its controls' values.
    if (settings_.status() != QSettings::NoError) {
        return;
    }
    settings_.setValue(KeyIn(group_, key),
                       QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    settings_.sync();
}

QString QSettingsStore::DefaultFilePath() {
    // Named as a native per-user store would be (.conf), not as QSettings' INI format names it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvel/Quorvel.conf");
}

} // namespace quorvel

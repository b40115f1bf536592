#include "platform/qt/ini_values.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

namespace quorvel {

IniValues ParseIniFile(const QString& path) {
    IniValues result;
    const QSettings settings(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    // Asked after the keys: the status tells of the parse, which the first question runs.
    result.damaged = settings.status() != QSettings::NoError;
    for (const QString& key : keys) {
        const QVariant value = settings.value(key);
        // An unquoted comma in a hand-edited file splits the text; it was one text.
        result.values[key] = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(QLatin1Char(','))
                                 : value.toString();
    }
    return result;
}

IniValues ParseIniText(const QByteArray& text) {
    // Made for this user alone: the text may hold the note.
    QTemporaryFile file;
    if (!file.open() || file.write(text) != text.size() || !file.flush()) {
        IniValues none;
        none.parsed = false;
        return none;
    }
    return ParseIniFile(file.fileName());
}

} // namespace quorvel

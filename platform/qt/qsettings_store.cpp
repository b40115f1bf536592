#include "platform/qt/qsettings_store.h"

#include "platform/qt/file_replace.h"
#include "platform/qt/ini_escape.h"
#include "platform/qt/ini_salvage.h"
#include "platform/qt/ini_values.h"
#include "platform/qt/log_category.h"
#include "platform/qt/settings_file_read.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {
namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "group/key" as QSettings names a value: the group is the part before the first "/".
std::pair<QString, QString> SplitKey(const QString& fullKey) {
    const qsizetype slash = fullKey.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return {QString(), fullKey};
    }
    return {fullKey.left(slash), fullKey.mid(slash + 1)};
}

} // namespace

QSettingsStore::QSettingsStore(const QString& filePath, const QString& group)
    : filePath_(filePath), group_(group) {
    // A link to a settings file (a managed dotfile) stays a link: the file it names is
    // replaced. A link to anything else is what gets moved aside, never its target.
    if (const QFileInfo info(filePath_); info.isSymLink() && info.isFile()) {
        filePath_ = info.canonicalFilePath();
    }
    Open();
}

void QSettingsStore::Open() {
    const SettingsFileRead file = ReadSettingsFile(filePath_);
    switch (file.kind) {
    case SettingsFileRead::Kind::Missing:
        return;
    case SettingsFileRead::Kind::Unreadable:
        // Not damaged, only closed to this user: writing would replace what cannot be seen.
        writable_ = false;
        qCWarning(settingsLog) << "Cannot read the settings file" << filePath_ << "(" << file.error
                               << "); using the defaults, and this run's settings are not stored";
        return;
    case SettingsFileRead::Kind::NotRegular:
        RecoverDamaged({});
        return;
    case SettingsFileRead::Kind::Regular:
        break;
    }
    IniValues parsed = ParseIniText(file.bytes);
    if (!parsed.parsed) {
        // No room for a temporary file: QSettings reads the file itself, as it always could.
        parsed = ParseIniFile(filePath_);
    }
    if (!parsed.damaged) {
        for (const auto& [key, value] : parsed.values) {
            Set(key, value);
        }
        return;
    }
    // QSettings keeps what it read before and after a bad line, but an unclosed quote or
    // "[section" takes the lines after it along: judge each line alone and keep what reads.
    IniValues salvaged = ParseIniText(IniReadableLines(file.bytes));
    RecoverDamaged(salvaged.parsed ? salvaged.values : parsed.values);
}

void QSettingsStore::RecoverDamaged(const std::map<QString, QString>& kept) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy-hh.mm.ss"));
    const std::optional<QString> aside = MoveAside(filePath_, stamp);
    for (const auto& [key, value] : kept) {
        Set(key, value);
    }
    if (!aside) {
        // Writing over it would lose it for good: the run works on what could be read.
        writable_ = false;
        qCWarning(settingsLog) << "The settings file" << filePath_
                               << "cannot be read as settings and cannot be moved aside; kept"
                               << kept.size() << "values, this run's settings are not stored";
        return;
    }
    const bool stored = Store();
    qCWarning(settingsLog) << "The settings file" << filePath_
                           << "could not be read as settings: moved it to" << *aside << "and"
                           << (stored ? "wrote a new one with" : "could not write a new one with")
                           << kept.size() << "values that could be read";
}

void QSettingsStore::Set(const QString& fullKey, const QString& value) {
    const auto [group, key] = SplitKey(fullKey);
    lines_[group][key] = IniValueLine(key, value);
    values_[fullKey] = value;
}

bool QSettingsStore::Store() {
    qsizetype size = 0;
    for (const auto& [group, lines] : lines_) {
        size += 32;
        for (const auto& [key, line] : lines) {
            size += line.size();
        }
    }
    QByteArray bytes;
    bytes.reserve(size);
    for (const auto& [group, lines] : lines_) {
        if (!bytes.isEmpty()) {
            bytes += '\n';
        }
        bytes += IniSectionLine(group);
        for (const auto& [key, line] : lines) {
            bytes += line;
        }
    }
    const std::optional<QString> failure = ReplaceFileContents(filePath_, bytes);
    // Once per run of failures, not at every key press; and once when it works again.
    if (failure && !lastStoreFailed_) {
        qCWarning(settingsLog) << "Cannot store the settings in" << filePath_ << ":" << *failure;
    } else if (!failure && lastStoreFailed_) {
        qCWarning(settingsLog) << "Storing the settings in" << filePath_ << "works again";
    }
    lastStoreFailed_ = failure.has_value();
    return !failure;
}

std::string QSettingsStore::Read(std::string_view key) {
    const auto it = values_.find(group_ + QLatin1Char('/') + FromUtf8(key));
    return it == values_.end() ? std::string() : it->second.toUtf8().toStdString();
}

void QSettingsStore::Write(std::string_view key, std::string_view value) {
    if (!writable_) {
        return;
    }
    Set(group_ + QLatin1Char('/') + FromUtf8(key), FromUtf8(value));
    Store();
}

QString QSettingsStore::DefaultFilePath() {
    // Named as a native per-user store would be (.conf), not as QSettings' INI format names it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvel/Quorvel.conf");
}

} // namespace quorvel

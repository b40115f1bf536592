#include "platform/qt/qsettings_store.h"

#include "platform/qt/file_replace.h"
#include "platform/qt/ini_escape.h"
#include "platform/qt/ini_lines.h"
#include "platform/qt/ini_merge.h"
#include "platform/qt/ini_salvage.h"
#include "platform/qt/ini_values.h"
#include "platform/qt/log_category.h"
#include "platform/settings_file_limit.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace quorvel {
namespace {

constexpr auto MaxBytes = static_cast<qsizetype>(MaxSettingsFileBytes);

// QString::fromUtf8 drops a byte order mark at the start: a note that begins with one keeps it.
QString FromUtf8(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// Reads as settings: QSettings finds no damage, and no line would take its neighbours along
// (QSettings itself reads "[X\"y]" as sound while it swallows the lines after it).
bool ReadsSound(const QByteArray& bytes, const IniValues& parsed) {
    return !parsed.damaged && IniLinesReadAlone(IniLines(bytes));
}

IniValues Parsed(const QByteArray& bytes, const QString& fallbackPath) {
    IniValues parsed = ParseIniText(bytes);
    if (!parsed.parsed && !fallbackPath.isEmpty()) {
        // No room for a temporary file: QSettings reads the file itself, as it always could.
        parsed = ParseIniFile(fallbackPath);
    }
    return parsed;
}

// The longest start of value whose line keeps the text within the bound, or nothing when even
// an empty value does not fit. Cut between characters, never inside a CR LF.
std::optional<QString> CutToFit(const QString& value, qsizetype room, const QString& key) {
    const auto fits = [&](qsizetype length) {
        return IniValueLine(key, value.left(length)).size() <= room;
    };
    if (!fits(0)) {
        return std::nullopt;
    }
    qsizetype low = 0;
    qsizetype high = value.size();
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low > 0 && low < value.size() &&
        ((value[low - 1].isHighSurrogate() && value[low].isLowSurrogate()) ||
         (value[low - 1] == u'\r' && value[low] == u'\n'))) {
        --low;
    }
    return value.left(low);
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
    if (file.kind == SettingsFileRead::Kind::Missing) {
        return;
    }
    if (file.kind == SettingsFileRead::Kind::Unreadable) {
        // Not damaged, only closed to this user: writing would replace what cannot be seen.
        writable_ = false;
        qCWarning(settingsLog) << "Cannot read the settings file" << filePath_ << "(" << file.error
                               << "); using the defaults, and this run's settings are not stored";
        return;
    }
    IniValues parsed;
    if (file.kind == SettingsFileRead::Kind::Regular) {
        parsed = Parsed(file.bytes, filePath_);
        if (ReadsSound(file.bytes, parsed)) {
            values_ = std::move(parsed.values);
            known_ = file.bytes;
            return;
        }
    }
    const std::optional<QByteArray> salvaged = SetAside(file, "could not be read as settings");
    const QByteArray kept = salvaged ? *salvaged
                            : file.kind == SettingsFileRead::Kind::Regular
                                ? IniReadableLines(file.bytes)
                                : QByteArray();
    IniValues readable = ParseIniText(kept);
    values_ = std::move(readable.parsed ? readable.values : parsed.values);
    if (!salvaged) {
        // Writing over it would lose it for good: the run works on what could be read.
        writable_ = false;
        return;
    }
    Replace(*salvaged);
}

std::optional<QByteArray> QSettingsStore::SetAside(const SettingsFileRead& file, const char* why) {
    QByteArray salvaged =
        file.kind == SettingsFileRead::Kind::Regular ? IniReadableLines(file.bytes) : QByteArray();
    if (salvaged.size() > MaxBytes) {
        salvaged.chop(1); // only the line feed put after a last line without one can pass it
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy-hh.mm.ss"));
    const std::optional<QString> aside = MoveAside(filePath_, stamp);
    if (!aside) {
        qCWarning(settingsLog) << "The settings file" << filePath_ << why
                               << "and cannot be moved aside; this run's settings are not stored";
        return std::nullopt;
    }
    qCWarning(settingsLog).noquote()
        << "The settings file" << filePath_ << why << "("
        << (file.kind == SettingsFileRead::Kind::TooLarge ? "larger than the bound"
                                                          : "a damaged line, or not a file")
        << "): moved it to" << *aside << "and kept" << IniLines(salvaged).size()
        << "lines that still read";
    return salvaged;
}

std::optional<QByteArray> QSettingsStore::WithValue(const QByteArray& text, const QString& key) {
    QString& value = written_[key];
    const QByteArray line = IniValueLine(key, value);
    QByteArray merged = IniWithLine(text, group_, key, line);
    if (merged.size() <= MaxBytes) {
        return merged;
    }
    // The line's own break may differ from the one it gets in the text: fit, then check again.
    const qsizetype full = value.size();
    qsizetype room = MaxBytes - (merged.size() - line.size());
    while (merged.size() > MaxBytes) {
        const std::optional<QString> cut = CutToFit(value, room, key);
        if (!cut) {
            qCWarning(settingsLog) << "No room for" << key << "in the settings file" << filePath_
                                   << "within" << MaxBytes << "bytes; not stored";
            return std::nullopt;
        }
        value = *cut;
        merged = IniWithLine(text, group_, key, IniValueLine(key, value));
        room -= std::max<qsizetype>(merged.size() - MaxBytes, 0);
    }
    qCWarning(settingsLog) << "The value of" << key << "is too long for the settings file: kept"
                           << value.size() << "of its" << full << "characters";
    values_[group_ + QLatin1Char('/') + key] = value;
    return merged;
}

bool QSettingsStore::Store(const QString& key) {
    const SettingsFileRead now = ReadSettingsFile(filePath_);
    QByteArray text;
    bool everyKey = false; // the file lost this run's earlier writes: put them all in again
    switch (now.kind) {
    case SettingsFileRead::Kind::Missing:
        everyKey = true;
        break;
    case SettingsFileRead::Kind::Unreadable:
        if (!lastStoreFailed_) {
            qCWarning(settingsLog) << "Cannot read the settings file" << filePath_ << "("
                                   << now.error << ") to store a setting; nothing is written";
        }
        lastStoreFailed_ = true;
        return false;
    case SettingsFileRead::Kind::Regular:
        if (now.bytes == known_ || ReadsSound(now.bytes, Parsed(now.bytes, QString()))) {
            text = now.bytes;
            break;
        }
        [[fallthrough]];
    case SettingsFileRead::Kind::NotRegular:
    case SettingsFileRead::Kind::TooLarge: {
        const std::optional<QByteArray> salvaged =
            SetAside(now, "changed during this run and no longer reads as settings");
        if (!salvaged) {
            lastStoreFailed_ = true;
            return false;
        }
        text = *salvaged;
        everyKey = true;
        break;
    }
    }
    std::optional<QByteArray> merged = text;
    if (everyKey) {
        for (const auto& [written, value] : written_) {
            merged = merged ? WithValue(*merged, written) : std::nullopt;
        }
    } else {
        merged = WithValue(text, key);
    }
    if (!merged) {
        return false;
    }
    if (now.kind == SettingsFileRead::Kind::Regular && *merged == now.bytes) {
        known_ = now.bytes; // it holds the value already: nothing to write
        return true;
    }
    return Replace(*merged);
}

bool QSettingsStore::Replace(const QByteArray& bytes) {
    const std::optional<QString> failure = ReplaceFileContents(filePath_, bytes);
    // Once per run of failures, not at every key press; and once when it works again.
    if (failure && !lastStoreFailed_) {
        qCWarning(settingsLog) << "Cannot store the settings in" << filePath_ << ":" << *failure;
    } else if (!failure && lastStoreFailed_) {
        qCWarning(settingsLog) << "Storing the settings in" << filePath_ << "works again";
    }
    lastStoreFailed_ = failure.has_value();
    if (!failure) {
        known_ = bytes;
    }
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
    const QString name = FromUtf8(key);
    written_[name] = FromUtf8(value);
    values_[group_ + QLatin1Char('/') + name] = written_[name];
    Store(name);
}

QString QSettingsStore::DefaultFilePath() {
    // Named as a native per-user store would be (.conf), not as QSettings' INI format names it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quorvel/Quorvel.conf");
}

} // namespace quorvel

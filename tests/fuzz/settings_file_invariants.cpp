#include "tests/fuzz/settings_file_invariants.h"

#include "platform/qt/ini_escape.h"
#include "platform/qt/ini_lines.h"
#include "platform/qt/ini_merge.h"
#include "platform/qt/ini_salvage.h"
#include "platform/qt/ini_values.h"
#include "tests/fuzz/utf8_reference.h"

#include <QStringDecoder>
#include <QStringList>

#include <map>
#include <optional>

namespace quorvel::fuzz {
namespace {

const QString Group = QStringLiteral("Settings");

// How QSettings names a key for a lookup: no empty parts between slashes.
QString Normalized(const QString& key) {
    QString out;
    for (const QString& part : key.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!out.isEmpty()) {
            out += QLatin1Char('/');
        }
        out += part;
    }
    return out;
}

bool Addressable(const QString& fullKey) {
    return !fullKey.isEmpty() && Normalized(fullKey) == fullKey;
}

QString FullKey(const QString& group, const QString& key) {
    return group + QLatin1Char('/') + key;
}

std::optional<std::map<QString, QString>> SoundValues(const QByteArray& text) {
    const IniValues parsed = ParseIniText(text);
    if (!parsed.parsed || parsed.damaged) {
        return std::nullopt;
    }
    return parsed.values;
}

// As the store takes a text: a byte order mark at the start is kept.
QString FromUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString KeyFrom(std::string_view bytes) {
    QString key = FromUtf8(bytes);
    return Addressable(FullKey(Group, key)) ? key
                                            : QStringLiteral("k") + QString::number(key.size());
}

std::string CheckRoundTrip(const QString& key, const QString& value) {
    const QByteArray text = IniSectionLine(Group) + IniValueLine(key, value);
    const std::vector<IniLine> lines = IniLines(text);
    if (lines.size() != 2 || lines[1].kind != IniLineKind::Key || lines[1].name != key) {
        return "a written value line is not judged as one key line of its own name";
    }
    const auto values = SoundValues(text);
    if (!values) {
        return "QSettings finds a written value line damaged";
    }
    const auto it = values->find(FullKey(Group, key));
    if (it == values->end() || it->second != value) {
        return "QSettings does not read a written value back as the same text";
    }
    return {};
}

// Every line that reads alone keeps, in the salvage, the value QSettings gives it read alone
// under its section line (the last such line per key, as QSettings keeps the last).
std::string CheckSalvageKeepsLines(QByteArrayView input, const std::map<QString, QString>& kept) {
    struct Seen {
        QByteArray alone;
    };
    std::map<QString, Seen> last;
    QString prefix; // "group/" as QSettings puts it before a key, "" outside any
    QByteArray sectionLine;
    for (const IniLine& line : IniLines(input)) {
        const QByteArrayView bytes = input.sliced(line.begin, line.end - line.begin);
        if (line.kind == IniLineKind::Section) {
            prefix = line.name;
            sectionLine = bytes.toByteArray() + '\n';
        } else if (line.kind == IniLineKind::Key) {
            // A line break first: a byte order mark at the start would be skipped.
            last[prefix + line.name] = {'\n' + sectionLine + bytes.toByteArray() + '\n'};
        }
    }
    int checked = 0;
    for (const auto& [fullKey, seen] : last) {
        if (!Addressable(fullKey) || ++checked > 8) {
            continue;
        }
        const auto alone = SoundValues(seen.alone);
        if (!alone) {
            return "QSettings finds a line that reads alone damaged";
        }
        const auto want = alone->find(fullKey);
        const auto got = kept.find(fullKey);
        if (want == alone->end() || got == kept.end() || got->second != want->second) {
            return "the salvage lost a line that reads alone, or changed its value";
        }
    }
    return {};
}

std::string CheckMerge(const QByteArray& sound, const std::map<QString, QString>& before,
                       const QString& key, const QString& value) {
    const QByteArray merged = IniWithLine(sound, Group, key, IniValueLine(key, value));
    if (!IniLinesReadAlone(IniLines(merged))) {
        return "putting a key into a sound text made a line that does not read alone";
    }
    const auto after = SoundValues(merged);
    if (!after) {
        return "putting a key into a sound text made QSettings find it damaged";
    }
    const QString fullKey = FullKey(Group, key);
    const auto it = after->find(fullKey);
    if (it == after->end() || it->second != value) {
        return "a key put into a sound text does not read back";
    }
    auto othersBefore = before;
    auto othersAfter = *after;
    std::erase_if(othersBefore, [&](const auto& kv) { return Normalized(kv.first) == fullKey; });
    std::erase_if(othersAfter, [&](const auto& kv) { return Normalized(kv.first) == fullKey; });
    if (othersBefore != othersAfter) {
        return "putting a key into a sound text changed another value";
    }
    return {};
}

} // namespace

std::string BrokenSettingsFileInvariant(std::string_view input) {
    const QByteArrayView bytes(input.data(), static_cast<qsizetype>(input.size()));
    const TwoParts parts = SplitInput(input);
    const QString key = KeyFrom(parts.first);
    const QString value = FromUtf8(parts.second);
    if (std::string broken = CheckRoundTrip(key, value); !broken.empty()) {
        return broken;
    }

    const QByteArray salvaged = IniReadableLines(bytes);
    if (!IniLinesReadAlone(IniLines(salvaged))) {
        return "the salvage kept a line that does not read alone";
    }
    const auto kept = SoundValues(salvaged);
    if (!kept) {
        return "QSettings finds the salvage damaged";
    }
    if (std::string broken = CheckSalvageKeepsLines(bytes, *kept); !broken.empty()) {
        return broken;
    }

    // A line the program wrote, after anything at all, is kept with its value.
    const QByteArray withOurs =
        bytes.toByteArray() + '\n' + IniSectionLine(Group) + IniValueLine(key, value);
    const auto ours = SoundValues(IniReadableLines(withOurs));
    if (!ours || ours->find(FullKey(Group, key)) == ours->end() ||
        ours->at(FullKey(Group, key)) != value) {
        return "the salvage lost a line the program wrote";
    }
    return CheckMerge(salvaged, *kept, key, value);
}

} // namespace quorvel::fuzz

#include "tests/fuzz/settings_file_invariants.h"

#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_lines.h"
#include "platform/settings_file/ini_merge.h"
#include "platform/settings_file/ini_salvage.h"
#include "platform/settings_file/ini_values.h"
#include "platform/settings_file/utf_text.h"
#include "tests/fuzz/utf8_reference.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <map>
#include <optional>

namespace quorvel::fuzz {
namespace {

using Values = std::map<std::string, std::string>;

const std::string Group = "Settings";

// How QSettings names a key for a lookup: no empty parts between slashes.
std::string Normalized(const std::string& key) {
    std::string out;
    std::size_t at = 0;
    while (at < key.size()) {
        const std::size_t slash = std::min(key.find('/', at), key.size());
        if (slash > at) {
            if (!out.empty()) {
                out += '/';
            }
            out += key.substr(at, slash - at);
        }
        at = slash + 1;
    }
    return out;
}

bool Addressable(const std::string& fullKey) {
    return !fullKey.empty() && Normalized(fullKey) == fullKey;
}

std::string FullKey(const std::string& group, const std::string& key) {
    return group + '/' + key;
}

struct QSettingsRead {
    Values values;
    bool damaged = false;
};

// What QSettings itself reads: the oracle the Qt-free reader is held to.
std::optional<QSettingsRead> ReadByQSettings(const std::string& text) {
    QTemporaryFile file;
    if (!file.open() ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.flush()) {
        return std::nullopt;
    }
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    QSettingsRead read;
    read.damaged = settings.status() != QSettings::NoError;
    for (const QString& key : keys) {
        const QVariant value = settings.value(key);
        const QString textValue = value.typeId() == QMetaType::QStringList
                                      ? value.toStringList().join(QLatin1Char(','))
                                      : value.toString();
        read.values[key.toUtf8().toStdString()] = textValue.toUtf8().toStdString();
    }
    return read;
}

std::optional<Values> QSettingsValues(const std::string& text) {
    std::optional<QSettingsRead> read = ReadByQSettings(text);
    if (!read || read->damaged) {
        return std::nullopt;
    }
    return std::move(read->values);
}

// Qt 6.4 glues a byte order mark at the start of the file to the first line of the keys before
// the first section: it calls the file damaged when that line is no key line
// ("\xef\xbb\xbf[Settings]", as Windows' Notepad saves it), and keeps the blanks before such a
// key in its name. The Qt-free reader reads the line as it reads any other.
bool QSettingsGluesTheMark(const std::string& text) {
    if (!text.starts_with("\xef\xbb\xbf")) {
        return false;
    }
    // A second mark right after it is glued into the first key's name the same way.
    if (text.compare(3, 3, "\xef\xbb\xbf") == 0) {
        return true;
    }
    const std::vector<IniLine> lines = IniLines(text);
    return lines.empty() || lines.front().kind != IniLineKind::Key ||
           lines.front().readBegin != lines.front().begin;
}

// A "@Variant(...)" or "@DateTime(...)" value: a serialised Qt type, which the Qt-free reader
// takes for the empty text.
bool HoldsSerialisedType(const std::string& text) {
    return text.find("@Variant(") != std::string::npos ||
           text.find("@DateTime(") != std::string::npos;
}

std::string KeyFrom(std::string_view bytes) {
    std::string key = SoundUtf8(bytes);
    return Addressable(FullKey(Group, key)) ? key : "k" + std::to_string(key.size());
}

std::string CheckReader(const std::string& text) {
    if (!IniLinesReadAlone(IniLines(text)) || HoldsSerialisedType(text) ||
        QSettingsGluesTheMark(text)) {
        return {};
    }
    const std::optional<QSettingsRead> theirs = ReadByQSettings(text);
    if (!theirs) {
        return {};
    }
    if (theirs->damaged) {
        return "QSettings finds damage in a text whose lines all read alone";
    }
    const IniValues ours = ParseIniText(text);
    if (ours.damaged || ours.values != theirs->values) {
        return "the Qt-free reader gives other values than QSettings";
    }
    return {};
}

std::string CheckRoundTrip(const std::string& key, const std::string& value) {
    const std::string text = IniSectionLine(Group) + IniValueLine(key, value);
    const std::vector<IniLine> lines = IniLines(text);
    if (lines.size() != 2 || lines[1].kind != IniLineKind::Key || lines[1].name != key) {
        return "a written value line is not judged as one key line of its own name";
    }
    const auto values = QSettingsValues(text);
    if (!values) {
        return "QSettings finds a written value line damaged";
    }
    const auto it = values->find(FullKey(Group, key));
    if (it == values->end() || it->second != value) {
        return "QSettings does not read a written value back as the same text";
    }
    const IniValues ours = ParseIniText(text);
    const auto read = ours.values.find(FullKey(Group, key));
    if (read == ours.values.end() || read->second != value) {
        return "the Qt-free reader does not read a written value back as the same text";
    }
    return {};
}

// Every line that reads alone keeps, in the salvage, the value QSettings gives it read alone
// under its section line (the last such line per key, as QSettings keeps the last).
std::string CheckSalvageKeepsLines(std::string_view input, const Values& kept) {
    std::map<std::string, std::string> last;
    std::string prefix; // "group/" as QSettings puts it before a key, "" outside any
    std::string sectionLine;
    for (const IniLine& line : IniLines(input)) {
        const std::string bytes(input.substr(line.begin, line.end - line.begin));
        if (line.kind == IniLineKind::Section) {
            prefix = line.name;
            sectionLine = bytes + '\n';
        } else if (line.kind == IniLineKind::Key) {
            // A line break first: a byte order mark at the start would be skipped.
            last[prefix + line.name] = '\n' + sectionLine + bytes + '\n';
        }
    }
    int checked = 0;
    for (const auto& [fullKey, alone] : last) {
        if (!Addressable(fullKey) || ++checked > 8) {
            continue;
        }
        const auto values = QSettingsValues(alone);
        if (!values) {
            return "QSettings finds a line that reads alone damaged";
        }
        const auto want = values->find(fullKey);
        const auto got = kept.find(fullKey);
        if (want == values->end() || got == kept.end() || got->second != want->second) {
            return "the salvage lost a line that reads alone, or changed its value";
        }
    }
    return {};
}

std::string CheckMerge(const std::string& sound, const Values& before, const std::string& key,
                       const std::string& value) {
    const std::string merged = IniWithLine(sound, Group, key, IniValueLine(key, value));
    if (!IniLinesReadAlone(IniLines(merged))) {
        return "putting a key into a sound text made a line that does not read alone";
    }
    const auto after = QSettingsValues(merged);
    if (!after) {
        return "putting a key into a sound text made QSettings find it damaged";
    }
    const std::string fullKey = FullKey(Group, key);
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
    const std::string bytes(input);
    const TwoParts parts = SplitInput(input);
    const std::string key = KeyFrom(parts.first);
    const std::string value = SoundUtf8(parts.second);
    if (std::string broken = CheckRoundTrip(key, value); !broken.empty()) {
        return broken;
    }
    if (std::string broken = CheckReader(bytes); !broken.empty()) {
        return broken;
    }

    const std::string salvaged = IniReadableLines(bytes);
    if (!IniLinesReadAlone(IniLines(salvaged))) {
        return "the salvage kept a line that does not read alone";
    }
    const auto kept = QSettingsValues(salvaged);
    if (!kept) {
        return "QSettings finds the salvage damaged";
    }
    if (std::string broken = CheckReader(salvaged); !broken.empty()) {
        return broken;
    }
    if (std::string broken = CheckSalvageKeepsLines(bytes, *kept); !broken.empty()) {
        return broken;
    }

    // A line the program wrote, after anything at all, is kept with its value.
    const std::string withOurs = bytes + '\n' + IniSectionLine(Group) + IniValueLine(key, value);
    const auto ours = QSettingsValues(IniReadableLines(withOurs));
    if (!ours || ours->find(FullKey(Group, key)) == ours->end() ||
        ours->at(FullKey(Group, key)) != value) {
        return "the salvage lost a line the program wrote";
    }
    return CheckMerge(salvaged, *kept, key, value);
}

} // namespace quorvel::fuzz

#include "platform/settings_file/settings_file_store.h"

#include "platform/file_replace.h"
#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_lines.h"
#include "platform/settings_file/ini_merge.h"
#include "platform/settings_file/ini_salvage.h"
#include "platform/settings_file/ini_values.h"
#include "platform/settings_file/utf_text.h"
#include "platform/settings_file_limit.h"

#include <algorithm>
#include <cstdio>

namespace quorvel {
namespace {

constexpr std::size_t MaxBytes = MaxSettingsFileBytes;

// Reads as settings: no line is damaged, and none would take its neighbours along (QSettings
// itself reads "[X\"y]" as sound while it swallows the lines after it).
bool ReadsSound(const std::string& bytes) {
    return IniLinesReadAlone(IniLines(bytes));
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// "DD.MM.YYYY-HH.MM.SS", as the texts' own names are stamped.
std::string StampOf(const ClockReading& now) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d-%02d.%02d.%02d", now.day, now.month,
                  now.year, now.hour, now.minute, now.second);
    return stamp;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The longest start of value whose line keeps the text within the bound, or nothing when even
// an empty value does not fit. Cut between characters, never inside a CR LF.
std::optional<std::string> CutToFit(const std::string& value, std::size_t room,
                                    const std::string& key) {
    const auto fits = [&](std::size_t length) {
        return IniValueLine(key, value.substr(0, length)).size() <= room;
    };
    if (!fits(0)) {
        return std::nullopt;
    }
    // Lengths are taken down to the character they end in, so no cut splits a character.
    const auto down = [&](std::size_t length) {
        while (length > 0 && length < value.size() && IsContinuationByte(value[length])) {
            --length;
        }
        return length;
    };
    std::size_t low = 0;
    std::size_t high = value.size();
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fits(down(middle))) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    low = down(low);
    if (low > 0 && low < value.size() && value[low - 1] == '\r' && value[low] == '\n') {
        --low;
    }
    return value.substr(0, low);
}

} // namespace

SettingsFileStore::SettingsFileStore(const std::string& filePath, std::string group, Clock& clock,
                                     Warning warn)
    // A link to a settings file (a managed dotfile) stays a link: the file it names is
    // replaced. A link to anything else is what gets moved aside, never its target.
    : filePath_(LinkedFileTarget(filePath)), group_(std::move(group)), clock_(clock),
      warn_(std::move(warn)) {
    Open();
}

void SettingsFileStore::Warn(const std::string& text) const {
    if (warn_) {
        warn_(text);
    }
}

void SettingsFileStore::Open() {
    const SettingsFileRead file = ReadSettingsFile(filePath_);
    if (file.kind == SettingsFileRead::Kind::Missing) {
        return;
    }
    if (file.kind == SettingsFileRead::Kind::Unreadable) {
        // Not damaged, only closed to this user: writing would replace what cannot be seen.
        writable_ = false;
        Warn("Cannot read the settings file " + Quoted(filePath_) + " (" + file.error +
             "); using the defaults, and this run's settings are not stored");
        return;
    }
    if (file.kind == SettingsFileRead::Kind::Regular) {
        IniValues parsed = ParseIniText(file.bytes);
        if (!parsed.damaged) {
            values_ = std::move(parsed.values);
            known_ = file.bytes;
            return;
        }
    }
    const std::optional<std::string> salvaged = SetAside(file, "could not be read as settings");
    const std::string kept = salvaged ? *salvaged
                             : file.kind == SettingsFileRead::Kind::Regular
                                 ? IniReadableLines(file.bytes)
                                 : std::string();
    values_ = ParseIniText(kept).values;
    if (!salvaged) {
        // Writing over it would lose it for good: the run works on what could be read.
        writable_ = false;
        return;
    }
    Replace(*salvaged);
}

std::optional<std::string> SettingsFileStore::SetAside(const SettingsFileRead& file,
                                                       const char* why) {
    std::string salvaged =
        file.kind == SettingsFileRead::Kind::Regular ? IniReadableLines(file.bytes) : std::string();
    if (salvaged.size() > MaxBytes) {
        salvaged.pop_back(); // only the line feed put after a last line without one can pass it
    }
    const std::optional<std::string> aside = MoveFileAside(filePath_, StampOf(clock_.Now()));
    if (!aside) {
        Warn("The settings file " + Quoted(filePath_) + " " + why +
             " and cannot be moved aside; this run's settings are not stored");
        return std::nullopt;
    }
    Warn("The settings file " + Quoted(filePath_) + " " + why + " (" +
         (file.kind == SettingsFileRead::Kind::TooLarge ? "larger than the bound"
                                                        : "a damaged line, or not a file") +
         "): moved it to " + *aside + " and kept " + std::to_string(IniLines(salvaged).size()) +
         " lines that still read");
    return salvaged;
}

std::optional<std::string> SettingsFileStore::WithValue(const std::string& text,
                                                        const std::string& key) {
    std::string& value = written_[key];
    const std::string line = IniValueLine(key, value);
    std::string merged = IniWithLine(text, group_, key, line);
    if (merged.size() <= MaxBytes) {
        return merged;
    }
    // The line's own break may differ from the one it gets in the text: fit, then check again.
    const std::size_t full = CharacterCount(value);
    std::size_t room = MaxBytes - std::min(MaxBytes, merged.size() - line.size());
    while (merged.size() > MaxBytes) {
        const std::optional<std::string> cut = CutToFit(value, room, key);
        if (!cut) {
            Warn("No room for \"" + key + "\" in the settings file " + Quoted(filePath_) +
                 " within " + std::to_string(MaxBytes) + " bytes; not stored");
            return std::nullopt;
        }
        value = *cut;
        merged = IniWithLine(text, group_, key, IniValueLine(key, value));
        room -= std::min(room, merged.size() > MaxBytes ? merged.size() - MaxBytes : 0);
    }
    Warn("The value of \"" + key + "\" is too long for the settings file: kept " +
         std::to_string(CharacterCount(value)) + " of its " + std::to_string(full) + " characters");
    values_[group_ + '/' + key] = value;
    return merged;
}

bool SettingsFileStore::Store(const std::string& key) {
    // A key whose store failed goes in with the next one: a value typed while the file could
    // not be written reaches it as soon as it can be.
    unstored_.insert(key);
    const SettingsFileRead now = ReadSettingsFile(filePath_);
    std::string text;
    bool everyKey = false; // the file lost this run's earlier writes: put them all in again
    switch (now.kind) {
    case SettingsFileRead::Kind::Missing:
        everyKey = true;
        break;
    case SettingsFileRead::Kind::Unreadable:
        if (!lastStoreFailed_) {
            Warn("Cannot read the settings file " + Quoted(filePath_) + " (" + now.error +
                 ") to store a setting; nothing is written");
        }
        lastStoreFailed_ = true;
        return false;
    case SettingsFileRead::Kind::Regular:
        if (now.bytes == known_ || ReadsSound(now.bytes)) {
            text = now.bytes;
            break;
        }
        [[fallthrough]];
    case SettingsFileRead::Kind::NotRegular:
    case SettingsFileRead::Kind::TooLarge: {
        const std::optional<std::string> salvaged =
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
    std::optional<std::string> merged = text;
    if (everyKey) {
        for (const auto& [written, value] : written_) {
            merged = merged ? WithValue(*merged, written) : std::nullopt;
        }
    } else {
        for (const std::string& pending : unstored_) {
            merged = merged ? WithValue(*merged, pending) : std::nullopt;
        }
    }
    if (!merged) {
        unstored_.clear(); // no room even for an empty value: trying again would not help
        return false;
    }
    if (now.kind == SettingsFileRead::Kind::Regular && *merged == now.bytes) {
        known_ = now.bytes; // it holds the value already: nothing to write
        unstored_.clear();
        return true;
    }
    if (!Replace(*merged)) {
        return false;
    }
    unstored_.clear();
    return true;
}

bool SettingsFileStore::Replace(const std::string& bytes) {
    const std::optional<std::string> failure = ReplaceFileContents(filePath_, bytes);
    // Once per run of failures, not at every key press; and once when it works again.
    if (failure && !lastStoreFailed_) {
        Warn("Cannot store the settings in " + Quoted(filePath_) + ": " + *failure);
    } else if (!failure && lastStoreFailed_) {
        Warn("Storing the settings in " + Quoted(filePath_) + " works again");
    }
    lastStoreFailed_ = failure.has_value();
    if (!failure) {
        known_ = bytes;
    }
    return !failure;
}

std::string SettingsFileStore::Read(std::string_view key) {
    const auto it = values_.find(group_ + '/' + SoundUtf8(key));
    return it == values_.end() ? std::string() : it->second;
}

void SettingsFileStore::Write(std::string_view key, std::string_view value) {
    if (!writable_) {
        return;
    }
    const std::string name = SoundUtf8(key);
    written_[name] = SoundUtf8(value);
    values_[group_ + '/' + name] = written_[name];
    Store(name);
}

} // namespace quorvel

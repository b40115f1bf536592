/*
 * Puts one key's line into an INI text by a single pass over what IniLines returns, noting the
 * key's last line and the group's last line that isn't blank. The first leads to a replacement,
 * the second to an insertion; with neither, a new section is appended. The noted offsets index the
 * unchanged text, so one splice is enough.
 */
#include "platform/settings_file/ini_merge.h"

#include "platform/settings_file/ini_escape.h"
#include "platform/settings_file/ini_lines.h"

#include <optional>

namespace quorvel {
namespace {

std::string Spliced(std::string_view text, std::size_t from, std::size_t to, std::string_view put) {
    std::string out;
    out.reserve(text.size() - (to - from) + put.size());
    out += text.substr(0, from);
    out += put;
    out += text.substr(to);
    return out;
}

} // namespace

std::string IniWithLine(std::string_view text, std::string_view group, std::string_view key,
                        std::string_view valueLine) {
    const std::string_view value =
        valueLine.ends_with('\n') ? valueLine.substr(0, valueLine.size() - 1) : valueLine;
    std::optional<IniLine> found;       // the key's line that QSettings reads: its last one
    std::optional<IniLine> lastInGroup; // where a new key goes
    const std::string prefix = std::string(group) + '/';
    std::string current;
    for (IniLine& line : IniLines(text)) {
        if (line.kind == IniLineKind::Section) {
            current = line.name;
        }
        // A section line passes, so a group without keys still offers a place; blanks and comments
        // closing the group stay below a new key.
        if (current != prefix || line.kind == IniLineKind::Blank) {
            continue;
        }
        if (line.kind == IniLineKind::Key && line.name == key) {
            found = line;
        }
        lastInGroup = std::move(line);
    }
    if (found) {
        // With "a=2", the line "  a=1;x" becomes "  a=2;x": indent, comment and break lie outside
        // the read range.
        return Spliced(text, found->readBegin, found->readEnd, value);
    }
    if (lastInGroup) {
        const IniLine& after = *lastInGroup;
        // Reusing this break keeps CR LF text consistent.
        const std::string_view lineBreak = text.substr(after.end, after.breakEnd - after.end);
        std::string put;
        if (lineBreak.empty()) {
            put += '\n'; // the last line of the text had no break of its own
        }
        put += value;
        put += lineBreak.empty() ? std::string_view("\n") : lineBreak;
        return Spliced(text, after.breakEnd, after.breakEnd, put);
    }
    std::string out(text);
    if (!out.empty() && !out.ends_with('\n') && !out.ends_with('\r')) {
        out += '\n';
    }
    if (!out.empty()) {
        out += '\n';
    }
    out += IniSectionLine(group);
    out += value;
    out += '\n';
    return out;
}

} // namespace quorvel

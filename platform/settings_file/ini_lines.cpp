#include "platform/settings_file/ini_lines.h"

#include "platform/settings_file/utf_text.h"

#include <optional>

namespace quorvel {
namespace {

// QSettings skips blanks and tabs (and line breaks, which a line here has none of) before a line.
bool IsLeadingSpace(char c) {
    return c == ' ' || c == '\t';
}

// What QByteArray::trimmed takes away.
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

// What QSettings puts before the keys of a section: nothing for "General", otherwise the name
// and a "/" (so "[]" is "/", not "General").
std::string SectionPrefix(std::string_view inBrackets) {
    const std::string_view name = Trimmed(inBrackets);
    if (EqualsIgnoringAsciiCase(name, "general")) {
        return {};
    }
    if (EqualsIgnoringAsciiCase(name, "%general")) {
        return std::string(name.substr(1)) + '/';
    }
    return IniUnescapedName(name) + '/';
}

// Judges the line text[begin, end) read alone, the way QSettings reads a line: a quote runs on
// to the next quote and a "\" takes the next character, line breaks included; an "=" outside
// quotes ends the key; a ";" outside quotes ends the line, the rest of it a comment.
void Judge(std::string_view text, IniLine& line) {
    const std::string_view whole = text.substr(line.begin, line.end - line.begin);
    std::size_t start = 0;
    while (start < whole.size() && IsLeadingSpace(whole[start])) {
        ++start;
    }
    bool inQuotes = false;
    bool runsOn = false;
    std::optional<std::size_t> equals;
    std::size_t stop = whole.size();
    for (std::size_t i = start; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == '=') {
            if (!inQuotes && !equals) {
                equals = i;
            }
        } else if (c == '\\') {
            if (i + 1 == whole.size()) {
                runsOn = true; // it escapes the line break
            }
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';' && (i == start || !inQuotes)) {
            stop = i;
            inQuotes = false;
            break;
        }
    }
    line.readBegin = line.begin + start;
    line.readEnd = line.begin + stop;
    const std::string_view read = whole.substr(start, stop - start);
    if (read.empty()) {
        line.kind = IniLineKind::Blank;
        return;
    }
    if (inQuotes || runsOn || read.find('\0') != std::string_view::npos) {
        line.kind = IniLineKind::Bad;
        return;
    }
    if (read.front() == '[') {
        const std::size_t close = read.find(']');
        line.kind = close == std::string_view::npos ? IniLineKind::Bad : IniLineKind::Section;
        if (close != std::string_view::npos) {
            line.name = SectionPrefix(read.substr(1, close - 1));
        }
        return;
    }
    // An "=" after a ";" lies in the comment: the line has no key.
    const std::string_view key = !equals || *equals >= stop
                                     ? std::string_view()
                                     : Trimmed(whole.substr(start, *equals - start));
    if (key.empty()) {
        line.kind = IniLineKind::Bad;
        return;
    }
    line.kind = IniLineKind::Key;
    line.name = IniUnescapedName(key);
    line.valueBegin = line.begin + *equals + 1;
}

// QString::toUShort(&ok, 16) on the digits of a "%XX" or "%UXXXX" escape: blanks around them, a
// "+" and a "0x" are taken too.
std::optional<char16_t> HexUnit(std::u16string_view digits) {
    const auto isSpace = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    while (!digits.empty() && isSpace(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && isSpace(digits.back())) {
        digits.remove_suffix(1);
    }
    if (!digits.empty() && digits.front() == u'+') {
        digits.remove_prefix(1);
    }
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        digits.remove_prefix(2);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char16_t c : digits) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return static_cast<char16_t>(value);
}

} // namespace

std::vector<IniLine> IniLines(std::string_view text) {
    std::vector<IniLine> lines;
    std::size_t at = text.starts_with("\xef\xbb\xbf") ? 3 : 0;
    while (at < text.size()) {
        IniLine line;
        line.begin = at;
        // A note is one long line: the break is looked for a block at a time.
        const std::size_t feed = text.find('\n', at);
        const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
        const std::size_t carriage = text.substr(0, stop).find('\r', at);
        line.end = carriage == std::string_view::npos ? stop : carriage;
        line.breakEnd = line.end;
        if (line.breakEnd < text.size()) {
            // CR LF is one break; a lone CR or LF is one too, as QSettings ends a line at either.
            const bool crLf = text[line.breakEnd] == '\r' && line.breakEnd + 1 < text.size() &&
                              text[line.breakEnd + 1] == '\n';
            line.breakEnd += crLf ? 2 : 1;
        }
        Judge(text, line);
        at = line.breakEnd;
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IniLinesReadAlone(const std::vector<IniLine>& lines) {
    for (const IniLine& line : lines) {
        if (line.kind == IniLineKind::Bad) {
            return false;
        }
    }
    return true;
}

std::string IniUnescapedName(std::string_view name) {
    // Decoded as QString::fromUtf8 decodes: a byte order mark at the start is dropped.
    const std::u16string decoded =
        Utf16FromUtf8(name.starts_with("\xef\xbb\xbf") ? name.substr(3) : name);
    std::u16string result;
    result.reserve(decoded.size());
    std::size_t i = 0;
    while (i < decoded.size()) {
        const char16_t c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        std::size_t first = i + 1;
        std::size_t digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        const std::optional<char16_t> code =
            first + digits > decoded.size()
                ? std::nullopt
                : HexUnit(std::u16string_view(decoded).substr(first, digits));
        if (!code) {
            result += u'%';
            ++i;
            continue;
        }
        result += *code;
        i = first + digits;
    }
    return Utf8FromUtf16(result, LoneSurrogate::Kept);
}

} // namespace quorvel

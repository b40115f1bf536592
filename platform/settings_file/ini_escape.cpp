#include "platform/settings_file/ini_escape.h"

#include "platform/settings_file/utf_text.h"

namespace quorvel {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Written as it is: not a control character, a quote or a backslash.
bool IsPlain(unsigned char c) {
    return c >= 0x20 && c != '"' && c != '\\';
}

bool IsDelimiter(char c) {
    return c == ';' || c == ',' || c == '=';
}

// Escaped a UTF-16 unit at a time, as QSettings does with a QString key.
void AppendEscapedKey(std::string_view key, std::string& out) {
    for (const char16_t c : Utf16FromUtf8(key)) {
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += HexDigits[c / 16];
            out += HexDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += HexDigits[(c >> shift) & 0xF];
            }
        }
    }
}

// U+FEFF in UTF-8. QSettings reads a value's text through one decoder, which drops a byte order
// mark at the start of what it decodes: written as an escape, the character survives.
bool IsByteOrderMark(std::string_view utf8, std::size_t at) {
    return at + 2 < utf8.size() && utf8[at] == '\xef' && utf8[at + 1] == '\xbb' &&
           utf8[at + 2] == '\xbf';
}

void AppendLowerHex(unsigned value, std::string& out) {
    constexpr char Lower[] = "0123456789abcdef";
    out += "\\x";
    std::string digits;
    do {
        digits.insert(digits.begin(), Lower[value % 16]);
        value /= 16;
    } while (value != 0);
    out += digits;
}

// A text as QSettings writes a QString: "@" doubled at the start (a single one marks a typed
// value) or "@String(...)" around a text with a NUL, C escapes for control characters (and for
// U+FEFF, which QSettings' own form loses), quotes around a text with ",", ";" or "=" (a list or a
// comment otherwise) or with a blank at either end (trimmed otherwise).
void AppendEscapedText(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    bool needsQuotes = false;
    bool hexFollows = false; // after "\x1" or "\0" a hex digit would extend the escape
    std::string value = SoundUtf8(text);
    if (value.find('\0') != std::string::npos) {
        value = "@String(" + value + ")";
    } else if (!value.empty() && value.front() == '@') {
        value.insert(value.begin(), '@');
    }
    const std::string_view utf8 = value;
    out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char byte = utf8[i];
        const auto c = static_cast<unsigned char>(byte);
        if (IsByteOrderMark(utf8, i)) {
            out += "\\xfeff";
            hexFollows = true;
            i += 2;
            continue;
        }
        if (IsPlain(c) && !(hexFollows && IsHexDigit(c))) {
            // Most of a note is plain text: copy it a run at a time.
            std::size_t end = i + 1;
            while (end < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[end])) &&
                   !IsByteOrderMark(utf8, end)) {
                ++end;
            }
            const std::string_view run = utf8.substr(i, end - i);
            needsQuotes = needsQuotes || run.find_first_of(";,=") != std::string_view::npos;
            out += run;
            hexFollows = false;
            i = end - 1;
            continue;
        }
        if (IsDelimiter(byte)) {
            needsQuotes = true;
        }
        if (hexFollows && IsHexDigit(c)) {
            AppendLowerHex(c, out);
            continue;
        }
        hexFollows = false;
        switch (c) {
        case '\0':
            out += "\\0";
            hexFollows = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += byte;
            break;
        default:
            if (c <= 0x1F) {
                AppendLowerHex(c, out);
                hexFollows = true;
            } else {
                out += byte; // UTF-8 as it is, as QSettings writes it
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '"');
        out += '"';
    }
}

bool EqualsGeneralIgnoringCase(std::string_view name) {
    constexpr std::string_view General = "general";
    if (name.size() != General.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != General[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string IniSectionLine(std::string_view group) {
    std::string line = "[";
    if (group.empty()) {
        line += "General";
    } else if (EqualsGeneralIgnoringCase(group)) {
        // A group of that name is told from the keys outside any group by an escape.
        line += "%General";
    } else {
        AppendEscapedKey(group, line);
    }
    line += "]\n";
    return line;
}

std::string IniValueLine(std::string_view key, std::string_view value) {
    std::string line;
    AppendEscapedKey(key, line);
    line += '=';
    AppendEscapedText(value, line);
    line += '\n';
    return line;
}

} // namespace quorvel

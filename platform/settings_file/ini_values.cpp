#include "platform/settings_file/ini_values.h"

#include "platform/settings_file/ini_lines.h"
#include "platform/settings_file/utf_text.h"

#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The length of the sequence a lead byte starts, as Qt's decoder takes it; 1 for a byte that
// starts none (C0, C1 and F5..FF never start a valid one).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One sequence at the start of bytes, as Qt's decoder judges it: complete (its code point and
// length), waiting for more bytes, or broken.
struct FirstSequence {
    enum class Kind { Complete, Incomplete, Broken } kind = Kind::Broken;
    char32_t code = 0;
    std::size_t length = 0;
};

FirstSequence ReadFirst(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t length = SequenceLength(lead);
    if (length == 1) {
        return lead < 0x80 ? FirstSequence{FirstSequence::Kind::Complete, lead, 1}
                           : FirstSequence{};
    }
    const std::size_t available = bytes.size() - 1;
    if (available < length - 1) {
        for (std::size_t i = 1; i <= std::min<std::size_t>(available, 2); ++i) {
            if (!IsContinuation(bytes[i])) {
                return {};
            }
        }
        return {FirstSequence::Kind::Incomplete, 0, 0};
    }
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(bytes[i])) {
            return {};
        }
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {FirstSequence::Kind::Complete, code, length};
}

// QSettings decodes a value's plain runs through one UTF-8 decoder that keeps its state from run
// to run: a byte order mark at the very start of what it decodes is dropped, a sequence cut by
// an escape goes on in the next run (when it turns out broken there, the next run's first byte
// goes with it), and a sequence still open at the end of the value is dropped.
class RunDecoder {
public:
    void Decode(std::string_view run, std::u16string& out) {
        if (!pending_.empty()) {
            const std::size_t taken = std::min(4 - pending_.size(), run.size());
            const std::string bytes = pending_ + std::string(run.substr(0, taken));
            const FirstSequence first = ReadFirst(bytes);
            if (first.kind == FirstSequence::Kind::Incomplete) {
                pending_ = bytes;
                return;
            }
            if (first.kind == FirstSequence::Kind::Broken) {
                seen_ += pending_.size();
                out += char16_t{0xFFFD};
                run.remove_prefix(std::min<std::size_t>(1, run.size()));
            } else {
                const bool mark = seen_ == 0 && first.code == 0xFEFF;
                seen_ += first.length;
                if (!mark) {
                    AppendUtf16FromUtf8(std::string_view(bytes).substr(0, first.length), out);
                }
                run.remove_prefix(first.length - pending_.size());
            }
            pending_.clear();
        }
        Emit(run, out);
    }

private:
    void Emit(std::string_view bytes, std::u16string& out) {
        // A sequence open at the end waits for the next run.
        std::size_t keep = 0;
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
            const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((byte & 0xC0) == 0x80) {
                continue;
            }
            if (SequenceLength(byte) > back) {
                keep = back;
            }
            break;
        }
        std::string_view decoded = bytes.substr(0, bytes.size() - keep);
        const bool first = seen_ == 0;
        seen_ += decoded.size();
        if (first && decoded.starts_with("\xef\xbb\xbf")) {
            decoded.remove_prefix(3);
        }
        AppendUtf16FromUtf8(decoded, out);
        pending_ = std::string(bytes.substr(bytes.size() - keep));
        // Only a start of a byte order mark left waiting keeps the decoder looking for one.
        if (first && decoded.empty() && pending_ != "\xef" && pending_ != "\xef\xbb") {
            seen_ += pending_.size();
        }
    }

    std::string pending_;
    std::size_t seen_ = 0;
};

void ChopTrailingBlanks(std::u16string& text, std::size_t limit) {
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t')) {
        text.pop_back();
    }
}

char16_t SimpleEscape(char c) {
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return static_cast<char16_t>(c);
    default:
        return 0;
    }
}

struct Unescaped {
    bool isList = false;
    std::u16string text;
    std::vector<std::u16string> items;
};

// A value's text as QSettings unescapes it: blanks skipped at the start and after a list's ",",
// trailing blanks chopped unless quoted or escaped, C escapes (hex and octal wrap at 16 bits).
Unescaped Unescape(std::string_view raw) {
    Unescaped out;
    RunDecoder decoder;
    std::u16string& text = out.text;
    bool inQuotes = false;
    bool quoted = false;
    bool endedInEscape = false; // the value ended inside an escape: no blanks are chopped
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
            ++i;
        }
    };
    skipBlanks();
    std::size_t chopLimit = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            if (i >= raw.size()) {
                endedInEscape = true;
                break;
            }
            const char escaped = raw[i++];
            if (const char16_t simple = SimpleEscape(escaped); simple != 0) {
                text += simple;
            } else if (escaped == 'x' || IsOctal(escaped)) {
                const bool hex = escaped == 'x';
                if (hex && i >= raw.size()) {
                    endedInEscape = true;
                    break;
                }
                if (!hex || IsHex(raw[i])) {
                    char16_t value = hex ? 0 : static_cast<char16_t>(escaped - '0');
                    while (i < raw.size() && (hex ? IsHex(raw[i]) : IsOctal(raw[i]))) {
                        value = static_cast<char16_t>((value << (hex ? 4 : 3)) +
                                                      (hex ? HexValue(raw[i]) : raw[i] - '0'));
                        ++i;
                    }
                    text += value;
                    if (i >= raw.size()) {
                        endedInEscape = true;
                        break;
                    }
                }
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != escaped) {
                    ++i;
                }
            } // any other escaped character is skipped
            chopLimit = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = text.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!quoted) {
                ChopTrailingBlanks(text, chopLimit);
            }
            out.isList = true;
            out.items.push_back(std::move(text));
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
            continue;
        }
        std::size_t end = i + 1;
        while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',') {
            ++end;
        }
        decoder.Decode(raw.substr(i, end - i), text);
        i = end;
    }
    if (!endedInEscape && !quoted) {
        ChopTrailingBlanks(text, chopLimit);
    }
    if (out.isList) {
        out.items.push_back(std::move(text));
        text.clear();
    }
    return out;
}

bool StartsWith(std::u16string_view text, std::u16string_view start) {
    return text.substr(0, start.size()) == start;
}

// QSettings' splitArgs: the items of "@Rect(1 2 3 4)", counted by its blanks and ")".
std::size_t ArgumentCount(std::u16string_view text, std::size_t open) {
    return static_cast<std::size_t>(
        std::count_if(text.begin() + static_cast<std::ptrdiff_t>(open) + 1, text.end(),
                      [](char16_t c) { return c == u' ' || c == u')'; }));
}

// The text QSettings' value of one string gives as a QString: a typed form that is no text
// (a rectangle, a size, a point, nothing) gives the empty text.
std::u16string TextOf(const std::u16string& s) {
    if (!StartsWith(s, u"@")) {
        return s;
    }
    if (s.ends_with(u')')) {
        if (StartsWith(s, u"@ByteArray(")) {
            std::string bytes;
            for (const char16_t c : std::u16string_view(s).substr(11, s.size() - 12)) {
                bytes += c <= 0xFF ? static_cast<char>(c) : '?';
            }
            // QString::fromUtf8, which drops a byte order mark at the start.
            return Utf16FromUtf8(std::string_view(bytes).substr(
                std::string_view(bytes).starts_with("\xef\xbb\xbf") ? 3 : 0));
        }
        if (StartsWith(s, u"@String(")) {
            return s.substr(8, s.size() - 9);
        }
        if (StartsWith(s, u"@Variant(") || StartsWith(s, u"@DateTime(")) {
            return {};
        }
        if ((StartsWith(s, u"@Rect(") && ArgumentCount(s, 5) == 4) ||
            (StartsWith(s, u"@Size(") && ArgumentCount(s, 5) == 2) ||
            (StartsWith(s, u"@Point(") && ArgumentCount(s, 6) == 2) || s == u"@Invalid()") {
            return {};
        }
    }
    return StartsWith(s, u"@@") ? s.substr(1) : s;
}

// A list's items joined with ","; a list with a typed item ("@" not doubled) is no text.
std::u16string TextOfList(const std::vector<std::u16string>& items) {
    std::u16string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::u16string& item = items[i];
        if (StartsWith(item, u"@") && !StartsWith(item, u"@@")) {
            return {};
        }
        if (i > 0) {
            joined += u',';
        }
        joined += StartsWith(item, u"@@") ? std::u16string_view(item).substr(1) : item;
    }
    return joined;
}

// QSettings looks a key up without empty parts between slashes.
std::string Normalized(std::string_view key) {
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

} // namespace

IniValues ParseIniText(std::string_view text) {
    IniValues result;
    const std::vector<IniLine> lines = IniLines(text);
    result.damaged = !IniLinesReadAlone(lines);

    // QSettings gathers each section's lines under the section's name and reads the sections in
    // the order of their names: where two give the same key, the later name's value stands.
    std::map<std::string, std::vector<const IniLine*>> sections;
    std::string current;
    for (const IniLine& line : lines) {
        if (line.kind == IniLineKind::Section) {
            current = line.name;
        } else if (line.kind == IniLineKind::Key) {
            sections[current].push_back(&line);
        }
    }
    std::map<std::string, std::string> stored;
    for (const auto& [prefix, keys] : sections) {
        for (const IniLine* line : keys) {
            const Unescaped value =
                Unescape(text.substr(line->valueBegin, line->readEnd - line->valueBegin));
            stored[prefix + line->name] =
                Utf8FromUtf16(value.isList ? TextOfList(value.items) : TextOf(value.text),
                              LoneSurrogate::AsQuestionMark);
        }
    }
    for (const auto& [key, value] : stored) {
        // QSettings looks a key up by its name without empty parts, but refuses an empty name
        // (a name a byte order mark alone made): that one reads as the empty text.
        const auto named = key.empty() ? stored.end() : stored.find(Normalized(key));
        result.values[key] = named == stored.end() ? std::string() : named->second;
    }
    return result;
}

} // namespace quorvel

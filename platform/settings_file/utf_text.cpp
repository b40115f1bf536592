#include "platform/settings_file/utf_text.h"

namespace quorvel {
namespace {

constexpr char16_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The sequence starting at `at`: its code point and length, or a length of 0 when it is broken.
struct Sequence {
    char32_t code = 0;
    std::size_t length = 0;
};

Sequence ReadSequence(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (at + length > utf8.size()) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at + i]);
        if (!IsContinuation(next)) {
            return {};
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

void AppendUtf16(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Plain ASCII a run at a time: most of a note is.
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            out += static_cast<char16_t>(utf8[at]);
            ++at;
            continue;
        }
        const Sequence sequence = ReadSequence(utf8, at);
        if (sequence.length == 0) {
            out += Replacement;
            ++at;
            continue;
        }
        AppendUtf16(sequence.code, out);
        at += sequence.length;
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16, LoneSurrogate lone) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00), out);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF && lone == LoneSurrogate::AsQuestionMark) {
            out += '?';
        } else {
            AppendUtf8(unit, out);
        }
    }
    return out;
}

std::string SoundUtf8(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const Sequence sequence = ReadSequence(utf8, at);
        if (sequence.length == 0) {
            return Utf8FromUtf16(Utf16FromUtf8(utf8), LoneSurrogate::AsQuestionMark);
        }
        at += sequence.length;
    }
    return std::string(utf8);
}

} // namespace quorvel

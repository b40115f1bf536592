/*
 * Converts text between UTF-8 and UTF-16 and repairs broken UTF-8. One strict decoder judges what
 * a sound sequence is, both for the conversion to UTF-16 and for the check that decides whether a
 * text needs repair. A broken text is repaired by a round trip through UTF-16, which leaves a
 * replacement character for each byte that could not be read. Both directions reserve the worst
 * case first and trim afterwards.
 */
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

// Needs `at` inside the text, since the lead byte is read unchecked. The lead gives the length,
// its low bits and the least code point that length may carry.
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
    // Keeps the loop below from reading past the end when the text stops in mid-sequence.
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
    // Refuses overlong forms, surrogates and codes past the Unicode range: E0 80 80 gives 0, below
    // 0x800, and ED A0 80 gives 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

} // namespace

void AppendUtf16FromUtf8(std::string_view utf8, std::u16string& out) {
    // Written through a pointer into room made once: a note is millions of characters.
    const std::size_t start = out.size();
    // One unit per byte is enough: four bytes make at most two units, and a broken byte makes one.
    out.resize(start + utf8.size());
    char16_t* into = out.data() + start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    while (at < size) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            *into++ = lead;
            ++at;
            continue;
        }
        // Two bytes (Cyrillic, most of Latin) without the general path.
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < size && IsContinuation(bytes[at + 1])) {
            *into++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[at + 1] & 0x3F));
            at += 2;
            continue;
        }
        const Sequence sequence = ReadSequence(utf8, at);
        // Steps one byte only, so a sound character after the break survives: E2 82 41 gives
        // U+FFFD twice, then "A".
        if (sequence.length == 0) {
            *into++ = Replacement;
            ++at;
            continue;
        }
        if (sequence.code < 0x10000) {
            *into++ = static_cast<char16_t>(sequence.code);
        } else {
            // U+1F600 leaves 0xF600 here: the high ten bits, 0x3D, give D83D and the low ten,
            // 0x200, give DE00.
            const char32_t code = sequence.code - 0x10000;
            *into++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *into++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        at += sequence.length;
    }
    out.resize(static_cast<std::size_t>(into - out.data()));
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    AppendUtf16FromUtf8(utf8, out);
    return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16, LoneSurrogate lone) {
    // A single unit takes at most three bytes, and a pair takes four of its six.
    std::string out(utf16.size() * 3, '\0');
    char* into = out.data();
    const auto put = [&into](char32_t code) {
        if (code < 0x80) {
            *into++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *into++ = static_cast<char>(0xC0 | (code >> 6));
            *into++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *into++ = static_cast<char>(0xE0 | (code >> 12));
            *into++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *into++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *into++ = static_cast<char>(0xF0 | (code >> 18));
            *into++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *into++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *into++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit < 0x80) {
            *into++ = static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() &&
                   utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            put(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF && lone == LoneSurrogate::AsQuestionMark) {
            *into++ = '?';
        } else {
            // A kept lone surrogate comes here too: D800 becomes ED A0 80, which ReadSequence
            // refuses, so it does not survive a conversion back.
            put(unit);
        }
    }
    out.resize(static_cast<std::size_t>(into - out.data()));
    return out;
}

std::string SoundUtf8(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const Sequence sequence = ReadSequence(utf8, at);
        if (sequence.length == 0) {
            // The choice for lone surrogates has no effect here, as the decoder lets none through.
            return Utf8FromUtf16(Utf16FromUtf8(utf8), LoneSurrogate::AsQuestionMark);
        }
        at += sequence.length;
    }
    return std::string(utf8);
}

} // namespace quorvel

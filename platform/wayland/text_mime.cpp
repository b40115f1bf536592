#include "platform/wayland/text_mime.h"

#include "platform/xcb/latin1_to_utf8.h"
#include "platform/xcb/utf8_validity.h"

#include <algorithm>
#include <cctype>

namespace quorvel {
namespace {

// Declared from most to least wanted: BestTextMime compares the values with <, so their order is
// the preference and None has to stay last.
enum class Kind { Utf8Mime, Utf8String, Plain, Latin1, None };

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Spaces go too, so "text/plain; charset=UTF-8" compares equal to "text/plain;charset=utf-8".
    lowered.erase(std::remove(lowered.begin(), lowered.end(), ' '), lowered.end());
    return lowered;
}

Kind KindOf(std::string_view mime) {
    if (mime == "UTF8_STRING") {
        return Kind::Utf8String;
    }
    if (mime == "STRING" || mime == "TEXT") {
        return Kind::Latin1;
    }
    const std::string lowered = Lowered(mime);
    if (lowered == "text/plain;charset=utf-8" || lowered == "text/plain;charset=utf8") {
        return Kind::Utf8Mime;
    }
    return lowered == "text/plain" ? Kind::Plain : Kind::None;
}

} // namespace

void TextMimeChoice::Consider(std::string_view mime) {
    const Kind kind = KindOf(mime);
    if (kind != Kind::None && (!best_ || static_cast<int>(kind) < bestRank_)) {
        best_ = std::string(mime);
        bestRank_ = static_cast<int>(kind);
    }
}

std::string TextMimeToUtf8(std::string_view mime, std::string bytes) {
    const Kind kind = KindOf(mime);
    if (kind == Kind::Latin1 || (kind == Kind::Plain && !IsWellFormedUtf8(bytes))) {
        std::string utf8;
        AppendLatin1AsUtf8(utf8, bytes);
        return utf8;
    }
    return bytes;
}

} // namespace quorvel

/*
 * Sorts an atom's name into a kind of text: the X names must match exactly, and what is left is
 * compared as a MIME type without blanks or case.
 */
#include "platform/xcb/text_target.h"

#include <cctype>
#include <string>

namespace quorvel {
namespace {

// MIME parameters may be spaced and their names and values are case-insensitive.
std::string Normalised(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c != ' ' && c != '\t') {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

} // namespace

TextTarget TextTargetOfName(std::string_view name) {
    if (name == "UTF8_STRING") {
        return TextTarget::Utf8String;
    }
    if (name == "STRING") {
        return TextTarget::String;
    }
    if (name == "TEXT") {
        return TextTarget::Text;
    }
    if (name == "COMPOUND_TEXT") {
        return TextTarget::CompoundText;
    }
    // "Text/Plain; Charset=UTF-8" becomes "text/plain;charset=utf-8" and gives Utf8Mime. A
    // different charset, as in "text/plain;charset=utf-16", matches neither form and gives None.
    const std::string mime = Normalised(name);
    if (mime == "text/plain;charset=utf-8" || mime == "text/plain;charset=\"utf-8\"") {
        return TextTarget::Utf8Mime;
    }
    if (mime == "text/plain") {
        return TextTarget::PlainMime;
    }
    return TextTarget::None;
}

} // namespace quorvel

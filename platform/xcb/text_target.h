#pragma once

#include <string_view>

namespace quorvel {

// The clipboard targets and answer types that carry text, best first: a lower value is asked for
// before a higher one.
enum class TextTarget {
    Utf8String,   // UTF8_STRING
    Utf8Mime,     // text/plain;charset=utf-8, the charset in any case
    String,       // STRING: ISO 8859-1
    Text,         // TEXT: the owner picks the type of its answer
    CompoundText, // COMPOUND_TEXT: ISO 2022 escapes between charsets
    PlainMime,    // text/plain without a charset
    None,         // not text
};

// What the atom called `name` carries.
TextTarget TextTargetOfName(std::string_view name);

} // namespace quorvel

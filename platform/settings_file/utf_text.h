#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The conversions the settings file's texts go through, made to give what Qt's own conversions
// gave when the file was read and written through QString, so a user's file reads as it did.

// UTF-8 to UTF-16: each byte of a broken sequence becomes U+FFFD, and the next byte is read anew.
std::u16string Utf16FromUtf8(std::string_view utf8);
// The same, put at the end of `out`.
void AppendUtf16FromUtf8(std::string_view utf8, std::u16string& out);

// UTF-16 to UTF-8. A lone surrogate becomes "?" (as a value leaves QString), or, for a name that
// is only compared, its own three bytes so that no two names meet.
enum class LoneSurrogate { AsQuestionMark, Kept };
std::string Utf8FromUtf16(std::u16string_view utf16, LoneSurrogate lone);

// A text as the store takes it: broken UTF-8 made U+FFFD, a byte order mark at the start kept.
std::string SoundUtf8(std::string_view utf8);

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The characters that typing into the name box and the prefix box cannot insert. The double
// quote is not among them.
inline constexpr std::string_view ForbiddenNameChars = "\\/:*?<>|";

// The name box holds at most this many characters.
inline constexpr int NameMaxLength = 128;

// The character filter shared by the name box and the prefix box: true cancels a typed character.
bool IsForbiddenNameChar(char32_t typed);

// True when the text holds a control character (below U+0020, or U+007F): no file name may, and
// a NUL would cut the path short at the file system. The text is UTF-8, whose multi-byte
// sequences never hold these bytes.
bool HoldsControlChar(std::string_view text);

// The proposed file name: a prefix of exactly one space stands for no prefix.
std::string ComposeName(std::string_view prefix, std::string_view stamp);

} // namespace quorvel

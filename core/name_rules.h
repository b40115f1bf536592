#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The characters that typing into the name box and the prefix box cannot insert. The double
// quote is not among them.
inline constexpr std::string_view ForbiddenNameChars = "\\/:*?<>|";

// The name box holds at most this many characters (code points).
inline constexpr int NameMaxLength = 128;
// ...and at most this many bytes of UTF-8, so that the name with ".txt" fits the 255 bytes a
// file name may have.
inline constexpr std::size_t NameMaxBytes = 251;

// The character filter shared by the name box and the prefix box: true cancels a typed character.
bool IsForbiddenNameChar(char32_t typed);

// True when the text holds a control character (below U+0020, or U+007F): no file name may, and
// a NUL would cut the path short at the file system. The text is UTF-8, whose multi-byte
// sequences never hold these bytes.
bool HoldsControlChar(std::string_view text);

// The characters that separate folders in a path: a name holding one would file the record
// outside the save folder ("../x", "sub/x"), so such a name is a bad file name.
#ifdef _WIN32
inline constexpr std::string_view PathSeparators = "\\/";
#else
inline constexpr std::string_view PathSeparators = "/";
#endif

// True when the name holds a path separator.
bool LeavesTheFolder(std::string_view name);

// The save folder and a name in it, with exactly one separator between them: a folder text
// from the settings file may lack its trailing one. An empty folder stays empty.
std::string JoinFolder(std::string_view folder, std::string_view name);

// The proposed file name: a prefix of exactly one space stands for no prefix.
std::string ComposeName(std::string_view prefix, std::string_view stamp);

// The longest start of the UTF-8 text that holds at most maxChars code points and maxBytes
// bytes, cut between two code points. Bytes that are not UTF-8 count as one code point each.
std::string_view CutUtf8(std::string_view text, std::size_t maxChars, std::size_t maxBytes);

// The name as the name box keeps it: cut to NameMaxLength characters and NameMaxBytes bytes.
std::string_view FitName(std::string_view name);

// An edit of the name box: `inserted` came in between `head` and `tail`. Cuts what came in so
// that the whole fits, keeping the text around it; what does not fit at all is refused.
std::string FitNameEdit(std::string_view head, std::string_view inserted, std::string_view tail);

} // namespace quorvel

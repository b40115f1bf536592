#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// False when Windows would refuse the path's names or read them as something other than a
// file: a reserved device name (CON, NUL, COM1, LPT1...) with or without an extension, a name
// ending in a dot or a blank, a ':' past the drive (an alternate data stream), a character that
// no name may hold, or the device namespace (\\.\). Separators are '\' and '/'.
bool IsAcceptableFilePath(std::string_view utf8Path);

// The absolute form with the long-path prefix (\\?\ or \\?\UNC\), so that paths beyond
// MAX_PATH work. Empty when the path cannot be made absolute. Only for paths that
// IsAcceptableFilePath let through: the prefix turns off the checks Windows would make.
std::wstring LongPathOf(std::string_view utf8Path);

} // namespace quorvel

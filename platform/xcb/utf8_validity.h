#pragma once

#include <string_view>

namespace quorvel {

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes);

} // namespace quorvel

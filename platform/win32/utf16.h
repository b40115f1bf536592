#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Windows speaks UTF-16; the program's texts are UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
// Bytes that are not UTF-8 become U+FFFD; an empty optional-free result means empty input.
std::wstring WideFromUtf8(std::string_view utf8);

} // namespace quorvel

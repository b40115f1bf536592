#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// X11's STRING type is ISO 8859-1: each byte is the code point of the same number.
void AppendLatin1AsUtf8(std::string& out, std::string_view latin1);

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// The name rules on any text: a cut name, with its ".txt", is at most 255 bytes and 128
// characters, is a start of what it was cut from, ends at a character boundary and is the longest
// such start; an edit keeps the text around it.
std::string BrokenNameRulesInvariant(std::string_view input);

} // namespace quorvel::fuzz

#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// Runs the conversions that take outside text (the stored settings values, the file name and
// its stamp) on one input and checks what must hold for any input. Gives the first broken
// rule in words, or the empty text when all hold. The fuzzer and the regression test share it.
std::string BrokenValueInvariant(std::string_view input);

} // namespace quorvel::fuzz

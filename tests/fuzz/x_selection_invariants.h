#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// The X selection's data as owners send it: the UTF-8 check agrees with the table of
// well-formed sequences; Latin-1 becomes valid UTF-8 that reads back as the same bytes, whole or
// chunk by chunk; the chunks of a transfer come out of the mapping as they went in; and, when
// an X server is there (DISPLAY), COMPOUND_TEXT becomes valid UTF-8, plain ASCII unchanged.
std::string BrokenXSelectionInvariant(std::string_view input);

} // namespace quorvel::fuzz

#pragma once

#include <string>
#include <string_view>

namespace quorvel::fuzz {

// The browser's messages to the native host: the frame reader over a real pipe gives the body
// exactly when the announced length is there and within the bound; the JSON reader gives only
// well-formed UTF-8 names and texts; a text quoted by the writer reads back as itself.
std::string BrokenHostMessageInvariant(std::string_view input);

} // namespace quorvel::fuzz

#pragma once

#include <optional>
#include <string>

namespace quorvel {

// Decodes COMPOUND_TEXT with Xlib's converter, on a display connection of its own to DISPLAY
// that lives for this call only (the atom of the encoding must be the server's). Nothing when
// the display cannot be opened or any character cannot be converted.
std::optional<std::string> CompoundTextToUtf8(std::string compound);

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The lines of a damaged INI text that still read as settings, byte for byte, each followed by
// a line feed: every line is split and judged as QSettings reads it, alone (the program never
// writes a value over two lines), and a line that is damaged or would swallow or hide its
// neighbours is dropped. A kept key line stays under the last kept section line above it.
std::string IniReadableLines(std::string_view text);

} // namespace quorvel

#pragma once

#include <string_view>

namespace quorvel {

// Writes `line` and a line end to `fd` whole, for the scripts that read what the program says
// there. A reader that went away neither kills the process (SIGPIPE is held back for the write)
// nor stops it: false, and the caller goes on. A write cut by a signal is carried on.
bool WriteLine(int fd, std::string_view line);

} // namespace quorvel

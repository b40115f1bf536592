#pragma once

#include <string>

namespace quorvel {

// The folder of the running executable as UTF-8, without a trailing separator and without the
// long-path prefix. Empty when it cannot be found.
std::string Win32ProgramFolder();

} // namespace quorvel

#pragma once

#include <string>

namespace quorvel {

// The folder of the running executable, symlinks resolved, without a trailing separator
// (the root stays "/"). Empty when it cannot be found.
std::string ProgramFolder();

// True when a new file can be created in the folder by this user.
bool FolderIsWritable(const std::string& folder);

} // namespace quorvel

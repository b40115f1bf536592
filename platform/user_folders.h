#pragma once

#include <string>

namespace quorvel {

// The user's own folders, as the desktop names them. The OS layer (quorvel_platform_os)
// implements them; paths are UTF-8, without a trailing separator.

// The documents folder: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs on Linux, else
// $HOME/Documents (as Qt's QStandardPaths gives it); FOLDERID_Documents on Windows. It may not
// exist yet. Empty when none is known.
std::string DocumentsFolder();

// The home folder: $HOME (the root when unset); the profile folder on Windows.
std::string HomeFolder();

// Makes the folder and every missing one above it. True when the folder is there afterwards.
bool MakeFolderPath(const std::string& folder);

} // namespace quorvel

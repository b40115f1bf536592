#pragma once

#include <string>

namespace quorvel {

// The folder of the running executable, symlinks resolved, without a trailing separator
// (the root stays "/"). Empty when it cannot be found.
std::string ProgramFolder();

// True when a new file can be created in the folder by this user.
bool FolderIsWritable(const std::string& folder);

// True when the folder belongs to this process' effective user.
bool FolderIsOwnedByUser(const std::string& folder);

// True when the folder is the bin folder of an installed tree: <prefix>/bin beside the desktop
// entry that every installation puts in <prefix>/share/applications.
bool IsInstalledProgramFolder(const std::string& folder);

} // namespace quorvel

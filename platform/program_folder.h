#pragma once

#include <string>

namespace quorvel {

// The program's own folder and the checks that tell whether texts may be saved there. The OS
// layer (quorvel_platform_os) implements them; paths are UTF-8.

// The folder of the running executable (on POSIX with every link resolved), without a trailing
// separator (a root keeps its own: "/", "C:\"). Empty when it cannot be found.
std::string ProgramFolder();

// True when a new file can be created in the folder by this user.
bool FolderIsWritable(const std::string& folder);

// True when the folder belongs to this process' user (the effective user; on Windows the
// token's user).
bool FolderIsOwnedByUser(const std::string& folder);

// True when the folder is the bin folder of an installed tree: <prefix>/bin beside the desktop
// entry that every installation puts in <prefix>/share/applications. On Windows '\' separates
// the names as well as '/', and a folder holding the Windows installer's uninstaller is an
// installed one too.
bool IsInstalledProgramFolder(const std::string& folder);

} // namespace quorvel

#pragma once

#include <string>

namespace quorvel {

// The folder of the running executable as UTF-8, without a trailing separator and without the
// long-path prefix. Empty when it cannot be found.
std::string Win32ProgramFolder();

// The uninstaller the Windows installer (packaging/windows/quorvel.nsi) puts beside the program:
// a folder holding it is an installed program's, whose texts go to Documents by default.
inline constexpr char InstallerUninstallerName[] = "uninstall.exe";

} // namespace quorvel

#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace quorvel {

// A known folder of this user (FOLDERID_RoamingAppData, FOLDERID_Documents...) as UTF-8, without
// a trailing separator; made when it does not exist yet. Empty when Windows gives none.
std::string KnownFolderUtf8(REFKNOWNFOLDERID folder);

} // namespace quorvel

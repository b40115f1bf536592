#pragma once

#include <string>

namespace quorvel {

// The save folder used while "PathSave" is empty: the program's folder when this user can write
// there, otherwise the documents folder, so an installed program does not fail every save.
// Ends with the separator.
std::string DefaultSaveFolderText(const std::string& programFolder);

} // namespace quorvel

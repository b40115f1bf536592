#pragma once

#include <string>

namespace quorvel {

// The save folder used while "PathSave" is empty. A program run from a folder of its own (an
// unpacked copy, the build folder) files the texts there. An installed program, or one in a
// folder that belongs to another user or cannot be written, files them into the user's
// documents folder, made when missing; the home folder when that cannot be made. Ends with the
// separator.
std::string DefaultSaveFolderText(const std::string& programFolder);

} // namespace quorvel

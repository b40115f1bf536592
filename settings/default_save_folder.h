#pragma once

#include <functional>
#include <string>

namespace quorvel {

// The save folder used while "PathSave" is empty. A program run from a folder of its own (an
// unpacked copy) files the texts there. An installed program, one started from a build tree
// (where a clean or a fresh configure would delete them), or one in a folder that belongs to
// another user or cannot be written, files them into the user's documents folder, made when
// missing; the home folder when that cannot be made, said through `warn`. Ends with the
// separator ("/", on Windows "\").
std::string DefaultSaveFolderText(const std::string& programFolder,
                                  const std::function<void(const std::string&)>& warn);

// The file the build writes beside the executable it makes, and that no install or package
// carries: it tells a build tree from an unpacked copy.
inline constexpr const char* BuildTreeMarkerName = "quorvel.build-tree";

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The folder part of a path: "." for a bare name, "/" for an entry of the root.
std::string ParentOf(const std::string& path);

// Makes a new, renamed or removed entry of the folder survive a power cut. Returns 0 or the
// OS error.
int SyncFolder(const std::string& folder);

// Writes all the bytes, going on after short writes and signals. Returns 0 or the OS error.
int WriteAll(int fd, std::string_view bytes);

} // namespace quorvel

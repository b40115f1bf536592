#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The file services the settings store takes from the OS: replacing a file's content whole,
// moving a damaged file aside, and the words for an OS error. The OS layer (quorvel_platform_os)
// implements them; paths are UTF-8.

// Puts bytes in place of the file's content at once: written to a new file of a fresh random
// name beside it (never one that is already there), flushed to the disk, and renamed over it
// (on Windows MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); so a kill or
// a power cut at any moment leaves either the old file or the new one, never a mix. The folder is
// made when missing. A new file is made for this user alone; an existing one keeps its mode.
// Gives why it failed, nothing on success; on a failure the old file is as it was.
std::optional<std::string> ReplaceFileContents(const std::string& path, std::string_view bytes);

// Renames what lies at path (a file, a folder or a pipe) to "<path>.damaged-<stamp>" beside it,
// never over an earlier one ("-2", "-3"... are added). Gives the new path, or nothing when it
// could not be moved.
std::optional<std::string> MoveFileAside(const std::string& path, const std::string& stamp);

// The file that path names when it is a link to a regular file (a managed dotfile: the file it
// names is replaced, the link stays); otherwise path itself.
std::string LinkedFileTarget(const std::string& path);

// The OS's words for an error of ReadRegularFileBytes (errno, or GetLastError() on Windows).
std::string FileErrorText(int error);

// True when the error says only that nothing is there yet (a first run), not that a path runs
// through something that is no folder.
bool IsNothingThereError(int error);

} // namespace quorvel

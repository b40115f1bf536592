#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// Why a file step failed, as far as the save tells the causes apart: the two it beeps for, and
// every other.
enum class SaveFailure {
    None,
    BadName,       // a name or path no file may have
    FolderMissing, // a folder on the path is not there
    Other,
};

struct FileStatus {
    SaveFailure failure = SaveFailure::None;
    int error = 0; // the OS error behind the failure, for diagnostics only

    bool Ok() const { return failure == SaveFailure::None; }
};

// Files as the save needs them. Paths are UTF-8 bytes.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Appends the pieces, in order, to the file, creating it. On success they are on disk; on
    // failure the file holds what it held before and nothing is left open. Pieces, not one
    // joined text, so a large text is never copied on its way to the disk.
    virtual FileStatus AppendDurably(const std::string& path,
                                     std::span<const std::string_view> pieces) = 0;

    // Makes one folder (its parent must exist) and makes the new entry durable.
    virtual FileStatus MakeFolder(const std::string& path) = 0;

    // Moves a file to a new path; never replaces an existing file.
    virtual FileStatus MoveNoReplace(const std::string& from, const std::string& to) = 0;
};

} // namespace quorvel

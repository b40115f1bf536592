#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The two failure numbers the save reacts to with a beep; every other failure is Other.
enum class FileFailure {
    None = 0,
    BadFileName = 52,
    PathNotFound = 76,
    Other = -1,
};

struct FileStatus {
    FileFailure failure = FileFailure::None;
    int error = 0; // the OS error behind the failure, for diagnostics only

    bool Ok() const { return failure == FileFailure::None; }
};

// Files as the save needs them. Paths are UTF-8 bytes.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Appends the bytes to the file, creating it. On success the bytes are on disk; on failure
    // the file holds what it held before and nothing is left open.
    virtual FileStatus AppendDurably(const std::string& path, std::string_view bytes) = 0;

    // Makes one folder (its parent must exist) and makes the new entry durable.
    virtual FileStatus MakeFolder(const std::string& path) = 0;

    // Moves a file to a new path; never replaces an existing file.
    virtual FileStatus MoveNoReplace(const std::string& from, const std::string& to) = 0;
};

} // namespace quorvel

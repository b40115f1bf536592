#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

// Why a file's bytes were not read.
enum class ReadRefusal {
    None,
    Missing,    // no such file
    NotRegular, // a pipe, a socket, a device or a folder: reading it could block or never end
                // (on Windows also a name it would not read as a file: CON, "a?b", "a:stream")
    TooLarge,   // over the caller's limit
    Unreadable, // any other failure; `error` says which
};

struct FileBytes {
    ReadRefusal refusal = ReadRefusal::None;
    int error = 0; // the OS error behind Missing or Unreadable: errno, GetLastError() on Windows
    std::string bytes;

    bool Ok() const { return refusal == ReadRefusal::None; }
};

// The whole content of a regular file of at most `maxBytes`. The open cannot block, so a named
// pipe or a device put where a file is expected is refused instead of freezing the caller. The
// OS layer (quorvel_platform_os) implements it; the path is UTF-8.
FileBytes ReadRegularFileBytes(const std::string& path, std::size_t maxBytes);

} // namespace quorvel

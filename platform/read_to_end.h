#pragma once

#include "platform/regular_file_bytes.h"

#include <algorithm>
#include <cstddef>

namespace quorvel {

// What one OS read gave: bytes (0 at the end of the file), or the OS error behind a failure.
struct ReadPiece {
    std::size_t got = 0;
    int error = 0;
};

inline FileBytes RefusedRead(ReadRefusal refusal, int error = 0) {
    FileBytes result;
    result.refusal = refusal;
    result.error = error;
    return result;
}

// Reads an open file to its end with `readSome(into, room)`, starting with room for the size seen
// at the open: the file may be growing, so the end is where a read gives nothing, and one byte
// past `maxBytes` is enough to know it is too large.
template <class ReadSome>
FileBytes ReadToEnd(std::size_t sizeSeen, std::size_t maxBytes, ReadSome readSome) {
    FileBytes result;
    result.bytes.resize(sizeSeen);
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (result.bytes.size() > maxBytes) {
                return RefusedRead(ReadRefusal::TooLarge);
            }
            result.bytes.resize(std::min(maxBytes + 1, result.bytes.size() + 4096));
        }
        const ReadPiece piece =
            readSome(result.bytes.data() + filled, result.bytes.size() - filled);
        if (piece.error != 0) {
            return RefusedRead(ReadRefusal::Unreadable, piece.error);
        }
        if (piece.got == 0) {
            break;
        }
        filled += piece.got;
    }
    result.bytes.resize(filled);
    return result;
}

} // namespace quorvel

#pragma once

#include <cstddef>
#include <string>

namespace quorvel::host {

// The browsers' native messaging frame: a 32-bit length in the machine's byte order, then that
// many bytes of UTF-8 JSON.
inline constexpr std::size_t MaxMessageBytes = std::size_t{64} * 1024;

enum class FrameStatus { Read, Closed, Truncated, TooLong, ReadError };

struct Frame {
    FrameStatus status = FrameStatus::Closed;
    std::string body;       // the message when status is Read
    std::size_t length = 0; // the announced length
};

// Reads one frame from `fd`. A frame longer than MaxMessageBytes is not read past its length.
Frame ReadFrame(int fd);
// Writes `body` as one frame; false when the pipe took less than all of it.
bool WriteFrame(int fd, const std::string& body);

} // namespace quorvel::host

/*
 * Moves whole length-prefixed messages over file descriptors, hiding short reads and writes and
 * interrupted calls. ReadFrame calls ReadAll twice, for the header and then for the body, and
 * turns each outcome into a frame status. WriteFrame sends the header before the body through
 * WriteAll.
 */
#include "browser/host/message_framing.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace quorvel::host {
namespace {

enum class ReadOutcome { Full, Ended, Failed };

// Reads exactly `size` bytes unless the pipe ends or fails first; `got` tells how many came.
ReadOutcome ReadAll(int fd, char* into, std::size_t size, std::size_t* got) {
    *got = 0;
    while (*got < size) {
        const ssize_t n = ::read(fd, into + *got, size - *got);
        // A signal arrived before any byte did; the call is repeated and the count so far stands.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return ReadOutcome::Failed;
        }
        if (n == 0) {
            return ReadOutcome::Ended;
        }
        *got += static_cast<std::size_t>(n);
    }
    return ReadOutcome::Full;
}

bool WriteAll(int fd, const char* from, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, from + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is treated as failure too, since retrying it could loop without progress.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Frame ReadFrame(int fd) {
    Frame frame;
    char header[sizeof(std::uint32_t)];
    std::size_t got = 0;
    switch (ReadAll(fd, header, sizeof header, &got)) {
    case ReadOutcome::Failed:
        frame.status = FrameStatus::ReadError;
        return frame;
    case ReadOutcome::Ended:
        // An end before the first header byte means no message was sent; one to three bytes mean a
        // message was cut off.
        frame.status = got == 0 ? FrameStatus::Closed : FrameStatus::Truncated;
        return frame;
    case ReadOutcome::Full:
        break;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, header, sizeof length);
    frame.length = length;
    // Tested before the resize, so an announced length of 4 GiB never causes such an allocation.
    // Exactly 65536 bytes still pass.
    if (frame.length > MaxMessageBytes) {
        frame.status = FrameStatus::TooLong;
        return frame;
    }
    frame.body.resize(frame.length);
    // With a length of 0 this is Full at once, giving an empty body with status Read.
    switch (ReadAll(fd, frame.body.data(), frame.length, &got)) {
    case ReadOutcome::Failed:
        frame.status = FrameStatus::ReadError;
        break;
    case ReadOutcome::Ended:
        frame.status = FrameStatus::Truncated;
        break;
    case ReadOutcome::Full:
        frame.status = FrameStatus::Read;
        break;
    }
    // Drops a partly filled body, so callers find bytes in it only with status Read; `length`
    // keeps the announced value.
    if (frame.status != FrameStatus::Read) {
        frame.body.clear();
    }
    return frame;
}

bool WriteFrame(int fd, const std::string& body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    char header[sizeof length];
    std::memcpy(header, &length, sizeof length);
    return WriteAll(fd, header, sizeof header) && WriteAll(fd, body.data(), body.size());
}

} // namespace quorvel::host

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// One native messaging frame as the browsers write it: the length in the machine's byte
// order, then the bytes.
std::string Framed(const std::string& body);
// A frame whose header announces `announced` bytes, followed by `body` whatever its length.
std::string FramedAs(std::uint32_t announced, const std::string& body);

struct HostRun {
    bool ended = false;    // false: killed after the time limit
    int exitCode = -1;     // when it exited
    std::string output;    // everything it wrote to its standard output
    std::string answer;    // the body of the one frame in `output`, when it held exactly one
    bool oneFrame = false; // whether it did
};

// Runs `argv` with `input` written to its standard input through a pipe (then closed) and its
// standard output read from another, as a browser runs the host. Kills it after `limit`.
HostRun RunHost(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& input,
                std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

} // namespace quorvel::test

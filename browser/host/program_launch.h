#pragma once

#include <string>

namespace quorvel::host {

// Which program the host starts: the one named by QUORVEL_PROGRAM when that is set and not
// empty, else the quorvel beside the host (`hostPath`'s folder), else the one on PATH.
std::string ChooseProgram(const std::string& hostPath);

struct LaunchResult {
    bool started = false;
    std::string error; // why not, when not started
};

// Starts `program` with `argument` as its one argument, detached: a session of its own,
// /dev/null for its standard streams, default signal handling, no descriptor of ours. No shell
// sees the argument. A program without a slash in its name is looked up on PATH.
LaunchResult LaunchDetached(const std::string& program, const std::string& argument);

} // namespace quorvel::host

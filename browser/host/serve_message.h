#pragma once

#include <string>

namespace quorvel::host {

// Reads one message from `in`, checks it, starts the program with its address and writes the
// answer to `out`. Gives the process' exit code: 0 when the program was started.
int ServeOneMessage(int in, int out, const std::string& hostPath);

} // namespace quorvel::host

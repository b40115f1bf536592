#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quorvel::test {

// Runs the test clipboard owner (tests/support/clipboard_owner.cpp) on the current DISPLAY and
// returns once it holds CLIPBOARD. Killed at the end unless it ended by itself.
class ClipboardOwnerProcess final {
public:
    // Arguments such as "--mode=slow", "--delay-ms=300", "--bytes-file=/path". Throws
    // std::runtime_error when the owner did not take the clipboard within a few seconds.
    explicit ClipboardOwnerProcess(const std::vector<std::string>& arguments);
    ClipboardOwnerProcess(const ClipboardOwnerProcess&) = delete;
    ClipboardOwnerProcess& operator=(const ClipboardOwnerProcess&) = delete;
    ~ClipboardOwnerProcess();

private:
    pid_t pid_ = -1;
};

} // namespace quorvel::test

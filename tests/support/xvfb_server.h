#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace quorvel::test {

// An Xvfb of the test's own on a free display (tests running in parallel each find their own),
// made this process's DISPLAY while it runs. Stopped, and DISPLAY restored, at the end.
class XvfbServer final {
public:
    XvfbServer(); // throws std::runtime_error when no server came up within a few seconds
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    const std::string& display() const { return display_; } // ":N"
    // Ends the server at once, as a crash would.
    void Kill();

private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previousDisplay_;
};

} // namespace quorvel::test

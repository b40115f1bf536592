#pragma once

#include "tests/support/child_process.h"
#include "tests/support/xvfb_server.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

// An X desktop of the test's own: an Xvfb, and openbox managing its windows. Up once openbox has
// put its check window on the root (_NET_SUPPORTING_WM_CHECK) and maps a probe window, so windows
// mapped afterwards are managed from the start.
class OpenboxDesktop final {
public:
    // openbox's whole environment, given the server's display.
    using EnvironmentFor = std::function<std::vector<std::string>(const std::string& display)>;

    // Throws std::runtime_error when the server or openbox did not come up within `patience`.
    // `windowManager`: another window manager's command line in openbox's place.
    OpenboxDesktop(const EnvironmentFor& openboxEnvironment, const std::string& logPath,
                   std::chrono::seconds patience,
                   const std::vector<std::string>& windowManager = {"openbox", "--sm-disable"});
    OpenboxDesktop(const OpenboxDesktop&) = delete;
    OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;
    ~OpenboxDesktop() = default;

    const std::string& display() const { return server_.display(); }
    // Ends the server at once, as a crash would.
    void KillServer() { server_.Kill(); }
    // Ends openbox politely (SIGTERM first); the server stays.
    void StopWindowManager() { openbox_.Stop(); }

private:
    XvfbServer server_;
    ChildProcess openbox_;
};

// True when a window manager has announced itself on the root window of `display`.
bool HasWindowManager(const std::string& display);

} // namespace quorvel::test

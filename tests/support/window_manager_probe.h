#pragma once

#include <chrono>
#include <string>

namespace quorvel::test {

// True once the window manager on `display` maps new windows: a probe window is asked to map,
// again every quarter second, until it is (a MapNotify), then destroyed. openbox announces
// itself on the root before its event loop runs, and a window mapped in between was seen to
// stay unmapped for good; a window manager that maps the probe handles what comes after it.
// False when `patience` passed first or the display could not be opened.
bool WindowManagerMapsWindows(const std::string& display, std::chrono::milliseconds patience);

} // namespace quorvel::test

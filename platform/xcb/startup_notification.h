#pragma once

#include <string>

class QWindow;

namespace quorvel {

// The X desktop's startup notification for a window shown on a launch's behalf by a process
// that was already running (a resident instance): Qt does this itself only for the startup id
// its process was started with. No-ops off X11 or with an empty id.
//
// Before the map: the window carries the launch's id (_NET_STARTUP_ID), from which the window
// manager takes the launch's time for its focus rule, as for a newly started program's window.
void ClaimStartupId(QWindow* window, const std::string& startupId);
// After the map: the launch is complete ("remove"), so the desktop's busy cursor stops.
void CompleteStartup(QWindow* window, const std::string& startupId);

} // namespace quorvel

#pragma once

#include <xcb/xcb.h>

namespace quorvel {

// True when WAYLAND_DISPLAY names a Wayland session.
bool WaylandDisplayNamed();

// True when the session is a Wayland one, whatever Qt's platform: WAYLAND_DISPLAY is set, or
// Qt's X server is Xwayland (FindXwaylandServer), where the clipboard answers only a focused
// window. A program started where only DISPLAY is exported learns it only from the server.
bool UnderWayland();

// Qt's own X connection; null when Qt does not run on X11.
xcb_connection_t* QtXConnection();

} // namespace quorvel

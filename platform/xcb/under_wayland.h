#pragma once

#include <xcb/xcb.h>

namespace quorvel {

// True when WAYLAND_DISPLAY names a Wayland session.
bool WaylandDisplayNamed();

// True when the X server of `connection` is Xwayland, as its XWAYLAND extension says. A program
// started where only DISPLAY is exported (a hotkey daemon's environment) learns it only so.
bool ServerIsXwayland(xcb_connection_t* connection);

// True when the session is a Wayland one, whatever Qt's platform: WAYLAND_DISPLAY is set, or
// Qt's X server is Xwayland, where the clipboard answers only a focused window.
bool UnderWayland();

// Qt's own X connection; null when Qt does not run on X11.
xcb_connection_t* QtXConnection();

} // namespace quorvel

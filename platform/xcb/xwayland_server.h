#pragma once

#include <string>
#include <xcb/xcb.h>

namespace quorvel {

// Whether the X server of `connection` is Xwayland, and the socket of the compositor that runs
// it, told from the X server itself for a program started without WAYLAND_DISPLAY.
struct XwaylandServer {
    bool xwayland = false;
    // A path in XDG_RUNTIME_DIR; empty when none can be told for sure, since a wrong
    // compositor's clipboard would be a wrong text.
    std::string compositorSocket;
};

// Xwayland says so through its XWAYLAND extension (from 23.1). Before that, the X server is
// Xwayland when its process is, or when the process behind its socket (mutter, KWin and sway
// make the X sockets themselves and start Xwayland at the first client) or that process's
// parent listens on a wayland-N socket, found through /proc; that socket is the compositor's.
// Known as Xwayland otherwise, the one wayland-N socket in XDG_RUNTIME_DIR is taken.
XwaylandServer FindXwaylandServer(xcb_connection_t* connection);

} // namespace quorvel

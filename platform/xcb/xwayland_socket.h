#pragma once

#include <string>
#include <xcb/xcb.h>

namespace quorvel {

// The socket of the compositor that runs the Xwayland of `connection`, for a program started
// without WAYLAND_DISPLAY: the one wayland-N socket in XDG_RUNTIME_DIR, or among several the
// one whose compositor started the X server. Empty when none can be told for sure: a wrong
// compositor's clipboard would be a wrong text.
std::string XwaylandCompositorSocket(xcb_connection_t* connection);

} // namespace quorvel

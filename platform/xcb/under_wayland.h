#pragma once

namespace quorvel {

// True when the session is a Wayland one (WAYLAND_DISPLAY is set), whatever Qt's platform: an X
// client then runs under Xwayland, where the clipboard answers only a focused window.
bool UnderWayland();

} // namespace quorvel

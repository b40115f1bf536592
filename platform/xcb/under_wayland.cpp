/*
 * Looks the variable up on every call; an empty value counts as unset.
 */
#include "platform/xcb/under_wayland.h"

#include <cstdlib>

namespace quorvel {

bool UnderWayland() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

} // namespace quorvel

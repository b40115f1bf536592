/*
 * Decides whether the session is a Wayland one: first from the environment, and only when that
 * names no display from the X server Qt is connected to.
 */
#include "platform/xcb/under_wayland.h"

#include "platform/xcb/xwayland_server.h"

#include <QGuiApplication>
#include <cstdlib>

namespace quorvel {

bool WaylandDisplayNamed() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // Set but empty counts as not set.
    return display != nullptr && *display != '\0';
}

xcb_connection_t* QtXConnection() {
    auto* application = qGuiApp;
    if (application == nullptr) {
        return nullptr;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

bool UnderWayland() {
    return WaylandDisplayNamed() || FindXwaylandServer(QtXConnection()).xwayland;
}

} // namespace quorvel

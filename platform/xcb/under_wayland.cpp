#include "platform/xcb/under_wayland.h"

#include "platform/xcb/xcb_reply.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace quorvel {

bool WaylandDisplayNamed() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

bool ServerIsXwayland(xcb_connection_t* connection) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return false;
    }
    static constexpr char Name[] = "XWAYLAND";
    const XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(Name), Name), nullptr));
    return reply && reply->present != 0;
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
    return WaylandDisplayNamed() || ServerIsXwayland(QtXConnection());
}

} // namespace quorvel

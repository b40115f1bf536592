/*
 * Asks the X server where a shown window lies on the root and scales the answer to the window's
 * device-independent pixels.
 */
#include "platform/xcb/window_place.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace quorvel {

std::optional<QPoint> XWindowPlace(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (window == nullptr || x11 == nullptr || x11->connection() == nullptr ||
        !window->isVisible()) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return std::nullopt;
    }
    // One round trip, at a click: the window manager may have moved the frame since the toolkit
    // last looked.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window's own origin is translated to the root, which holds also when the window manager
    // has put the window inside a frame.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    // The server counts device pixels: at a ratio of 1.5, an x of 301 becomes 200.67 and rounds to
    // 201. A ratio that is not positive falls back to 1, so the division is always defined.
    const double ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    const QPoint place(static_cast<int>(std::lround(reply->dst_x / ratio)),
                       static_cast<int>(std::lround(reply->dst_y / ratio)));
    std::free(reply);
    return place;
}

} // namespace quorvel

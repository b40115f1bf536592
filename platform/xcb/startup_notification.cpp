/*
 * Tells the X desktop about a launch that an already running process has served. ClaimStartupId
 * writes the launch's id on the window before it is mapped, and CompleteStartup later broadcasts
 * the end of the launch on the root window. Both borrow Qt's own X connection, look their atoms up
 * afresh on each call and return quietly when something they need is absent.
 */
#include "platform/xcb/startup_notification.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvel {
namespace {

xcb_connection_t* Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for the server's answer, so each call costs a round trip. The 0 asks for the atom to be
// created when it does not exist yet; a failed request gives XCB_ATOM_NONE, which both callers
// check.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// A value of the startup notification protocol: quoted, with '"' and '\' escaped.
std::string Quoted(const std::string& value) {
    // An id of a"b comes out as "a\"b".
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

void ClaimStartupId(QWindow* window, const std::string& startupId) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr || startupId.empty()) {
        return;
    }
    const xcb_atom_t property = Atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), property, utf8, 8,
                        static_cast<std::uint32_t>(startupId.size()), startupId.data());
    // Requests only sit in xcb's buffer until it is flushed.
    xcb_flush(connection);
}

void CompleteStartup(QWindow* window, const std::string& startupId) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr || startupId.empty()) {
        return;
    }
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE || screen == nullptr) {
        return;
    }
    // The message goes to the root in pieces of 20 bytes, its closing NUL included.
    const std::string message = "remove: ID=" + Quoted(startupId);
    // A ten-character id with nothing to escape makes 11 + 12 = 23 bytes, 24 with the NUL: one
    // piece of 20 and one of 4.
    const std::size_t length = message.size() + 1;
    for (std::size_t at = 0; at < length; at += 20) {
        // Zeroed for each piece, so the bytes after a short last piece are NULs.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = static_cast<xcb_window_t>(window->winId());
        // The first piece has a type of its own, by which a listener tells a new message from the
        // rest of one.
        event.type = at == 0 ? begin : more;
        const std::size_t piece = length - at < 20 ? length - at : 20;
        std::memcpy(event.data.data8, message.c_str() + at, piece);
        xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

} // namespace quorvel

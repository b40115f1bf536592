#include "platform/xcb/taskbar_hint.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvel {
namespace {

struct Atoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

// The three atoms in one round trip: every request goes out before the first reply is read.
Atoms InternAtoms(xcb_connection_t* connection) {
    const char* const names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                 "_NET_WM_STATE_SKIP_PAGER"};
    xcb_intern_atom_cookie_t cookies[3];
    for (std::size_t i = 0; i < 3; ++i) {
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    }
    xcb_atom_t atoms[3] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
    for (std::size_t i = 0; i < 3; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        if (reply != nullptr) {
            atoms[i] = reply->atom;
        }
        std::free(reply);
    }
    return {atoms[0], atoms[1], atoms[2]};
}

// Before the map the window's own property is the request: the window manager reads it when the
// window maps, so the window never shows in a task bar even for a moment. The atoms already
// there (Qt's "above" among them) stay.
void AddToUnmappedState(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, atoms.state, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool hasTaskbar = false;
    bool hasPager = false;
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* present = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i) {
            hasTaskbar = hasTaskbar || present[i] == atoms.skipTaskbar;
            hasPager = hasPager || present[i] == atoms.skipPager;
        }
    }
    std::free(reply);
    xcb_atom_t added[2];
    uint32_t count = 0;
    if (!hasTaskbar) {
        added[count++] = atoms.skipTaskbar;
    }
    if (!hasPager) {
        added[count++] = atoms.skipPager;
    }
    if (count > 0) {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, atoms.state, XCB_ATOM_ATOM,
                            32, count, added);
    }
}

} // namespace

void HideFromTaskbar(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (window == nullptr || x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const Atoms atoms = InternAtoms(connection);
    if (screen == nullptr || atoms.state == XCB_ATOM_NONE || atoms.skipTaskbar == XCB_ATOM_NONE ||
        atoms.skipPager == XCB_ATOM_NONE) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (!window->isVisible()) {
        AddToUnmappedState(connection, id, atoms);
        xcb_flush(connection);
        return;
    }
    // The window manager owns the state of a mapped window: ask it, as the window-state
    // convention says (action 1 adds).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms.state;
    message.data.data32[0] = 1;
    message.data.data32[1] = atoms.skipTaskbar;
    message.data.data32[2] = atoms.skipPager;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace quorvel

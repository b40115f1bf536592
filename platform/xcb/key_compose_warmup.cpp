#include "platform/xcb/key_compose_warmup.h"

#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace quorvel {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// One 32-bit value of a window's property, when it holds one.
std::optional<std::uint32_t> PropertyValue(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property, xcb_atom_t type) {
    if (property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

// The time of the user's last action on the window, as the toolkit put it there. The key press
// carries it, so that the toolkit, which stores the time of each key press as the window's,
// stores the same time again: a press without a time would mark the window as never used, and
// the window manager could then let another window take the focus.
std::optional<std::uint32_t> UserTime(xcb_connection_t* connection, xcb_window_t window) {
    const std::optional<std::uint32_t> timeWindow = PropertyValue(
        connection, window, Atom(connection, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
    const std::optional<std::uint32_t> time =
        PropertyValue(connection, timeWindow.value_or(window),
                      Atom(connection, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL);
    if (!time || *time == XCB_CURRENT_TIME) {
        return std::nullopt;
    }
    return time;
}

// A key code the keymap gives no symbol at all: its press types nothing and runs no shortcut.
std::optional<xcb_keycode_t> KeyWithoutSymbol(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!reply || reply->keysyms_per_keycode == 0) {
        return std::nullopt;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKey = reply->keysyms_per_keycode;
    const int listed = xcb_get_keyboard_mapping_keysyms_length(reply.get()) / perKey;
    for (int key = 0; key < listed; ++key) {
        bool bare = true;
        for (int i = 0; i < perKey && bare; ++i) {
            bare = symbols[key * perKey + i] == 0;
        }
        if (bare) {
            return static_cast<xcb_keycode_t>(setup->min_keycode + key);
        }
    }
    return std::nullopt;
}

void SendBareKeyPress(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto target = static_cast<xcb_window_t>(window->winId());
    const std::optional<xcb_keycode_t> key = KeyWithoutSymbol(connection);
    const std::optional<std::uint32_t> time = UserTime(connection, target);
    if (!key || !time) {
        return; // the first real key reads the table, as it would anyway
    }
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = *key;
    press.time = *time;
    press.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    press.event = target;
    press.child = XCB_NONE;
    press.same_screen = 1;
    // xcb_send_event takes the event as the 32 bytes of the wire format.
    char bytes[32]{};
    std::memcpy(bytes, &press, sizeof press);
    xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, bytes);
    xcb_flush(connection);
}

} // namespace

void WarmUpKeyCompose(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (window == nullptr || x11 == nullptr) {
        return;
    }
    // After the focus, from the event loop: the table is read only for a focused control that
    // takes text, and the window's first frame is not held up.
    auto* watcher = new QObject(window);
    const auto warmUp = [watcher, target = QPointer<QWindow>(window)] {
        QObject::disconnect(qGuiApp, nullptr, watcher, nullptr);
        watcher->deleteLater();
        QTimer::singleShot(0, target.data(), [target] {
            if (target) {
                SendBareKeyPress(target.data());
            }
        });
    };
    if (QGuiApplication::focusWindow() == window) {
        warmUp();
        return;
    }
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watcher,
                     [window, warmUp](QWindow* focused) {
                         if (focused == window) {
                             warmUp();
                         }
                     });
}

} // namespace quorvel

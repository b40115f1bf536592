/*
 * Finds out whether new windows get mapped by creating a 1x1 probe and asking for it to be mapped
 * until its MapNotify arrives. WindowManagerMapsWindows owns the connection, the probe and the
 * overall deadline, while MappedWithin waits for the answer to one request.
 */
#include "tests/support/window_manager_probe.h"

#include "platform/xcb/xcb_reply.h"
#include "tests/support/xcb_connection.h"

#include <xcb/xcb.h>

#include <poll.h>

namespace quorvel::test {
namespace {

using Event = XcbReply<xcb_generic_event_t>; // events are malloc()ed as replies are

constexpr std::chrono::milliseconds AskAgainAfter{250};

// Whether the probe was mapped within `wait`; false also when the connection broke.
bool MappedWithin(xcb_connection_t* connection, xcb_window_t probe,
                  std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // The queue is drained before poll(), because xcb may already have read events off the
        // socket, which would then not become readable for them.
        while (const Event event{xcb_poll_for_event(connection)}) {
            // The top bit marks events sent by SendEvent, so it is masked off before the type is
            // compared.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window == probe) {
                return true;
            }
        }
        if (xcb_connection_has_error(connection) != 0) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // The result needs no check: after a timeout, an interruption or new data, the loop looks
        // at the queue, the connection and the time again.
        pollfd ready{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
}

} // namespace

bool WindowManagerMapsWindows(const std::string& display, std::chrono::milliseconds patience) {
    const XcbConnection connection = ConnectToDisplay(display);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    if (screen == nullptr) {
        return false;
    }
    const xcb_window_t probe = xcb_generate_id(connection.get());
    // Without StructureNotify selected on the probe, the server would not report its MapNotify
    // here.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        xcb_map_window(connection.get(), probe);
        xcb_flush(connection.get());
        // Each round may wait its full 250 ms, so the last one can run past the deadline: a
        // patience of 600 ms asks at about 0, 250 and 500 and gives up near 750.
        mapped = MappedWithin(connection.get(), probe, AskAgainAfter);
    }
    xcb_destroy_window(connection.get(), probe);
    xcb_flush(connection.get());
    return mapped;
}

} // namespace quorvel::test

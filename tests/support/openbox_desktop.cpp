/*
 * Brings up a window manager on the fixture's own X server and lets the constructor return only
 * once windows are really mapped. It polls HasWindowManager until the root window carries the
 * check property, then spends what is left of the same patience on WindowManagerMapsWindows.
 * Either wait failing throws.
 */
#include "tests/support/openbox_desktop.h"

#include "platform/xcb/xcb_reply.h"
#include "tests/support/window_manager_probe.h"
#include "tests/support/xcb_connection.h"

#include <xcb/xcb.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quorvel::test {

bool HasWindowManager(const std::string& display) {
    const XcbConnection connection = ConnectToDisplay(display);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    if (screen == nullptr) {
        return false;
    }
    constexpr const char* Name = "_NET_SUPPORTING_WM_CHECK";
    // The 1 is only_if_exists: a name that no client has interned yet comes back as XCB_ATOM_NONE
    // instead of being created by the question.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection.get(),
        xcb_intern_atom(connection.get(), 1, static_cast<std::uint16_t>(std::strlen(Name)), Name),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection.get(),
        xcb_get_property(connection.get(), 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // The length asked for is one 32-bit unit, so a whole window id is 4 bytes.
    return property && property->type == XCB_ATOM_WINDOW &&
           xcb_get_property_value_length(property.get()) == 4;
}

// server_ is declared before openbox_, so its display is known here and it is destroyed last.
OpenboxDesktop::OpenboxDesktop(const EnvironmentFor& openboxEnvironment, const std::string& logPath,
                               std::chrono::seconds patience,
                               const std::vector<std::string>& windowManager)
    : openbox_(
          ChildSpec{windowManager, openboxEnvironment(server_.display()), logPath, std::nullopt}) {
    const auto deadline = ChildProcess::Clock::now() + patience;
    while (!HasWindowManager(server_.display())) {
        // A window manager that has already exited ends the wait at once instead of using up the
        // patience.
        if (ChildProcess::Clock::now() > deadline || !openbox_.Running()) {
            throw std::runtime_error(windowManager.front() + " did not come up");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - ChildProcess::Clock::now());
    if (!WindowManagerMapsWindows(server_.display(), left)) {
        throw std::runtime_error(windowManager.front() + " maps no window");
    }
}

} // namespace quorvel::test

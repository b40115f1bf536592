#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace quorvel::test {

struct XcbConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// A connection of the test fixtures' own to `display`. xcb_connect hands back a connection
// object even when it failed (xcb_connection_has_error tells); it is closed either way.
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbConnectionCloser>;

inline XcbConnection ConnectToDisplay(const std::string& display) {
    return XcbConnection(xcb_connect(display.c_str(), nullptr));
}

} // namespace quorvel::test

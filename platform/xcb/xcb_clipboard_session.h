#pragma once

#include "platform/clipboard_reader.h"
#include "platform/xcb/wake_event.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <xcb/xcb.h>

namespace quorvel {

struct SelectionAtoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t property = XCB_NONE; // where owners put their answer on the requestor window
};

// The reader's own connection to the X server named by DISPLAY, and one CLIPBOARD conversion at
// a time on it. Used by the reader's worker thread only.
class XcbClipboardSession final {
public:
    XcbClipboardSession();
    XcbClipboardSession(const XcbClipboardSession&) = delete;
    XcbClipboardSession& operator=(const XcbClipboardSession&) = delete;
    ~XcbClipboardSession();

    // False once the connection failed; a failed session stays failed.
    bool Connected() const;
    int Descriptor() const;

    // Converts CLIPBOARD to UTF8_STRING, else to STRING. Gives up (readable = false) after
    // `silenceLimit` without a word from the owner, or when the owner dies mid-answer. Returns
    // nothing when `stop` was requested; `wake` is signalled to interrupt the wait.
    std::optional<ClipboardText> Read(std::chrono::milliseconds silenceLimit, const WakeEvent& wake,
                                      const std::stop_token& stop);

    // Throws away what arrived while idle, such as the late answer of an owner given up on.
    void DiscardEvents();

private:
    struct ConnectionCloser {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection_;
    xcb_window_t root_ = XCB_NONE;
    SelectionAtoms atoms_;
};

} // namespace quorvel

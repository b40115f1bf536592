#pragma once

#include "platform/clipboard_reader.h"
#include "platform/xcb/wake_event.h"

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <wayland-client.h>

namespace quorvel {

// A connection of the reader's own to the compositor (WAYLAND_DISPLAY's unless named), with its
// data-control manager and seat, and one selection read at a time on it. Made on any thread,
// then used by the reader's worker thread only.
class DataControlSession final {
public:
    // Nothing when there is no compositor or it offers no data-control protocol. `socket` is
    // the compositor's socket, a name in XDG_RUNTIME_DIR or a path; empty: WAYLAND_DISPLAY's.
    static std::unique_ptr<DataControlSession> Connect(std::chrono::milliseconds patience,
                                                       const std::string& socket = {});

    DataControlSession(const DataControlSession&) = delete;
    DataControlSession& operator=(const DataControlSession&) = delete;
    ~DataControlSession();

    bool Connected() const;
    int Descriptor() const;

    // Reads the selection's text: readable = false after `silenceLimit` without a word from the
    // compositor or the owner, after `overallLimit` in all, when the text passes the cap, or when
    // the owner went away during the transfer. Nothing when `stop` was requested.
    std::optional<ClipboardText> Read(std::chrono::milliseconds silenceLimit,
                                      std::chrono::milliseconds overallLimit, const WakeEvent& wake,
                                      const std::stop_token& stop);

    // Dispatches what arrived while idle, so the socket never fills.
    void DiscardEvents();

    struct Globals; // what the registry gave

private:
    struct DisplayCloser {
        void operator()(wl_display* display) const { wl_display_disconnect(display); }
    };

    DataControlSession(std::unique_ptr<wl_display, DisplayCloser> display,
                       std::unique_ptr<Globals> globals);

    std::unique_ptr<wl_display, DisplayCloser> display_;
    std::unique_ptr<Globals> globals_;
};

} // namespace quorvel

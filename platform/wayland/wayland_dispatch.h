#pragma once

#include "platform/xcb/wake_event.h"
#include <chrono>
#include <functional>
#include <stop_token>

#include <wayland-client.h>

namespace quorvel {

enum class DispatchEnd {
    Done,    // the condition holds
    Silent,  // the deadline passed first
    Broken,  // the connection failed
    Stopped, // the stop was requested
};

// Dispatches the display's events until `done` holds, with a deadline instead of the endless
// wait of wl_display_roundtrip. `wake` (or null) interrupts the wait so `stop` is seen at once.
DispatchEnd DispatchUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline, const WakeEvent* wake,
                          const std::stop_token& stop);

// A round trip to the compositor: every event it sent before answering has been dispatched.
DispatchEnd RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline,
                      const WakeEvent* wake, const std::stop_token& stop);

} // namespace quorvel

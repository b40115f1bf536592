/*
 * Runs a display's events on the calling thread until a condition holds, the deadline passes, the
 * connection fails or a stop is requested. Each turn of DispatchUntil announces a read, flushes
 * the requests, polls the socket together with the wake descriptor, then reads and dispatches.
 * RoundTrip sends a sync request and waits for its answer through the same loop.
 */
#include "platform/wayland/wayland_dispatch.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace quorvel {

DispatchEnd DispatchUntil(wl_display* display, const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point deadline, const WakeEvent* wake,
                          const std::stop_token& stop) {
    using std::chrono::milliseconds;
    while (!done()) {
        if (stop.stop_requested()) {
            return DispatchEnd::Stopped;
        }
        // Announcing a read fails while events are still queued; they are dispatched first, or the
        // poll could sleep on an answer already in memory. Once it succeeds, each way out has to
        // read or cancel.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return DispatchEnd::Broken;
            }
            if (done()) {
                return DispatchEnd::Done;
            }
        }
        // A full socket buffer leaves the rest for the next turn; only a real error counts.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return DispatchEnd::Broken;
        }
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return DispatchEnd::Silent;
        }
        // poll skips a negative descriptor and leaves its revents at 0, so a null wake is never
        // dereferenced below.
        pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0},
                             {wake != nullptr ? wake->Descriptor() : -1, POLLIN, 0}};
        // With 5000 ms left this sleeps 1000 at most, so the stop is looked at again even without
        // a wake.
        const int ready =
            ::poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return DispatchEnd::Broken;
        }
        if (ready > 0 && watched[0].revents != 0) {
            if (wl_display_read_events(display) < 0) {
                return DispatchEnd::Broken;
            }
        } else {
            wl_display_cancel_read(display);
        }
        if (ready > 0 && watched[1].revents != 0) {
            wake->Clear(); // a new request or the stop; the caller's loop sees which
        }
        if (wl_display_dispatch_pending(display) < 0) {
            return DispatchEnd::Broken;
        }
    }
    return DispatchEnd::Done;
}

DispatchEnd RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline,
                      const WakeEvent* wake, const std::stop_token& stop) {
    bool answered = false;
    static constexpr wl_callback_listener Listener{[](void* data, wl_callback*, std::uint32_t) {
        *static_cast<bool*>(data) = true;
    }};
    wl_callback* callback = wl_display_sync(display);
    if (callback == nullptr) {
        return DispatchEnd::Broken;
    }
    wl_callback_add_listener(callback, &Listener, &answered);
    const DispatchEnd end = DispatchUntil(
        display, [&answered] { return answered; }, deadline, wake, stop);
    // Destroyed on every outcome: the listener writes to a local variable, which a late answer
    // must not reach.
    wl_callback_destroy(callback);
    return end;
}

} // namespace quorvel

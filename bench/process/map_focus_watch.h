#pragma once

#include <X11/Xlib.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quorvel::bench {

using Clock = std::chrono::steady_clock;

// This benchmark's own connection to the X server: it watches the root window's children map,
// follows the input focus, presses keys through XTest and asks who owns CLIPBOARD.
class MapFocusWatch final {
public:
    explicit MapFocusWatch(
        const std::string& display); // throws std::runtime_error without a server
    MapFocusWatch(const MapFocusWatch&) = delete;
    MapFocusWatch& operator=(const MapFocusWatch&) = delete;

    // Drops the events seen so far, so the next wait sees only what happens after this call.
    void Forget();
    // The client window titled `title` once a top-level window holding it maps (the window
    // manager's frame, or the client itself without one), with the moment the map was seen.
    struct Mapped {
        Window client = 0;
        Clock::time_point at;
    };
    std::optional<Mapped> WaitForMap(const std::string& title, Clock::time_point deadline);
    // Waits until `client` holds the input focus, giving it the focus itself when the window
    // manager has not within a short while. False when it never got it.
    bool WaitForFocus(Window client, Clock::time_point deadline);
    // One press and release of the key with this keysym, sent to the focused window.
    void PressKey(unsigned long keysym);
    // One click of the first button at (x, y) in `client`'s own coordinates.
    void ClickAt(Window client, int x, int y);
    // The owner of CLIPBOARD, or 0.
    Window ClipboardOwner();

private:
    // `window` or the first window under it, `depth` levels down, named `title`; or 0.
    Window FindTitled(Window window, const std::string& title, int depth);

    struct Closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, Closer> display_;
    Window root_ = 0;
};

} // namespace quorvel::bench

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quorvel::e2e {

using Clock = std::chrono::steady_clock;

// A connection of the test's own to the X server: it counts the bells the server rings (the
// XKB bell notices every beep raises, with or without a sound device) and looks at windows.
class BellWindowWatch final {
public:
    explicit BellWindowWatch(
        const std::string& display); // throws std::runtime_error without a server
    BellWindowWatch(const BellWindowWatch&) = delete;
    BellWindowWatch& operator=(const BellWindowWatch&) = delete;
    ~BellWindowWatch();

    bool WindowExists(std::uint32_t window);
    // Mapped and not minimised: the window can be seen.
    bool Viewable(std::uint32_t window);
    // The window's top-left corner on the screen; nothing when it is gone.
    std::optional<std::pair<int, int>> ScreenPosition(std::uint32_t window);
    // The bells seen so far, after reading every notice the server has sent.
    int Bells();
    // True once `count` bells were seen; false at `deadline`.
    bool WaitForBells(int count, Clock::time_point deadline);
    // The window's _NET_WM_WINDOW_OPACITY (0xffffffff is opaque), or -1 when it has none.
    long long Opacity(std::uint32_t window);

private:
    void Drain();

    struct Connection; // Xlib's names stay out of the tests
    std::unique_ptr<Connection> connection_;
    int bells_ = 0;
};

} // namespace quorvel::e2e

// Waits until the window manager on $DISPLAY has announced itself and maps new windows, for the
// shell and Python harnesses. Usage: window_manager_ready SECONDS. Exits 0 when ready, 1 when
// not within SECONDS.
#include "tests/support/openbox_desktop.h"
#include "tests/support/window_manager_probe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || display == nullptr) {
        std::fprintf(stderr, "usage: DISPLAY=:N window_manager_ready SECONDS\n");
        return 2;
    }
    const auto patience = std::chrono::seconds(std::atoi(argv[1]));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!quorvel::test::HasWindowManager(display)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "window_manager_ready: no window manager on %s\n", display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!quorvel::test::WindowManagerMapsWindows(display, left)) {
        std::fprintf(stderr, "window_manager_ready: the window manager on %s maps no window\n",
                     display);
        return 1;
    }
    return 0;
}

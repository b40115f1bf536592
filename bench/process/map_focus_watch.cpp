/*
 * Watches an X display from a connection of its own and plays the user's part on it. The
 * constructor subscribes to the root window's child events, which then queue up on the connection;
 * Forget empties that queue and WaitForMap reads it until a window with the wanted title maps. The
 * window found there is what WaitForFocus and ClickAt take, and PressKey goes to whatever holds
 * the focus, so the focus has to be awaited first.
 */
#include "bench/process/map_focus_watch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <stdexcept>
#include <thread>

namespace quorvel::bench {
namespace {

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

// Never negative, because poll takes a negative timeout as waiting for ever.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long>(left, 0));
}

// Windows come and go while they are looked at; a query about one that has gone is no fault.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

MapFocusWatch::MapFocusWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) {
        throw std::runtime_error("cannot open display " + display);
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_.get(), &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST");
    }
    // The handler serves the whole process; Xlib's default one would end the program at the first
    // query about a vanished window.
    XSetErrorHandler(IgnoreError);
    root_ = DefaultRootWindow(display_.get());
    // The sync makes the server act on the selection before the constructor returns, so a program
    // started afterwards cannot map unseen.
    XSelectInput(display_.get(), root_, SubstructureNotifyMask);
    XSync(display_.get(), False);
}

void MapFocusWatch::Forget() {
    // Fetches what the server has already sent, so the loop drains that too.
    XSync(display_.get(), False);
    while (XPending(display_.get()) > 0) {
        XEvent event;
        XNextEvent(display_.get(), &event);
    }
}

// Searches depth first, the window itself before its children; at depth 0 only its own name is
// compared.
Window MapFocusWatch::FindTitled(Window window, const std::string& title, int depth) {
    char* name = nullptr;
    if (XFetchName(display_.get(), window, &name) != 0 && name != nullptr) {
        const std::unique_ptr<char, XFreeDeleter> held(name);
        if (title == name) {
            return window;
        }
    }
    if (depth == 0) {
        return 0;
    }
    Window rootOut = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_.get(), window, &rootOut, &parent, &children, &count) == 0) {
        return 0;
    }
    const std::unique_ptr<Window, XFreeDeleter> held(children);
    for (unsigned int i = 0; i < count; ++i) {
        if (const Window found = FindTitled(children[i], title, depth - 1)) {
            return found;
        }
    }
    return 0;
}

std::optional<MapFocusWatch::Mapped> MapFocusWatch::WaitForMap(const std::string& title,
                                                               Clock::time_point deadline) {
    Display* display = display_.get();
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.event != root_) {
                continue;
            }
            // Taken before the title search, whose round trips would otherwise be added to the map
            // time.
            const Clock::time_point seen = Clock::now();
            // A frame holds the client a level or two down; the client's own name says whose.
            if (const Window client = FindTitled(event.xmap.window, title, 3)) {
                return Mapped{client, seen};
            }
        }
        // XPending has emptied Xlib's own queue by now, so poll cannot sleep over an event already
        // read from the socket.
        pollfd watched{ConnectionNumber(display), POLLIN, 0};
        const int wait = MillisecondsLeft(deadline);
        if (wait == 0 || ::poll(&watched, 1, wait) == 0) {
            return std::nullopt;
        }
    }
}

bool MapFocusWatch::WaitForFocus(Window client, Clock::time_point deadline) {
    const Clock::time_point giveFocusAt = Clock::now() + std::chrono::milliseconds(500);
    bool given = false;
    while (Clock::now() < deadline) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_.get(), &focus, &revert);
        // With no focus set the server reports 0, which must not match a client of 0.
        if (focus == client && client != 0) {
            return true;
        }
        if (!given && Clock::now() >= giveFocusAt && client != 0) {
            XSetInputFocus(display_.get(), client, RevertToParent, CurrentTime);
            given = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

void MapFocusWatch::PressKey(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display_.get(), keysym);
    XTestFakeKeyEvent(display_.get(), code, True, CurrentTime);
    XTestFakeKeyEvent(display_.get(), code, False, CurrentTime);
    XFlush(display_.get());
}

void MapFocusWatch::ClickAt(Window client, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the client's position on the screen is added
    // first.
    XTranslateCoordinates(display_.get(), client, root_, x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_.get(), -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display_.get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display_.get(), 1, False, CurrentTime);
    XFlush(display_.get());
}

Window MapFocusWatch::ClipboardOwner() {
    const Atom clipboard = XInternAtom(display_.get(), "CLIPBOARD", False);
    return XGetSelectionOwner(display_.get(), clipboard);
}

} // namespace quorvel::bench

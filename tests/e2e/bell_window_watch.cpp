/*
 * Watches an X server over a connection of its own, counting XKB bell events and asking about
 * windows by their id. The constructor subscribes to the bells; after that Drain moves waiting
 * events into a running count, which Bells and WaitForBells read. The window queries ask the
 * server directly and leave the count alone. They rely on the error handler set in the
 * constructor, which turns a vanished window into a failed call.
 */
#include "tests/e2e/bell_window_watch.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <optional>
#include <poll.h>
#include <stdexcept>

namespace quorvel::e2e {
namespace {

// The windows looked at may go at any moment; their errors are expected answers.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

struct BellWindowWatch::Connection {
    explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (display == nullptr) {
            throw std::runtime_error("no X server at " + name);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Runs only after a successful open, since the constructor throws on a null display. It also
    // closes the connection when BellWindowWatch's own constructor throws later.
    ~Connection() { XCloseDisplay(display); }

    Display* display;
    int xkbEvent = 0;
};

BellWindowWatch::BellWindowWatch(const std::string& display)
    : connection_(std::make_unique<Connection>(display)) {
    // The handler is process-wide. Xlib's default one would end the test program at the first
    // request about a window that has gone.
    XSetErrorHandler(&IgnoreErrors);
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(connection_->display, &opcode, &connection_->xkbEvent, &error, &major,
                           &minor)) {
        throw std::runtime_error("the X server has no XKB");
    }
    XkbSelectEvents(connection_->display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Waits until the server has handled the selection, so a bell rung after the constructor
    // returns is not missed.
    XSync(connection_->display, False);
}

BellWindowWatch::~BellWindowWatch() = default;

void BellWindowWatch::Drain() {
    Display* display = connection_->display;
    // The round trip brings in the events the server sent before its answer; False keeps them in
    // the queue for the loop below.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // All XKB events share one event code, so the subtype has to be checked too.
        if (event.type == connection_->xkbEvent &&
            reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) {
            ++bells_;
        }
    }
}

int BellWindowWatch::Bells() {
    Drain();
    return bells_;
}

bool BellWindowWatch::WaitForBells(int count, Clock::time_point deadline) {
    // Drains before each check, so bells already sent count even when the deadline has passed. The
    // count runs from construction, not from this call.
    for (Drain(); bells_ < count; Drain()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Sleeps until the server sends something, for at most 100 ms: with 250 ms left and no
        // events, the waits are about 100, 100 and 50 ms.
        pollfd watched{ConnectionNumber(connection_->display), POLLIN, 0};
        ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
    return true;
}

namespace {

// The first 32-bit item of a window property of the given type, or nothing.
std::optional<unsigned long> OneItem(Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> item;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        count == 1 && format == 32) {
        // Xlib hands out 32-bit items as unsigned long, whatever the size of long, so reading a
        // uint32_t array here would be wrong.
        item = *reinterpret_cast<unsigned long*>(data);
    }
    // Xlib may allocate the buffer even when the property holds no usable item, so it is freed
    // apart from the check above.
    if (data != nullptr) {
        XFree(data);
    }
    return item;
}

} // namespace

bool BellWindowWatch::WindowExists(std::uint32_t window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(connection_->display, window, &attributes) != 0;
}

bool BellWindowWatch::Viewable(std::uint32_t window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(connection_->display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

std::optional<std::pair<int, int>> BellWindowWatch::ScreenPosition(std::uint32_t window) {
    Display* display = connection_->display;
    int x = 0;
    int y = 0;
    Window child = None;
    // Translates the window's own origin into root coordinates, which stays right when a window
    // manager has put the window inside a frame.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return std::make_pair(x, y);
}

long long BellWindowWatch::Opacity(std::uint32_t window) {
    const auto value = OneItem(connection_->display, window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
    return value ? static_cast<long long>(*value) : -1;
}

} // namespace quorvel::e2e

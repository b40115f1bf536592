#include "platform/xcb/xlib_request_records.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

namespace quorvel {

void LetXlibCatchUp() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->display() != nullptr) {
        // Waits for the answer to a request of Xlib's own: every record before it is settled.
        XSync(x11->display(), False);
    }
}

} // namespace quorvel

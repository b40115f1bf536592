#pragma once

#include "platform/clipboard_reader.h"

#include <memory>

namespace quorvel {

// The data-control reader where the compositor offers it (named by WAYLAND_DISPLAY, or found
// from an Xwayland server without it), joined by the xcb one under Xwayland; the xcb reader when
// Qt runs on X11; Qt's own reader on every other platform. Call it after the QGuiApplication
// exists: the answers go to the thread that calls this. The first read starts at once and its
// answer goes to the first ReadText; later ones read afresh.
std::unique_ptr<ClipboardReader> MakeClipboardReader();

} // namespace quorvel

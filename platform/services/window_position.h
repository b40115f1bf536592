#pragma once

#include <QPoint>

#include <optional>

class QWindow;

namespace quorvel {

// Where the window's top-left corner is on the screen now, as the window system has it, in the
// toolkit's coordinates; nothing where the toolkit's own idea is as good. Under X11 the toolkit
// may keep a place it read while the window manager was still placing the new window.
std::optional<QPoint> PlaceOnScreen(QWindow* window);

} // namespace quorvel

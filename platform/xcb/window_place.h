#pragma once

#include <QPoint>

#include <optional>

class QWindow;

namespace quorvel {

// The window's top-left corner on the root window as the X server has it now, in the window's
// device-independent pixels; nothing when the window is not an X window or the server does not
// answer.
std::optional<QPoint> XWindowPlace(QWindow* window);

} // namespace quorvel

#pragma once

class QWindow;

namespace quorvel {

// Asks the window manager to leave the window out of the task bar and the pager. Only X11 has
// a way to ask; elsewhere this does nothing.
void HideFromTaskbar(QWindow* window);

} // namespace quorvel

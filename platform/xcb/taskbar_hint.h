#pragma once

class QWindow;

namespace quorvel {

// Asks the window manager to leave the window out of the task bar and the pager: on a window not
// yet shown through its own state, which the window manager reads at the map; on a shown one by
// a message to the window manager. Only X11 has a way to ask; elsewhere this does nothing.
void HideFromTaskbar(QWindow* window);

} // namespace quorvel

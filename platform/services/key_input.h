#pragma once

class QWindow;

namespace quorvel {

// Gets the window's key input ready before the first key, where the OS's toolkit would
// otherwise do its first-key work while that key waits. Call it once the window is shown.
void PrepareKeyInput(QWindow* window);

} // namespace quorvel

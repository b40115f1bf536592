#pragma once

class QWindow;

namespace quorvel {

// Has the toolkit read its table of compose sequences once the window holds the focus, instead
// of at the first key pressed: the read takes milliseconds, and the first key is most often the
// Enter that saves. A key press of a key that the keymap leaves without a symbol, sent to the
// window itself, makes the read happen; it types nothing. Only X11 reads the table so; elsewhere
// this does nothing.
void WarmUpKeyCompose(QWindow* window);

} // namespace quorvel

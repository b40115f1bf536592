#pragma once

namespace quorvel {

// Which X or Wayland selection the run reads its text from. The command line is all data, so
// the choice comes from the environment: QUORVEL_SELECTION=primary (set by quorvel-grab, where
// copying would need a key press the window cannot take) reads the primary selection, the text
// selected now; anything else reads the clipboard.
enum class SelectionChoice { Clipboard, Primary };

SelectionChoice SelectionFromEnvironment();

} // namespace quorvel

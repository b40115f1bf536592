#pragma once

namespace quorvel {

class AboutWindow;
class CaptureWindow;

// The main window's two doors to the About window: its icon opens it with the main window's
// opacity, the question mark opens the home page without showing it.
void OpenAboutFromMain(CaptureWindow& window, AboutWindow& about);

} // namespace quorvel

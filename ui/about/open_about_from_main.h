#pragma once

namespace quorvel {

class AboutWindow;
class Form1;

// The main window's two doors to the About window: its icon opens it with the main window's
// opacity, the question mark opens the home page without showing it.
void OpenAboutFromMain(Form1& form1, AboutWindow& about);

} // namespace quorvel

#pragma once

#include "ui/about/about_dialog.h"

#include <memory>

namespace quorvel {

// The main window's handle on the About window: made on first use (its Load runs then, once)
// and kept until the end of the run.
class AboutWindow final {
public:
    AboutWindow(PlayCueFn playSoundCue, UrlOpener& opener, QWidget* mainWindow);
    ~AboutWindow();
    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;

    AboutDialog& Get();
    bool Created() const { return dialog_ != nullptr; }

private:
    PlayCueFn playSoundCue_;
    UrlOpener& opener_;
    QWidget* mainWindow_;
    std::unique_ptr<AboutDialog> dialog_;
};

} // namespace quorvel

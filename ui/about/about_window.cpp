#include "ui/about/about_window.h"

namespace quorvel {

AboutWindow::AboutWindow(PlayCueFn playSoundCue, UrlOpener& opener, QWidget* mainWindow)
    : playSoundCue_(std::move(playSoundCue)), opener_(opener), mainWindow_(mainWindow) {}

AboutWindow::~AboutWindow() = default;

AboutDialog& AboutWindow::Get() {
    if (dialog_ == nullptr) {
        dialog_ = std::make_unique<AboutDialog>(playSoundCue_, opener_, mainWindow_);
    }
    return *dialog_;
}

} // namespace quorvel

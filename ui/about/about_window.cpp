/*
 * Holds the constructor arguments until the first Get() hands them to Form2, so the opener and
 * main window must still exist then.
 */
#include "ui/about/about_window.h"

namespace quorvel {

AboutWindow::AboutWindow(PlayCueFn playSoundCue, UrlOpener& opener, QWidget* mainWindow)
    : playSoundCue_(std::move(playSoundCue)), opener_(opener), mainWindow_(mainWindow) {}

AboutWindow::~AboutWindow() = default;

Form2& AboutWindow::Get() {
    if (form2_ == nullptr) {
        form2_ = std::make_unique<Form2>(playSoundCue_, opener_, mainWindow_);
    }
    return *form2_;
}

} // namespace quorvel

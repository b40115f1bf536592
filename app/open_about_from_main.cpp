#include "app/open_about_from_main.h"

#include "ui/about/about_window.h"
#include "ui/main/capture_window.h"

namespace quorvel {

void OpenAboutFromMain(CaptureWindow& window, AboutWindow& about) {
    QObject::connect(&window, &CaptureWindow::aboutRequested, &window, [&window, &about] {
        // Closing it gives the focus back to the name box.
        about.Get().OpenOver(window.TransparencyAlpha(),
                             window.findChild<QWidget*>(QStringLiteral("nameBox")));
    });
    QObject::connect(&window, &CaptureWindow::homePageRequested, &window,
                     [&about] { about.Get().OpenHomePage(); });
}

} // namespace quorvel

#include "ui/about/open_about_from_main.h"

#include "ui/about/about_window.h"
#include "ui/main/form1.h"

namespace quorvel {

void OpenAboutFromMain(Form1& form1, AboutWindow& about) {
    QObject::connect(&form1, &Form1::aboutRequested, &form1, [&form1, &about] {
        // Closing it gives the focus back to the name box.
        about.Get().OpenOver(form1.TransparencyAlpha(),
                             form1.findChild<QWidget*>(QStringLiteral("Text5")));
    });
    QObject::connect(&form1, &Form1::homePageRequested, &form1,
                     [&about] { about.Get().OpenHomePage(); });
}

} // namespace quorvel

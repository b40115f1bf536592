#include "platform/qt/desktop_url_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quorvel {

void DesktopUrlOpener::Open(const std::string& url) {
    // No handler for the scheme, or an unreachable address, simply has no visible effect.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace quorvel

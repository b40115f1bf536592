#include "platform/qt/qt_clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLatin1StringView>

namespace quorvel {

void QtClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardText text;
    if (clipboard != nullptr) {
        text.utf8 = clipboard->text(QClipboard::Clipboard).toStdString();
    }
    done(std::move(text));
}

bool QtClipboardReader::ReadsWithoutFocus() const {
    return !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

} // namespace quorvel

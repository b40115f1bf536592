/*
 * Reads the clipboard or the primary selection through Qt in one synchronous step and hands the
 * text to a callback as UTF-8.
 */
#include "platform/qt/qt_clipboard_reader.h"

#include "platform/qt/log_category.h"
#include "platform/qt/selection_choice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLatin1StringView>

namespace quorvel {

void QtClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardText text;
    if (clipboard != nullptr) {
        // Qt's Selection mode is the primary selection on X11 and on Wayland.
        const QClipboard::Mode mode = SelectionFromEnvironment() == SelectionChoice::Primary
                                          ? QClipboard::Selection
                                          : QClipboard::Clipboard;
        text.utf8 = clipboard->text(mode).toStdString();
    }
    // The size is logged, not the text itself; without a clipboard it is 0, and `done` still runs,
    // with empty text.
    qCDebug(clipboardLog) << "the clipboard read through Qt gave"
                          << static_cast<qulonglong>(text.utf8.size()) << "bytes";
    done(std::move(text));
}

// The prefix also matches names such as "wayland-egl"; "xcb" gives true.
bool QtClipboardReader::ReadsWithoutFocus() const {
    return !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"));
}

} // namespace quorvel

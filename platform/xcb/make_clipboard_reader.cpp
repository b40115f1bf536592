#include "platform/xcb/make_clipboard_reader.h"

#include "platform/qt/qt_clipboard_reader.h"
#include "platform/xcb/xcb_clipboard_reader.h"

#include <QGuiApplication>
#include <QLatin1StringView>
#include <exception>

namespace quorvel {

std::unique_ptr<ClipboardReader> MakeClipboardReader() {
    if (QGuiApplication::platformName() == QLatin1StringView("xcb")) {
        try {
            // The start-up read begins now, while the window is still being built.
            return std::make_unique<XcbClipboardReader>(XcbClipboardReader::DefaultSilenceLimit,
                                                        XcbClipboardReader::FirstRead::AtOnce);
        } catch (const std::exception&) {
            // No descriptor or thread to spare: Qt's reader still answers, only on this thread.
        }
    }
    return std::make_unique<QtClipboardReader>();
}

} // namespace quorvel

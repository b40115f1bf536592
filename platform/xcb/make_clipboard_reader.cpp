#include "platform/xcb/make_clipboard_reader.h"

#include "platform/qt/log_category.h"
#include "platform/qt/qt_clipboard_reader.h"
#include "platform/wayland/data_control_clipboard_reader.h"
#include "platform/xcb/under_wayland.h"
#include "platform/xcb/xcb_clipboard_reader.h"
#include "platform/xcb/xwayland_clipboard_reader.h"
#include "platform/xcb/xwayland_server.h"

#include <QGuiApplication>
#include <QLatin1StringView>
#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace quorvel {

namespace {

// The compositor's socket to read the Wayland clipboard through: empty for WAYLAND_DISPLAY's;
// nothing when there is no Wayland clipboard to read.
std::optional<std::string> WaylandSocket(bool onX) {
    if (WaylandDisplayNamed()) {
        return std::string();
    }
    // Started where only DISPLAY is exported, yet under Xwayland: the X selection alone holds
    // an empty stand-in while Wayland holds the text.
    const XwaylandServer server = FindXwaylandServer(onX ? QtXConnection() : nullptr);
    if (!server.xwayland) {
        return std::nullopt;
    }
    if (server.compositorSocket.empty()) {
        qCInfo(clipboardLog) << "The X server is Xwayland, but the socket of its compositor was "
                                "not found: the clipboard is read through X alone";
        return std::nullopt;
    }
    qCInfo(clipboardLog).noquote()
        << "The X server is Xwayland; the clipboard is read through the compositor at"
        << QString::fromStdString(server.compositorSocket);
    return server.compositorSocket;
}

} // namespace

std::unique_ptr<ClipboardReader> MakeClipboardReader() {
    const bool onX = QGuiApplication::platformName() == QLatin1StringView("xcb");
    if (const std::optional<std::string> socket = WaylandSocket(onX)) {
        try {
            // Whatever Qt's plugin: data-control reads the selection without the focus, which
            // neither a Wayland client nor an X client of Xwayland may do otherwise.
            if (auto reader = DataControlClipboardReader::Make(
                    DataControlClipboardReader::DefaultSilenceLimit,
                    DataControlClipboardReader::FirstRead::AtOnce,
                    DataControlClipboardReader::DefaultOverallLimit, *socket)) {
                if (!onX) {
                    return reader;
                }
                std::unique_ptr<ClipboardReader> x;
                try {
                    x = std::make_unique<XcbClipboardReader>(
                        XcbClipboardReader::DefaultSilenceLimit,
                        XcbClipboardReader::FirstRead::WhenAsked);
                } catch (const std::exception&) {
                    // The Wayland side alone still reads every copy the compositor passes on.
                    qCWarning(clipboardLog) << "No thread for the X clipboard reader";
                    return reader;
                }
                return std::make_unique<XwaylandClipboardReader>(std::move(reader), std::move(x));
            }
        } catch (const std::exception&) {
            qCWarning(clipboardLog) << "No thread for the Wayland clipboard reader";
        }
    }
    if (onX) {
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

#pragma once

#include "platform/clipboard_reader.h"
#include "platform/xcb/clipboard_read_worker.h"

#include <chrono>

namespace quorvel {

// Reads CLIPBOARD over an X connection of its own, through a ClipboardReadWorker: a slow, silent
// or huge owner never holds up the window.
class XcbClipboardReader final : public ThreadedClipboardReader {
public:
    // Throws std::system_error when the wake descriptor or the thread cannot be made.
    explicit XcbClipboardReader(std::chrono::milliseconds silenceLimit = DefaultSilenceLimit,
                                FirstRead firstRead = FirstRead::WhenAsked,
                                std::chrono::milliseconds overallLimit = DefaultOverallLimit);
    XcbClipboardReader(const XcbClipboardReader&) = delete;
    XcbClipboardReader& operator=(const XcbClipboardReader&) = delete;
    ~XcbClipboardReader() override;

    // Under Xwayland the compositor's bridge answers only while a window of ours has the focus.
    bool ReadsWithoutFocus() const override { return !underWayland_; }

private:
    const bool underWayland_;
};

} // namespace quorvel

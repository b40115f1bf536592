#include "platform/xcb/xwayland_clipboard_reader.h"

#include <utility>

namespace quorvel {

XwaylandClipboardReader::XwaylandClipboardReader(std::unique_ptr<ClipboardReader> wayland,
                                                 std::unique_ptr<ClipboardReader> x)
    : wayland_(std::move(wayland)), x_(std::move(x)) {}

void XwaylandClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    // The readers drop their pending answers when they go, and they go with this object, so the
    // answers never outlive it.
    wayland_->ReadText([this, done = std::move(done)](ClipboardText text) mutable {
        if (!text.readable || !text.utf8.empty()) {
            done(std::move(text));
            return;
        }
        x_->ReadText([done = std::move(done)](ClipboardText fromX) mutable {
            // A refused or empty X answer says no more than the Wayland side did: no text.
            done(fromX.readable && !fromX.utf8.empty() ? std::move(fromX) : ClipboardText{});
        });
    });
}

} // namespace quorvel

#pragma once

#include "platform/clipboard_reader.h"

#include <memory>

namespace quorvel {

// An X client's clipboard under Xwayland: the Wayland selection through data-control first, and
// the X selection when that holds no text. A compositor may keep an X owner's copy from the
// Wayland side (KWin does while no X window has the focus), yet X clients read it directly.
class XwaylandClipboardReader final : public ClipboardReader {
public:
    // `wayland` reads without the focus; `x` is asked afresh each time it is needed.
    XwaylandClipboardReader(std::unique_ptr<ClipboardReader> wayland,
                            std::unique_ptr<ClipboardReader> x);

    void ReadText(std::function<void(ClipboardText)> done) override;
    // An X owner answers X clients without the focus, and the Wayland side needs none.
    bool ReadsWithoutFocus() const override { return true; }

private:
    std::unique_ptr<ClipboardReader> wayland_;
    std::unique_ptr<ClipboardReader> x_;
};

} // namespace quorvel

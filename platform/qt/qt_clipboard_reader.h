#pragma once

#include "platform/clipboard_reader.h"

namespace quorvel {

// Reads through Qt's clipboard on the UI thread; answers before ReadText returns.
class QtClipboardReader final : public ClipboardReader {
public:
    void ReadText(std::function<void(ClipboardText)> done) override;
    // A Wayland client sees the selection only while it has the keyboard focus.
    bool ReadsWithoutFocus() const override;
};

} // namespace quorvel

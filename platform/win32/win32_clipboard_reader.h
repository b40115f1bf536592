#pragma once

#include "platform/clipboard_reader.h"

#include <chrono>

namespace quorvel {

// Reads CF_UNICODETEXT as UTF-8. Another program may hold the clipboard open for a moment (a
// clipboard manager reading a new text): the open is tried again a few times before the text
// counts as unreadable. The answer comes before ReadText returns.
class Win32ClipboardReader final : public ClipboardReader {
public:
    static constexpr int DefaultAttempts = 10;
    static constexpr std::chrono::milliseconds DefaultPause{20};

    explicit Win32ClipboardReader(int attempts = DefaultAttempts,
                                  std::chrono::milliseconds pause = DefaultPause);

    void ReadText(std::function<void(ClipboardText)> done) override;

private:
    int attempts_;
    std::chrono::milliseconds pause_;
};

} // namespace quorvel

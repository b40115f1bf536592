#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace quorvel {

// A text past this size is not taken: a reader lets go of it and counts it unknown, so an owner
// that never ends a transfer cannot grow the process without bound.
inline constexpr std::size_t MaxClipboardTextBytes = std::size_t{512} << 20;

struct ClipboardText {
    // False when the clipboard's owner never answered: the text is unknown, not empty.
    bool readable = true;
    std::string utf8; // empty when the clipboard holds no text
};

// Reads the clipboard's plain text. The answer arrives on the UI thread, possibly before
// ReadText returns; a reader may be asked again while an answer is pending.
class ClipboardReader {
public:
    virtual ~ClipboardReader() = default;
    virtual void ReadText(std::function<void(ClipboardText)> done) = 0;
    // False where the platform gives the clipboard only to a focused window: a read made
    // before the window first has the focus may come back refused (unknown) or empty.
    virtual bool ReadsWithoutFocus() const { return true; }
};

} // namespace quorvel

#pragma once

#include "platform/clipboard_reader.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace quorvel {

// Reads the clipboard on a thread of its own, so that an owner that does not answer (under
// wine, an X program's copy is asked for from its owner) never holds the window: the answer
// comes to the UI thread through the reader's message-only window, and a read with no answer
// within the bound counts as unreadable, never as empty. Made, asked and destroyed on the UI
// thread; a read still stuck at the end of the run is dropped with the process.
class Win32BackgroundClipboardReader final : public ClipboardReader {
public:
    // As the X reader's whole-read limit.
    static constexpr std::chrono::milliseconds DefaultBound{60000};

    explicit Win32BackgroundClipboardReader(std::chrono::milliseconds bound = DefaultBound);
    Win32BackgroundClipboardReader(const Win32BackgroundClipboardReader&) = delete;
    Win32BackgroundClipboardReader& operator=(const Win32BackgroundClipboardReader&) = delete;
    ~Win32BackgroundClipboardReader() override;

    void ReadText(std::function<void(ClipboardText)> done) override;

private:
    static LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Answer(std::uintptr_t read, ClipboardText text);

    std::chrono::milliseconds bound_;
    HWND messages_ = nullptr;
    std::uintptr_t nextRead_ = 1;
    std::map<std::uintptr_t, std::function<void(ClipboardText)>> waiting_;
};

} // namespace quorvel

#include "platform/win32/win32_clipboard_reader.h"

#include "platform/win32/utf16.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace quorvel {
namespace {

// Closes the clipboard on every path out.
class OpenedClipboard final {
public:
    OpenedClipboard() = default;
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { ::CloseClipboard(); }
};

// Unlocks the clipboard's memory on every path out.
class LockedMemory final {
public:
    explicit LockedMemory(HGLOBAL memory) : memory_(memory), data_(::GlobalLock(memory)) {}
    LockedMemory(const LockedMemory&) = delete;
    LockedMemory& operator=(const LockedMemory&) = delete;
    ~LockedMemory() {
        if (data_ != nullptr) {
            ::GlobalUnlock(memory_);
        }
    }
    const void* data() const { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

// The text up to its terminating NUL, but never past the memory's end: another program put it
// there and may have left the NUL out.
std::string TextOf(HANDLE data) {
    const auto memory = static_cast<HGLOBAL>(data);
    const LockedMemory locked(memory);
    if (locked.data() == nullptr) {
        return {};
    }
    const std::size_t units = ::GlobalSize(memory) / sizeof(wchar_t);
    const std::wstring_view all(static_cast<const wchar_t*>(locked.data()), units);
    return Utf8FromWide(all.substr(0, all.find(L'\0')));
}

} // namespace

Win32ClipboardReader::Win32ClipboardReader(int attempts, std::chrono::milliseconds pause)
    : attempts_(attempts < 1 ? 1 : attempts), pause_(pause) {}

void Win32ClipboardReader::ReadText(std::function<void(ClipboardText)> done) {
    bool opened = false;
    for (int attempt = 0; attempt < attempts_ && !opened; ++attempt) {
        if (attempt > 0) {
            ::Sleep(static_cast<DWORD>(pause_.count()));
        }
        opened = ::OpenClipboard(nullptr) != FALSE;
    }
    if (!opened) {
        done({false, {}});
        return;
    }
    std::string text;
    bool readable = true;
    {
        const OpenedClipboard clipboard;
        if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
            text = TextOf(data);
        } else {
            // A text the clipboard offers but its owner did not give (a program that renders
            // late and failed, an X owner under wine that never answered) is unknown, not empty.
            readable = ::IsClipboardFormatAvailable(CF_UNICODETEXT) == FALSE;
        }
    }
    // The clipboard is closed before the answer runs, which may take its time.
    done({readable, std::move(text)});
}

} // namespace quorvel

// Another program that holds the clipboard open: it opens it, sets the event named by its first
// argument and keeps it open until the event named by its second argument is set.
#include "platform/win32/win32_handle.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const quorvel::Win32Handle opened(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]));
    const quorvel::Win32Handle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
    // A window of its own, as a real program opens the clipboard with one.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          nullptr, nullptr);
    if (!opened.Valid() || !release.Valid() || window == nullptr || !::OpenClipboard(window)) {
        return 3;
    }
    ::SetEvent(opened.get());
    ::WaitForSingleObject(release.get(), 120000);
    ::CloseClipboard();
    ::DestroyWindow(window);
    return 0;
}

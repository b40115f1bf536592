// Another program that holds a file open, as a virus scanner, an indexer or an editor may: it
// opens the file named by its first argument with the sharing its second names ("none", or
// "read-write": no delete sharing), sets the event named by its third and keeps the file open
// until the event named by its fourth is set.
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        return 2;
    }
    const DWORD share =
        std::wstring_view(argv[2]) == L"none" ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const quorvel::Win32Handle file(::CreateFileW(argv[1], GENERIC_READ, share, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const quorvel::Win32Handle opened(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    const quorvel::Win32Handle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!file.Valid() || !opened.Valid() || !release.Valid()) {
        return 3;
    }
    ::SetEvent(opened.get());
    ::WaitForSingleObject(release.get(), 120000);
    return 0;
}

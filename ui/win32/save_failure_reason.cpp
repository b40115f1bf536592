#include "ui/win32/save_failure_reason.h"

#include "platform/win32/utf16.h"

#include <windows.h>

#include <string_view>

namespace quorvel::win32 {

std::string SaveFailureReason(int error) {
    if (error == 0) {
        return {};
    }
    wchar_t* words = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring_view text(words != nullptr ? words : L"", words != nullptr ? length : 0);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.remove_suffix(1);
    }
    std::string reason = text.empty() ? "error " + std::to_string(error) : Utf8FromWide(text);
    if (words != nullptr) {
        ::LocalFree(words);
    }
    return reason;
}

} // namespace quorvel::win32
